// What the older panels with an access list in FLASH share: the 16-byte code
// records behind the panel's tables, the three reads and the write of
// EEPROM and FLASH, and the access list and actions as project keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "devices/access/PristupRD.h"
#include "mainwindow/Devices.h"

namespace vemo {

class IniFile;

constexpr int32_t kPanelCodeRecord = 16;
constexpr int32_t kPanelCodeTypeAt = 10;  // 0xFF (erased FLASH) ends the list
constexpr int32_t kPanelMaxCodes = 1024;

// One record per entry: code bytes 0-9, type, info, gate, the parameter's
// low byte, two zero bytes.
void AppendCodeRecords(std::vector<uint8_t>& flash, const std::vector<TPristupRD>& list);
// The records from `from` on, up to the end record, the image's end or
// kPanelMaxCodes entries.
std::vector<TPristupRD> DecodeCodeRecords(const std::vector<uint8_t>& flash, size_t from);

// The exportedCodes slot of a panel whose record R keeps its list in Pristupy.
template <class R>
std::vector<std::string> PanelPasswordCodes(const DeviceRecord& record) {
  const R* r = RecordAs<R>(&record);
  return r ? PasswordCodes(r->Pristupy) : std::vector<std::string>{};
}

// EEPROM `eepromSize` bytes in blocks of 8, FLASH `flashHead` bytes in blocks
// of 16, then the code records up to the end record (at most 0x4000 bytes).
enum class PanelReadStep { Done, Eeprom, Flash, Codes };
PanelReadStep ReadPanelMemory(int32_t id, int32_t eepromSize, int32_t flashHead, TDevMemory& image);
// The EEPROM with `id` in byte 0 to `oldId` (continuing at `id` after the
// block with byte 0), the FLASH erased at `id` and the FLASH image written
// in blocks of 16 answered 7, no commit. Empty on success, else the message.
std::string WritePanelMemory(int32_t oldId, int32_t id, const TDevMemory& image);

// Změnit's checks the panel forms share; each failure shows its message
// (error, OK). Proximity: off below on.
bool CheckProximityOrder(int32_t on, int32_t off);
// The first I2C address (hex text: even, 02h-FEh) and the number of boards
// (0-128, two addresses each, up to FEh); both set only when both pass.
bool ReadI2CBoards(const std::string& addressText, const std::string& countText, int32_t& address,
                   int32_t& count);

// Project keys "PristupTyp0", "PristupCode0" ... from index 0; reading stops
// at the first missing or negative type.
void SaveProjectAccessList(IniFile& ini, const std::string& section,
                           const std::vector<TPristupRD>& list);
std::vector<TPristupRD> LoadProjectAccessList(const IniFile& ini, const std::string& section);
// The eight actions as one text: per action button, command and parameters
// 1-6, the low 8 bits of each as two upper-case hex digits (128 digits); read
// back completed with "0", a pair that is not hex giving 0.
std::string ActionsToHex(const TActionTable& table);
TActionTable ActionsFromHex(std::string text);
// Entry n = n.
void IdentityKeyMap(TKeyMap& map);

// Sections "Akce1" ... "Akce8" (ID, Action, Params of 12 hex digits) and
// "Tlacitka" of "Klavesnice" (map entries 1-255, 510 hex digits) of a
// settings file. Missing keys read as 0 and leave the map; a map pair that
// is not hex ends the map with `badPairEndsMap`, else leaves that entry.
void SavePanelActionsAndMap(IniFile& ini, const TActionTable& akce, const TKeyMap& map);
void LoadPanelActionsAndMap(const IniFile& ini, TActionTable& akce, TKeyMap& map,
                            bool badPairEndsMap);

// --- what the panels' settings files "*.gensa" hold of the dialogs' tables:
// sections "Akce1" ... "Akce8" (ID, Action, Params of 12 hex digits),
// "Tlacitka" of "Klavesnice" (map entries 1-255, 510 hex digits) and
// "Pristupy" ("Typ 1", "Code 1" ... from 1).
struct PanelSettingsTables {
  TActionTable Akce{};
  TKeyMap Klavesnice{};
  std::vector<TPristupRD> Pristupy;
};
// Replaces the file's access entries, so that deleted ones do not come back.
void SavePanelSettingsTables(IniFile& ini, const PanelSettingsTables& t);
// Missing keys leave the tables as they are; access entries in the file
// replace the whole list. A map pair that is not hex ends the map with
// `badPairEndsMap`, else leaves that entry alone.
void LoadPanelSettingsTables(const IniFile& ini, PanelSettingsTables& t, bool badPairEndsMap);

}  // namespace vemo
