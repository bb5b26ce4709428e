// Handing memory a long listing freed back to the system.
#pragma once

namespace vemo {

// Returns the heap's free pages to the system, so that the process shrinks
// after a large store was freed; the allocator keeps them otherwise. It takes
// about 0.2 ms for every megabyte it gives back.
void ReturnFreeMemory();

}  // namespace vemo
