// What the two hands-free phones (types 26 and 72) share: the contact and
// camera entries, the display character set of their texts and the alarm
// password pattern with its program-wide default.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/Fields.h"

namespace vemo {

class IniFile;

// One entry of a contact or camera list; ID 0 is an empty entry.
struct TSeznamVolani {
  int32_t ID = 0;
  std::string Popis;
  bool operator==(const TSeznamVolani&) const = default;
};

constexpr int32_t kSeznamSize = 8;
using TSeznam = std::array<TSeznamVolani, kSeznamSize>;

// The displays put the 16 lower-case accented letters á č ď é ě í ľ ň ó ř š ť
// ú ů ý ž on the bytes 0x7B..0x8A; every other character keeps its UTF-8
// bytes. At most `maxBytes` bytes are produced, and a character that does not
// fit whole is left out with everything after it.
std::string TextToDisplayBytes(const std::string& text, size_t maxBytes = std::string::npos);
// Bytes 0x7B..0x8A become their letters, every other byte stays as it is.
std::string DisplayBytesToText(const std::string& bytes);
// A field kept in the displays' letters, for the byte checks.
extern const TextCoding kDisplayCoding;

// A text slot of an image: `bytes` cut to `count` and zero-filled; read back
// up to the first 0.
void PutSlot(uint8_t* slot, size_t count, const std::string& bytes);
std::string GetSlot(const uint8_t* slot, size_t count);
// A list in an image: 16 bytes an entry, its number then its name in display
// characters.
constexpr size_t kSeznamEntryBytes = 16;
void PutSeznam(uint8_t* at, const TSeznam& list);
void GetSeznam(const uint8_t* at, TSeznam& list);
// A list's project keys: `id` and `popis` with 1..8 appended.
void SaveSeznamKeys(IniFile& ini, const std::string& section, const char* id, const char* popis,
                    const TSeznam& list);
void LoadSeznamKeys(const IniFile& ini, const std::string& section, const char* id,
                    const char* popis, TSeznam& list);

// Rules and texts both hands-free forms' Změnit share.
constexpr const char* kSeznamNumberText = "Chyba - Číslo v seznamu (0-255)";
constexpr const char* kKameryNumberText = "Chyba - Číslo kamer (0-255)";
constexpr const char* kAlarmPatternText = "Chyba - Heslo alarmu";
constexpr const char* kEmptyServisPasswordText =
    "Opravdu chcete uživatelům povolit vstup do servisního menu?\r\nPrázdné servisní heslo";
constexpr const char* kInvalidPhonePasswordText = "Chcete povolit neplatné heslo?";
// The phone password: at least 6 characters, all digits.
bool ValidPhonePassword(const std::string& s);

// An alarm password as the forms show it: eight "0"/"1", most significant
// bit first.
std::string AlarmPatternText(int32_t value);
// True with the value for exactly eight characters, each "0" or "1".
bool ParseAlarmPattern(const std::string& text, int32_t& value);

// The default alarm password of new entries and of project sections without
// the key (setting VychoziHesloAlarmu, see DeviceListState).
int32_t DefaultAlarmPassword();

}  // namespace vemo
