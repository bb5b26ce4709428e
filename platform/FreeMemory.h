// Handing memory a long listing freed back to the system.
#pragma once

namespace vemo {

// Returns the heap's free pages to the system, so that the process shrinks
// after a large store was freed; the allocator keeps them otherwise. It takes
// about 0.2 ms for every megabyte it gives back.
void ReturnFreeMemory();
// After each step of freeing a large store: merges the small blocks that
// step freed, which the allocator would otherwise merge all at once, later,
// for millions of them; and from now on it keeps the pages it frees rather
// than give back a whole heap in the one step that frees its top.
void SettleFreedMemory();

}  // namespace vemo
