// Every simulated device family a bus file may name, as the program offers
// them with VEMO_SIM.
#pragma once

#include "sim/SimBus.h"

namespace vemo::sim {

void AddAllFactories(SimBus& bus);

}  // namespace vemo::sim
