/*
 * Turns the cells of an editable grid into the hex text of a bus frame, and hex text back into
 * cells, guided by the message definition files. A grid starts with either five header columns
 * (message mode) or a command and two addresses (commands mode); the columns after them follow the
 * order of the `Param` nodes. Encoding walks those nodes again, matches them to columns by
 * heading, writes byte texts at their positions, then fills in length and `Refer` counts, and adds
 * the checksum last because it covers them. Build a grid before encoding it, and keep the file's
 * shared pointer while using nodes found in it.
 */
#include "tools/MessageEncoder.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/Rtl.h"
#include "tools/MessageDecoder.h"

namespace vemo {

namespace {

using Bytes = std::vector<std::string>;  // one text per frame byte: "0A" or "??"

// Negative values work too, since the mask keeps the low eight bits: -1 gives "FF" and 0x123 gives
// "23".
std::string LowByteHex(int64_t v) {
  return IntToHex(int32_t(v & 0xFF), 2);
}

bool IsHexByte(const std::string& b) {
  return b.size() == 2 && HexDigitValue(b[0]) >= 0 && HexDigitValue(b[1]) >= 0;
}

int ByteValue(const std::string& b) { return HexDigitValue(b[0]) * 16 + HexDigitValue(b[1]); }

std::string Join(const Bytes& b) {
  std::string s;
  for (const std::string& x : b) s += (s.empty() ? "" : " ") + x;
  return s;
}

int Checksum(const Bytes& b) {
  int sum = 0;
  for (const std::string& x : b)
    if (IsHexByte(x)) sum += ByteValue(x);
  return sum & 0xFF;
}

// Unknown bytes are left out, so a length taken from this covers the bytes that are already known.
int CountedBytes(const Bytes& b) {
  return int(std::count_if(b.begin(), b.end(), [](const std::string& x) { return x != "??"; }));
}

Bytes Unknown(int n) { return Bytes(size_t(std::max(n, 0)), "??"); }

bool IsIntegerType(int32_t t) { return t == ptByte || t == ptInt || t == ptLong || t == ptIntSwap || t == ptLongSwap; }

// Bytes come out least significant first; the swap types are turned round afterwards. 0x1234 as
// `ptInt` gives "34 12", as `ptIntSwap` "12 34". An unknown type has size 0 and gives no bytes.
Bytes Typed(uint32_t v, int32_t type) {
  const int size = ParamTypeSize(type);
  Bytes out;
  for (int i = 0; i < size; ++i) out.push_back(LowByteHex(v >> (8 * i)));
  if (type == ptIntSwap || type == ptLongSwap) std::reverse(out.begin(), out.end());
  return out;
}

// Copies the bit pattern of the float instead of converting its value, so the byte layout is
// decided in `Typed` like that of an integer.
Bytes TypedFloat(float f, int32_t type) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return Typed(bits, type);
}

void PutAt(Bytes& frame, int pos, const Bytes& value) {
  if (pos < 0) return;
  while (int(frame.size()) < pos) frame.push_back("??");
  for (size_t i = 0; i < value.size(); ++i) {
    if (size_t(pos) + i < frame.size()) frame[size_t(pos) + i] = value[i];
    else frame.push_back(value[i]);
  }
}

std::optional<uint32_t> ReadAt(const Bytes& frame, int pos, int32_t type) {
  const int size = ParamTypeSize(type);
  if (pos < 0 || pos + size > int(frame.size()) || size == 0) return std::nullopt;
  uint32_t v = 0;
  for (int i = 0; i < size; ++i) {
    // The swap types hold the most significant byte first, so byte `i` of the number is counted
    // from the far end of the value.
    const int at = (type == ptIntSwap || type == ptLongSwap) ? pos + size - 1 - i : pos + i;
    if (!IsHexByte(frame[size_t(at)])) return std::nullopt;
    v |= uint32_t(ByteValue(frame[size_t(at)])) << (8 * i);
  }
  return v;
}

// Gives at least one item: an empty text is one empty item, and "1,,2" is three. Empty items are
// kept so that later ones stay in their place.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  std::string cur;
  for (char c : text) {
    if (c == ',') {
      items.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  items.push_back(cur);
  return items;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A kind without its brackets.
std::string BareKind(const std::string& kind) {
  // Both ends must match as a pair: "(Num)" becomes "Num", while "(Num]" stays as it is. The
  // brackets matter for the heading of a column, not for the conversion.
  if (kind.size() >= 2 && ((kind.front() == '(' && kind.back() == ')') ||
                           (kind.front() == '[' && kind.back() == ']')))
    return kind.substr(1, kind.size() - 2);
  return kind;
}

// `Load`, else `Display`.
std::string KindOf(const DefNode& n) {
  // An empty `Load` counts as missing, so it doesn't hide `Display`.
  const std::string* load = n.Attr("Load");
  if (load && !load->empty()) return *load;
  return n.Text("Display");
}

bool IsChoice(const DefNode& n) { return n.Kind == DefKind::Value || n.Kind == DefKind::Input; }

// The number a child stands for: `Value` ("*" is 0), else `Res`, else `Mask`.
bool ChildNumber(const DefNode& n, int32_t& v) {
  // An attribute that is there but doesn't read as a number doesn't end the search; the next one
  // is tried. The "*" is accepted for `Value` alone.
  for (const char* a : {"Value", "Res", "Mask"}) {
    if (const std::string* s = n.Attr(a)) {
      if (std::strcmp(a, "Value") == 0 && *s == "*") {
        v = 0;
        return true;
      }
      if (TryStrToInt(*s, v)) return true;
    }
  }
  return false;
}

// The name of a child as the user picks it: `Name`, else its first child's.
std::string ChildName(const DefNode& n) {
  if (!n.Text("Name").empty()) return n.Text("Name");
  if (!n.Children.empty()) return n.Children[0].Text("Name");
  return "";
}

// Grid heading of a parameter: `Name`, else `InputName`.
std::string ParamHeading(const DefNode& p) {
  const std::string name = p.Text("Name");
  return name.empty() ? p.Text("InputName") : name;
}

// The encoder's name of a parameter in messages mode.
std::string ParamColumnName(const DefNode& p) {
  if (!p.Text("Name").empty()) return p.Text("Name");
  if (!p.Children.empty() && !p.Children[0].Text("Name").empty()) return p.Children[0].Text("Name");
  return p.Text("InputName");
}

int32_t CountOf(const DefNode& n) {
  const std::string* c = n.Attr("Count");
  if (!c) return 1;
  // Zero stands for "no fixed count". The converters take it as "no limit", while `MessageExtent`
  // takes it as no bytes at all, so callers have to decide which they mean.
  int32_t v = 0;
  return TryStrToInt(*c, v) && v > 0 ? v : 0;  // "Res", "A…", "R…": as many as typed
}

// Without a readable `InputMask` all bits pass, so the mask can be applied without asking whether
// there is one.
uint32_t InputMaskOf(const DefNode& n) {
  int32_t m = 0;
  return TryStrToInt(n.Text("InputMask"), m) ? uint32_t(m) : 0xFFFFFFFFu;
}

// The first match in file order wins. The pointer leads into `f`, so the caller must hold the file
// as long as it uses the message.
const DefMessage* MessageByName(const MessageFile& f, const std::string& name) {
  for (const DefMessage& m : f.Messages)
    if (MessageNameOf(m) == name) return &m;
  return nullptr;
}

const DefMessage* MessageByType(const MessageFile& f, int32_t type) {
  for (const DefMessage& m : f.Messages)
    if (m.Type.Present && m.Type.Value == type) return &m;
  return nullptr;
}

// The "Extended" entry of the type cell wins over the context's file, because that message has its
// definition in a file of its own.
std::string GridFileOf(const EncoderGrid& g, const EncoderContext& ctx) {
  if (g.Values.size() > 0 && g.Values[0] == "Extended") return "Extended.xml";
  return ctx.GridFile.empty() ? "Messages.xml" : ctx.GridFile;
}

// Collects hex digits as one string and cuts it into pairs at the end. Text in quotes goes in as
// character codes, and a single digit closed by a blank or a quote gets a leading zero: `5"A" 12`
// gives "05 41 12".
Bytes Raw(const std::string& text, int32_t count, int32_t width) {
  std::string digits;
  std::string pending;
  bool quoted = false;
  for (unsigned char c : text) {
    if (c == '"') {
      if (!quoted && !pending.empty()) digits += "0" + pending;
      pending.clear();
      quoted = !quoted;
    } else if (quoted) {
      digits += LowByteHex(c);
    } else if (HexDigitValue(char(c)) >= 0) {
      pending += char(std::toupper(c));
      if (pending.size() == 2) {
        digits += pending;
        pending.clear();
      }
    } else if (c == ' ') {
      if (!pending.empty()) digits += "0" + pending;
      pending.clear();
    } else {
      digits += "?";
    }
  }
  // A quote that was never closed makes the extent of the text uncertain, so the whole value
  // becomes one unknown byte.
  if (quoted) return {"??"};
  if (!pending.empty()) digits += "0" + pending;
  if (count > 0) {
    // A fixed count sets the exact size, cutting or filling with zeros at the end. With count 2
    // and width 2 there are 8 digits, so "12 34" becomes "12 34 00 00".
    const size_t want = size_t(count) * size_t(std::max(width, 1)) * 2;
    digits.resize(want, '0');
  }
  Bytes out;
  for (size_t i = 0; i < digits.size(); i += 2) out.push_back(digits.substr(i, 2));
  return out;
}

// The Byte parameter read as Hex: a list, a quoted text or digit pairs.
Bytes ByteHexForms(const std::string& text, int32_t count) {
  Bytes out;
  // The quote is looked for first, so a comma inside quoted text is taken as a character and not
  // as a separator. What stands outside the quotes is dropped; without a closing quote the text
  // runs to the end.
  const size_t q = text.find('"');
  if (q != std::string::npos) {
    const size_t e = text.find('"', q + 1);
    for (unsigned char c : text.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1))
      out.push_back(LowByteHex(c));
  } else if (text.find(',') != std::string::npos) {
    for (const std::string& item : SplitItems(text)) {
      int32_t v = 0;
      out.push_back(ParseCell(Trim(item), v) ? LowByteHex(v) : "??");
    }
  } else {
    // Digits pair up as they come and a blank closes a single one: "A 12" gives "0A 12".
    std::string pending;
    for (char c : text) {
      if (HexDigitValue(c) >= 0) {
        pending += char(std::toupper(static_cast<unsigned char>(c)));
        if (pending.size() == 2) {
          out.push_back(pending);
          pending.clear();
        }
      } else if (c == ' ' && !pending.empty()) {
        out.push_back("0" + pending);
        pending.clear();
      }
    }
    if (!pending.empty()) out.push_back("0" + pending);
  }
  // Cuts surplus bytes but doesn't fill up missing ones, unlike `Raw`.
  if (count > 0 && int(out.size()) > count) out.resize(size_t(count));
  return out;
}

// What one level of a message puts into the frame in messages mode.
struct MessageEncoding {
  const EncoderContext& ctx;
  EncoderGrid& grid;
  Bytes frame;
  std::vector<bool> written;
  // The next column to search from. It starts behind the five header columns and only moves
  // forward.
  int column = 5;
  bool lengthSeen = false;
  int32_t lengthValue = 0;
  // Parameters encoded since the last "Délka" column, the current one included. Together with
  // `lengthValue` it gives the number of data bytes left for a value of open length.
  int sinceLength = 0;
  std::vector<const DefNode*> path{};  // encoded parameters, for the `Refer` counts

  void MarkWritten(int pos, size_t n) {
    if (written.size() < size_t(pos) + n) written.resize(size_t(pos) + n, false);
    for (size_t i = 0; i < n; ++i) written[size_t(pos) + i] = true;
  }
  bool WasWritten(int pos) const { return pos >= 0 && size_t(pos) < written.size() && written[size_t(pos)]; }

  // Searching from `column` onward lets two parameters with the same heading take two columns in
  // turn. The leftmost column that fits either name is taken; empty names are skipped, as they
  // would match blank headings.
  int ColumnOf(const std::vector<std::string>& names) const {
    for (int c = column; c < grid.Columns(); ++c)
      for (const std::string& n : names)
        if (!n.empty() && grid.Headings[size_t(c)] == n) return c;
    return -1;
  }

  void Level(const std::vector<DefNode>& nodes) {
    for (const DefNode& p : nodes) {
      if (p.Kind != DefKind::Param) continue;
      // A parameter without a fixed positive position ends the level, and the ones after it are
      // not encoded either.
      if (p.PosFrom != DefNode::PosKind::Number || p.Pos <= 0) return;
      Param(p);
    }
  }

  void Param(const DefNode& p) {
    const int32_t type = p.TypeCode;
    const int c = ColumnOf({ParamColumnName(p), ParamHeading(p)});
    // A parameter without a column is passed over and leaves its bytes alone. `column` stays put,
    // so the next parameter can still find its own.
    if (c < 0) return;
    column = c + 1;
    const std::string text = grid.Values[size_t(c)];
    path.push_back(&p);
    if (lengthSeen) ++sinceLength;
    // A parameter with `InputName` lets the cell pick a branch by name. The number of the branch
    // is written first, then its own parameters are encoded from the columns that follow. If no
    // branch carries the name, the cell is read as an ordinary value below.
    if (!p.Text("InputName").empty()) {
      for (const DefNode& child : p.Children) {
        if (!IsChoice(child)) continue;
        std::string name = child.Text("Name");
        if (name.empty() && !child.Children.empty()) name = child.Children[0].Text("Name");
        if (name.empty()) name = child.Text("InputName");
        if (name.empty() || name != text) continue;
        int32_t v = -1;
        const bool ok = TryStrToInt(child.Text("Value"), v) && v >= 0;
        Write(p, ok ? Typed(uint32_t(v), type) : Unknown(ParamTypeSize(type)), ok, uint32_t(v), true);
        Level(child.Children);
        return;
      }
    }
    // Children are tried in file order: an entry of a value list, then a choice picked by name,
    // then free text read by the child's kind. The first child with a kind takes the text for
    // good, so choices placed after it are not reached.
    for (const DefNode& child : p.Children) {
      if (!IsChoice(child)) continue;
      const std::string kind = BareKind(KindOf(child));
      if (kind == "File") {
        std::string path;
        if (ValueListPath(ctx.Folder, child.Text("File"), path)) {
          if (auto list = ctx.Cache->ValueList(path)) {
            for (const ValueListEntry& e : list->Entries) {
              const std::string* n = e.Attr("Name");
              if (n && *n == text && e.Value.Present) {
                Write(p, Typed(uint32_t(e.Value.Value), type), true, uint32_t(e.Value.Value), CountOf(child) == 1);
                return;
              }
            }
          }
        }
      }
      std::string name = child.Text("Name");
      // A choice without a name is known by its kind text, brackets included, so the cell must
      // hold it in that form.
      if (name.empty() && kind != "Text") name = KindOf(child);
      int32_t v = 0;
      if (!name.empty() && name == text && ChildNumber(child, v)) {
        Write(p, Typed(uint32_t(v), type), true, uint32_t(v), CountOf(child) == 1);
        return;
      }
      if (!kind.empty()) {
        int32_t count = CountOf(child);
        if (!child.Attr("Count") || count == 0) {
          if (child.Attr("Count") && count == 0)
            count = lengthSeen ? std::max(lengthValue - (sinceLength - 1), 0) : 0;
        }
        Bytes value;
        if (type == ptByte && kind == "Hex") value = ByteHexForms(text, count);
        else value = ConvertByKind(text, kind, type, kind == "Raw" && type == ptByte ? 0 : count, InputMaskOf(child));
        Write(p, value, false, 0, false);
        // A typed length is remembered for the parameters that follow. Its first byte is what
        // counts; if that is unknown, the earlier state stays.
        if (ParamHeading(p) == "Délka" && !value.empty() && IsHexByte(value[0])) {
          lengthSeen = true;
          lengthValue = ByteValue(value[0]);
          sinceLength = 0;
        }
        return;
      }
    }
  }

  void Write(const DefNode& p, const Bytes& value, bool chosen, uint32_t number, bool single) {
    Bytes v = value;
    // Several parameters can share a position, each giving some of its bits. A chosen number is
    // then joined to what is there: 0x01 followed by 0x80 gives 0x81. If the old bytes aren't all
    // readable, the new value simply replaces them.
    if (chosen && single && IsIntegerType(p.TypeCode) && WasWritten(p.Pos)) {
      if (auto old = ReadAt(frame, p.Pos, p.TypeCode)) v = Typed(*old | number, p.TypeCode);
    }
    if (chosen && ParamHeading(p) == "Délka") {
      lengthSeen = true;
      lengthValue = int32_t(number);
      sinceLength = 0;
    }
    PutAt(frame, p.Pos, v);
    MarkWritten(p.Pos, v.size());
  }
};

// The `Refer` counts over a level: every `Param` with `Refer` gets the
// number of bytes after it. Below a `Param`, only the branch the frame
// took is followed, so a count never lands on another command's field.
void FillRefer(Bytes& frame, const std::vector<DefNode>& nodes, EncoderGrid* grid) {
  for (const DefNode& p : nodes) {
    if (p.Kind != DefKind::Param || p.PosFrom != DefNode::PosKind::Number) continue;
    const int32_t refer = p.Number("Refer").Value;
    if (refer > 0 && p.Pos < int(frame.size())) {
      // The frame has no checksum yet, so this counts data bytes alone: in a frame of 9 bytes a
      // count at position 6 becomes 2. The frame must have its final size by now.
      const int n = int(frame.size()) - p.Pos - 1;
      PutAt(frame, p.Pos, {LowByteHex(n)});
      if (grid) {
        // Shows the computed count in its column, written in the notation of the parameter's first
        // child, so that the cell and the frame agree.
        const int c = grid->Find(p.Text("Name"), 5);
        if (c >= 0) {
          const std::string kind =
              p.Children.empty() ? std::string() : BareKind(KindOf(p.Children[0]));
          const int width = std::max(ParamTypeSize(p.TypeCode), 1);
          std::string shown = "-Doprogramovat-";
          if (kind == "Num" || kind == "Signed") shown = std::to_string(n);
          else if (kind == "Hex" || kind == "Raw") shown = IntToHex(n, 2 * width);
          else if (kind == "Bin") {
            shown.clear();
            for (int b = 8 * width - 1; b >= 0; --b) shown += ((n >> b) & 1) ? '1' : '0';
          } else if (kind == "Char") {
            shown = std::string(1, char(n));
          }
          grid->Values[size_t(c)] = shown;
        }
      }
    }
    // Read after the count was stored, so a branch that depends on this very byte is chosen by its
    // new value. If the bytes are unknown, no branch is followed.
    const std::optional<uint32_t> here = ReadAt(frame, p.Pos, p.TypeCode);
    for (const DefNode& v : p.Children) {
      if (!IsChoice(v) || v.Children.empty()) continue;
      int32_t n = 0;
      if (v.Attr("Value") && *v.Attr("Value") != "*" && TryStrToInt(v.Text("Value"), n) && here &&
          *here == uint32_t(n))
        FillRefer(frame, v.Children, grid);
    }
  }
}

}  // namespace

// Headings, kinds and values are parallel lists with one index per column. Change their size here
// or through `AddColumn`, or the lookups by column go out of range.
void EncoderGrid::Resize(int columns) {
  Headings.resize(size_t(columns));
  Kinds.resize(size_t(columns));
  Values.resize(size_t(columns));
}

void EncoderGrid::AddColumn(const std::string& heading, const std::string& kind,
                            const std::string& value) {
  Headings.push_back(heading);
  Kinds.push_back(kind);
  Values.push_back(value);
}

// Start at 5 in message mode or 3 in commands mode to pass over the header columns: "Délka" is a
// header there and can also be the name of a parameter.
int EncoderGrid::Find(const std::string& heading, int from) const {
  for (int c = std::max(from, 0); c < Columns(); ++c)
    if (Headings[size_t(c)] == heading) return c;
  return -1;
}

// Null when there is no cache or no file. The result owns the nodes found through it; the cache
// may replace its own copy once the file changes on disk.
std::shared_ptr<const MessageFile> EncoderContext::Read(const std::string& file) const {
  return Cache ? Cache->Messages(Folder + file) : nullptr;
}

// Borrows the decoder's cache instead of creating one, so a file needed by both sides is parsed
// once. The context holds a bare pointer and must not outlive the decoder.
EncoderContext TesterEncoderContext() {
  EncoderContext ctx;
  ctx.Folder = MessageDecoder().Settings.Folder;
  ctx.Cache = &MessageDecoder().Cache;
  return ctx;
}

bool ParseCell(const std::string& text, int32_t& value) {
  // Hexadecimal is tried first, so "10" means 16. A decimal number has to be written as "Dec(10)",
  // and "'A'" gives the character code 65.
  if (!text.empty() && TryStrToInt("$" + text, value)) return true;
  if (text.size() > 5 && text.rfind("Dec(", 0) == 0 && text.back() == ')')
    return TryStrToInt(text.substr(4, text.size() - 5), value);
  if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
    value = static_cast<unsigned char>(text[1]);
    return true;
  }
  return false;
}

namespace {
bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
}  // namespace

// Counts upper-case digits over the whole text and halves the number, rounding down. Blanks and
// lower-case letters don't count: "0A 1" has three digits and gives 1.
int HexTextByteCount(const std::string& text) {
  return int(std::count_if(text.begin(), text.end(), IsUpperHex)) / 2;
}

// Digits pair up in the order they come, whatever stands between them, so "1 2" adds 0x12. A last
// digit without a partner is not added, and the sum is not reduced to a byte.
int HexTextSum(const std::string& text) {
  int sum = 0, high = -1;
  for (char c : text) {
    if (!IsUpperHex(c)) continue;
    if (high < 0) {
      high = HexDigitValue(c);
    } else {
      sum += high * 16 + HexDigitValue(c);
      high = -1;
    }
  }
  return sum;
}

namespace {
// The message part of a text (after the first ":") as hex bytes: two digits
// a byte, a blank closes a single digit. False when another character came.
bool ReadHexBytes(const std::string& text, std::vector<uint8_t>& bytes) {
  // Without a colon the whole text is the message, so a line with a prefix and bare hex text both
  // work.
  const size_t colon = text.find(':');
  const std::string body = colon == std::string::npos ? text : text.substr(colon + 1);
  bool readable = true;
  int pending = -1;
  for (char c : body) {
    const int d = HexDigitValue(c);
    if (d >= 0) {
      if (pending < 0) {
        pending = d;
        // Leaves the first digit waiting; the reset at the end of the loop is meant for the cases
        // that finished a byte.
        continue;
      }
      bytes.push_back(uint8_t(pending * 16 + d));
    } else {
      // Another character marks the text unreadable but still closes the digit, and reading goes
      // on. `CopyBackToGrid` relies on this to show as much as could be read.
      readable = readable && c == ' ';
      if (pending >= 0) bytes.push_back(uint8_t(pending));
    }
    pending = -1;
  }
  if (pending >= 0) bytes.push_back(uint8_t(pending));
  return readable;
}
}  // namespace

bool CheckSendText(const std::string& text) {
  std::vector<uint8_t> bytes;
  // Position 3 is the frame's length byte and counts the checksum too. It has to equal the number
  // of bytes typed, and the size is tested before the byte is read. "01 02 03 05 0B" passes: five
  // bytes and a length of 5.
  return ReadHexBytes(text, bytes) && bytes.size() > 3 && bytes[3] >= 5 &&
         bytes.size() == bytes[3];
}

std::vector<std::string> ConvertByKind(const std::string& text, const std::string& kindText,
                                       int32_t type, int32_t count, uint32_t mask) {
  const std::string kind = BareKind(kindText);
  const int width = ParamTypeSize(type);
  if (width == 0) return {};
  Bytes out;
  auto items = [&] {
    std::vector<std::string> all = SplitItems(text);
    // The count limits a list but doesn't fill it up: with count 2, "1,2,3" gives two values and
    // "1" gives one. Zero means no limit.
    if (count > 0 && int(all.size()) > count) all.resize(size_t(count));
    return all;
  };
  if (kind == "Num" || kind == "Signed" || kind == "Hex" || kind == "File" || kind == "Bin") {
    // The prefix tells `TryStrToInt` which base to use, so cells are typed without it.
    const std::string prefix = kind == "Hex" || kind == "File" ? "$" : kind == "Bin" ? "%" : "";
    for (const std::string& item : items()) {
      int32_t v = 0;
      // The mask is applied to each item before it is split into bytes. A float parameter can't
      // take an integer kind; its item stays unknown.
      const Bytes b = type != ptFloat && TryStrToInt(prefix + Trim(item), v)
                          ? Typed(uint32_t(v) & mask, type)
                          : Unknown(width);
      out.insert(out.end(), b.begin(), b.end());
    }
  } else if (kind == "Float" || kind == "F10" || kind == "F100") {
    // Scaled kinds hold tenths or hundredths in an integer, so 2.5 as "F10" in a byte becomes 25,
    // "19". A float parameter stores the number as typed, without scaling.
    const double mul = type == ptFloat || kind == "Float" ? 1 : kind == "F10" ? 10 : 100;
    for (const std::string& item : items()) {
      double v = 0;
      Bytes b;
      if (!TryStrToFloat(Trim(item), v)) b = Unknown(width);
      else if (type == ptFloat) b = TypedFloat(float(v), type);
      else b = Typed(uint32_t(RoundHalfEven(v * mul)), type);
      out.insert(out.end(), b.begin(), b.end());
    }
  } else if (kind == "Text" || kind == "Text0") {
    // Text becomes one byte per character and ends with a zero byte; the count is not applied. In
    // "Text0" the bar separates strings: "A|B" gives "41 00 42 00".
    for (unsigned char c : Utf8ToCp1250(text))
      out.push_back(kind == "Text0" && c == '|' ? "00" : LowByteHex(c));
    out.push_back("00");
  } else if (kind == "Char") {
    const std::string c = Utf8ToCp1250(text);
    // The size is tested after the conversion to one byte per character, so an accented letter
    // that takes two bytes in UTF-8 still counts as one.
    out.push_back(c.size() == 1 ? LowByteHex(static_cast<unsigned char>(c[0])) : "??");
  } else if (kind == "Raw") {
    out = Raw(Utf8ToCp1250(text), count, width);
  } else {
    out = Unknown(width);
  }
  return out;
}

// The first child's name stands in for a missing one, so such a message can still be listed and
// found. `BuildMessageGrid` asks for the message's own name again and treats this case
// differently.
std::string MessageNameOf(const DefMessage& m) {
  const std::string name = m.Text("Name");
  if (!name.empty() || m.Children.empty()) return name;
  return m.Children[0].Text("Name");
}

std::string MessageTypeName(const EncoderContext& ctx, int32_t type) {
  const auto f = ctx.Read("Messages.xml");
  if (!f) return "";
  const DefMessage* m = MessageByType(*f, type);
  return m ? m->Text("Name") : "";
}

// Needs the five header columns and a readable file, else nothing changes and `Changed` stays
// false. An edited length inside the message first rebuilds the columns behind it; then the frame
// is encoded, and the computed length, counts and checksum go back into the grid.
EncodeResult EncodeMessageGrid(EncoderGrid& grid, const EncoderContext& ctx) {
  EncodeResult r;
  if (grid.Columns() < 5) return r;
  const std::string fileName = GridFileOf(grid, ctx);
  const auto file = ctx.Read(fileName);
  if (!file) return r;
  r.Changed = true;
  const int edited = grid.Edited;
  bool lengthEdit = false;
  // A length inside the message: the frame grows or shrinks to it.
  if (edited > 4 && edited < grid.Columns() && grid.Headings[size_t(edited)] == "Délka") {
    // The header has a "Délka" column as well, at index 3; that one is handled below and not here.
    // The cell is read as hexadecimal.
    int32_t n = 0;
    if (TryStrToInt("$" + grid.Values[size_t(edited)], n)) {
      const int32_t length = DataLengthToFrameLength(grid, ctx, n);
      if (length > 0) {
        lengthEdit = true;
        // Kept because the columns behind the edited one are removed and built again. Their values
        // are put back by column number, as far as the new grid reaches.
        const std::vector<std::string> saved = grid.Values;
        const DefMessage* m = MessageByName(*file, grid.Values[0]);
        grid.Resize(edited + 1);
        // The parameters after the edited length that fit the new frame.
        const std::function<bool(const std::vector<DefNode>&)> after =
            [&](const std::vector<DefNode>& nodes) {
              for (size_t i = 0; i < nodes.size(); ++i) {
                if (nodes[i].Kind == DefKind::Param && ParamHeading(nodes[i]) == "Délka") {
                  // The last byte of the frame, at `length - 1`, is the checksum, so a parameter
                  // must start before it to get a column. With a length of 11, position 9 still
                  // gets one and position 10 doesn't.
                  for (size_t j = i + 1; j < nodes.size(); ++j)
                    if (nodes[j].Kind == DefKind::Param && nodes[j].Pos < length - 1 &&
                        !ParamHeading(nodes[j]).empty())
                      grid.AddColumn(ParamHeading(nodes[j]));
                  return true;
                }
                // Looks for the length inside a branch only if the branch's name stands in a cell
                // behind the header, meaning that the user has chosen it.
                for (const DefNode& v : nodes[i].Children)
                  if (IsChoice(v) && !ChildName(v).empty() &&
                      std::find(grid.Values.begin() + 5, grid.Values.end(), ChildName(v)) !=
                          grid.Values.end() &&
                      after(v.Children))
                    return true;
              }
              return false;
            };
        if (m) after(m->Children);
        grid.AddColumn("CRC");
        grid.Values[3] = LowByteHex(length);
        for (int c = edited + 1; c < grid.Columns() && c < int(saved.size()); ++c)
          grid.Values[size_t(c)] = saved[size_t(c)];
      }
    }
  }
  const DefMessage* m = MessageByName(*file, grid.Values[0]);
  MessageEncoding enc{ctx, grid, {}, {}, 5};
  if (m && m->Type.Present && grid.Columns() >= 6) {
    enc.frame.push_back(LowByteHex(m->Type.Value));
    for (int c = 1; c <= 4; ++c) {
      int32_t v = 0;
      enc.frame.push_back(ParseCell(grid.Values[size_t(c)], v) ? LowByteHex(v) : "??");
    }
    // The header counts as written, so a choice aimed at one of its positions is merged with it.
    enc.MarkWritten(0, 5);
    enc.Level(m->Children);
    // After a length edit the typed number must stay, so the counts are not computed over it. In
    // other cases they come before the length and the checksum.
    if (!lengthEdit) FillRefer(enc.frame, m->Children, &grid);
    if (edited != 3 && !lengthEdit) {
      // The length byte itself and the checksum count.
      const int length = CountedBytes(enc.frame) - (enc.frame[3] == "??" ? 0 : 1) + 2;
      enc.frame[3] = LowByteHex(length);
      grid.Values[3] = LowByteHex(length);
    }
  }
  int sum = Checksum(enc.frame);
  const int last = grid.Columns() - 1;
  int32_t typed = 0;
  // A checksum the user has just typed goes into the text as it is, if it can be read. Otherwise
  // the computed one replaces the cell. Without a known message the frame is empty and the text is
  // "00".
  if (edited == last && grid.Headings[size_t(last)] == "CRC" && ParseCell(grid.Values[size_t(last)], typed))
    sum = typed & 0xFF;
  else if (grid.Headings[size_t(last)] == "CRC")
    grid.Values[size_t(last)] = LowByteHex(sum);
  // The checksum is appended to the text and is not part of `frame`, which is why the lengths
  // above add one for it.
  r.Text = Join(enc.frame);
  r.Text += (r.Text.empty() ? "" : " ") + LowByteHex(sum);
  return r;
}

// ---- Commands mode ----

const DefNode* FindCommand(const std::string& name, const std::vector<DefNode>& nodes,
                           const DefNode** parent) {
  for (const DefNode& p : nodes) {
    if (p.Kind != DefKind::Param) continue;
    for (const DefNode& v : p.Children) {
      if (v.Kind != DefKind::Value) continue;
      // `SendName` takes precedence over `Name`, even when it is empty. A `Value` with neither is
      // a mere group and is searched depth first; a named one is not entered, so commands below it
      // aren't found.
      const std::string* send = v.Attr("SendName");
      const std::string own = send ? *send : v.Text("Name");
      if (send || v.Attr("Name")) {
        if (own == name) {
          if (parent) *parent = &p;
          return &v;
        }
      } else if (const DefNode* found = FindCommand(name, v.Children, parent)) {
        return found;
      }
    }
  }
  return nullptr;
}

// A whole message can be the command: then `Node` and `Parent` stay null and its parameters are
// the message's children. The pointers in `found` lead into `file`, which has to outlive them.
bool LocateCommand(const MessageFile& file, int32_t type, const std::string& name,
                   FoundCommand& found) {
  const DefMessage* m = MessageByType(file, type);
  if (!m) return false;
  found = FoundCommand{m, nullptr, nullptr};
  // The attribute itself is tested too, since a missing one also reads as "" and would match an
  // empty name.
  if (m->Text("SendName") == name && m->Attr("SendName")) return true;
  found.Node = FindCommand(name, m->Children, &found.Parent);
  return found.Node != nullptr;
}

std::string CommandNotFoundText(const std::string& name) {
  return "Chyba XML. Příkaz \"" + name + "\" nenalezen.";
}

namespace {

// `Node` is null when the message itself is the command, so this is the way to reach the
// parameters in both cases.
const std::vector<DefNode>& CommandParams(const FoundCommand& c) {
  return c.Node ? c.Node->Children : c.Message->Children;
}

int ChoiceCount(const DefNode& p, size_t from = 0) {
  int n = 0;
  for (size_t i = from; i < p.Children.size(); ++i) n += IsChoice(p.Children[i]) ? 1 : 0;
  return n;
}

const DefNode* FirstChoice(const DefNode& p, size_t* index = nullptr) {
  for (size_t i = 0; i < p.Children.size(); ++i)
    if (IsChoice(p.Children[i])) {
      if (index) *index = i;
      return &p.Children[i];
    }
  return nullptr;
}

// Whether the command node carries the free "*" value in a "Hodnota" column.
bool HasOwnValueColumn(const FoundCommand& c) {
  return c.Node && c.Parent && c.Node->Children.empty() && c.Node->Text("Value") == "*" &&
         ChoiceCount(*c.Parent) > 1;
}

// The heading and kind of a parameter's column; empty heading: no column.
void CommandColumn(const DefNode& p, std::string& heading, std::string& kind) {
  heading = ParamHeading(p);
  kind.clear();
  size_t first = 0;
  const DefNode* v = FirstChoice(p, &first);
  // A unit follows the name in square brackets and the type of the first choice in round ones, so
  // name "T", unit "s" and type "X" give "T [s] (X)".
  if (!heading.empty() && !p.EndText.empty()) heading += " [" + p.EndText + "]";
  if (heading.empty() && v) {
    const std::string k = KindOf(*v);
    // A parameter without a name gets a heading by the brackets of its kind: "(Num)" gives
    // "(Hodnota)" and "Num" gives "Hodnota". Several can be alike, so the encoder tells them apart
    // by their order.
    heading = !k.empty() && k[0] == '(' ? "(Hodnota)" : !k.empty() && k[0] == '[' ? "[Hodnota]" : "Hodnota";
  }
  if (heading.empty() || !v) return;
  if (v->Attr("Type")) heading += " (" + v->Text("Type") + ")";
  kind = KindOf(*v);
  // "Výběr" marks a column filled from a menu: a value list, or more than one choice.
  if (kind == "File" || ChoiceCount(p, first) > 1) kind = "Výběr";
}

}  // namespace

// Parameter columns begin at 3, or at 4 when the command has a value of its own.
// `ChoiceMenuEntries` counts from the same start, so the two must be changed together. `name` must
// not refer to a cell of this grid, which is emptied first.
void BuildCommandGrid(EncoderGrid& grid, const std::string& name, const FoundCommand& found) {
  grid = EncoderGrid{};
  grid.AddColumn("Příkaz", "", name);
  grid.AddColumn("Komu", "Hex", "");
  grid.AddColumn("Odkud", "Hex", "");
  if (HasOwnValueColumn(found)) {
    const std::string k = KindOf(*found.Node);
    grid.AddColumn("Hodnota", k == "File" ? "Výběr" : k);
  }
  for (const DefNode& p : CommandParams(found)) {
    if (p.Kind != DefKind::Param) continue;
    std::string heading, kind;
    CommandColumn(p, heading, kind);
    if (heading.empty()) continue;
    const DefNode* v = FirstChoice(p);
    grid.AddColumn(heading, kind, v ? v->Text("Default") : "");
  }
}

namespace {

struct CommandEncoding {
  const EncoderContext& ctx;
  const EncoderGrid& grid;
  Bytes frame{};
  // The frame length with its checksum. It starts at the shortest frame, five header bytes and the
  // checksum, and only grows.
  int length = 6;
  bool faulty = false;
  std::vector<bool> written{};
  // By frame position, the bits that the choices of the current parameter have named so far.
  // `Write` uses them to limit a typed number to those bits.
  std::vector<uint32_t> masks{};
  // How many unnamed columns of each sort have been used; "(Hodnota)" and "[Hodnota]" share one
  // counter.
  int hodnota = 0, bracketed = 0;

  // Hands out the unnamed columns from left to right. With one "Hodnota" column used, the first
  // match is passed over and the second taken. Headings are compared by their beginning because a
  // type may follow. Parameters must be asked in the order in which the grid was built.
  int NextColumn(const std::string& heading) {
    int& counter = heading == "Hodnota" ? hodnota : bracketed;
    int seen = 0;
    for (int c = 3; c < grid.Columns(); ++c) {
      const std::string& h = grid.Headings[size_t(c)];
      const bool fits = heading == "Hodnota" ? h.rfind("Hodnota", 0) == 0
                                             : h.rfind("(Hodnota)", 0) == 0 || h.rfind("[Hodnota]", 0) == 0;
      if (fits && seen++ == counter) {
        ++counter;
        return c;
      }
    }
    return -1;
  }

  void Put(int pos, const Bytes& v) {
    PutAt(frame, pos, v);
    if (written.size() < size_t(pos) + v.size()) written.resize(size_t(pos) + v.size(), false);
    for (size_t i = 0; i < v.size(); ++i) written[size_t(pos) + i] = true;
    // The extra one is the checksum: two bytes at position 6 end at 8 and need a length of 9.
    length = std::max(length, pos + int(v.size()) + 1);
  }
  bool WasWritten(int pos) const { return size_t(pos) < written.size() && written[size_t(pos)]; }

  // Writes the number that identifies the command at its parent's position. A free "*" takes its
  // value from the first "Hodnota" column, so this has to run before the parameters claim theirs.
  void OwnValue(const FoundCommand& c) {
    if (!c.Node || !c.Parent || c.Parent->TypeCode == 0 ||
        c.Parent->PosFrom != DefNode::PosKind::Number)
      return;
    const DefNode& p = *c.Parent;
    if (c.Node->Text("Value") == "*") {
      const int col = NextColumn("Hodnota");
      if (col < 0) return;
      Put(p.Pos, ConvertByKind(grid.Values[size_t(col)], KindOf(*c.Node), p.TypeCode,
                               CountOf(*c.Node), 0xFFFFFFFFu));
      return;
    }
    int32_t v = 0;
    if (!TryStrToInt(c.Node->Text("Value"), v)) return;
    Bytes b;  // most significant first, whatever the type's byte order
    for (int i = ParamTypeSize(p.TypeCode) - 1; i >= 0; --i)
      b.push_back(LowByteHex(uint32_t(v) >> (8 * i)));
    Put(p.Pos, b);
  }

  void Param(const DefNode& p) {
    if (p.PosFrom != DefNode::PosKind::Number || p.Pos <= 0 || ParamTypeSize(p.TypeCode) == 0) return;
    // Makes room for one byte here plus the checksum even if no column is found below; the missing
    // bytes are then filled with zeros.
    length = std::max(length, p.Pos + 2);
    std::string heading, kind;
    CommandColumn(p, heading, kind);
    int col = -1;
    const std::string named = ParamHeading(p);
    if (!named.empty()) {
      // Named parameters are found by their full heading, unnamed ones by their turn, as their
      // headings may repeat.
      col = grid.Find(heading, 3);
    } else if (heading.rfind("(Hodnota)", 0) == 0 || heading.rfind("[Hodnota]", 0) == 0) {
      col = NextColumn("(Hodnota)");
    } else if (!heading.empty()) {
      col = NextColumn("Hodnota");
    }
    if (col < 0) return;
    const std::string text = grid.Values[size_t(col)];
    const uint32_t inputMask = InputMaskOf(p);
    if (masks.size() <= size_t(p.Pos)) masks.resize(size_t(p.Pos) + 1, 0);
    // Another parameter may have used this position before; its bits must not count for this one.
    masks[size_t(p.Pos)] = 0;
    for (const DefNode& child : p.Children) {
      if (!IsChoice(child)) continue;
      const std::string k = BareKind(KindOf(child));
      if (k == "File") {
        std::string path;
        if (ValueListPath(ctx.Folder, child.Text("File"), path))
          if (auto list = ctx.Cache->ValueList(path))
            for (const ValueListEntry& e : list->Entries) {
              const std::string* fp = e.Attr(child.Text("FileParam"));
              const std::string* n = e.Attr("Name");
              // A list entry fits by its name or by the attribute that `FileParam` names, which is
              // the text the value menu puts into the cell. An entry without a number is passed
              // over.
              if (((n && *n == text) || (fp && *fp == text)) && e.Value.Present) {
                Write(p, Typed(uint32_t(e.Value.Value), p.TypeCode), true, uint32_t(e.Value.Value), true);
                return;
              }
            }
      }
      int32_t v = 0;
      const bool number = ChildNumber(child, v);
      // Gathered before the names are compared, so a typed value further down knows the bits of
      // the choices that come before it.
      if (number) masks[size_t(p.Pos)] |= uint32_t(v);
      std::string name = child.Text("Name");
      if (name.empty()) name = KindOf(child);
      if (number && !name.empty() && name == text) {
        Write(p, Typed(uint32_t(v), p.TypeCode), true, uint32_t(v), CountOf(child) == 1);
        return;
      }
      if (!k.empty()) {
        const Bytes b = ConvertByKind(text, k, p.TypeCode, CountOf(child), inputMask);
        Write(p, b, false, 0, CountOf(child) == 1);
        return;
      }
    }
    // No child could take the text. A named parameter is still accepted as one hexadecimal number;
    // otherwise the byte stays unknown and the frame is marked faulty.
    if (!named.empty()) {
      const Bytes b = ConvertByKind(text, "Hex", p.TypeCode, 1, inputMask);
      if (!b.empty() && std::all_of(b.begin(), b.end(), IsHexByte)) {
        Write(p, b, false, 0, true);
        return;
      }
    }
    Put(p.Pos, {"??"});
    faulty = true;
  }

  void Write(const DefNode& p, Bytes v, bool chosen, uint32_t number, bool single) {
    // Joins parameters that share a position. A chosen number is added whole; a typed one only
    // with the bits in `masks`: with 0x01 there, a mask of 0x80 and 0x82 typed, the result is
    // 0x81.
    if (single && IsIntegerType(p.TypeCode) && WasWritten(p.Pos)) {
      const auto old = ReadAt(frame, p.Pos, p.TypeCode);
      const auto now = ReadAt(v, 0, p.TypeCode);
      if (old && now) {
        const uint32_t add = chosen ? number : (*now & masks[size_t(p.Pos)]);
        v = Typed(*old | add, p.TypeCode);
      }
    }
    Put(p.Pos, v);
  }
};

}  // namespace

// Encodes the command that `ctx.Active` names; the file, the message type and the command come
// from there and not from the grid. A command that isn't found sets `Error` and leaves `Changed`
// false.
EncodeResult EncodeCommandGrid(EncoderGrid& grid, const EncoderContext& ctx) {
  EncodeResult r;
  const auto file = ctx.Read(ctx.Active.Soubor);
  if (!file || grid.Columns() < 3) return r;
  FoundCommand found;
  if (!LocateCommand(*file, ctx.Active.Typ, ctx.Active.Nazev, found)) {
    r.Error = CommandNotFoundText(ctx.Active.Nazev);
    return r;
  }
  r.Changed = true;
  CommandEncoding enc{ctx, grid};
  const int32_t type = ctx.Active.Typ;
  // The general description can ask for a longer frame than the command fills, so its parameters
  // set a least length before the command is encoded.
  const auto general = ctx.Read("Messages.xml");
  if (general)
    if (const DefMessage* m = MessageByType(*general, type))
      for (const DefNode& p : m->Children)
        if (p.Kind == DefKind::Param && p.PosFrom == DefNode::PosKind::Number)
          enc.length = std::max(enc.length, p.Pos + ParamTypeSize(p.TypeCode) + 1);
  enc.frame.push_back(LowByteHex(type));
  for (int c = 1; c <= 2; ++c) {
    int32_t v = 0;
    if (ParseCell(grid.Values[size_t(c)], v) && v >= 0 && v <= 255) {
      enc.frame.push_back(LowByteHex(v));
    } else {
      enc.frame.push_back("??");
      enc.faulty = true;
    }
  }
  // Places for the length, set further down, and the byte after it. The parameters start behind
  // them.
  enc.frame.push_back("00");
  enc.frame.push_back("00");
  // The command's own number goes first, so parameters at the same position add their bits to it.
  enc.OwnValue(found);
  for (const DefNode& p : CommandParams(found))
    if (p.Kind == DefKind::Param) enc.Param(p);
  while (int(enc.frame.size()) < enc.length - 1) enc.frame.push_back("00");
  // Follows the zero filling, which brings the frame to one byte less than its length: for 10
  // there are 9 bytes and the checksum. The counts come next because they depend on that size.
  enc.frame[3] = LowByteHex(enc.length);
  FillRefer(enc.frame, CommandParams(found), nullptr);
  if (const auto own = ctx.Read(type == 15 ? "Extended.xml" : "Messages.xml"))
    if (const DefMessage* m = MessageByType(*own, type)) FillRefer(enc.frame, m->Children, nullptr);
  r.Faulty = enc.faulty;
  r.Text = Join(enc.frame) + " " + LowByteHex(Checksum(enc.frame));
  return r;
}

// ---- Lists ----

int32_t FindDeviceTypeCode(const EncoderContext& ctx, const std::string& name) {
  const auto list = ctx.Cache->ValueList(ctx.Folder + "DevTypes.xml");
  if (!list) return 0;
  for (const ValueListEntry& e : list->Entries) {
    const std::string* n = e.Attr("Name");
    if (n && *n == name) return e.Value.Present ? e.Value.Value : 0;
  }
  return 0;
}

std::vector<std::string> DeviceTypeNames(const EncoderContext& ctx) {
  std::vector<std::string> names;
  if (const auto list = ctx.Cache->ValueList(ctx.Folder + "DevTypes.xml"))
    for (const ValueListEntry& e : list->Entries)
      if (const std::string* n = e.Attr("Name")) names.push_back(*n);
  std::sort(names.begin(), names.end());
  return names;
}

void CommandList::Clear() {
  Lines.clear();
  Entries.clear();
}

// A text that comes twice is made distinct by its message: "Reset" under "A" and "B" shows as
// "A:Reset" and "B:Reset". The earlier line is rewritten as well, while `Prikaz` keeps the plain
// text the command is looked up by. `Lines` and `Entries` keep the same index.
void CommandList::Add(int32_t type, const std::string& message, const std::string& param,
                      const std::string& text) {
  Entries.push_back({type, message, param, text});
  bool twice = false;
  for (size_t i = 0; i + 1 < Entries.size(); ++i)
    if (Entries[i].Prikaz == text) {
      Lines[i] = Entries[i].Zprava + ":" + text;
      twice = true;
    }
  Lines.push_back(twice ? message + ":" + text : text);
}

bool FillMessageList(const EncoderContext& ctx, CommandList& list) {
  const auto file = ctx.Read("Messages.xml");
  if (!file) return false;
  // Emptied only once the file was read, so a failed read leaves the old list standing.
  list.Clear();
  // Plain names: the grid is found by the item's text, so a repeated name is
  // not renamed the way repeated commands are.
  auto add = [&list](int32_t type, const std::string& name) {
    list.Entries.push_back({type, name, "", name});
    list.Lines.push_back(name);
  };
  for (const DefMessage& m : file->Messages) {
    const std::string name = MessageNameOf(m);
    if (!name.empty()) add(m.Type.Value, name);
  }
  // The extended message has its own file, so it gets one entry here, and only if that file
  // exists. Its name is what `GridFileOf` looks for in the type cell.
  if (MessageDefsCache::Exists(ctx.Folder + "Extended.xml")) add(15, "Extended");
  return true;
}

namespace {
void AddCommandsBelow(CommandList& list, int32_t type, const std::string& message,
                      const std::string& param, const std::vector<DefNode>& nodes) {
  for (const DefNode& v : nodes) {
    if (!IsChoice(v)) continue;
    // Follows the naming rule of `FindCommand`, so that a listed command can be found again.
    // Choices without a name are entered, but `param` stays the name of the outermost parameter.
    const std::string* send = v.Attr("SendName");
    const std::string name = send ? *send : v.Text("Name");
    if (!name.empty()) {
      list.Add(type, message, param, name);
    } else {
      for (const DefNode& p : v.Children)
        if (p.Kind == DefKind::Param) AddCommandsBelow(list, type, message, param, p.Children);
    }
  }
}
}  // namespace

bool FillCommandList(const EncoderContext& ctx, int32_t deviceType, CommandList& list) {
  const auto file = ctx.Read(DeviceFileName(deviceType));
  if (!file) return false;
  list.Clear();
  for (const DefMessage& m : file->Messages) {
    const int32_t t = m.Type.Value;
    // A missing type reads as 0, so this also drops messages without one.
    if (t <= 0) continue;
    std::string n = m.Text("Name");
    if (n.empty()) n = MessageTypeName(ctx, t);
    if (n.empty()) continue;
    // The message as a whole is one command here; its choices are not listed.
    if (m.Attr("SendName")) {
      list.Add(t, n, n, m.Text("SendName"));
      continue;
    }
    for (const DefNode& p : m.Children)
      if (p.Kind == DefKind::Param) AddCommandsBelow(list, t, n, p.Text("Name"), p.Children);
  }
  return true;
}

// ---- Message grid ----

void StartMessageGrid(EncoderGrid& grid, const std::string& typ, const std::string& ownId) {
  // Changing the type keeps the receiver, the length and the UID of a message grid. The columns of
  // a commands grid mean something else, so nothing is taken over from it. The resize makes the
  // reads below valid for a short or empty grid.
  std::vector<std::string> old = grid.CommandsMode() ? std::vector<std::string>{} : grid.Values;
  old.resize(5);
  grid = EncoderGrid{};
  grid.AddColumn("Typ", "", typ);
  grid.AddColumn("Komu", "", old[1]);
  grid.AddColumn("Odkud", "", ownId);
  grid.AddColumn("Délka", "", old[3]);
  grid.AddColumn("UID", "", old[4].empty() ? "0" : old[4]);
}

std::string ValueText(int32_t type, int32_t pos, const std::vector<uint8_t>& bytes) {
  const int size = ParamTypeSize(type);
  if (size == 0 || pos < 0 || size_t(pos + size) > bytes.size()) return "";
  uint32_t v = 0;
  for (int i = 0; i < size; ++i) {
    // The same byte order as in `ReadAt`: the bytes 34 12 show as "1234" for `ptInt` and as "3412"
    // for `ptIntSwap`.
    const int at = (type == ptIntSwap || type == ptLongSwap) ? pos + size - 1 - i : pos + i;
    v |= uint32_t(bytes[size_t(at)]) << (8 * i);
  }
  switch (type) {
    case ptByte: return IntToHex(int32_t(v), 2);
    case ptInt:
    case ptIntSwap: return IntToHex(int32_t(v), 2);
    case ptFloat: {
      float f = 0;
      std::memcpy(&f, &v, 4);
      return FloatToStrGeneral(f, 7);
    }
    // Four is the least number of digits, not the most; larger values show in full.
    default: return IntToHex(int32_t(v), 4);
  }
}

// Gives the position just after the last byte used, going by the first child where there is a
// choice. A `ptInt` at 6 with a count of 3 ends at 12. An open count adds no bytes, as its size
// isn't known yet.
int32_t MessageExtent(const std::vector<DefNode>& nodes, size_t from) {
  int32_t extent = 0;
  for (size_t i = from; i < nodes.size(); ++i) {
    const DefNode& p = nodes[i];
    if (p.Kind != DefKind::Param) continue;
    const int size = ParamTypeSize(p.TypeCode);
    int32_t end = p.Pos + size;
    if (!p.Children.empty()) {
      const DefNode& first = p.Children[0];
      if (first.Attr("Count")) end = p.Pos + size * std::max(CountOf(first), 0);
      extent = std::max(extent, MessageExtent(first.Children, 0));
    }
    extent = std::max(extent, end);
  }
  return extent;
}

// Keeps the columns up to `column` and adds one for each parameter with a heading, then "CRC".
// With `bytes` the empty cells are filled from a received frame. The header columns must be there,
// since the type is read from cell 0 and the length written to cell 3.
void BuildMessageGrid(EncoderGrid& grid, const EncoderContext& ctx, int column,
                      const std::vector<uint8_t>* bytes) {
  if (grid.Columns() > column + 1) grid.Resize(column + 1);
  const auto file = ctx.Read(grid.Values[0] == "Extended" ? "Extended.xml" : "Messages.xml");
  const DefMessage* m = file ? MessageByName(*file, grid.Values[0]) : nullptr;
  if (m && m->Text("Name").empty()) m = nullptr;  // listed by its first child's name
  int c = column;
  int r = -1;
  int32_t lastFilled = 0;
  if (m)
    for (size_t i = 0; i < m->Children.size(); ++i) {
      const DefNode& p = m->Children[i];
      if (p.Kind != DefKind::Param) continue;
      // Written again for each parameter, so the last one decides; the added one is the checksum.
      grid.Values[3] = LowByteHex(1 + MessageExtent(m->Children, i));
      const std::string heading = ParamHeading(p);
      if (heading.empty()) continue;
      ++c;
      grid.AddColumn(heading);
      const int32_t refer = p.Number("Refer").Value;
      if (refer > 0) r = refer;
      if (!bytes || p.Children.empty()) continue;
      const int size = std::max(ParamTypeSize(p.TypeCode), 1);
      // The column behind the one that `Refer` points to holds as many values as that count says.
      // With `Refer` 6 and "03" in column 6, column 7 joins three values. The column number serves
      // as byte position here.
      const int32_t k = c - 1 == r ? lastFilled : 1;
      std::string text;
      for (int32_t j = 0; j < k; ++j) {
        const int at = c + size * j;
        if (at + size > int(bytes->size())) break;
        text += ValueText(p.TypeCode, at, *bytes);
      }
      if (!text.empty() && grid.Values[size_t(c)].empty()) {
        grid.Values[size_t(c)] = text;
        int32_t n = 0;
        // Remembered as the possible count for the next column, hence read back as hexadecimal.
        lastFilled = TryStrToInt("$" + text, n) ? n : 0;
      } else {
        lastFilled = 0;
      }
    }
  grid.AddColumn("CRC");
  if (bytes && bytes->size() >= 4) {
    // The checksum is the last byte by the frame's own length: with a length of 10 it is byte 9. A
    // length beyond the bytes at hand leaves the cell empty.
    const size_t l = (*bytes)[3];
    if (l >= 1 && l <= bytes->size()) grid.Values.back() = LowByteHex((*bytes)[l - 1]);
  }
}

// Measures to the end of the last parameter, without the checksum, so callers add one. Unlike
// `MessageExtent` it follows the branches named in the grid's cells. Zero means the message is not
// known.
int32_t GridMessageLength(const EncoderGrid& grid, const EncoderContext& ctx) {
  const auto file = ctx.Read(GridFileOf(grid, ctx));
  const DefMessage* m = file ? MessageByName(*file, grid.Values[0]) : nullptr;
  if (!m) return 0;
  // A `std::function`, because the lambda calls itself for the parameters of a chosen branch.
  const std::function<int32_t(const std::vector<DefNode>&)> measure =
      [&](const std::vector<DefNode>& nodes) {
        int32_t end = 0;
        for (const DefNode& p : nodes) {
          if (p.Kind != DefKind::Param) continue;
          const int size = ParamTypeSize(p.TypeCode);
          if (!p.Text("InputName").empty()) {
            end = std::max(end, p.Pos + size);
            const int col = grid.Find(p.Text("InputName"), 5);
            if (col >= 0)
              for (const DefNode& v : p.Children)
                if (IsChoice(v) && !grid.Values[size_t(col)].empty() &&
                    (v.Text("Name") == grid.Values[size_t(col)] ||
                     v.Text("InputName") == grid.Values[size_t(col)]))
                  end = std::max(end, measure(v.Children));
          } else {
            // An open count is taken as one value, so the parameter has at least its own size.
            const int32_t count = p.Children.empty() ? 1 : std::max(CountOf(p.Children[0]), 1);
            end = std::max(end, p.Pos + size * count);
          }
        }
        return end;
      };
  return measure(m->Children);
}

int32_t DataLengthToFrameLength(const EncoderGrid& grid, const EncoderContext& ctx, int32_t n) {
  const auto file = ctx.Read(GridFileOf(grid, ctx));
  if (!file) return 0;
  auto named = [](const DefNode& x, const std::string& name) {
    return x.Text("Name") == name || x.Text("InputName") == name;
  };
  for (const DefMessage& m : file->Messages) {
    if (MessageNameOf(m) != grid.Values[0]) continue;
    const std::vector<DefNode>* level = &m.Children;
    const std::string search = m.Text("SearchLen");
    // The length can sit inside a branch. `SearchLen` then names the column whose cell tells which
    // branch; if that cell is empty, the message's own level is searched.
    if (!search.empty() && search != MessageNameOf(m)) {
      const int col = grid.Find(search);
      if (col >= 0 && !grid.Values[size_t(col)].empty()) {
        const DefNode* found = nullptr;
        for (const DefNode& p : m.Children)
          if (named(p, search))
            for (const DefNode& v : p.Children)
              if (!found && named(v, grid.Values[size_t(col)])) found = &v;
        if (!found) continue;
        level = &found->Children;
      }
    }
    const DefNode* length = nullptr;
    for (const DefNode& p : *level)
      if (!length && named(p, "Délka")) length = &p;
    if (!length || length->Pos <= 0) continue;
    const int32_t p = length->Pos, r = length->Number("Refer").Value;
    // `Refer` tells where the counted bytes begin. If it points at the length itself they follow
    // at once: position 6 and 3 bytes give 6 + 3 + 2 = 11. If it points further on, the count
    // starts there: `Refer` 8 gives 8 + 3 + 1 = 12. Both include the checksum.
    if (r == p) return p + n + 2;
    if (r > p) return r + n + 1;
    return 0;
  }
  return 0;
}

void CopyBackToGrid(EncoderGrid& grid, const EncoderContext& ctx, const std::string& text) {
  // Asked before the grid is emptied, because the answer depends on its type cell. A grid of
  // another file is left as it is.
  if (GridFileOf(grid, ctx) != "Messages.xml" && GridFileOf(grid, ctx) != "Extended.xml") return;
  std::vector<uint8_t> bytes;
  // The result is ignored on purpose of showing partial text: the bytes read so far fill the
  // cells.
  ReadHexBytes(text, bytes);
  grid = EncoderGrid{};
  for (const char* h : {"Typ", "Komu", "Odkud", "Délka", "UID"}) grid.AddColumn(h);
  if (!bytes.empty()) grid.Values[0] = FrameTypeName(bytes[0]);
  for (size_t i = 1; i < 5 && i < bytes.size(); ++i) grid.Values[i] = LowByteHex(bytes[i]);
  BuildMessageGrid(grid, ctx, 4, &bytes);
}

// ---- The command choice of the message grid ----

namespace {
// The returned node belongs to `file`, which is handed out so that the caller keeps it alive.
const DefNode* FirstParamOf(const EncoderGrid& grid, const EncoderContext& ctx,
                            std::shared_ptr<const MessageFile>& file) {
  file = ctx.Read(GridFileOf(grid, ctx));
  const DefMessage* m = file ? MessageByName(*file, grid.Values[0]) : nullptr;
  if (!m) return nullptr;
  for (const DefNode& p : m->Children)
    if (p.Kind == DefKind::Param) return &p;
  return nullptr;
}
}  // namespace

std::vector<std::string> MessageChoiceNames(const EncoderGrid& grid, const EncoderContext& ctx,
                                            int column) {
  std::vector<std::string> names;
  if (grid.CommandsMode() || column <= 0 || column >= grid.Columns()) return names;
  std::shared_ptr<const MessageFile> file;
  const DefNode* p = FirstParamOf(grid, ctx, file);
  // Just the first parameter offers a choice here, and the heading tells whether `column` belongs
  // to it. Other columns get an empty list.
  if (!p || ParamHeading(*p) != grid.Headings[size_t(column)]) return names;
  for (const DefNode& v : p->Children)
    if (!ChildName(v).empty()) names.push_back(ChildName(v));
  return names;
}

// Puts the name into the cell and replaces the columns behind it with the parameters of that
// branch. An unknown name still goes into the cell, but the columns stay.
void ApplyMessageChoice(EncoderGrid& grid, const EncoderContext& ctx, int column,
                        const std::string& name) {
  std::shared_ptr<const MessageFile> file;
  const DefNode* p = FirstParamOf(grid, ctx, file);
  if (!p || column >= grid.Columns()) return;
  grid.Values[size_t(column)] = name;
  const DefNode* chosen = nullptr;
  for (const DefNode& v : p->Children)
    if (!chosen && ChildName(v) == name) chosen = &v;
  if (!chosen) return;
  grid.Resize(column + 1);
  for (const DefNode& q : chosen->Children) {
    if (q.Kind != DefKind::Param) continue;
    if (q.Pos > 255) break;
    std::string heading = q.Text("Name");
    if (heading.empty()) heading = ChildName(q);
    if (heading.empty()) heading = q.Text("InputName");
    const DefNode* first = FirstChoice(q);
    grid.AddColumn(heading, "", first ? first->Text("Default") : "");
  }
  grid.AddColumn("CRC");
  // Comes last, because the length is measured along the branch named in the cell set above.
  grid.Values[3] = LowByteHex(1 + GridMessageLength(grid, ctx));
}

// ---- Value menus ----

std::vector<TVyberPrikaz> ChoiceMenuEntries(const EncoderGrid& grid, const EncoderContext& ctx,
                                            const FoundCommand& command, int column) {
  std::vector<TVyberPrikaz> out;
  // Counts the columns the way `BuildCommandGrid` made them, so parameters without a heading must
  // not be counted.
  int c = HasOwnValueColumn(command) ? 4 : 3;
  const DefNode* param = nullptr;
  for (const DefNode& p : CommandParams(command)) {
    if (p.Kind != DefKind::Param) continue;
    std::string heading, kind;
    CommandColumn(p, heading, kind);
    if (heading.empty()) continue;
    if (c++ == column) {
      param = &p;
      break;
    }
  }
  if (!param || column >= grid.Columns()) return out;
  const DefNode* first = FirstChoice(*param);
  if (!first) return out;
  if (BareKind(KindOf(*first)) == "File") {
    std::string path;
    if (ValueListPath(ctx.Folder, first->Text("File"), path))
      if (auto list = ctx.Cache->ValueList(path))
        for (const ValueListEntry& e : list->Entries)
          if (const std::string* t = e.Attr(first->Text("FileParam"))) out.push_back({*t, column, 0});
    return out;
  }
  int32_t current = 0;
  TryStrToInt("$" + grid.Values[size_t(column)], current);
  for (const DefNode& v : param->Children) {
    if (!IsChoice(v) || v.Text("Value") == "*") continue;
    std::string text = KindOf(v);
    if (text.empty()) text = v.Text("Name");
    if (text.empty()) continue;
    TVyberPrikaz item{text, column, 0};
    // A choice without a number of its own but with a mask is a switch for single bits. It is
    // shown as set when one of its bits is: 0x05 with mask 0x04 is checked.
    if (!v.Attr("Value") && !v.Attr("Res")) {
      int32_t mask = 0;
      if (TryStrToInt(v.Attr("InputMask") ? v.Text("InputMask") : v.Text("Mask"), mask) && mask) {
        item.Mask = uint32_t(mask);
        item.Checked = (uint32_t(current) & item.Mask) != 0;
      }
    }
    out.push_back(item);
  }
  // A single choice leaves nothing to pick, so there is no menu.
  if (ChoiceCount(*param) <= 1) out.clear();
  return out;
}

bool ChoiceMenuClick(EncoderGrid& grid, const TVyberPrikaz& item) {
  if (!grid.CommandsMode() || item.Column >= grid.Columns()) return false;
  std::string& cell = grid.Values[size_t(item.Column)];
  if (item.Mask) {
    int32_t v = 0;
    TryStrToInt("$" + cell, v);
    // Flips the bits of the mask and leaves the others, so a second click undoes the first: "05"
    // with mask 0x04 becomes "01", then "05" again. Entries without a mask replace the whole cell.
    cell = IntToHex(int32_t(uint32_t(v) ^ item.Mask), 2);
  } else {
    cell = item.Text;
  }
  return true;
}

}  // namespace vemo
