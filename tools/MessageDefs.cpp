/*
 * Loads the XML descriptions the decoder walks and works out which file applies. MessageDefsCache
 * stamps a file, reuses the parsed copy while the stamp is unchanged and otherwise builds a new
 * one through FromString. ReadNode turns elements into DefNode trees with numbers, displays and
 * expressions already parsed, so decoding needs no XML; bad attributes become codes or stored
 * errors that surface when a node is used. ChooseDeviceFile and ValueListPath build the paths
 * handed to the cache.
 */
#include "tools/MessageDefs.h"

#include <sys/stat.h>

#include <pugixml.hpp>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

using AttrList = std::vector<std::pair<std::string, std::string>>;

// Null means the attribute is absent, which callers tell apart from an empty one. The pointer goes
// into the list and lasts only while that is unchanged.
const std::string* FindAttr(const AttrList& attrs, std::string_view name) {
  for (const auto& a : attrs) {
    if (a.first == name) return &a.second;
  }
  return nullptr;
}

// The strings are copied because the XML document is gone once FromString returns.
AttrList ReadAttrs(const pugi::xml_node& e) {
  AttrList attrs;
  for (const pugi::xml_attribute& a : e.attributes()) attrs.emplace_back(a.name(), a.value());
  return attrs;
}

int32_t ColorOf(const DefNode& n) {
  const DefNumber c = n.Number("Color");
  // Colours outside 0 to 15 count as none, so that dsPalette plus colour stays a valid style code.
  return c.Present && c.Value >= 0 && c.Value <= 15 ? c.Value : -1;
}

void ParseCount(DefNode& n) {
  const std::string* count = n.Attr("Count");
  // No Count means one value, and so does a text that is no number. An explicit 0 is kept and
  // means the rest of the data.
  n.CountFrom = CountKind::Number;
  n.CountNumber = 1;
  if (!count) return;
  if (*count == "Res") {
    n.CountFrom = CountKind::Res;
    return;
  }
  if (!count->empty() && ((*count)[0] == 'A' || (*count)[0] == 'R')) {
    int32_t v = 0;
    // "A3" becomes Absolute 3. A letter without a proper number becomes Bad, which ValueCount
    // reports when the value is tried.
    n.CountFrom = !TryStrToInt(count->substr(1), v) ? CountKind::Bad
                  : (*count)[0] == 'A'              ? CountKind::Absolute
                                                    : CountKind::Relative;
    n.CountNumber = v;
    return;
  }
  int32_t v = 0;
  if (TryStrToInt(*count, v)) n.CountNumber = v;
}

void ParseDisplay(DefNode& n) {
  const std::string* d = n.Attr("Display");
  // Kept besides the code because an Oper without Display is computed silently, while one with an
  // unknown Display is an error.
  n.HasDisplay = d != nullptr;
  n.Display = d ? *d : "";
  n.DisplayCodeValue = DisplayCode(n.Display, n.Brackets);
}

bool KindOf(std::string_view name, DefKind& kind) {
  // Names must match exactly. Any other element is left out together with all it contains.
  if (name == "Param") kind = DefKind::Param;
  else if (name == "Value") kind = DefKind::Value;
  else if (name == "Input") kind = DefKind::Input;
  else if (name == "Oper") kind = DefKind::Oper;
  else return false;
  return true;
}

// Declared ahead because ReadNode and ReadChildren call each other, once per nesting level.
void ReadChildren(const pugi::xml_node& e, std::vector<DefNode>& out);

DefNode ReadNode(const pugi::xml_node& e, DefKind kind) {
  DefNode n;
  n.Kind = kind;
  n.Attrs = ReadAttrs(e);
  n.Name = n.Text("Name");
  n.Color = ColorOf(n);
  switch (kind) {
    case DefKind::Param: {
      const std::string* pos = n.Attr("Pos");
      const DefNumber p = ParseDefNumber(pos);
      // "Res" takes the position from the last Oper result. With neither form PosFrom keeps its
      // default, and the decoder goes on from where it stands.
      if (pos && *pos == "Res") n.PosFrom = DefNode::PosKind::Res;
      else if (p.Present) n.PosFrom = DefNode::PosKind::Number;
      n.Pos = p.Value;
      n.TypeCode = ParamTypeCode(n.Text("Type"));
      n.EndText = n.Text("EndText");
      break;
    }
    case DefKind::Value:
    case DefKind::Input: {
      const std::string* value = n.Attr("Value");
      const DefNumber number = ParseDefNumber(value);
      const DefNumber res = n.Number("Res");
      const DefNumber mask = n.Number("Mask");
      // The order decides when several attributes are given: "*", "ID", a number in Value, then
      // Res, then Mask. Value 5 with Mask 3 is therefore matched against 5 alone.
      if (value && *value == "*") {
        n.Match = DefNode::MatchKind::Star;
      } else if (value && *value == "ID") {
        n.Match = DefNode::MatchKind::Id;
      } else if (number.Present) {
        n.Match = DefNode::MatchKind::Number;
        n.MatchNumber = number.Value;
      } else if (res.Present) {
        n.Match = DefNode::MatchKind::Res;
        n.MatchNumber = res.Value;
      } else {
        // A missing number stands for bits 0 and 31.
        n.Match = DefNode::MatchKind::Mask;
        // A Byte or Int field never has bit 31 set, so there only bit 0 can match.
        n.MatchNumber = mask.Present ? mask.Value : int32_t(0x80000001u);
      }
      ParseCount(n);
      ParseDisplay(n);
      n.HasFile = n.Attr("File") != nullptr;
      n.HasFileParam = n.Attr("FileParam") != nullptr;
      n.File = n.Text("File");
      n.FileParam = n.Text("FileParam");
      const DefNumber cont = n.Number("Continue");
      n.Continue = cont.Present && cont.Value != 0;
      break;
    }
    case DefKind::Oper: {
      ParseDisplay(n);
      TPrvek* tree = nullptr;
      // A bad expression does not stop the load. Its message is copied at once because
      // Expression() is shared by all parses, and EvaluateOper shows it later.
      if (ParseExpression(n.Text("Expr"), tree) != 0) n.Expr.Error = Expression().ExprError;
      // The node takes ownership of whatever tree the parser left, after a failure as well.
      n.Expr.Tree.reset(tree);
      break;
    }
  }
  ReadChildren(e, n.Children);
  return n;
}

void ReadChildren(const pugi::xml_node& e, std::vector<DefNode>& out) {
  for (const pugi::xml_node& c : e.children()) {
    DefKind kind;
    // Comments and text between elements are passed over, and kind is read only after KindOf has
    // set it.
    if (c.type() == pugi::node_element && KindOf(c.name(), kind)) out.push_back(ReadNode(c, kind));
  }
}

bool LoadXml(pugi::xml_document& doc, std::string_view xml) {
  const pugi::xml_parse_result r =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
  return bool(r);
}

}  // namespace

int32_t ParamTypeCode(std::string_view text) {
  // An unknown type gives 0, whose size is also 0; the decoder reports it when a value or an Oper
  // needs the field.
  static constexpr std::pair<std::string_view, int32_t> kTypes[] = {
      {"Byte", ptByte},  {"Int", ptInt},          {"Long", ptLong},
      {"Float", ptFloat}, {"Int_swap", ptIntSwap}, {"Long_swap", ptLongSwap}};
  for (const auto& [name, code] : kTypes) {
    if (text == name) return code;
  }
  return 0;
}

int32_t ParamTypeSize(int32_t code) {
  switch (code) {
    case ptByte: return 1;
    case ptInt:
    case ptIntSwap: return 2;
    case ptLong:
    case ptFloat:
    case ptLongSwap: return 4;
    default: return 0;
  }
}

int32_t DisplayCode(std::string_view text, std::string& brackets) {
  // Returns 0 for no display and -1 for an unknown one. Brackets are cleared first, so they are
  // set only together with an enclosed code.
  brackets.clear();
  if (text.empty()) return 0;
  static constexpr std::pair<std::string_view, int32_t> kPlain[] = {
      {"Num", dcNum},     {"Hex", dcHex},   {"Float", dcFloat}, {"F10", dcF10},
      {"F100", dcF100},   {"Text", dcText}, {"Text0", dcText0}, {"Raw", dcRaw},
      {"Bin", dcBin},     {"File", dcFile}, {"Signed", dcSigned}, {"Char", dcChar}};
  for (const auto& [name, code] : kPlain) {
    if (text == name) return code;
  }
  // Only these may be enclosed.
  static constexpr std::pair<std::string_view, int32_t> kEnclosed[] = {
      {"Num", dcNum}, {"Hex", dcHex}, {"Raw", dcRaw}, {"Bin", dcBin}, {"Signed", dcSigned},
      {"Char", dcChar}};
  // Both ends must be of one kind: "[Hex]" gives dcHex with "[]", while "[Hex)" and "(Text)" give
  // -1.
  if (text.size() > 2 && ((text.front() == '(' && text.back() == ')') ||
                          (text.front() == '[' && text.back() == ']'))) {
    const std::string_view inner = text.substr(1, text.size() - 2);
    for (const auto& [name, code] : kEnclosed) {
      if (inner == name) {
        brackets = {text.front(), text.back()};
        return code;
      }
    }
  }
  return -1;
}

DefNumber ParseDefNumber(const std::string* text) {
  DefNumber n;
  if (text) n.Present = TryStrToInt(*text, n.Value);
  // Value is put back to 0 after a failed conversion, so callers may copy it without testing
  // Present.
  if (!n.Present) n.Value = 0;
  return n;
}

const std::string* DefNode::Attr(std::string_view name) const { return FindAttr(Attrs, name); }
std::string DefNode::Text(std::string_view name) const {
  const std::string* s = Attr(name);
  return s ? *s : std::string();
}
DefNumber DefNode::Number(std::string_view name) const { return ParseDefNumber(Attr(name)); }

const std::string* DefMessage::Attr(std::string_view name) const {
  return FindAttr(Attrs, name);
}
std::string DefMessage::Text(std::string_view name) const {
  const std::string* s = Attr(name);
  return s ? *s : std::string();
}

const std::string* ValueListEntry::Attr(std::string_view name) const {
  return FindAttr(Attrs, name);
}

std::shared_ptr<MessageFile> MessageFile::FromString(std::string_view xml, std::string uri) {
  auto file = std::make_shared<MessageFile>();
  file->Uri = std::move(uri);
  pugi::xml_document doc;
  // The result is never null: a malformed file comes back without messages, marked by ParsedOk.
  if (!LoadXml(doc, xml)) {
    file->ParsedOk = false;
    return file;
  }
  // The root element may have any name; only its direct Message children count.
  for (const pugi::xml_node& e : doc.document_element().children("Message")) {
    DefMessage m;
    m.Attrs = ReadAttrs(e);
    m.Type = ParseDefNumber(m.Attr("Type"));
    ReadChildren(e, m.Children);
    file->Messages.push_back(std::move(m));
  }
  return file;
}

std::shared_ptr<ValueListFile> ValueListFile::FromString(std::string_view xml, std::string uri) {
  auto file = std::make_shared<ValueListFile>();
  file->Uri = std::move(uri);
  pugi::xml_document doc;
  // A malformed list stays empty, so each lookup in it finds no entry.
  if (!LoadXml(doc, xml)) return file;
  for (const pugi::xml_node& e : doc.document_element().children("Value")) {
    ValueListEntry v;
    v.Attrs = ReadAttrs(e);
    const std::string* value = v.Attr("Value");
    v.Star = value && *value == "*";
    v.Value = ParseDefNumber(value);
    file->Entries.push_back(std::move(v));
  }
  return file;
}

std::string FileUri(const std::string& path) {
  std::error_code ec;
  // The error code form does not throw; if the absolute path cannot be had, the path is used as
  // given.
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return "file://" + (ec ? path : abs.lexically_normal().generic_string());
}

bool MessageDefsCache::StampOf(const std::string& path, Stamp& stamp) {
  struct stat st {};
  // Only a regular file counts as present, so a directory of that name is treated as missing.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp.Size = uintmax_t(st.st_size);
  // Size and modification time in nanoseconds together tell a changed file; a change that keeps
  // both goes unseen.
  stamp.TimeNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return true;
}

bool MessageDefsCache::Exists(const std::string& path) {
  Stamp s;
  return StampOf(path, s);
}

bool MessageDefsCache::ReadAll(const std::string& path, std::string& text) {
  return ReadWholeFile(path, text, kMessageDefsFileLimit);
}

template <class T>
std::shared_ptr<const T> MessageDefsCache::Load(std::map<std::string, Entry<T>>& entries,
                                                const std::string& path) {
  Stamp stamp;
  if (!StampOf(path, stamp)) {
    // A vanished file is forgotten, so it is parsed afresh if it returns, even with the same
    // stamp.
    entries.erase(path);
    return nullptr;
  }
  auto it = entries.find(path);
  if (it != entries.end() && it->second.stamp == stamp) return it->second.file;
  std::string text;
  if (!ReadAll(path, text)) return nullptr;
  ++parses_;
  // A malformed file is cached like any other and not parsed again until its stamp changes. The
  // stamp was taken before reading, so a file changed in between differs at the next call and is
  // reloaded.
  std::shared_ptr<const T> file = T::FromString(text, FileUri(path));
  entries[path] = {stamp, file};
  return file;
}

std::shared_ptr<const MessageFile> MessageDefsCache::Messages(const std::string& path) {
  return Load(messages_, path);
}

std::shared_ptr<const ValueListFile> MessageDefsCache::ValueList(const std::string& path) {
  return Load(lists_, path);
}

void MessageDefsCache::Clear() {
  // Files still held through a shared pointer live on until their holder lets go.
  messages_.clear();
  lists_.clear();
}

// Four hex digits at least: type 0x12 reads 0012.xml.
std::string DeviceFileName(int32_t typeCode) { return IntToHex(typeCode, 4) + ".xml"; }

DeviceFileChoice ChooseDeviceFile(const TesterIdTables& ids, uint8_t dest, uint8_t source,
                                  const std::string& folder, const std::string& fileName) {
  DeviceFileChoice c;
  const int32_t sourceType = ids.TypeCode[source];
  const int32_t destType = ids.TypeCode[dest];
  int32_t t = sourceType;
  if (t != 0) {
    // The sender is normally the device in question; when its type only forwards, the destination
    // is. With an unknown sender the address keeps its default.
    c.DeviceAddress = IsForwardingType(t) ? dest : source;
  } else {
    t = destType;
  }
  c.TypeCode = t;
  if (!fileName.empty()) {
    // A named file fixes only the path. The address set above stays, so "ID" values work in
    // general files too.
    c.Path = folder + fileName;
    return c;
  }
  if (t == 0) return c;
  c.Path = folder + DeviceFileName(t);
  // If the sender's type has no file, the destination's is used; TypeCode and DeviceAddress remain
  // as chosen above.
  if (t == sourceType && destType != 0 && !MessageDefsCache::Exists(c.Path)) {
    c.Path = folder + DeviceFileName(destType);
  }
  return c;
}

std::vector<std::string> GeneralStepFiles(uint8_t frameType) {
  // Extended frames try their own file first and fall back to the common one.
  if (frameType == ftExtended) return {"Extended.xml", "Messages.xml"};
  return {"Messages.xml"};
}

bool ValueListPath(const std::string& folder, const std::string& name, std::string& path) {
  std::string slashed = name;
  // Backslashes are turned before the checks, so that "..\x" is split into parts and refused like
  // "../x".
  for (char& ch : slashed) {
    if (ch == '\\') ch = '/';
  }
  const std::filesystem::path p(slashed);
  if (slashed.empty() || p.has_root_path()) return false;
  for (const auto& part : p) {
    // Only a whole part equal to ".." is refused; a name such as "a..b" passes. The output path is
    // left unchanged on failure.
    if (part == "..") return false;
  }
  path = folder + slashed;
  return true;
}

}  // namespace vemo
