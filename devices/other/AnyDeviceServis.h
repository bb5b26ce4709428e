// The bus message dissector of the generic device console: one bus frame as
// the configurator reports it becomes one log line, cut into pieces that each
// carry the colour class the console's log shows them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// The console log's colour classes; DissectClassName gives the name under
// which the log creates each kind.
enum class DissectClass { fmtPrikaz, fmtID, fmtDelka, fmtUID, fmtParams, fmtData, fmtCRC };
constexpr int kDissectClassCount = 7;

// "fmtPrikaz" … "fmtCRC".
const char* DissectClassName(DissectClass cls);

struct DissectPiece {
  std::string text;  // UTF-8
  DissectClass cls = DissectClass::fmtData;
  bool operator==(const DissectPiece&) const = default;
};

// The frame's line, at most 255 characters: byte 0 type, 1 destination,
// 2 source, 3 length L (checksum included), 4 sequence byte, L-1 checksum.
// Nothing is read at or after the checksum: a fixed field that lies there is
// left out with its label, and a labelled run of bytes is left out when it
// would start past the checksum. Device and message names come from Hw().DevTypes
// and DevTypeTable(). An Accept frame (type 2) gives no pieces at all.
std::vector<DissectPiece> DissectFrame(const uint8_t* frame, size_t size);
std::vector<DissectPiece> DissectFrame(const std::vector<uint8_t>& frame);

// The pieces joined into the line.
std::string DissectedText(const std::vector<DissectPiece>& pieces);

}  // namespace vemo
