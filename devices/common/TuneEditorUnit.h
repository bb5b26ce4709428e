// The tune buttons of the device forms: a 32-byte tune (16 notes of divider
// and length in 10 ms) edited in the program's tune editor.
#pragma once

#include <cstdint>

namespace vemo {

// Shows the tune editor with `tune` (32 bytes); on OK the grid goes back
// into it. True when it was changed so.
bool EditTune(uint8_t* tune);

}  // namespace vemo
