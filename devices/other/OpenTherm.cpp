/*
 * Translates a list of OpenTherm commands between the device image, the texts of the form's grid,
 * the settings file and the project keys. A command takes four bytes: data ID, flags and a 16-bit
 * value with the high byte first. DataMap assigns a value format to each known ID, and
 * FormatDataValue, ParseDataValue and DataFormatHint have to agree on what each format number
 * means. Data ID 255 ends the list, so the paths that fill a record from outside refuse it or stop
 * at it. Typed rows become a record only through ReadOpenThermRows, while the settings file keeps
 * the raw cell texts.
 */
#include "devices/other/OpenTherm.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

// The last number is the value format, with 0 for plain hexadecimal. The names also work as keys:
// the grid shows them, FindDataIdByName turns them back into IDs and settings files store them as
// cell text. They must therefore stay unique, and a renamed entry is no longer found from an older
// settings file.
const std::array<TDataMap, 54> DataMap = {{
    {0, "Stav", 0},
    {1, "Nastavená teplota vody", 5},
    {2, "Master config/Master ID", 6},
    {3, "Slave config/Slave ID", 6},
    {4, "Remote command", 1},
    {5, "ASF flags/Fault code", 6},
    {6, "Remote boiler parameter", 6},
    {7, "Cooling signal %", 5},
    {8, "Setpoint 2nd circuit °C", 5},
    {9, "Remote override room setpoint", 5},
    {10, "TSP", 1},
    {11, "TSP index/value", 1},
    {12, "Size of Fault history buffer", 1},
    {13, "FHB index/value", 1},
    {14, "Maximální modulace %", 5},
    {15, "Maximální kapacita kotle kW/Minimální kodulace", 1},
    {16, "Nastavená teplota pokoje °C", 5},
    {17, "Modulace %", 5},
    {18, "Tlak vody bar", 5},
    {19, "Průtok topící vody l/min", 5},
    {20, "Čas", 0},
    {21, "Datum", 1},
    {22, "Rok", 2},
    {23, "Nastevná teplota pokoje 2 °C", 5},
    {24, "Změřená teplota pokoje °C", 5},
    {25, "Teplota vody kotlem °C", 5},
    {26, "Teplota teplé vody °C", 5},
    {27, "Vnější teplota °C", 5},
    {28, "Teplota vratné vody °C", 5},
    {29, "Solar storage °C", 5},
    {30, "Solar collector °C", 5},
    {31, "Teplota teplé vody 2 °C", 5},
    {32, "Místní teplá voda 2 °C", 5},
    {33, "Teplota vyčerpání kotle", 4},
    {48, "Max/Min limity pro teplou vodu °C", 3},
    {49, "Max/Min limity pro topnou vodu °C", 3},
    {50, "OTC topící poměr křivky Max/Min", 3},
    {56, "Nastavení teplé vody °C", 5},
    {57, "Nastavení topnou vody °C", 5},
    {58, "OTC topící poměr křivky", 5},
    {100, "Remote override function", 0},
    {115, "OEM diagnostic code", 2},
    {116, "Počet startů zapalovače", 2},
    {117, "Počet starů pumpy", 2},
    {118, "Počet startů ventilu teplé vody", 2},
    {119, "Počet startů zapalovače teplé vody", 2},
    {120, "Provozní doba plamene hod", 2},
    {121, "Provozní doba pumpy teplé vody hod", 2},
    {122, "Doba otevření ventilu teplé vody hod", 2},
    {123, "Provozní doba plamene teplé vody hod", 2},
    {124, "OpenTherm verze master", 5},
    {125, "OpenTherm verze slave", 5},
    {126, "Master produkt verze", 1},
    {127, "Slave produkt verze", 1},
}};

const OpenThermRow kOpenThermTitles = {"Příkaz", "Číst",    "Zapsat", "RAM",
                                       "EE",     "Odeslat", "Čas",    "Hodnota"};

namespace {

constexpr const char* kBadCommandText = "Chybně zadaný příkaz";
constexpr const char* kBadValueText = "Chybně zadaná hodnota";
constexpr const char* kBadIntervalText = "Chybně zadaný časový interval (0-3)";
constexpr const char* kNoHintText = "Nápověda k hodnotě";

// Same column order as the titles above, since both are indexed by the column constants. The first
// key also decides in LoadOpenThermSettings whether a row exists.
constexpr const char* kSettingsKeys[kOTColumns] = {"Prikaz", "Cist",    "Zapsat", "RAM",
                                                   "EE",     "Odeslat", "Cas",    "Hodnota"};

std::string RowSection(size_t row) {
  return NumberedKey("Radek", int32_t(row));
}

bool ReadDecimal(const std::string& text, int32_t min, int32_t max, int32_t& v) {
  return TryStrToInt(text, v) && v >= min && v <= max;
}

bool ReadHex(const std::string& text, int32_t max, int32_t& v) {
  // Bare digits only: a sign or a prefix of its own is not a hexadecimal text.
  if (text.empty() || HexDigitValue(text[0]) < 0) return false;
  // The "$" prefix is the runtime's notation for hexadecimal, so "1F" is read as "$1F" and gives
  // 31.
  return TryStrToInt("$" + text, v) && v >= 0 && v <= max;
}

// The first two non-empty parts between commas.
bool SplitPair(const std::string& text, std::string& high, std::string& low) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    // Empty parts are skipped and parts after the second ignored: "5,,7" gives 5 and 7, "1,2,3"
    // gives 1 and 2, and "5," fails for want of a second part.
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) parts.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2) return false;
  high = parts[0];
  low = parts[1];
  return true;
}

std::string Bit(bool on) {
  return on ? "1" : "0";
}

void Refuse(const char* text, int32_t row, int32_t column,
            const std::function<void(int32_t, int32_t)>& selectCell) {
  // The cell is selected before the message opens, so the user sees which one is meant. Callers
  // may pass an empty function.
  if (selectCell) selectCell(row, column);
  Ui().MessageBox(MsgKind::Error, text, mbCancel);
}

}  // namespace

// The pointer leads into the constant table and stays valid; it is null for an ID the table does
// not list.
const TDataMap* FindDataMap(int32_t id) {
  for (const TDataMap& m : DataMap)
    if (m.Id == id) return &m;
  return nullptr;
}

// An unlisted ID falls back to format 0, so its value is shown and typed as four hexadecimal
// digits.
int32_t DataFormat(int32_t id) {
  const TDataMap* m = FindDataMap(id);
  return m ? m->Format : 0;
}

// Needs the exact text, including case and accents. No table ID is negative, so -1 can only mean
// not found.
int32_t FindDataIdByName(const std::string& name) {
  for (const TDataMap& m : DataMap)
    if (name == m.Name) return m.Id;
  return -1;
}

const char* DataFormatHint(int32_t format) {
  switch (format) {
    case 1:
      return "Byte,Byte (0...255)";
    case 2:
      return "Word (0...65535)";
    case 3:
      return "Signed byte,Signed Byte (-128...127)";
    case 4:
      return "Signed word (-32768...32767)";
    case 5:
      return "Float (-128...127)";
    case 6:
      return "Flag8,U8 (0...FF,0...255)";
    default:
      return "Hexadecimální číslo (0-FFFF)";
  }
}

std::string FormatDataValue(int32_t id, uint16_t value) {
  const int32_t high = value >> 8, low = value & 0xFF;
  switch (DataFormat(id)) {
    case 1:
      return std::to_string(high) + "," + std::to_string(low);
    case 2:
      return std::to_string(value);
    case 3:
      // The casts to int8_t bring back the sign: a high byte of 246 is shown as -10.
      return std::to_string(int8_t(high)) + "," + std::to_string(int8_t(low));
    case 4:
      return std::to_string(int16_t(value));
    case 5:
      // Signed fixed point with 256 steps to one: 0x1580 is 5504, and 5504 / 256 = 21.5.
      return FloatToStrFixed(int16_t(value) / 256.0, 3);
    case 6:
      // The two halves use different bases: 0x030A becomes "03,10", flags in hexadecimal and the
      // number in decimal.
      return IntToHex(high, 2) + "," + std::to_string(low);
    default:
      return IntToHex(value, 4);
  }
}

// Returns the 16 bits as 0-65535, or -1 for a refused text. Negative numbers are masked to 16 bits
// first, so they cannot be mistaken for the refusal: "-1" in format 4 gives 65535.
int32_t ParseDataValue(int32_t id, const std::string& text) {
  const int32_t format = DataFormat(id);
  int32_t high = 0, low = 0, v = 0;
  std::string h, l;
  switch (format) {
    case 1:
      if (!SplitPair(text, h, l) || !ReadDecimal(h, 0, 255, high) || !ReadDecimal(l, 0, 255, low))
        return -1;
      return high * 256 + low;
    case 3:
      if (!SplitPair(text, h, l) || !ReadDecimal(h, -128, 127, high) ||
          !ReadDecimal(l, -128, 127, low))
        return -1;
      // Each half is cut to its byte before joining; otherwise a negative low part would borrow
      // from the high one. "-10,20" gives 246 * 256 + 20 = 62996.
      return (high & 0xFF) * 256 + (low & 0xFF);
    case 6:
      if (!SplitPair(text, h, l) || !ReadHex(h, 0xFF, high) || !ReadDecimal(l, 0, 255, low))
        return -1;
      // The first part was read as hexadecimal: "10,10" gives 16 * 256 + 10 = 4106.
      return high * 256 + low;
    case 2:
      return ReadDecimal(text, 0, 65535, v) ? v : -1;
    case 4:
      return ReadDecimal(text, -32768, 32767, v) ? v & 0xFFFF : -1;
    case 5: {
      double d = 0;
      if (!TryStrToFloat(text, d)) return -1;
      // The range is checked after rounding to 1/256. 127.998 becomes 32767 and passes, while 128
      // becomes 32768 and is refused.
      v = RoundHalfEven32(d * 256);
      if (v < -32768 || v > 32767) return -1;
      return v & 0xFFFF;
    }
    default:
      return ReadHex(text, 0xFFFF, v) ? v : -1;
  }
}

// The image is only as long as the list needs: header, four bytes per command and the end entry.
// Header bytes after the ID are 0, and commands beyond the maximum are dropped.
std::vector<uint8_t> EncodeOpenTherm(const TOpenTherm& r, int32_t id) {
  std::vector<uint8_t> img(size_t(kOpenThermHeaderSize), 0);
  img[0] = uint8_t(id);
  const size_t n = std::min(r.Data.size(), size_t(kOpenThermMaxCommands));
  for (size_t i = 0; i < n; ++i) {
    const TOpenThermData& d = r.Data[i];
    // High byte first, as DecodeOpenTherm expects: 0x1580 is stored as 0x15, 0x80.
    img.insert(img.end(), {d.DataId, d.Flags, uint8_t(d.Value >> 8), uint8_t(d.Value)});
  }
  // A full list has no end entry; the decoder then stops at the end of the list area.
  if (n < size_t(kOpenThermMaxCommands)) img.insert(img.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  return img;
}

TOpenTherm DecodeOpenTherm(const std::vector<uint8_t>& image) {
  TOpenTherm r;
  // The image may be shorter than the area, for example when it was read only up to the marker, or
  // longer. The loop takes whole entries, so one to three leftover bytes are ignored.
  const size_t end = std::min(image.size(), size_t(kOpenThermHeaderSize + kOpenThermListSize));
  for (size_t at = kOpenThermHeaderSize; at + kOpenThermEntrySize <= end;
       at += kOpenThermEntrySize) {
    if (image[at] == kOpenThermEndId) break;
    r.Data.push_back({image[at], image[at + 1], uint16_t(image[at + 2] << 8 | image[at + 3])});
  }
  return r;
}

OpenThermRow OpenThermToRow(const TOpenThermData& d) {
  OpenThermRow row;
  const TDataMap* m = FindDataMap(d.DataId);
  // An unlisted ID is shown as its number, which ReadOpenThermRows accepts as well as a name.
  row[kOTColPrikaz] = m ? m->Name : std::to_string(d.DataId);
  // One flag drives two opposite cells, so exactly one of read and write, and one of RAM and EE,
  // is "1".
  const bool write = d.Flags & kOpenThermWrite, eeprom = d.Flags & kOpenThermEeprom;
  row[kOTColCist] = Bit(!write);
  row[kOTColZapsat] = Bit(write);
  row[kOTColRAM] = Bit(!eeprom);
  row[kOTColEE] = Bit(eeprom);
  row[kOTColOdeslat] = Bit(d.Flags & kOpenThermSend);
  // The interval lies in the lowest bits of the flags, so masking is enough and no shift is
  // needed.
  row[kOTColCas] = std::to_string(d.Flags & kOpenThermInterval);
  row[kOTColHodnota] = FormatDataValue(d.DataId, d.Value);
  return row;
}

std::vector<OpenThermRow> OpenThermToRows(const TOpenTherm& r) {
  std::vector<OpenThermRow> rows;
  rows.reserve(r.Data.size());
  for (const TOpenThermData& d : r.Data) rows.push_back(OpenThermToRow(d));
  return rows;
}

OpenThermRow NewOpenThermRow() {
  // In column order: no command yet, read, RAM, not sent, interval 3, value 0.
  return {"", "1", "0", "1", "0", "0", "3", "0"};
}


std::string CommandCellHint(const std::string& text) {
  int32_t v = 0;
  // The cell may hold a number or a name. `v` first takes the number and, if that fails, the ID
  // found by name. An unlisted number such as 200 still gets the hexadecimal hint through format
  // 0.
  if (!TryStrToInt(text, v) && (v = FindDataIdByName(text)) < 0) return kNoHintText;
  return DataFormatHint(DataFormat(v));
}

// Gives the column that must hold the opposite mark, or -1 for columns without a partner.
int32_t PairedColumn(int32_t column) {
  switch (column) {
    case kOTColCist:
      return kOTColZapsat;
    case kOTColZapsat:
      return kOTColCist;
    case kOTColRAM:
      return kOTColEE;
    case kOTColEE:
      return kOTColRAM;
    default:
      return -1;
  }
}

// Works on a local list and hands it over only when all rows pass; the first bad cell stops it and
// leaves `out` unchanged. Rows given to `selectCell` count from 1, so rows[0] is reported as 1.
bool ReadOpenThermRows(const std::vector<OpenThermRow>& rows, TOpenTherm& out,
                       const std::function<void(int32_t row, int32_t column)>& selectCell) {
  TOpenTherm r;
  for (size_t i = 0; i < rows.size(); ++i) {
    const OpenThermRow& row = rows[i];
    const int32_t gridRow = int32_t(i) + 1;
    int32_t id = 0;
    // 255 would end the list and larger numbers would wrap into another ID;
    // the list area holds 254 commands.
    if (!TryStrToInt(row[kOTColPrikaz], id)) id = FindDataIdByName(row[kOTColPrikaz]);
    if (id < 0 || id >= kOpenThermEndId || i >= size_t(kOpenThermMaxCommands)) {
      Refuse(kBadCommandText, gridRow, kOTColPrikaz, selectCell);
      return false;
    }
    // The ID has to be settled first, because it decides the format in which the value is read.
    const int32_t value = ParseDataValue(id, row[kOTColHodnota]);
    if (value < 0) {
      Refuse(kBadValueText, gridRow, kOTColHodnota, selectCell);
      return false;
    }
    int32_t interval = 0;
    if (!ReadDecimal(row[kOTColCas], 0, 3, interval)) {
      Refuse(kBadIntervalText, gridRow, kOTColCas, selectCell);
      return false;
    }
    // Only the Zapsat, EE and Odeslat cells are looked at. Číst and RAM are their opposites and
    // carry nothing more, so the caller must keep the pairs consistent.
    uint8_t flags = uint8_t(interval);
    if (row[kOTColZapsat] == "1") flags |= kOpenThermWrite;
    if (row[kOTColEE] == "1") flags |= kOpenThermEeprom;
    if (row[kOTColOdeslat] == "1") flags |= kOpenThermSend;
    r.Data.push_back({uint8_t(id), flags, uint16_t(value)});
  }
  out = std::move(r);
  return true;
}

// The clean-up starts just past the new list and ends at the first missing section: with 3 rows it
// begins at section 4. This relies on the sections being numbered without gaps.
void SaveOpenThermSettings(IniFile& ini, const std::vector<OpenThermRow>& rows) {
  // Sections of an earlier, longer list would come back on Otevřít.
  for (size_t n = rows.size() + 1; ini.SectionExists(RowSection(n)); ++n)
    ini.EraseSection(RowSection(n));
  // Cells are written as typed, unchecked, so an unfinished list can be saved too.
  for (size_t i = 0; i < rows.size(); ++i)
    for (int c = 0; c < kOTColumns; ++c)
      ini.WriteString(RowSection(i + 1), kSettingsKeys[c], rows[i][size_t(c)]);
}

std::vector<OpenThermRow> LoadOpenThermSettings(const IniFile& ini) {
  std::vector<OpenThermRow> rows;
  for (size_t n = 1;; ++n) {
    const std::string s = RowSection(n);
    // Tests whether the key exists rather than its text, so a row with an empty command does not
    // end the list. Other missing cells load as empty texts.
    if (!ini.ValueExists(s, kSettingsKeys[0])) break;
    OpenThermRow row;
    for (int c = 0; c < kOTColumns; ++c) row[size_t(c)] = ini.ReadString(s, kSettingsKeys[c], "");
    rows.push_back(std::move(row));
  }
  return rows;
}

// Keys are numbered from 1 within the device's own section, and the flags go out as one number
// under "Config". An entry without an OpenTherm record writes nothing.
void SaveOpenThermProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TOpenTherm* r = entry.Record<TOpenTherm>();
  if (!r) return;
  for (size_t i = 0; i < r->Data.size(); ++i) {
    const int32_t n = int32_t(i) + 1;
    ini.WriteInteger(s, NumberedKey("Prikaz", n), r->Data[i].DataId);
    ini.WriteInteger(s, NumberedKey("Config", n), r->Data[i].Flags);
    ini.WriteInteger(s, NumberedKey("Hodnota", n), r->Data[i].Value);
  }
}

void LoadOpenThermProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TOpenTherm* r = entry.Record<TOpenTherm>();
  if (!r) return;
  r->Data.clear();
  // A data ID of 255 ends the list as on the device; other values outside a
  // byte end it too rather than wrap into another ID.
  ReadProjectList(
      ini, s, "Prikaz", 1, kOpenThermEndId,
      [&](int32_t id) {
        // This condition ends the list, also once the maximum number of commands is reached, so
        // the casts to a byte below cannot change an ID.
        return id < 0 || id >= kOpenThermEndId || r->Data.size() >= size_t(kOpenThermMaxCommands);
      },
      [&](int32_t n, int32_t id) {
        r->Data.push_back({uint8_t(id), uint8_t(ini.ReadInteger(s, NumberedKey("Config", n), 0)),
                           uint16_t(ini.ReadInteger(s, NumberedKey("Hodnota", n), 0))});
      });
}

// Reads the header and the list in two steps and joins them into the layout DecodeOpenTherm
// expects. `image` is replaced only when both succeed.
bool ReadOpenThermImage(int32_t id, std::vector<uint8_t>& image) {
  std::vector<uint8_t> header(size_t(kOpenThermHeaderSize), 0);
  // A header that arrives only in part counts as a failure.
  if (ReadDeviceEeprom(id, 0, kOpenThermHeaderSize, kFormBlock, header.data()) !=
      kOpenThermHeaderSize)
    return false;
  DPole list;
  // The list starts right after the header. The call gets the end ID to look for, the entry size
  // and the size of the list area.
  if (!ReadEepromUntilMarker(255, id, kOpenThermHeaderSize, kOpenThermListSize, kOpenThermEntrySize,
                             0, kOpenThermEndId, kFormBlock, list))
    return false;
  header.insert(header.end(), list.begin(), list.end());
  image = std::move(header);
  return true;
}

}  // namespace vemo
