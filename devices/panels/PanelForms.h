// What the door unit, Gensa 6P and Gensa 7Y forms do besides showing their
// controls: the fields and their checks, the settings files "*.gensa", the
// iButton dialog's memo lines and the door unit's hand-built Existuje.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devices/panels/Dvere.h"

namespace vemo {

class IniFile;

// One edit of the panel forms, in the order Změnit checks them.
struct PanelField {
  const char* edit;  // control name
  const char* key;   // settings-file key; empty: not stored
  const char* label;
  int32_t TDvere::*field;  // null: the entry's ID
  int32_t min, max;
  const char* message;
  unsigned forms;  // bit set of kPanelDoorUnit, kPanel6P, kPanel7Y
  bool hex = false;
};
constexpr unsigned kPanelDoorUnit = 1, kPanel6P = 2, kPanel7Y = 4;
unsigned PanelFormBit(int32_t typ);
// The edits of the form of `typ`, in order.
std::vector<PanelField> PanelFieldsOf(int32_t typ);

// The check boxes of the 6P and 7Y: BitConfig1 bits 0-3.
struct PanelCheck {
  const char* box;
  const char* key;
  const char* caption;
  unsigned forms;
};
const std::array<PanelCheck, 4>& PanelChecks();

// The texts of a form's edits by control name, its check boxes by bit.
struct PanelFields {
  std::map<std::string, std::string> text;
  std::array<bool, 4> bits{};
  std::string& operator[](const std::string& edit) { return text[edit]; }
  std::string Get(const std::string& edit) const;
  bool operator==(const PanelFields&) const = default;
};

// The record as the form shows it (ID from the entry, the I2C address as two
// hexadecimal digits).
PanelFields PanelToFields(int32_t typ, const TDvere& r, int32_t id);
// The EEPROM image as Přečíst shows it: bytes 1.. by the image table.
PanelFields PanelImageToFields(int32_t typ, const uint8_t* eeprom, int32_t id);

constexpr const char* kProximityOnText =
    "Čas zapnutí přiblížení je větší než celkový čas měření přiblížení";
constexpr const char* kProximityOffText =
    "Čas vypnutí přiblížení je větší nebo roven času zapnutí přiblížení";
constexpr const char* kI2CAddressText =
    "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla";
constexpr const char* kI2CCountText = "Chybně zadaný počet tlačítek (0-128), Počet*2<254-Adresa";

// Změnit's checks in order; the first failure shows its message (error, OK),
// names its edit in `failed` and ends with false. On success `r` holds the
// form's values (fields the form lacks keep theirs), BitConfig1 rebuilt from
// the boxes (6P, 7Y), the codes from iButtonList (10, 18), the map entries
// 1-255 and the actions from the dialogs' tables (18, 34).
bool ValidatePanelFields(int32_t typ, const PanelFields& f, int32_t index, TDvere& r,
                         int32_t& newId, std::string* failed = nullptr);

// Settings files "*.gensa", section "Gensa". Saving writes the fields' texts
// and the dialogs' tables; loading fills the fields (not the ID) and the
// tables.
constexpr const char* kGensaSection = "Gensa";
void SavePanelSettings(int32_t typ, IniFile& ini, const PanelFields& f);
void LoadPanelSettings(int32_t typ, const IniFile& ini, PanelFields& f);
// The door unit's "iButton": 14 hex digits per code (door number, code), and
// back (padded with "0"; the kind byte is 0).
std::string DoorCodesToHex(const std::vector<TID>& codes);
std::vector<TID> DoorCodesFromHex(const std::string& text);

// --- the iButton dialog's memo
// The door unit's lines: "N:" and twelve digits, every entry.
std::vector<std::string> DoorUnitMemoLines(const std::vector<TID>& codes);
// The 6P's lines: the door number right-aligned in 3, then " XX" six times
// after ":" (keys) or "# " and six digits (passwords); other kinds no line.
std::vector<std::string> PanelMemoLines(const std::vector<TID>& codes);
// A key the configurator read: "??:" and " XX" six times.
std::string CapturedKeyLine(const uint8_t* key);

constexpr const char* kBadDoorText = "Špatné ID";
constexpr const char* kTooManyCodesText = "Seznam může mít nejvýše 1024 kódů";
// The memo's lines as OK reads them. False with the line's index and its
// message at the first refused line.
bool ParseIButtonMemo(const std::vector<std::string>& lines, std::vector<TID>& codes, int& badLine,
                      std::string& message);

// --- bus commands of the forms (messages shown here)
// The door unit's Existuje, frames built by hand.
void DoorUnitExistuje(int32_t id);

}  // namespace vemo
