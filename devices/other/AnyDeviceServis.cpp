/*
 * Turns the bytes of one bus frame into a readable line, split into pieces that each carry a
 * class. DissectFrame copies the frame into a Dissector, and Run writes the header fields, lets
 * Body choose a layout from byte 0, then adds the checksum and cuts the line. Command, Answer and
 * ConfigAnswer choose further by byte 5, while Extended looks up a 16-bit number in the
 * descriptions from DevTypeTable. The branches share the copy, its length byte and the growing
 * list of pieces, so the order of the Put calls is the order of the text. Device type names and
 * extended layouts come from global tables, so the same frame can read differently once those
 * change.
 */
#include "devices/other/AnyDeviceServis.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "buslink/Hardware.h"
#include "controls/LogViewModel.h"
#include "mainwindow/DevTypes.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

using C = DissectClass;

// Must stay above 255, the largest value of the length byte, because Has compares an index with
// that byte and not with the size of the copy.
constexpr size_t kCopySize = 1024;
// Counted in characters, not bytes: a two-byte letter such as the é in "Délka" counts once.
constexpr size_t kMaxLineChars = 255;

// Indexed by byte 0 of the frame; Run checks that the value is below 16 before it looks here.
const char* const kFrameTypeNames[16] = {
    "???",        "Config",   "Accept", "Byte",   "Array", "Question", "Answer", "ConfigAnswer",
    "BufferFull", "RepeatNA", "Wait",   "Double", "Error", "Long",     "Line",   "Extended"};

// Labels for the optional fields that FileFields writes. The two sets differ only in the spaces
// around "=", so the choice affects the text and not which bytes are read.
struct FileLabels {
  const char* attr;
  const char* size;
  const char* time;
};
constexpr FileLabels kSpacedLabels{"ATTR = ", "FileSize = ", "TimeStamp = "};
constexpr FileLabels kFirstFileAnswerLabels{"ATTR = ", "FileSize=", "TimeStamp="};

// Keeps empty items: "A;;B" gives "A", "" and "B", and an empty text gives one empty item. The
// result therefore has at least one element, which lets Extended read items[0] without a check.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (true) {
    const size_t end = text.find(';', pos);
    items.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return items;
}

// A count written in brackets: decimal digits, or empty for "take byte 7".
bool ParseCount(const std::string& digits, int& n, bool& fromFrame) {
  fromFrame = digits.empty();
  if (fromFrame) return true;
  // Four digits at most keep the count at 9999 or below, so neither the sum here nor the position
  // in RecordFields can overflow.
  if (digits.size() > 4) return false;
  n = 0;
  for (char c : digits) {
    // A rejected text may already have changed n: "2x" leaves 2 behind. The caller has to set n
    // again after a false result.
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

// Serves one frame and one Run: the pieces are moved out at the end, so a second frame needs a new
// object.
class Dissector {
 public:
  // The copy lives on the heap, where a read past it is caught by the
  // address sanitizer.
  Dissector(const uint8_t* frame, size_t size) : copy_(kCopySize, 0) {
    if (frame && size) std::memcpy(copy_.data(), frame, std::min(size, kCopySize));
    // The length comes from the frame itself, not from the size passed in. If fewer bytes were
    // given than it announces, the rest read as 0 from the zeroed copy and are shown as 00.
    len_ = copy_[3];
  }

  std::vector<DissectPiece> Run() {
    const uint8_t type = copy_[0];
    // Type 2 gives no pieces at all, not even the header, so callers must expect an empty result.
    if (type == 2) return {};
    Put(type < 16 ? kFrameTypeNames[type] : "???", C::fmtPrikaz);
    Put(" Komu=" + H(1), C::fmtID);
    Put(" Odkud=" + H(2), C::fmtID);
    Put(" Delka=" + H(3), C::fmtDelka);
    Put(" UID=" + H(4), C::fmtUID);
    Body(type);
    // The checksum is the last byte the length covers. With length 0 there is none, and the label
    // stands alone.
    Put("CRC=" + (len_ >= 1 ? H(len_ - 1) : std::string()), C::fmtCRC);
    CutLine();
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(pieces_);
  }

 private:
  std::vector<uint8_t> copy_;
  int len_ = 0;  // the frame's length byte
  // Put keeps two rules here: no piece has empty text, and no two neighbours share a class.
  std::vector<DissectPiece> pieces_;

  // Does no check of its own. Callers test Has first, or read one of the header bytes 0 to 4,
  // which exist in the copy even for an empty frame.
  uint8_t B(int i) const { return copy_[size_t(i)]; }
  // A byte of the frame before its checksum.
  bool Has(int i) const { return i >= 0 && i < len_ - 1; }
  bool HasAll(std::initializer_list<int> idx) const {
    return std::all_of(idx.begin(), idx.end(), [this](int i) { return Has(i); });
  }
  std::string H(int i) const { return IntToHex(B(i), 2); }
  std::string D(int i) const { return std::to_string(B(i)); }

  // Joins text to the last piece when the class is the same, so a label and a value of one class
  // become a single piece. Empty text is dropped and does not break up such a run.
  void Put(const std::string& text, C cls) {
    if (text.empty()) return;
    if (!pieces_.empty() && pieces_.back().cls == cls)
      pieces_.back().text += text;
    else
      pieces_.push_back({text, cls});
  }

  // Bytes n..L-2, each as two hex digits and a space.
  std::string RunText(int n) const {
    std::string out;
    for (int i = n; i <= len_ - 2; ++i) out += H(i) + " ";
    return out;
  }

  // label and the bytes in the order given; left out when one lies at or
  // after the checksum.
  void Field(const std::string& label, std::initializer_list<int> idx, C labelCls, C valueCls,
             const std::string& suffix = "") {
    // All or nothing: a value with one byte missing would look like a shorter, valid number, so
    // the label goes too.
    if (!HasAll(idx)) return;
    std::string value;
    for (int i : idx) value += H(i);
    Put(label, labelCls);
    Put(value + suffix, valueCls);
  }
  void Field(const std::string& label, std::initializer_list<int> idx, C cls = C::fmtParams,
             const std::string& suffix = "") {
    Field(label, idx, cls, cls, suffix);
  }

  // label and run(n); left out when the frame ends before byte n.
  void RunField(const std::string& label, int n, C labelCls, C runCls,
                const std::string& suffix = "") {
    // When n is the checksum's own position the run is empty but the label is still written.
    // Callers that don't want a bare label test the length first.
    if (n > len_ - 1) return;
    Put(label, labelCls);
    Put(RunText(n) + suffix, runCls);
  }

  // label, the characters from byte n up to a zero byte or the checksum, suffix.
  void TextField(const std::string& label, int n, const std::string& suffix) {
    if (!Has(n)) return;
    std::string text;
    for (int i = n; Has(i) && B(i) != 0; ++i) text += char(B(i));
    // The frame holds single-byte CP1250 text, while the pieces are UTF-8, which CutLine relies on
    // when it counts characters.
    Put(label + Cp1250ToUtf8(text) + suffix, C::fmtParams);
  }

  // Address (16 or 32 bits, most significant first), length, data run.
  void Memory16(const char* name, bool withData) {
    Put(name, C::fmtPrikaz);
    // The low byte comes first in the frame, so the indexes are listed backwards: byte 6 = 34 and
    // byte 7 = 12 print as 1234.
    Field(" Adresa=", {7, 6});
    Field(" Délka=", {8});
    if (withData) RunField(" Data=", 9, C::fmtParams, C::fmtData);
  }
  void Memory32(const char* name) {
    Put(name, C::fmtPrikaz);
    Field(" Adresa=", {9, 8, 7, 6});
    Field(" Délka=", {10});
    RunField(" Data=", 11, C::fmtParams, C::fmtData);
  }

  // Byte 6 says which fields are present, and absent ones take no room, so pos moves only past
  // those announced. Starting at 22, flags 7 put the attribute at 22, the size at 23 to 26 and the
  // time at 27 to 30; flags 4 put the time at 22.
  void FileFields(int pos, const FileLabels& labels) {
    if (!Has(6)) return;
    const uint8_t flags = B(6);
    if (flags & 1) {
      Field(labels.attr, {pos}, C::fmtParams, " ");
      pos += 1;
    }
    const bool has32 = HasAll({pos, pos + 1, pos + 2, pos + 3});
    // These numbers have their most significant byte first, the reverse of the addresses and
    // values elsewhere in the frame.
    const uint32_t v = has32 ? uint32_t(B(pos)) << 24 | uint32_t(B(pos + 1)) << 16 |
                                   uint32_t(B(pos + 2)) << 8 | B(pos + 3)
                             : 0;
    if (flags & 2) {
      if (has32) Put(labels.size + std::to_string(int32_t(v)) + " ", C::fmtParams);
      // Moves on even when the size did not fit; the time then lies further out, fails its own
      // check and is left out as well.
      pos += 4;
    }
    if ((flags & 4) && HasAll({pos, pos + 1, pos + 2, pos + 3})) {
      const uint32_t t = uint32_t(B(pos)) << 24 | uint32_t(B(pos + 1)) << 16 |
                         uint32_t(B(pos + 2)) << 8 | B(pos + 3);
      Put(labels.time + IntToHex(int32_t(t), 8) + " ", C::fmtParams);
    }
  }

  // An IEEE single from four bytes, least significant first.
  std::string Single(int from) const {
    const uint32_t bits = uint32_t(B(from)) | uint32_t(B(from + 1)) << 8 |
                          uint32_t(B(from + 2)) << 16 | uint32_t(B(from + 3)) << 24;
    float f;
    // Copying the bits is the defined way to reinterpret them; a pointer cast would break the
    // aliasing rules. Bytes 00 00 80 3F give 0x3F800000, which is 1.
    std::memcpy(&f, &bits, sizeof f);
    return FloatToStrFixed(double(f), 3);
  }

  // Searches from the highest index down, so the later of two entries with the same value wins.
  // The start is limited by both the table's stated top and its real size; an empty table starts
  // at -1 and skips the loop. An unknown code is shown as four hex digits in brackets.
  static std::string TypeName(int code) {
    const std::vector<TDevType>& table = Hw().DevTypes;
    const int high = std::min<int>(DevTypeTable().DevTypeHigh, int(table.size()) - 1);
    for (int i = high; i >= 0; --i)
      if (table[size_t(i)].Value == code) return table[size_t(i)].Name + " ";
    return "(" + IntToHex(code, 4) + ") ";
  }

  // Byte 0 decides the layout of everything from byte 5 on. Types without a case are shown as
  // plain hex.
  void Body(uint8_t type) {
    switch (type) {
      case 1:
        Command();
        break;
      case 3:
        Field(" ByteID=", {5});
        Field(" Value=", {6});
        Put(" ", C::fmtParams);
        break;
      case 4:
        Field(" Delka=", {5});
        RunField(" Data= ", 6, C::fmtParams, C::fmtParams);
        break;
      case 6:
        Answer();
        break;
      case 7:
        ConfigAnswer();
        break;
      case 10:
        if (Has(5)) Put(" Time=" + D(5) + "ms ", C::fmtParams);
        break;
      case 11:
        Field(" ID=", {5});
        if (HasAll({6, 7, 8, 9})) Put(" Value=" + Single(6), C::fmtParams);
        Put(" ", C::fmtParams);
        break;
      case 12:
        // Length 7 is the shortest with a byte before the checksum at position 5; at length 6
        // RunField would write the label with nothing after it.
        if (len_ >= 7) RunField(" Error=", 5, C::fmtParams, C::fmtParams);
        break;
      case 13:
        Field(" ID=", {5});
        Field(" Value=", {9, 8, 7, 6});
        Put(" ", C::fmtParams);
        break;
      case 14:
        if (len_ < 7) {
          Put(" ", C::fmtParams);
        } else {
          Field(" ID=", {5});
          Put(" ", C::fmtParams);
          RunField("", 6, C::fmtParams, C::fmtParams);
        }
        break;
      case 15:
        Extended();
        break;
      default:
        Put(" ", C::fmtData);
        RunField("", 5, C::fmtData, C::fmtData);
        break;
    }
  }

  void Answer() {
    if (!Has(5)) return;
    switch (B(5)) {
      case 3:
        Put(" Byte", C::fmtPrikaz);
        Field(" Value=", {6});
        Put(" ", C::fmtParams);
        break;
      case 4:
        Put(" Array", C::fmtPrikaz);
        Field(" Delka=", {6});
        RunField(" Data=", 7, C::fmtParams, C::fmtData);
        break;
      case 14:
        Put(" Line", C::fmtPrikaz);
        Field(" Value=", {6}, C::fmtData);
        Put(" ", C::fmtData);
        break;
      default:
        Put(" ?:" + H(5) + " ", C::fmtPrikaz);
        // With length 7 the run from byte 6 is empty, and this test keeps the bare label out.
        if (!RunText(6).empty()) RunField(" Data=", 6, C::fmtParams, C::fmtData);
        break;
    }
  }

  // Byte 5 is the command number, so a frame shorter than 7 bytes adds nothing between header and
  // checksum. Read requests show only address and length, as their data appears under
  // ConfigAnswer.
  void Command() {
    if (!Has(5)) return;
    const uint8_t command = B(5);
    switch (command) {
      case 1:
        Put(" InitConfig", C::fmtPrikaz);
        Field(" ", {6});
        Field(" ", {7});
        Put(" ", C::fmtParams);
        break;
      case 2:
        Put(" StopConfig ", C::fmtPrikaz);
        break;
      case 3:
        Memory16(" WriteEE", true);
        break;
      case 4:
        Memory16(" ReadEE", false);
        break;
      case 5:
        Put(" WriteI2CEE ", C::fmtPrikaz);
        Field("", {7, 6});
        Field(" ", {8});
        RunField("", 9, C::fmtData, C::fmtData);
        break;
      case 6:
        Memory16(" ReadI2CEE", false);
        break;
      case 9:
        Put(" GetID ", C::fmtPrikaz);
        break;
      case 11:
        Put(" Reset ", C::fmtPrikaz);
        break;
      case 12:
        Put(" Hardware:", C::fmtPrikaz);
        RunField("", 6, C::fmtData, C::fmtData);
        break;
      case 13:
        Memory16(" EraseFlash", false);
        break;
      case 14:
        Memory16(" WriteFlash", true);
        break;
      case 15:
        Memory16(" ReadFlash", false);
        break;
      case 16:
        Put(" WriteReg", C::fmtPrikaz);
        Field(" Adresa=", {7, 6});
        // The value is taken from byte 9, not from the byte right after the address; the matching
        // answer uses the same position.
        Field(" Hodnota=", {9}, C::fmtParams, C::fmtData);
        break;
      case 17:
        Put(" ReadReg", C::fmtPrikaz);
        Field(" Adresa=", {7, 6});
        break;
      case 20:
        Put(" GetVersion ", C::fmtPrikaz);
        break;
      case 22:
        Memory32(" Write ExtMem");
        break;
      case 25:
        Put(" Erase ExtMem ", C::fmtPrikaz);
        break;
      case 26:
        Memory32(" Write FLASH 32");
        break;
      case 29:
        Put(" Progress: ", C::fmtPrikaz);
        if (Has(6)) Put(D(6), C::fmtParams);
        Put(" ", C::fmtParams);
        break;
      case 30:
        Put(" ListFirstFile: ", C::fmtPrikaz);
        Field("Param = ", {6}, C::fmtParams, " ");
        Field("ATTR = ", {7}, C::fmtParams, " ");
        TextField("FileName = \"", 8, "\" ");
        // The name field starts at 8 and the optional fields at a fixed 22, which leaves 14 bytes
        // for the name however short its text is. In the answers both positions are one lower,
        // because no attribute byte stands before the name.
        FileFields(22, kSpacedLabels);
        break;
      case 31:
        Put(" ListNextFile ", C::fmtPrikaz);
        break;
      case 32:
        Put(" ChDir: ", C::fmtPrikaz);
        TextField("", 6, "");
        Put(" ", C::fmtParams);
        break;
      case 34:
        Put(" OpenFile: ", C::fmtPrikaz);
        // The name lies after the mode in the frame but is written first.
        TextField("", 10, " ");
        TextField("Mode=", 6, " ");
        break;
      case 35:
        Put(" CloseFile ", C::fmtPrikaz);
        break;
      case 36:
      case 37:
        Put(command == 36 ? " ReadFile " : " WriteFile ", C::fmtPrikaz);
        Field("FileStamp=", {6}, C::fmtParams, " ");
        Field("Delka=", {7}, C::fmtParams, " ");
        if (command == 37) RunField("Data=", 8, C::fmtParams, C::fmtParams, " ");
        break;
      case 38:
        Put(" EraseFile: ", C::fmtPrikaz);
        TextField("", 6, " ");
        break;
      default:
        Put(" ?:", C::fmtPrikaz);
        RunField("", 6, C::fmtData, C::fmtData);
        break;
    }
  }

  // Only the value 1 counts as success. If byte 6 is missing, the name appears without a verdict.
  void OkOrFailed(const char* name) {
    Put(name, C::fmtPrikaz);
    if (Has(6)) Put(B(6) == 1 ? "OK" : "Failed", C::fmtParams);
    Put(" ", C::fmtParams);
  }

  void ConfigAnswer() {
    if (!Has(5)) return;
    const uint8_t answer = B(5);
    switch (answer) {
      case 0:
        Put(" Failed ", C::fmtPrikaz);
        break;
      case 4:
        Memory16(" Read EEPROM", true);
        break;
      case 6:
        Memory16(" Read I2C EEPROM", true);
        break;
      case 7:
        Put(" OK ", C::fmtPrikaz);
        break;
      case 8:
        Memory16(" Data", true);
        break;
      case 10:
        Put(" ID", C::fmtPrikaz);
        // Low byte first: 34 12 makes 0x1234, which TypeName looks up.
        if (HasAll({6, 7})) Put(" DevType=" + TypeName(B(6) + 256 * B(7)), C::fmtParams);
        break;
      case 12:
        Put(" Hardware: ", C::fmtPrikaz);
        RunField("", 6, C::fmtParams, C::fmtParams);
        break;
      case 15:
        Memory16(" Read FLASH", true);
        break;
      case 17:
        Put(" Read REG", C::fmtPrikaz);
        Field(" Adresa=", {7, 6});
        Field(" Hodnota=", {9}, C::fmtParams, C::fmtData, " ");
        break;
      case 19:
        Put(" Accessed ", C::fmtPrikaz);
        break;
      case 21:
        Put(" Version ", C::fmtPrikaz);
        if (HasAll({7, 8, 9}))
          Put(D(9) + "." + D(8) + ".20" + (B(7) < 10 ? "0" : "") + D(7) + " ", C::fmtParams);
        break;
      case 23:
        Memory32(" Read ExtMem");
        break;
      case 27:
        Memory32(" Read FLASH 32");
        break;
      case 28:
        Put(" Description: ", C::fmtPrikaz);
        if (Has(6)) {
          std::string text;
          // Byte 6 gives the number of characters. Unlike TextField, a zero byte does not end the
          // text; the count or the checksum does.
          for (int i = 7; i < 7 + B(6) && Has(i); ++i) text += char(B(i));
          Put(Cp1250ToUtf8(text) + " ", C::fmtParams);
        }
        break;
      case 30:
        Put(" ListFirstFile: ", C::fmtPrikaz);
        Field("Param=", {6}, C::fmtParams, " ");
        TextField("FileName=\"", 7, "\" ");
        FileFields(21, kFirstFileAnswerLabels);
        break;
      case 31:
        Put(" ListNextFile: ", C::fmtPrikaz);
        Field("Param = ", {6}, C::fmtParams, " ");
        TextField("FileName = \"", 7, "\" ");
        FileFields(21, kSpacedLabels);
        break;
      case 32:
        OkOrFailed(" ChDir ");
        break;
      case 34:
        OkOrFailed(" OpenFile ");
        break;
      case 35:
        OkOrFailed(" CloseFile ");
        break;
      case 38:
        OkOrFailed(" EraseFile ");
        break;
      case 36:
      case 37:
        Put(answer == 36 ? " ReadFile " : " WriteFile ", C::fmtPrikaz);
        Field("FileStamp=", {6}, C::fmtParams, " ");
        Field("Delka=", {7}, C::fmtParams, " ");
        RunField("Data=", 8, C::fmtParams, C::fmtData, " ");
        break;
      case 255:
        Put(" Not supported ", C::fmtPrikaz);
        break;
      default:
        Put(" ?<0x" + H(5) + ">:", C::fmtPrikaz);
        RunField("", 6, C::fmtData, C::fmtData);
        break;
    }
  }

  void Extended() {
    if (!HasAll({5, 6})) return;
    const int id = B(5) + 256 * B(6);
    const DevTypesState& table = DevTypeTable();
    // The codes and names are separate lists, so a number counts as described only if both reach
    // it. Number 0 is treated as undescribed too, and such messages fall back to hex.
    const size_t described = std::min(table.ExtCodes.size(), table.ExtNames.size());
    if (id == 0 || size_t(id) >= described) {
      Put(" EID=" + IntToHex(id, 4) + " ", C::fmtParams);
      RunField("Data:", 8, C::fmtParams, C::fmtParams);
      return;
    }
    const std::vector<std::string> items = SplitItems(table.ExtNames[size_t(id)]);
    // The description is a list split at ";": first the message's name, then the name of its value
    // or, for kind 4, of each field.
    Put(" EID=" + items[0] + " ", C::fmtParams);
    const std::string valueName = items.size() > 1 && !items[1].empty() ? items[1] : "Value";
    // The kinds use the same numbers as the frame types in Body: 3 is one byte, 11 a single, 13
    // four bytes and 4 a record.
    switch (table.ExtCodes[size_t(id)]) {
      case 3:
        Field(valueName + "=", {7}, C::fmtParams, " ");
        break;
      case 11:
        if (HasAll({7, 8, 9, 10})) Put(valueName + "=" + Single(7) + " ", C::fmtParams);
        break;
      case 13:
        Field(valueName + "=", {10, 9, 8, 7}, C::fmtParams, " ");
        break;
      case 4:
        Field("Delka=", {7}, C::fmtParams, " ");
        RecordFields(items);
        break;
      default:
        // Length 10 is the shortest with a data byte at position 8; below that the label would
        // stand alone.
        if (len_ >= 10) RunField("Data:", 8, C::fmtParams, C::fmtParams);
        break;
    }
  }

  // The fields of a kind-4 message from byte 8 on; a field that does not fit
  // before the checksum ends the record.
  void RecordFields(const std::vector<std::string>& items) {
    // Items may be "A" (one byte), "B(2)" (a number, most significant byte first) or "C[3]"
    // (separate bytes); empty brackets take the count from byte 7. With items Msg, A, B(2), C[]
    // and byte 7 = 2, the bytes 05 01 2C AA BB from position 8 give "A=05 B=300 C=AA BB ".
    int pos = 8;
    for (size_t k = 1; k < items.size(); ++k) {
      const std::string& item = items[k];
      if (item.empty()) continue;
      const char close = item.back();
      const size_t open = close == ']'   ? item.rfind('[')
                          : close == ')' ? item.rfind('(')
                                         : std::string::npos;
      int n = 1;
      bool fromFrame = false;
      bool counted = open != std::string::npos &&
                     ParseCount(item.substr(open + 1, item.size() - open - 2), n, fromFrame);
      if (counted && fromFrame) {
        if (!Has(7)) return;
        n = B(7);
      }
      // Brackets without a valid count make the item a plain one-byte field under its full text,
      // so whatever ParseCount left in n is discarded.
      if (!counted) n = 1;
      // Tests only the last byte, which is enough since the field is contiguous. A count of 0
      // needs no byte, so it passes and leaves pos where it is.
      if (n > 0 && !Has(pos + n - 1)) return;
      std::string text;
      if (!counted) {
        text = item + "=" + H(pos) + " ";
      } else if (close == ']') {
        text = item.substr(0, open) + "=";
        for (int i = 0; i < n; ++i) text += H(pos + i) + " ";
      } else {
        // Wider numbers keep their low 64 bits.
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | B(pos + i);
        text = item.substr(0, open) + "=" + std::to_string(v) + " ";
      }
      Put(text, C::fmtParams);
      pos += n;
    }
  }

  // Cuts the line after its 255th character.
  void CutLine() {
    size_t chars = 0;
    for (size_t p = 0; p < pieces_.size(); ++p) {
      std::string& text = pieces_[p].text;
      const size_t n = Utf8Length(text);
      if (chars + n > kMaxLineChars) {
        // The piece that crosses the limit keeps only the characters still allowed: after 250
        // characters, a piece of 10 keeps 5. If none are allowed the piece is dropped, and all
        // later pieces go in either case.
        text.resize(Utf8Offset(text, kMaxLineChars - chars));
        pieces_.resize(text.empty() ? p : p + 1);
        return;
      }
      chars += n;
    }
  }
};

}  // namespace

// The enum value is the index, so the names must follow the order of DissectClass. A value outside
// the range gives an empty string and not a null pointer.
const char* DissectClassName(DissectClass cls) {
  static const char* const kNames[kDissectClassCount] = {
      "fmtPrikaz", "fmtID", "fmtDelka", "fmtUID", "fmtParams", "fmtData", "fmtCRC"};
  const int i = int(cls);
  return i >= 0 && i < kDissectClassCount ? kNames[i] : "";
}

std::vector<DissectPiece> DissectFrame(const uint8_t* frame, size_t size) {
  return Dissector(frame, size).Run();
}

std::vector<DissectPiece> DissectFrame(const std::vector<uint8_t>& frame) {
  return DissectFrame(frame.data(), frame.size());
}

// Adds no separators, because the pieces already contain their spaces. A frame of type 2 gives an
// empty line.
std::string DissectedText(const std::vector<DissectPiece>& pieces) {
  std::string line;
  for (const DissectPiece& p : pieces) line += p.text;
  return line;
}

}  // namespace vemo
