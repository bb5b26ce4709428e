// Turns a received bus frame into the tester's text: a header, the
// parameters as the message definition files describe them, and the
// checksum. Two passes: the device file of the device involved (commands
// view) and the general description (messages view).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "buslink/Vyraz.h"
#include "tools/MessageDefs.h"

namespace vemo {

// A received frame in its 1024-byte buffer: type, destination, source,
// length L (checksum included), "UID" byte, data, checksum at L-1.
using TFrame = TExprMessage;

// Style codes of the styled texts: byte 1 then the code marks a change.
constexpr char kStyleMark = '\x01';
constexpr int32_t dsType = 1;
constexpr int32_t dsId = 2;
constexpr int32_t dsLength = 3;
constexpr int32_t dsUid = 4;
constexpr int32_t dsParams = 5;
constexpr int32_t dsData = 6;
constexpr int32_t dsChecksum = 7;
constexpr int32_t dsError = 8;
constexpr int32_t dsBadChecksum = 9;
constexpr int32_t dsNames = 10;
constexpr int32_t dsPalette = 100;  // + colour 0..15

// Where an append goes.
constexpr int32_t dcolBoth = 1;
constexpr int32_t dcolMessages = 2;
constexpr int32_t dcolCommands = 3;
constexpr int32_t dcolErrors = 4;

struct TDecodedStrings {
  std::string Commands;  // styled: device pass, else general pass
  std::string Messages;  // styled: general pass
  std::string Plain;     // every piece, no marks
  std::string Errors;    // no marks
  int32_t Style = 0;     // of the last piece; 0 none
};

struct DecoderSettings {
  std::string Folder = "MessageDecoder/";
  // The listing follows the locale for the decoded numbers.
  char DecimalSeparator = '.';
  // The listing's output setting: 0..2 type names, 3 descriptions, 4 both.
  int32_t NamesSetting = 0;
};

// The decoder's state on the window thread.
struct MessageDecoderState {
  TesterIdTables Ids;
  DecoderSettings Settings;
  MessageDefsCache Cache;
};
MessageDecoderState& MessageDecoder();
void ResetMessageDecoderState();

// One pass: the file it reads and the device its "ID" values stand for.
struct DecodePass {
  const MessageFile* File = nullptr;
  int32_t DeviceAddress = 0;
};

// The bytes [first, end) of `frame` that hold a password typed for
// configuration mode; first == end when it holds none.
std::pair<int32_t, int32_t> FramePasswordBytes(const TFrame& frame);

void DecodeReceivedFrame(const TFrame& frame, TDecodedStrings& decoded, std::string& names);
void DecodeFrameParams(const TFrame& frame, TDecodedStrings& decoded);
// `fileName` empty: the device file the frame's IDs choose.
bool DecodeWithFile(const TFrame& frame, TDecodedStrings& decoded, const std::string& fileName,
                    int32_t column);
// One level: -1 error, 0 nothing shown, 1 something shown.
int32_t DecodeParams(const DecodePass& pass, const std::vector<DefNode>& nodes, const TFrame& frame,
                     TDecodedStrings& decoded, int32_t pos, int32_t end, int32_t style,
                     int32_t column);
void AppendDecoded(TDecodedStrings& decoded, const std::string& text, int32_t style,
                   int32_t column);
// Text, a blank and where the description lives, to the errors.
void AppendDecodeError(const std::string& documentUri, TDecodedStrings& decoded,
                       const std::string& text);

uint8_t FrameChecksum(const TFrame& frame);
// "" for a type without a name.
std::string FrameTypeName(int32_t code);
uint32_t ReadFieldValue(const TFrame& frame, int32_t pos, int32_t type);
// The "File" display: 0 when the entry's text was appended, the display
// code of a "*" entry met first (brackets with it), -1 for no entry.
int32_t LookUpValueList(const std::string& fileName, const std::string& fileParam, uint32_t value,
                        std::string& brackets, TDecodedStrings& decoded, int32_t style,
                        int32_t column);

}  // namespace vemo
