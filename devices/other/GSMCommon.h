// What both GSM gateway generations share: the SIM PIN of new entries, the
// dial-in tune of a new entry, the texts of their EEPROM images, the phone
// number fields, the memory transfer of image and number list, and the
// number list's keys in project and settings files.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "buslink/Fields.h"
#include "devices/other/SeznamGSM.h"

namespace vemo {

class IniFile;

// The SIM PIN of new and loaded entries: setting VychoziPIN of section
// [Konfigurace], "8059" when missing.
std::string ShippedDefaultPIN();
const std::string& DefaultPIN();
// Reads it from the settings file; called once at start-up.
std::string LoadDefaultPIN(const std::string& iniPath);
// Back to the shipped value (tests).
void ResetDefaultPIN();

// Pairs of tone divider and length in 10 ms; a divider of 0 is a rest.
using GsmTune = std::array<uint8_t, 32>;
const GsmTune& DefaultGsmTune();

// A text field of the image: the text in the gateway's single-byte code
// page, padded with spaces (a longer one cut).
void PutGsmText(const std::string& text, uint8_t* p, int32_t length);
// Up to the first zero byte, without the filler spaces.
std::string GetGsmText(const uint8_t* p, int32_t length);
// The gateway's texts for the byte counts: a character a byte.
extern const TextCoding kGsmCoding;

// The second line of the phone-number messages.
constexpr const char* kGsmNumberExample =
    "např. +420123456789 nebo 420 123 456 789 nebo 123 456 789";
constexpr int32_t kGsmNumberLength = 13;

// A phone number field: spaces removed, at most 13 characters of digits and
// "+". Empty, or the failing message with the example line.
std::string GsmPhoneNumber(const std::string& text, const std::string& tooLong,
                           const std::string& bad, std::string& number);

// The option check boxes of both forms, bit 0 first; the first gateway has
// the first seven.
struct GsmOptionBox {
  const char* name;
  const char* caption;
};
inline constexpr GsmOptionBox kGsmOptionBoxes[11] = {
    {"HlasitNeznamaCB", "Hlásit neznámá čísla"},
    {"DTMFCB", "Posílat DTMF zprávy"},
    {"TlacitkaCB", "Posílat DTMF jako tlačítka"},
    {"SyncTimeCB", "Vysílat zprávy o čase"},
    {"GlobalCallCB", "Globální volání"},
    {"AcceptPowerCB", "Řízení napájení"},
    {"AcceptATCB", "AT příkazy"},
    {"WriteDataCB", "Záznam logů"},
    {"ShutDownLowCB", "Vypnout při nízkém napětí"},
    {"PreposilatDTMFCB", "Přeposílat DTMF"},
    {"ZtrataOperatoraCB", "Hlídat ztrátu operátora"},
};
// The settings files' keys of the first seven.
inline constexpr const char* kGsmOptionKeys[7] = {
    "HlasitNezname",  "PosilatDTMF",    "PositlatTlacitka", "ZpravyoCase",
    "GlobalniVolani", "RizeniNapajeni", "ATPrikazy"};

// --- the memory under configuration mode

// Where the number list lies in the gateway's FLASH.
struct GsmListArea {
  int32_t flashMax;  // bytes read at most
  int32_t record;    // bytes per record
  int32_t listEnd;   // byte 0 of the end record
};
// The EEPROM (`size` bytes read into an image of `imageSize`, zero beyond)
// and the list. Empty, or the message of the step that failed.
std::string ReadGsmMemory(int32_t id, int32_t size, int32_t imageSize, const GsmListArea& area,
                          std::vector<uint8_t>& eeprom, std::vector<uint8_t>& flash);
// The image to the device known as `oldId` (byte 0 the new ID, `size` bytes),
// then the list under `newId`, the gauge going on from `imageSize`. Empty,
// or the message with the count written.
std::string WriteGsmMemory(int32_t oldId, int32_t newId, std::vector<uint8_t> eeprom, int32_t size,
                           const std::vector<uint8_t>& flash, int32_t imageSize);

// --- the number list in files

// Project keys "Seznam-ID n", "Seznam-Cfg n", "Seznam-Number n" and, with
// `full`, "Seznam-AltID n" and "Seznam-Presmer n"; without them both read 0.
void SaveGsmProjectList(IniFile& ini, const std::string& section, const TGSMList& list, bool full);
TGSMList LoadGsmProjectList(const IniFile& ini, const std::string& section, bool full);

// The settings files' section "SeznamGSM": keys "ID n", "Number n", "Cfg n",
// "AltID n", "Presmer n", written in the order given.
constexpr const char* kGsmListSection = "SeznamGSM";
enum class GsmListKey { ID, Number, Cfg, AltID, Presmer };
void SaveGsmSettingsList(IniFile& ini, const TGSMList& list,
                         std::initializer_list<GsmListKey> keys);
// Entries while "ID n" holds a value above 0; empty when "ID 1" has none.
TGSMList LoadGsmSettingsList(const IniFile& ini);
// Only a whole tune (64 hex digits at least) replaces `tune`.
void LoadGsmSettingsTune(const IniFile& ini, const std::string& section, const std::string& key,
                         GsmTune& tune);

}  // namespace vemo
