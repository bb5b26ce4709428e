// The older door panels' shared parameter record: the door unit (type 10),
// Gensa 6P (18) and Gensa 7Y (34). Their defaults, EEPROM and FLASH images,
// the decode of a bulk read, the staging of a shown entry's tables in the
// panel dialogs and the keys in the project file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buslink/PanelData.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kDvereType = 10;
constexpr int32_t kGensa6PType = 18;
constexpr int32_t kGensa7YType = 34;

constexpr int32_t kDvereEepromSize = 16;  // type 10
constexpr int32_t kPanelEepromSize = 26;  // types 18 and 34
constexpr int32_t kPanelMapSize = 256;    // FLASH 0-255: the button map
constexpr int32_t kPanelActionsAt = 256;  // FLASH 256-319: the actions
constexpr int32_t kPanelActionsSize = 64;
constexpr int32_t kPanelCodesAt = 320;  // type 18: the code list
constexpr int32_t kGensa7YFlashSize = 320;

struct TDvere {
  int32_t DobaZamku = 0;
  int32_t DobaSvetla = 0;
  int32_t DobaVolba = 0;
  int32_t CasZakmitu = 0;
  int32_t DelkaHovoru = 0;
  int32_t DobaVarovani = 0;
  int32_t CasHesla = 0;
  int32_t GlobalniTlacitko = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t PocetPresmerovani = 0;
  int32_t CasPriblizeni = 0;
  int32_t PriblizeniOn = 0;
  int32_t PriblizeniOff = 0;
  int32_t CasPodsvetleni = 0;
  int32_t PocetI2CTlacitek = 0;
  int32_t AdresaI2CTlacitek = 0;
  int32_t Kamera = 0;
  int32_t Group = 0;
  int32_t VemoPC = 0;
  int32_t MinNumber = 0;
  int32_t MaxNumber = 0;
  int32_t MaxJas = 0;
  int32_t BitConfig1 = 0;
  int32_t VolaniDoSkupinyMin = 0;
  int32_t VolaniDoSkupinyMax = 0;
  std::vector<TID> Kody;
  TKeyMap Tlacitka{};
  TActionTable Akce{};
  bool operator==(const TDvere&) const = default;
};

// A new entry's values; the record starts zeroed.
void SetDvereDefaults(int32_t typ, TDvere& r);
TDvere DvereDefaults(int32_t typ);

// The EEPROM image written by a configure-all run: 16 bytes for type 10, 26
// for 18 and 34; byte 0 is `id`, every field its low 8 bits.
std::vector<uint8_t> DvereEepromImage(int32_t typ, const TDvere& r, int32_t id);
// The FLASH image from address 0: type 34 the map and actions (320 bytes),
// type 18 those and the code list, type 10 its code list in 7-byte records
// (door number, code bytes 2-7). A code list ends with one zero record and is
// padded with zeros to a multiple of 16.
std::vector<uint8_t> DvereFlashImage(int32_t typ, const TDvere& r);
// The door unit's code list image alone, as DvereFlashImage(10, ...) gives it.
std::vector<uint8_t> DoorUnitCodeImage(const std::vector<TID>& codes);

// After a bulk read: the EEPROM bytes (16 or 26) go to the fields, the map
// and the actions come from the dialogs' tables (18, 34), the codes from
// CodeList (10 without the kind byte, 18 whole). A door unit whose code list
// could not be read (`codesRead` false) keeps its codes.
void DecodeDvere(int32_t typ, const uint8_t* eeprom, TDvere& r, bool codesRead = true);

// When the entry is shown: its codes go to the iButton list (10 without the
// kind byte, 18 whole), its map and actions to the dialogs' tables (18, 34).
void StageDvereTables(int32_t typ, const TDvere& r);

// Reads the listed device as the main window's bulk read does: type 10 its
// 16 EEPROM bytes and its code list (whose failure does not fail the read,
// `codesRead` tells), types 18 and 34 26 EEPROM bytes, the map into the remap
// dialog's map and the actions, type 18 its code list. Every step runs; true
// when all that counts delivered.
bool ReadDvereDevice(int32_t typ, int32_t id, uint8_t* eeprom, bool& codesRead);
// The configure-all write of the entry at `index` (configuration mode open):
// firmware-date check (18), EEPROM, FLASH, each failure with its message.
bool WriteDvereDevice(int32_t index);

// Registers types 10, 18 and 34 with the main window (no forms).
void RegisterDvereFamily();
struct DeviceFamily;
// The family's slots for `codes`, without a form; the forms add theirs.
DeviceFamily MakeDvereFamily(std::vector<int32_t> codes);

// The project keys of the entry's device section, after the caller's "ID".
void WriteDvereKeys(IniFile& ini, const std::string& section, const TZarizeni& entry);
void ReadDvereKeys(const IniFile& ini, const std::string& section, TZarizeni& entry);

// "Hesla": 16 hexadecimal digits per code, and back (padded with "0").
std::string CodesToHex(const std::vector<TID>& codes);
std::vector<TID> CodesFromHex(const std::string& text);

}  // namespace vemo
