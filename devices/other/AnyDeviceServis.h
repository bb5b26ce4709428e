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

// ---------------------------------------------------------------- console rules

// A hex command's parameter text: the field without spaces (at most 255
// characters), padded on the left with "0" to 2 × length characters (length
// 1..128, else 1; never beyond 255). False when a character is no hex digit.
bool HexCommandParameter(const std::string& field, int32_t length, std::string& parameter);

// One check box or lamp of a group.
struct GroupMember {
  int32_t Bit = 0;  // taken modulo 32
  bool Set = false;
};
// The group's value in upper-case hex: as many digits as its highest member
// bit needs (an even number, 2 to 8), a lamp group two more; empty without
// members.
std::string GroupValueText(const std::vector<GroupMember>& members, bool lamps);

// What a button's script asked of the console's log, from DebugCommands.
struct DebugActions {
  bool Start = false, Stop = false, Toggle = false, Clear = false;
  bool Filter = false;
  int32_t SourceFilter = 0;  // with Filter: 0 shows every source
};
DebugActions ParseDebugCommands(const std::string& commands, int32_t deviceId);

// The pieces as the console's log writes them: leading spaces dropped, each
// followed by one space, except a label ending in "=" that stands before a
// run of bytes, which the run follows directly.
std::vector<DissectPiece> LogPieces(const std::vector<DissectPiece>& pieces);

// The pieces joined into the line.
std::string DissectedText(const std::vector<DissectPiece>& pieces);

}  // namespace vemo
