// The two-wire handsets: type 7 (16-byte EEPROM) and the newer types 70 and
// 71 (48 bytes, with the handset's description and configuration password).
// One record serves all three; here are its defaults, project keys, memory
// images, the built-in bell tunes, the checks of Změnit and the settings
// file "*.telefon" both handset forms share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/Tunes.h"
#include "devices/common/DeviceFormCommands.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kTelefonBixType = 7;
constexpr int32_t kTelefonBix23Type = 70;
constexpr int32_t kTelefonBix23CorselType = 71;
constexpr int32_t kTelefonBixEepromSize = 16;
constexpr int32_t kTelefonBix23EepromSize = 48;

struct TTelefonBix {
  std::array<uint8_t, 8> Heslo{};  // digits 0..9; 10 or more: no digit
  int32_t MelodieZvonku = 0;
  int32_t HlasitostVyzvaneni = 0;
  int32_t HlasitostHovoru = 0;
  int32_t NextCall = 0;
  int32_t Konfigurace = 0;
  std::string Popis;
  std::string HesloCfg;
  bool operator==(const TTelefonBix&) const = default;
};

// A new entry of `typ`: six random digits, then two bytes of 255.
TTelefonBix TelefonBixDefaults(int32_t typ);

// Project keys of the three types, after "ID".
void SaveTelefonBixProject(const TTelefonBix& r, IniFile& ini, const std::string& section);
void LoadTelefonBixProject(TTelefonBix& r, const IniFile& ini, const std::string& section);
// The "Heslo" key: one character per byte, the digit or "-".
std::string TelefonBixHesloText(const std::array<uint8_t, 8>& heslo);
std::array<uint8_t, 8> TelefonBixHesloFromText(const std::string& text);

// Images: Encode writes bytes 1..15 (and 16..47 for the 48-byte image) and
// leaves byte 0 to the caller; bytes 6 and 7 get 0. Decode reads the same
// bytes; the 48-byte one returns the description.
void EncodeTelefonBix(const TTelefonBix& r, uint8_t* image);
void DecodeTelefonBix(const uint8_t* image, TTelefonBix& r);
void EncodeTelefonBix23(const TTelefonBix& r, uint8_t* image);
std::string DecodeTelefonBix23(const uint8_t* image, TTelefonBix& r);

// The eight tunes the handsets play, 16 notes (divider, length) each.
constexpr int kBellTuneCount = 8;
constexpr size_t kBellTunesSize = 256;
const std::array<uint8_t, kBellTunesSize>& BuiltInBellTunes();
// Tune n as notes for the tune player; empty for a number outside 0..7.
TMelodie BellTune(int32_t n);

// The fields of both handset forms. Spin edits as numbers; NextCall as typed.
struct TelefonBixFields {
  std::string ID, Heslo, NextCall;
  int32_t MelodieZvonku = 0, HlasitostVyzvaneni = 0, HlasitostHovoru = 0;
  std::array<bool, 5> Konfigurace{};  // bits 0..4
  bool operator==(const TelefonBixFields&) const = default;
};
TelefonBixFields TelefonBixToFields(const TTelefonBix& r);

constexpr const char* kBixNextCallText = "Současné volání musí být v rozsahu 0-255";
constexpr const char* kBixHesloLengthText = "Heslo musí být dlouhé 4 až 8 číslic";

enum class BixCheck { Accepted, Refused, WrongLength };
// Změnit's checks in the form's order: NextCall, then the password's length,
// then the question about a password with a non-digit. On Accepted `r` holds
// the fields (Popis and HesloCfg empty); WrongLength means the form closes.
BixCheck ValidateTelefonBixFields(const TelefonBixFields& f, TTelefonBix& r);

// "*.telefon", section "BastraBix"; a missing key leaves its field. The ID is
// written but not read.
void SaveTelefonBixSettings(IniFile& ini, const TelefonBixFields& f);
void LoadTelefonBixSettings(const IniFile& ini, TelefonBixFields& f);

inline constexpr DeviceFormKind kBastraBixFormKind{.typ = kTelefonBixType,
                                                   .memorySize = kTelefonBixEepromSize,
                                                   .settingsExt = "telefon",
                                                   .settingsFilter = "Soubory telefonu (*.telefon)",
                                                   .existText = "Telefon Bix Diru",
                                                   .helpPage = "BastraBix\\BastraBix.html"};
inline constexpr DeviceFormKind kTelefonBix23FormKind{
    .typ = kTelefonBix23Type,
    .otherTypes = {kTelefonBix23CorselType, 0},
    .memorySize = kTelefonBix23EepromSize,
    .settingsExt = "telefon",
    .settingsFilter = "Soubory telefonu (*.telefon)",
    .helpPage = "TelefonBix23\\TelefonBix23.html"};

// The Bix 23 form's refusal of an entry of another type.
std::string TelefonBix23TypeText(int32_t typ);

}  // namespace vemo
