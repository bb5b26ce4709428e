/*
 * Loads the device type table from an XML file and extra message codes from a text file of lines
 * split at `=`. LoadDevTypes empties the shared state first, then checks the XML file's size,
 * parses it and keeps the usable entries, and only then reads the text file. An oversized,
 * unreadable or malformed XML file comes back as text to show, while a text file that cannot be
 * read is passed over silently. The types go to Hw().DevTypes, the rest to one static state
 * object.
 */
#include "mainwindow/DevTypes.h"

#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "buslink/Hardware.h"
#include "mainwindow/XmlAttr.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

DevTypesState& TypesState() {
  static DevTypesState state;
  return state;
}

std::string JoinPath(const std::string& baseDir, const std::string& name) {
  if (baseDir.empty()) return name;
  if (baseDir.back() == '/') return baseDir + name;
  return baseDir + "/" + name;
}

// Lines as a Pascal text file reads them: CR, LF or CR LF end a line; a last
// line without an end counts, an end at the very end adds no empty line.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

// The words of a line between '=' signs, empty words skipped.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos <= line.size()) {
    size_t end = line.find('=', pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) words.push_back(line.substr(pos, end - pos));
    // After the last word this steps beyond the line's size, which ends the loop. "1F==Door" gives
    // "1F" and "Door".
    pos = end + 1;
  }
  return words;
}

void LoadExtended(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text, kDevTypesFileLimit)) return;
  // A byte order mark left in place would become part of the first line's code and make its
  // conversion fail.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  DevTypesState& st = TypesState();
  for (const std::string& line : TextLines(text)) {
    const std::vector<std::string> words = Words(line);
    int32_t code = 0;
    // The "$0" prefix makes the word hexadecimal, so "1F" is read as 31. The added zero gives an
    // empty line the text "$0" instead of a bare "$".
    if (!TryStrToInt("$0" + (words.empty() ? std::string() : words[0]), code)) continue;
    // Only the low byte is kept, so "123" is stored as hexadecimal 23. A name is added even when
    // empty, to keep both lists matched by index.
    st.ExtCodes.push_back(static_cast<uint8_t>(code & 0xFF));
    st.ExtNames.push_back(words.size() > 1 ? words[1] : std::string());
  }
}

}  // namespace

DevTypesState& DevTypeTable() {
  return TypesState();
}

void ResetDevTypeTable() {
  TypesState() = DevTypesState{};
  Hw().DevTypes.clear();
}

namespace {
// The type code follows the shared integer rule, except that a bare "x"
// prefix is not a number here ("x1" is skipped); outside 1..255 counts as 0.
int32_t TypeCodeAttr(const pugi::xml_node& node) {
  std::string text;
  GetXmlTextAttr(text, node, "Value");
  const size_t first = text.find_first_not_of(" \t");
  if (first != std::string::npos && (text[first] == 'x' || text[first] == 'X')) return 0;
  return GetXmlIntAttr(node, "Value", 0, 0, 255);
}
}  // namespace

std::string LoadDevTypes(const std::string& baseDir) {
  ResetDevTypeTable();
  const std::string xmlPath = JoinPath(baseDir, "MessageDecoder/DevTypes.xml");
  std::error_code ec;
  if (!std::filesystem::exists(xmlPath, ec)) return "";

  // On failure file_size returns the largest value and sets ec, so the size alone would report an
  // unreadable file as too large.
  if (std::filesystem::file_size(xmlPath, ec) > kDevTypesFileLimit && !ec)
    return FileTooLargeText(xmlPath, kDevTypesFileLimit);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(xmlPath.c_str());
  if (!parsed) {
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error ||
        parsed.status == pugi::status_out_of_memory) {
      return "Nelze přečíst soubor " + xmlPath;
    }
    return "Soubor " + xmlPath + " není platný XML dokument (chyba na pozici " +
           std::to_string(parsed.offset) + ")";
  }

  std::vector<TDevType>& table = Hw().DevTypes;
  for (const pugi::xml_node& node : doc.document_element().children()) {
    if (node.type() != pugi::node_element || std::strcmp(node.name(), "Value") != 0) continue;
    TDevType t;
    GetXmlTextAttr(t.Name, node, "Name");
    t.Value = TypeCodeAttr(node);
    // A name and a nonzero code are both required; an entry without a short name is still kept.
    if (t.Name.empty() || t.Value == 0) continue;
    GetXmlTextAttr(t.ShortName, node, "ShortName");
    table.push_back(std::move(t));
  }
  TypesState().DevTypeHigh = static_cast<int32_t>(table.size()) - 1;

  LoadExtended(JoinPath(baseDir, "Extended.txt"));
  TypesState().DevTypeHigh = static_cast<int32_t>(table.size()) - 1;
  return "";
}

}  // namespace vemo
