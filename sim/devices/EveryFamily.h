// Every simulated family at once, as the program's demo bus has them.
#pragma once

namespace vemo::sim {

class SimBus;

// Makes the bus files' devices of every family the simulator has.
void AddEveryFamily(SimBus& bus);

}  // namespace vemo::sim
