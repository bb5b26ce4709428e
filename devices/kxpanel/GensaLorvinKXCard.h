// Byte blocks held in memory to and from a file in the current directory of
// the KX panel's memory card, block by block with the newer file protocol.
// The caller has opened configuration mode, chosen the directory and shown
// the progress window; its visibility is the cancel flag, and every path
// that gives up hides it.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// Bytes a block request moves at most.
constexpr int32_t kKXCardBlock = 96;
// Results at or below: -1000 - the number of the panel that answered.
inline constexpr int32_t kOtherStamp = -1000;

// Writes Size bytes as the card file FileName (Size 0 empties it). True when
// all bytes were written; false on a failure, a No or a closed window
// (Stop, which says nothing: CardWriteStopped()). Each byte the card took
// advances SDGauge() once, so a list of files runs one gauge the caller
// started.
bool WriteBytesToSD(int32_t ID, const std::string& FileName, const uint8_t* Data, int32_t Size);
// Reads Size bytes of the card file into Buffer, which holds Size bytes.
// True exactly when Size bytes arrived. `stopped` (when given) tells whether
// Stop ended it, the one end that shows nothing.
bool ReadBytesFromSD(int32_t ID, const std::string& FileName, uint8_t* Buffer, int32_t Size,
                     bool* stopped = nullptr);

}  // namespace vemo
