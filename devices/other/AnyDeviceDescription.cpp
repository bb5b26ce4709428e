/*
 * Opens a device description and reads its elements into plain structures. The loaders by type and
 * by path share one route, and whatever is parsed, file or text, ends in Finish, which sets the
 * status, root and error text together. The readers then take nodes of the loaded document; a
 * missing element is a null node, which they treat as empty. Unusable parameters and unknown
 * elements are skipped rather than reported. Parameters keep a node of the document, so that node
 * may be used only while the DeviceDescription lives.
 */
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>

#include "buslink/Hardware.h"
#include "devices/other/AnyDevice.h"
#include "mainwindow/XmlAttr.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

bool IsElement(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

DeviceDescription::Status Finish(const pugi::xml_parse_result& parsed, const std::string& what,
                                 DeviceDescription& d) {
  if (!parsed) {
    // A failed parse can leave part of a tree behind; dropping it and the root makes later lookups
    // find nothing instead of half a description.
    d.Doc.reset();
    d.Root = pugi::xml_node();
    d.State = DeviceDescription::Invalid;
    // These statuses mean the content was never read, so the message carries no parser text or
    // position.
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error ||
        parsed.status == pugi::status_out_of_memory) {
      d.Error = "Nelze přečíst soubor " + what;
    } else {
      d.Error = "Soubor " + what + " není platný XML dokument (" + parsed.description() +
                ", pozice " + std::to_string(parsed.offset) + ")";
    }
    return d.State;
  }
  d.Root = d.Doc.document_element();
  d.State = DeviceDescription::Ok;
  d.Error.clear();
  return d.State;
}

// The comparison is case-sensitive: "Byte" is Unknown, not Byte.
ValueType TypeOf(const char* name) {
  static const struct {
    const char* name;
    ValueType type;
  } kTypes[] = {
      {"byte", ValueType::Byte},     {"int", ValueType::Int},       {"long", ValueType::Long},
      {"double", ValueType::Double}, {"char", ValueType::Char},     {"text", ValueType::Text},
      {"hex", ValueType::Hex},       {"number", ValueType::Number}, {"bit", ValueType::Bit}};
  for (const auto& t : kTypes) {
    if (std::strcmp(t.name, name) == 0) return t.type;
  }
  return ValueType::Unknown;
}

// The address may be overwritten even when the result is false, for example by 70000, so callers
// must not use it then.
bool UsableAddress(const pugi::xml_node& e, int32_t& address) {
  const pugi::xml_attribute a = e.attribute("address");
  return a && TryStrToInt(a.value(), address) && address >= 0 && address <= 65535;
}

// All text of the element and its descendants in document order, as the
// DOM's text content gives it.
std::string TextContent(const pugi::xml_node& element) {
  // Walks the tree without recursion: down to a first child, else to the next sibling, climbing
  // while there is none. For a, a child element holding c, then d, it gives "acd". The climb stops
  // at the starting element, so its own siblings are never read.
  std::string text;
  for (pugi::xml_node n = element.first_child(); n;) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling() && n != element) n = n.parent();
    if (!n || n == element) break;
    n = n.next_sibling();
  }
  return text;
}

}  // namespace

pugi::xml_node FirstChildElement(const pugi::xml_node& parent, const char* name) {
  for (const pugi::xml_node& n : parent.children()) {
    if (IsElement(n, name)) return n;
  }
  return pugi::xml_node();
}

pugi::xml_node DeviceDescription::Child(const char* name) const {
  return FirstChildElement(Root, name);
}

std::string DeviceDescriptionXml(int32_t type) {
  std::string shortName;
  GetDeviceTypeShortName(shortName, type, true);
  return shortName + ".xml";
}

// The old document, root and error are cleared first, so an object can be loaded again without
// keeping anything of the previous file. A missing file leaves Error empty; only Invalid comes
// with a text.
DeviceDescription::Status LoadDeviceDescriptionFile(const std::string& path, DeviceDescription& d) {
  d.Doc.reset();
  d.Root = pugi::xml_node();
  d.Error.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    d.State = DeviceDescription::Missing;
    return d.State;
  }
  // When the size can't be read, file_size returns the largest value and sets ec. The test of ec
  // after it keeps that from being reported as a file too large; the load below then gives its own
  // error.
  if (std::filesystem::file_size(path, ec) > kDescriptionFileLimit && !ec) {
    d.State = DeviceDescription::Invalid;
    d.Error = FileTooLargeText(path, kDescriptionFileLimit);
    return d.State;
  }
  return Finish(d.Doc.load_file(path.c_str()), path, d);
}

DeviceDescription::Status LoadDeviceDescriptionText(const std::string& text, DeviceDescription& d) {
  d.Doc.reset();
  return Finish(d.Doc.load_buffer(text.data(), text.size()), "popisu", d);
}

DeviceDescription::Status LoadDeviceDescription(int32_t type, DeviceDescription& d) {
  return LoadDeviceDescriptionFile(DeviceDescriptionXml(type), d);
}

// For a null node only the block size depends on the kind; the rest are the structure's defaults,
// with size 0 and Present false.
TMemoryInfo ReadMemoryInfo(const pugi::xml_node& memory, MemoryKind kind) {
  TMemoryInfo m;
  const bool flash = kind == MemoryKind::FLASH;
  m.BlockSize = flash ? 16 : 8;
  if (!memory) return m;
  m.Size = GetXmlIntAttr(memory, "size", 0, INT32_MIN, INT32_MAX);
  // A negative size means nothing sensible: the memory is absent.
  m.Present = m.Size > 0;
  if (!m.Present) m.Size = 0;
  m.WriteResult = uint8_t(GetXmlIntAttr(memory, "write_result", 7, INT32_MIN, INT32_MAX));
  int32_t block = 0;
  const pugi::xml_node blockNode = FirstChildElement(memory, "BlockSize");
  // Below 1 a transfer would never end: the default holds.
  if (blockNode && TryStrToInt(blockNode.text().get(), block) && block >= 1) m.BlockSize = block;
  if (flash) m.Addressing = GetXmlIntAttr(memory, "addressing", 16, INT32_MIN, INT32_MAX);
  return m;
}

bool IsXmlFlag(const char* text) {
  std::string s = text ? text : "";
  // The cast is needed because toupper is undefined for negative values, which bytes of UTF-8 text
  // can be as plain char.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s == "1" || s == "ON" || s == "YES" || s == "Y";
}

// Length counts values, not bytes: an "int" of length 3 takes 6 bytes. A "double" takes 4 bytes
// per value, as a single does, and a "bit" lies within one byte.
int32_t TParameter::ByteCount() const {
  switch (Type) {
    case ValueType::Byte:
    case ValueType::Char:
    case ValueType::Text:
    case ValueType::Hex:
    case ValueType::Number:
      return Length;
    case ValueType::Int:
      return Length * 2;
    case ValueType::Long:
    case ValueType::Double:
      return Length * 4;
    case ValueType::Bit:
      return 1;
    case ValueType::Unknown:
      break;
  }
  return 0;
}

// The parameter is reset first, so one object can serve a whole loop. After false it may be partly
// filled. An element of unknown type still passes if it has a name and a usable address; its byte
// count is then 0.
bool ReadParameter(const pugi::xml_node& element, TParameter& p) {
  if (element.type() != pugi::node_element) return false;
  p = TParameter();
  p.Node = element;
  p.TypeName = element.name();
  p.Type = TypeOf(element.name());
  GetXmlTextAttr(p.Name, element, "name");
  if (p.Name.empty() || !UsableAddress(element, p.Address)) return false;
  if (p.Type == ValueType::Bit) {
    p.Length = 1;
  } else if (const pugi::xml_attribute len = element.attribute("length")) {
    // The sum is made in 64 bits, as a huge length would overflow 32. At address 65530 a length of
    // 5 passes and 6 is refused.
    if (!TryStrToInt(len.value(), p.Length) || p.Length < 1 ||
        int64_t(p.Address) + p.Length > 65535) {
      return false;
    }
  }
  p.Default = element.text().get();
  p.Signed = IsXmlFlag(element.attribute("signed").value());
  p.BigEndian = IsXmlFlag(element.attribute("BigEndian").value());
  // The attribute's presence alone marks the ID parameter, so even DevID="0" does; the flags above
  // look at the value.
  p.DevId = bool(element.attribute("DevID"));
  p.Bit = GetXmlIntAttr(element, "b", 0, 0, 7);
  return true;
}

std::vector<TParameter> ReadParameters(const pugi::xml_node& memory) {
  std::vector<TParameter> all;
  TParameter p;
  for (const pugi::xml_node& n : memory.children()) {
    if (ReadParameter(n, p)) all.push_back(p);
  }
  return all;
}

int32_t FindDevIdParameter(const pugi::xml_node& memory, std::string& name) {
  TParameter p;
  for (const pugi::xml_node& n : memory.children()) {
    if (ReadParameter(n, p) && p.DevId) {
      name = p.Name;
      return p.Address;
    }
  }
  name.clear();
  return -1;
}

// A missing file and a description without an ID parameter both return -1 with an empty error;
// only an Invalid description fills it.
int32_t FindDevIdParameter(int32_t type, std::string& name, int32_t& memory, std::string* error) {
  name.clear();
  memory = 0;
  DeviceDescription d;
  if (LoadDeviceDescription(type, d) != DeviceDescription::Ok) {
    if (error) *error = d.Error;
    return -1;
  }
  if (error) error->clear();
  const char* memories[] = {"EEPROM", "FLASH"};
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t address = FindDevIdParameter(d.Child(memories[i]), name);
    // Address 0 is a valid place for the ID, so only a negative result moves the search on to
    // FLASH.
    if (address >= 0) {
      memory = i + 1;
      return address;
    }
  }
  return -1;
}

void FindAccessParameter(const pugi::xml_node& memory, std::string& name, int32_t& address) {
  for (const pugi::xml_node& n : memory.children()) {
    // Only the exact "1" counts here, not the other spellings IsXmlFlag takes.
    if (!IsElement(n, "text") || std::strcmp(n.attribute("access").value(), "1") != 0) continue;
    GetXmlTextAttr(name, n, "name");
    if (!name.empty() && UsableAddress(n, address)) return;
  }
  // A rejected candidate may have left its name or address in the outputs, so both are set again
  // when the search ends without a match.
  name.clear();
  address = -1;
}

// Names must match exactly, and other elements are passed over without a trace in the script.
TScript ReadScript(const pugi::xml_node& element) {
  static const char* const kCommands[] = {
      "Message", "MessageNC",     "Delay", "WaitForMessage", "WaitForAnswer", "WaitForConfigAnswer",
      "WaitKey", "FlashComplete", "Exit",  "Debug",          "Authorize"};
  TScript script;
  for (const pugi::xml_node& n : element.children()) {
    if (n.type() != pugi::node_element) continue;
    for (const char* c : kCommands) {
      if (std::strcmp(n.name(), c) != 0) continue;
      TScriptCommand cmd;
      cmd.Name = c;
      cmd.Argument = TextContent(n);
      if (cmd.Name == "Authorize") cmd.Type = GetXmlIntAttr(n, "type", 0, 0, 255);
      script.push_back(std::move(cmd));
      break;
    }
  }
  return script;
}

bool HasAuthorize(const TScript& script) {
  for (const TScriptCommand& c : script)
    if (c.Name == "Authorize") return true;
  return false;
}

// Controls are placed by a running cursor. With the defaults two buttons without coordinates land
// at 20,20 and 20,80; a third with only x="200" lands at 200,140, and the next follows at 200,200,
// because a given coordinate stays in force for later controls.
TServisLayout ReadServisLayout(const pugi::xml_node& servis) {
  TServisLayout layout;
  layout.W = GetXmlIntAttr(servis, "w", 200, 50, 2048);
  layout.H = GetXmlIntAttr(servis, "h", 200, 50, 2048);
  int32_t cx = 20, cy = 20, stepX = 0, stepY = 60, defW = 80, defH = 40;
  int32_t hexCount = 0;
  for (const pugi::xml_node& n : servis.children()) {
    if (n.type() != pugi::node_element) continue;
    const std::string name = n.name();
    // May occur repeatedly and affects only the controls after it. The fallbacks are the fixed
    // defaults, not the current cursor, so an element giving only "x" also puts y back to 20.
    if (name == "positions") {
      cx = GetXmlIntAttr(n, "x", 20, 0, 2000);
      cy = GetXmlIntAttr(n, "y", 20, 0, 2000);
      stepX = GetXmlIntAttr(n, "stepx", 0, 20, 2000);
      stepY = GetXmlIntAttr(n, "stepy", 60, 20, 2000);
      defW = GetXmlIntAttr(n, "w", 80, 0, 2000);
      defH = GetXmlIntAttr(n, "h", 40, 0, 2000);
      continue;
    }
    if (name == "Commands") {
      TServisCommands g;
      GetXmlTextAttr(g.Group, n, "group");
      g.Commands = ReadScript(n);
      layout.Groups.push_back(std::move(g));
      continue;
    }
    TServisControl c;
    if (name == "Button") {
      c.Kind = ServisControlKind::Button;
    } else if (name == "HexCommand") {
      c.Kind = ServisControlKind::HexCommand;
    } else if (name == "MBit") {
      c.Kind = ServisControlKind::MBit;
    } else if (name == "Bit") {
      c.Kind = ServisControlKind::Bit;
    } else if (name == "DebugWindow") {
      c.Kind = ServisControlKind::DebugWindow;
    } else {
      continue;
    }
    cx = GetXmlIntAttr(n, "x", cx, 0, 2000);
    cy = GetXmlIntAttr(n, "y", cy, 0, 2000);
    c.X = cx;
    c.Y = cy;
    c.W = GetXmlIntAttr(n, "w", defW, 10, 2000);
    c.H = GetXmlIntAttr(n, "h", defH, 10, 2000);
    // A log window needs no "text" and does not step the cursor, so a following control without
    // coordinates starts at the same point.
    if (c.Kind == ServisControlKind::DebugWindow) {
      GetXmlTextAttr(c.Anchors, n, "anchors");
      c.FontSize = GetXmlIntAttr(n, "FontSize", 0, 8, 60);
      layout.Controls.push_back(std::move(c));
      continue;
    }
    // A control without "text" is dropped without a step, but its x and y have already moved the
    // cursor.
    if (!n.attribute("text")) continue;
    GetXmlTextAttr(c.Text, n, "text");
    switch (c.Kind) {
      case ServisControlKind::HexCommand:
        GetXmlTextAttr(c.Value, n, "value");
        c.Length = GetXmlIntAttr(n, "length", 1, 1, 128);
        // Counted after the text check, so dropped controls leave no gap in the numbers that link
        // buttons to edits.
        c.HexIndex = ++hexCount;
        [[fallthrough]];
      case ServisControlKind::Button:
        c.Commands = ReadScript(n);
        break;
      case ServisControlKind::Bit:
        c.Color = GetXmlIntAttr(n, "color", 32768, 0, 16777215);
        // A lamp needs the bit and group too, so it shares the reading below; only the colour is
        // its own.
        [[fallthrough]];
      case ServisControlKind::MBit:
        c.Bit = GetXmlIntAttr(n, "b", 0, 0, 2000);
        GetXmlTextAttr(c.Group, n, "group");
        break;
      case ServisControlKind::DebugWindow:
        break;
    }
    layout.Controls.push_back(std::move(c));
    cx += stepX;
    cy += stepY;
  }
  return layout;
}

}  // namespace vemo
