// The tester's message definition files below "MessageDecoder/": the general
// description of every frame type ("Messages.xml", "Extended.xml"), one file
// of commands per device type ("001F.xml") and the value lists they name.
// They are data the installer may edit while the tester runs, so every use
// asks the cache, which parses a file again once its size or time changed.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buslink/Vyraz.h"

namespace vemo {

// The message definitions take a few kB; larger files are not read.
constexpr size_t kMessageDefsFileLimit = 4 * 1024 * 1024;

// Parameter types of `Param Type`.
constexpr int32_t ptByte = 1;
constexpr int32_t ptInt = 2;
constexpr int32_t ptLong = 3;
constexpr int32_t ptFloat = 4;
constexpr int32_t ptIntSwap = 5;
constexpr int32_t ptLongSwap = 6;

// Display codes of `Display` / `Load`; 0 none, -1 unknown.
constexpr int32_t dcNum = 1;
constexpr int32_t dcHex = 3;
constexpr int32_t dcFloat = 5;
constexpr int32_t dcF10 = 7;
constexpr int32_t dcF100 = 8;
constexpr int32_t dcText = 9;
constexpr int32_t dcText0 = 10;
constexpr int32_t dcRaw = 11;
constexpr int32_t dcBin = 12;
constexpr int32_t dcFile = 13;
constexpr int32_t dcSigned = 14;
constexpr int32_t dcChar = 15;

// The type code of a type name; 0 for an unknown one.
int32_t ParamTypeCode(std::string_view text);
// Bytes of a type: 1, 2 or 4; 0 for an unknown type.
int32_t ParamTypeSize(int32_t code);
// The display code of a text and its brackets ("()", "[]" or "" as two
// characters, or empty); 0 for an empty text, -1 for an unknown one.
int32_t DisplayCode(std::string_view text, std::string& brackets);

// A number attribute: decimal, or hexadecimal after "$". Missing or not a
// number leaves `Present` false.
struct DefNumber {
  bool Present = false;
  int32_t Value = 0;
};
DefNumber ParseDefNumber(const std::string* text);

enum class DefKind : uint8_t { Param, Value, Input, Oper };

// What `Count` says; Bad is an "A"/"R" without a number behind it.
enum class CountKind : uint8_t { Number, Absolute, Relative, Res, Bad };

// A parsed `Expr`: the tree, or the evaluator's error text.
struct DefExpression {
  std::unique_ptr<TPrvek> Tree;
  std::string Error;  // empty when parsed
};

// One element below a `Message`. Every attribute is kept for the sending
// side; what the decoder needs is parsed once when the file is read.
struct DefNode {
  DefKind Kind = DefKind::Param;
  std::vector<std::pair<std::string, std::string>> Attrs;  // file order
  std::vector<DefNode> Children;                            // Param, Value, Input, Oper

  const std::string* Attr(std::string_view name) const;  // null when missing
  std::string Text(std::string_view name) const;         // "" when missing
  DefNumber Number(std::string_view name) const;

  // Param
  enum class PosKind : uint8_t { Same, Number, Res } PosFrom = PosKind::Same;
  int32_t Pos = 0;
  int32_t TypeCode = 0;
  // Param, Value, Oper
  std::string Name;
  int32_t Color = -1;  // 0..15 or -1
  // Param
  std::string EndText;
  // Value, Oper
  bool HasDisplay = false;
  std::string Display;
  int32_t DisplayCodeValue = 0;
  std::string Brackets;
  // Value
  enum class MatchKind : uint8_t { Star, Id, Number, Res, Mask } Match = MatchKind::Mask;
  int32_t MatchNumber = 0;  // the Value, Res or Mask number
  CountKind CountFrom = CountKind::Number;
  int32_t CountNumber = 1;
  bool HasFile = false;
  bool HasFileParam = false;
  std::string File;
  std::string FileParam;
  bool Continue = false;
  // Oper
  DefExpression Expr;
};

struct DefMessage {
  std::vector<std::pair<std::string, std::string>> Attrs;
  std::vector<DefNode> Children;
  DefNumber Type;
  const std::string* Attr(std::string_view name) const;
  std::string Text(std::string_view name) const;
};

// A message file: its `Message` elements in file order.
struct MessageFile {
  std::string Uri;  // where errors say the description lives
  bool ParsedOk = true;
  std::vector<DefMessage> Messages;

  static std::shared_ptr<MessageFile> FromString(std::string_view xml, std::string uri);
};

// A value list file: its `Value` entries in file order.
struct ValueListEntry {
  bool Star = false;
  DefNumber Value;
  std::vector<std::pair<std::string, std::string>> Attrs;
  const std::string* Attr(std::string_view name) const;
};

struct ValueListFile {
  std::string Uri;
  std::vector<ValueListEntry> Entries;

  static std::shared_ptr<ValueListFile> FromString(std::string_view xml, std::string uri);
};

// "file://" and the absolute path.
std::string FileUri(const std::string& path);

// Parsed files by path; one entry is parsed again when the file's size or
// modification time (nanoseconds) differs from what it was parsed from.
class MessageDefsCache {
 public:
  // Null for a missing file. A file that is not well-formed XML reads as
  // one without messages (ParsedOk false).
  std::shared_ptr<const MessageFile> Messages(const std::string& path);
  std::shared_ptr<const ValueListFile> ValueList(const std::string& path);
  // Whether the file exists (without parsing it).
  static bool Exists(const std::string& path);
  void Clear();
  size_t ParseCount() const { return parses_; }

 private:
  struct Stamp {
    uintmax_t Size = 0;
    int64_t TimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static bool StampOf(const std::string& path, Stamp& stamp);
  // False also past kMessageDefsFileLimit.
  static bool ReadAll(const std::string& path, std::string& text);
  template <class T>
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const T> file;
  };
  template <class T>
  std::shared_ptr<const T> Load(std::map<std::string, Entry<T>>& entries, const std::string& path);
  std::map<std::string, Entry<MessageFile>> messages_;
  std::map<std::string, Entry<ValueListFile>> lists_;
  size_t parses_ = 0;
};

// The tester's knowledge of the bus, by ID: device type code (0 unknown),
// type name and description. The service hub fills it when it opens the tester.
struct TesterIdTables {
  std::array<int32_t, 256> TypeCode{};
  std::array<std::string, 256> TypeName;
  std::array<std::string, 256> Description;
};

// The device file name of a type: four upper-case hexadecimal digits + ".xml".
std::string DeviceFileName(int32_t typeCode);

// The device step's choice of file for a frame from `source` to `dest`.
struct DeviceFileChoice {
  int32_t TypeCode = 0;       // 0: neither side's type is known
  int32_t DeviceAddress = 0;  // matched by a `Value` of "ID"
  std::string Path;           // folder + file name
};
// `fileName` empty: the device file of the source's type, else of the
// destination's; when the source's file is missing and the destination's
// type is known, the destination's. Otherwise folder + `fileName`.
DeviceFileChoice ChooseDeviceFile(const TesterIdTables& ids, uint8_t dest, uint8_t source,
                                  const std::string& folder, const std::string& fileName);

// The general step's files for a frame type, in the order they are tried.
std::vector<std::string> GeneralStepFiles(uint8_t frameType);

// The path of a value list a description names, kept inside the folder:
// false when the name is absolute or climbs out with "..".
bool ValueListPath(const std::string& folder, const std::string& name, std::string& path);

}  // namespace vemo
