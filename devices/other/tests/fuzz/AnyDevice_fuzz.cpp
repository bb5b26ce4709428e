// Reads any bytes as a generic device's description (up to the first NUL; what
// follows is a project file's text), builds the service panel layout and runs
// the memories' parameters through defaults, decoding and encoding from the
// grid and from project keys. Once the values have settled, decoding what was
// encoded gives the same texts.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "devices/other/AnyDevice.h"
#include "platform/IniFile.h"

namespace {

// Aborting ends the process, so a broken rule surfaces as a crash that the fuzzer saves together
// with its input.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Only the value column is compared, so two decodings count as equal when their Hodnota texts
// agree row by row.
std::vector<std::string> Texts(const vemo::TGrid& grid) {
  std::vector<std::string> t;
  for (const vemo::TGridRow& r : grid) t.push_back(r.Hodnota);
  return t;
}

// The null key file makes this a grid-only decoding, and nothing is written to a project.
vemo::TGrid Decode(const pugi::xml_node& memory, vemo::TPamet& image, const char* name,
                   bool hexId) {
  vemo::TGrid grid;
  vemo::DecodeParameters(memory, &grid, image, name, "", nullptr, 7, hexId);
  return grid;
}

// Parameters that share bytes overwrite each other, so their texts need not settle.
bool Overlapping(const std::vector<vemo::TParameter>& params) {
  // Each span is a start and an exclusive end. Parameters without bytes take up no room and are
  // left out.
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (const vemo::TParameter& p : params) {
    if (p.ByteCount() > 0) spans.emplace_back(p.Address, p.End());
  }
  std::sort(spans.begin(), spans.end());
  // After sorting by start, checking neighbours is enough: if a later span starts before an
  // earlier one ends, so does every span between them. Spans 0-2 and 2-4 only touch and pass,
  // since 2 < 2 is false; 0-4 and 2-6 overlap.
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return true;
  }
  return false;
}

// Project keys and values survive the INI file unchanged: keys unique as the
// file compares them, values without line breaks or spaces at their ends.
bool IniSafe(const std::vector<vemo::TParameter>& params, const vemo::TGrid& grid) {
  std::set<std::string> keys;
  for (const vemo::TParameter& p : params) {
    std::string k = vemo::ParameterKey("M", p.Address, p.Name);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!keys.insert(k).second) return false;
    for (unsigned char c : p.Name) {
      // Below 33 covers the space as well as control characters; the other characters have a
      // meaning of their own in INI text.
      if (c < 33 || c == '=' || c == ';' || c == '[') return false;
    }
  }
  for (const vemo::TGridRow& r : grid) {
    for (unsigned char c : r.Hodnota) {
      if (c < 32) return false;
    }
    // The emptiness test must come first, since front and back are undefined on an empty string. A
    // leading quote is refused as well as outer spaces.
    if (!r.Hodnota.empty() &&
        (r.Hodnota.front() == ' ' || r.Hodnota.back() == ' ' || r.Hodnota.front() == '"')) {
      return false;
    }
  }
  return true;
}

void RunMemory(const pugi::xml_node& memory, vemo::MemoryKind kind, const char* name,
               const vemo::IniFile& project, bool hexId) {
  // The limits checked below must hold for whatever the description says, so a bad address or
  // length has to be dropped or corrected by ReadParameters.
  const std::vector<vemo::TParameter> params = vemo::ReadParameters(memory);
  const bool settles = !Overlapping(params);
  for (const vemo::TParameter& p : params) {
    Check(!p.Name.empty() && p.Address >= 0 && p.Address <= 65535 && p.Length >= 1 &&
          p.Address + p.Length <= 65535);
  }

  vemo::TPamet image;
  vemo::FillDefaults(memory, image);
  // The first decoding gives one row per parameter, and this is what lets err.Row be checked
  // against the grid's size later.
  const vemo::TGrid first = Decode(memory, image, name, hexId);
  Check(first.size() == params.size());
  std::string text;
  vemo::ExtractDescriptionText(text, memory, image, vemo::ReadMemoryInfo(memory, kind).Size);
  Check(text.find('\0') == std::string::npos);

  // From the grid, with every check.
  vemo::TPamet second = image;
  // The first encoding may still change a value, so its result is not compared with the defaults.
  // The comparison is between the second and third rounds, and only if the second encoding is
  // accepted and no parameters share bytes. A refusal in the first round must name an existing row
  // and carry a message.
  vemo::TValueError err;
  if (vemo::EncodeParameters(memory, &first, second, name, "", nullptr, &err)) {
    const vemo::TGrid settled = Decode(memory, second, name, hexId);
    vemo::TPamet third = second;
    if (vemo::EncodeParameters(memory, &settled, third, name, "", nullptr, &err) && settles) {
      Check(Texts(Decode(memory, third, name, hexId)) == Texts(settled));
    }
  } else {
    Check(err.Row >= 0 && size_t(err.Row) < first.size() && !err.Text.empty());
  }

  // From the project text of the input, without checks.
  vemo::TPamet loaded;
  // With neither a grid nor an error to fill, encoding has to succeed whatever the project text
  // holds. The decoding after it is run only to see that it survives the resulting bytes.
  Check(vemo::EncodeParameters(memory, nullptr, loaded, name, "Zarizeni 1", &project));
  Decode(memory, loaded, name, hexId);

  // From the keys the decoder writes.
  vemo::IniFile keys;
  // Here the grid is null and the key file is given, so the values go out as keys of section S.
  vemo::DecodeParameters(memory, nullptr, image, name, "S", &keys, 7, hexId);
  // Starting from an empty image rather than a copy means that the values can come only from the
  // keys.
  vemo::TPamet fromKeys;
  Check(vemo::EncodeParameters(memory, nullptr, fromKeys, name, "S", &keys));
  const vemo::TGrid settled = Decode(memory, fromKeys, name, hexId);
  if (settles && IniSafe(params, settled)) {
    vemo::IniFile again;
    vemo::DecodeParameters(memory, nullptr, fromKeys, name, "S", &again, 7, hexId);
    // Going through ToString and FromString tests the file's text form too, which is why IniSafe
    // has to approve the keys and values first.
    const vemo::IniFile reread = vemo::IniFile::FromString(again.ToString());
    vemo::TPamet last;
    Check(vemo::EncodeParameters(memory, nullptr, last, name, "S", &reread));
    Check(Texts(Decode(memory, last, name, hexId)) == Texts(settled));
  }
}

}  // namespace

// The input is split at its first NUL: "<x/>", NUL, "[S]" gives the description "<x/>" and the
// project text "[S]".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string xml(all.substr(0, nul));
  // Without the npos case, nul + 1 would wrap to 0 and the whole description would be read as
  // project text.
  const vemo::IniFile project = vemo::IniFile::FromString(
      nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1));

  vemo::DeviceDescription d;
  // A refused description must leave a message and no root; there is nothing further to run on it.
  if (vemo::LoadDeviceDescriptionText(xml, d) != vemo::DeviceDescription::Ok) {
    Check(!d.Error.empty() && !d.Root);
    return 0;
  }
  // The bounds are checked whether or not a SERVIS element exists, so a missing one must yield
  // usable sizes too.
  const vemo::TServisLayout layout = vemo::ReadServisLayout(d.Child("SERVIS"));
  Check(layout.W >= 50 && layout.W <= 2048 && layout.H >= 50 && layout.H <= 2048);
  for (const vemo::TServisControl& c : layout.Controls) {
    Check(c.X >= 0 && c.Y >= 0 && c.W >= 0 && c.H >= 0 && c.Length >= 1 && c.Length <= 128);
  }
  for (const char* script : {"BEFORE_READ", "AFTER_READ", "BEFORE_WRITE", "AFTER_WRITE"}) {
    for (const vemo::TScriptCommand& c : vemo::ReadScript(d.Child(script))) {
      Check(c.Type >= 0 && c.Type <= 255);
    }
  }
  std::string name;
  int32_t address = 0;
  vemo::FindAccessParameter(d.Child("EEPROM"), name, address);
  // An empty name means no access parameter was found, and the address is then not checked.
  Check(name.empty() || (address >= 0 && address <= 65535));

  // The input's length picks the ID format, so no byte of the description has to be set aside for
  // it.
  const bool hexId = size % 2 == 1;
  RunMemory(d.Child("EEPROM"), vemo::MemoryKind::EEPROM, "EEPROM", project, hexId);
  RunMemory(d.Child("FLASH"), vemo::MemoryKind::FLASH, "FLASH", project, hexId);
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  // The FLASH seed puts two parameters at address 0 to reach the overlapping case. The last seed
  // adds its NUL as a separate string, because a plain literal would end there and lose the
  // project text.
  static const std::vector<std::string> seeds = {
      "",
      "<x/>",
      "<D><EEPROM size='8'><byte name='ID' address='0' DevID=''>5</byte></EEPROM></D>",
      "<D><EEPROM size='16'><int name='A' address='0' length='3' unused='no'>1,2</int>"
      "<hex name='H' address='6' length='4' unused='ZZ'>0102</hex><text name='Popis' address='10' "
      "length='6' unused='32'>ab</text></EEPROM></D>",
      "<D><FLASH size='8' addressing='0x20'><double name='F' address='0' length='2' min='0'>1e39,x"
      "</double><number name='N' address='0' length='4'>1-2</number></FLASH></D>",
      "<D><SERVIS w='3000'><positions stepx='10'/><Button text='A'><Message>01</Message></Button>"
      "<HexCommand x='3000'/><DebugWindow/></SERVIS></D>",
      std::string("<D><EEPROM size='4'><long name='L' address='0' signed='1'/></EEPROM></D>") +
          std::string(1, '\0') + "[Zarizeni 1]\r\nEEPROM@0:L=-0x80000000\r\n",
  };
  return seeds;
}
