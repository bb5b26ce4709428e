// The OpenTherm gateway (type 54): the table of OpenTherm data IDs, the text
// formats of the command values, the command list with its EEPROM image, the
// checks of the form's grid, its settings file and its project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kOpenThermType = 54;
constexpr int32_t kOpenThermHeaderSize = 8;
constexpr int32_t kOpenThermListSize = 1016;
constexpr int32_t kOpenThermEntrySize = 4;
constexpr int32_t kOpenThermMaxCommands = kOpenThermListSize / kOpenThermEntrySize;
// A data ID of 255 ends the list (erased memory reads so too).
constexpr int32_t kOpenThermEndId = 255;

// Flags of a command.
constexpr uint8_t kOpenThermWrite = 0x80;
constexpr uint8_t kOpenThermEeprom = 0x40;
constexpr uint8_t kOpenThermSend = 0x20;
constexpr uint8_t kOpenThermInterval = 0x03;

struct TDataMap {
  int32_t Id;
  const char* Name;
  int32_t Format;
};
extern const std::array<TDataMap, 54> DataMap;

struct TOpenThermData {
  uint8_t DataId = 0;
  uint8_t Flags = 0;
  uint16_t Value = 0;
  bool operator==(const TOpenThermData&) const = default;
};

struct TOpenTherm {
  std::vector<TOpenThermData> Data;
  bool operator==(const TOpenTherm&) const = default;
};

// The first table row of `id`, or null.
const TDataMap* FindDataMap(int32_t id);
// The value format of `id`; 0 for IDs outside the table.
int32_t DataFormat(int32_t id);
// The data ID of the first row named exactly `name`, else -1.
int32_t FindDataIdByName(const std::string& name);
// The hint text of a value format.
const char* DataFormatHint(int32_t format);
// The value's text in the format of `id`.
std::string FormatDataValue(int32_t id, uint16_t value);
// The value of `text` in the format of `id`, or -1 when it is not one.
int32_t ParseDataValue(int32_t id, const std::string& text);

// Image from address 0: header (byte 0 the ID, 7 zero bytes), then 4 bytes
// per command (data ID, flags, value high and low). A list shorter than the
// area ends with an entry of data ID 255, so a shorter list never reads back
// the tail of a longer one.
std::vector<uint8_t> EncodeOpenTherm(const TOpenTherm& r, int32_t id);
// The commands from offset 8 on, up to an entry of data ID 255 or the end of
// the area; the header is not read.
TOpenTherm DecodeOpenTherm(const std::vector<uint8_t>& image);

// The grid: row 0 titles, row r the command r-1.
enum OpenThermColumn {
  kOTColPrikaz = 0,
  kOTColCist,
  kOTColZapsat,
  kOTColRAM,
  kOTColEE,
  kOTColOdeslat,
  kOTColCas,
  kOTColHodnota,
  kOTColumns
};
using OpenThermRow = std::array<std::string, kOTColumns>;
extern const OpenThermRow kOpenThermTitles;

OpenThermRow OpenThermToRow(const TOpenThermData& d);
std::vector<OpenThermRow> OpenThermToRows(const TOpenTherm& r);
// The row AddButton appends.
OpenThermRow NewOpenThermRow();
// The hint label's text for a command cell.
std::string CommandCellHint(const std::string& text);
// The other check box of a pair ("Číst"/"Zapsat", "RAM"/"EE"), or -1.
int32_t PairedColumn(int32_t column);

// The checks of Změnit, row by row. True with `out`; false after
// `selectCell` got the failing cell (grid row from 1, column) and the error
// box (Cancel) was shown.
bool ReadOpenThermRows(const std::vector<OpenThermRow>& rows, TOpenTherm& out,
                       const std::function<void(int32_t row, int32_t column)>& selectCell);

// The settings file "*.OpenTherm": section "Radek" n per row with the cell
// texts. Saving removes the sections of further rows; loading stops at the
// first section without "Prikaz".
void SaveOpenThermSettings(IniFile& ini, const std::vector<OpenThermRow>& rows);
std::vector<OpenThermRow> LoadOpenThermSettings(const IniFile& ini);

// Project keys after "ID": "Prikaz" n, "Config" n, "Hodnota" n from 1.
void SaveOpenThermProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadOpenThermProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// The device's image as the read sees it (configuration mode open): the
// header in one block, then the list up to its end entry. False when either
// read failed.
bool ReadOpenThermImage(int32_t id, std::vector<uint8_t>& image);

}  // namespace vemo
