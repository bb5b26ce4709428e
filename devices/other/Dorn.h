// The tank-level monitor Dorn (type 62): its parameter record, the 296-byte
// EEPROM image, the FLASH with the code table and the chip list, the chip
// types, the project-file keys, the chip a device reports and the geometry of
// the live level view. Its login and enciphered transfers are those of
// ModuleAccess.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "devices/common/ModuleAccess.h"

namespace vemo {

class IniFile;
struct ChipReport;
struct TZarizeni;

constexpr int32_t kDornType = 62;
constexpr int32_t kDornEepromSize = 296;
constexpr int32_t kDornFlashSize = kChipListStart + kChipListMax;  // 2304
// The FLASH has 256 slots, the last never read as a chip.
constexpr int32_t kDornMaxChips = kChipListMax / kChipRecord - 1;

// Byte 0 the chip type, then its ID bytes; unused ones 0xFF.
struct TCipDorn {
  std::array<uint8_t, kChipRecord> Bytes{};
  bool operator==(const TCipDorn&) const = default;
};

// Every field is named by its project key. Times in tenths of a second where
// the form shows one decimal (CasRele, CasMereni, DobaSireny).
struct TDorn {
  int32_t TargetID = 0, CasRele = 0, CasMereni = 0, OpakovaniMereni = 0, OdeslatMereni = 0,
          Sifrovani = 0, BitConfig = 0, VyskaDornu = 0, PocatekMereni = 0, HladinaPrumer = 0,
          HladinaVysoka = 0, HladinaKriticka = 0, HlidaniOtevreni = 0, DobaSireny = 0, Group = 0;
  std::string Heslo, Popis, HladinaSMS, KritickaSMS, NaplnenoSMS, PrumerSMS, NizkaSMS, ChybaSMS,
      PristupSMS, OtevritSMS, StavSMS, PosledniSMS, NezavrenoSMS, NasilneVniknuti, Otevreno,
      Zavreno;
  TCodeTable CodeTable{};
  std::vector<TCipDorn> Cipy;
  bool operator==(const TDorn&) const = default;
};

// A newly added monitor.
TDorn DornDefaults();

// The form's login state; the main window's read and configure-all write
// share it with the form.
ModuleAccess& DornAccess();

// The 296 EEPROM bytes (byte 0 the ID, reserved bytes 0) and the 2304 FLASH
// bytes: the table, then the chips from slot 0, the rest 0xFF.
TDevMemory EncodeDorn(const TDorn& r, int32_t id);
// An EEPROM part shorter than 296 bytes leaves the fields as they were, a
// FLASH part shorter than 256 the table; the chips are the slots after the
// table up to the first of type 255, those of type 0 skipped, the last slot
// never. `popis` gets the device name.
void DecodeDorn(TDorn& r, const TDevMemory& image, std::string& popis);

void SaveDornProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadDornProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// --- chip types

// The names the grid's type column offers.
const std::vector<std::string>& DornChipOffer();
// The name a code is shown by.
std::string DornChipName(int32_t code);
// The code a typed name stands for; -1 for a name not accepted as input.
int32_t DornChipCode(const std::string& name);

enum class DornChipCheck { Ok, BadType, BadId };
// A grid row: the type's name and its ID as hexadecimal pairs (spaces
// ignored), exactly as many pairs as the type has ID bytes.
DornChipCheck ParseDornChip(const std::string& typeName, const std::string& idText, TCipDorn& chip);
// The ID as the grid shows it: as many bytes as the type has.
std::string DornChipIdText(const TCipDorn& chip);

// The chip a monitor reports being held to it: its type and the ID text
// (153 in clear, 151 and 152 deciphered, 136 no chip: type 0, no ID).
struct DornPresentedChip {
  int32_t type = 0;
  std::string id;
};
DornPresentedChip PresentedDornChip(const ChipReport& report);

// --- the live level view

// The distance of a long frame (type 13, byte 5 = 9): bytes 6-9, LE.
bool DornDistance(const uint8_t* frame, size_t size, uint32_t& distance);

// The drawing's sizes in pixels and the form's values in mm.
struct DornGaugeInput {
  int outlineTop = 0, outlineHeight = 0, penWidth = 0, sensorHeight = 0;
  int markerHeight[4] = {};  // VyskaDornu, HladinaKriticka, HladinaVysoka, HladinaPrumer
  int32_t vyskaDornu = 0, pocatekMereni = 0, kriticka = 0, vysoka = 0, prumer = 0;
  uint32_t distance = 0;
};
enum DornMarker { dmVyska = 0, dmKriticka = 1, dmVysoka = 2, dmPrumer = 3 };
struct DornGauge {
  int64_t level = 0;  // VyskaDornu + PocatekMereni - distance, may be negative
  bool draw = false;  // only when that sum is above 0
  int barTop = 0, barHeight = 0;
  int markerTop[4] = {};
  DornMarker colourOf = dmVyska;  // the marker whose colour the bar takes
};
DornGauge DornLevelGauge(const DornGaugeInput& in);

}  // namespace vemo
