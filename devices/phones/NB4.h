// The additional ringer NB4 (type 67): its record, the defaults of a new
// entry, the 120-byte EEPROM image, the project keys, the text of its stored
// bus messages and the LED pattern's preview colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/common/DeviceFormCommands.h"

namespace vemo {

class IniFile;

constexpr int32_t kNB4Type = 67;
constexpr int32_t kNB4EepromSize = 120;
constexpr size_t kNB4MessageBytes = 32;

struct TNB4 {
  int32_t DobaVyzvaneni = 0;
  int32_t Presmerovani = 0;
  int32_t Skupina = 0;
  int32_t PocetPresmer = 0;
  int32_t SoucasneVolani = 0;
  int32_t VirtualniCislo = 0;
  int32_t MelodieOstatni = 0;
  int32_t MelodieZvonku = 0;
  int32_t BitConfig = 0;
  int32_t Priorita = 0;
  int32_t HlasVyzvaneni = 0;
  int32_t LED = 0;
  int32_t LEDZvonek = 0;
  int32_t PeriodaBlikani = 0;  // hundredths of a second
  std::array<int32_t, 4> ID{};
  std::array<int32_t, 4> LEDs{};     // LED0..LED3
  std::array<int32_t, 4> Melodie{};  // Melodie0..Melodie3
  std::string Popis;
  std::array<uint8_t, 6> Heslo{};  // digits 0..9, 255 = no digit
  std::array<uint8_t, kNB4MessageBytes> Zprava1{};
  std::array<uint8_t, kNB4MessageBytes> Zprava2{};
  bool operator==(const TNB4&) const = default;
};

// A new entry: six random digits as the entry code.
void NB4SetDefaults(TNB4& r);

// Byte 0 is the caller's; bytes 34..39 get 0. Decode returns the description.
void EncodeNB4(const TNB4& r, uint8_t* image);
std::string DecodeNB4(const uint8_t* image, TNB4& r);

// Project keys after "ID". The file has no blink period: a loaded entry gets
// the new entry's 20.
void SaveNB4Project(const TNB4& r, IniFile& ini, const std::string& section);
void LoadNB4Project(TNB4& r, const IniFile& ini, const std::string& section);
constexpr int32_t kNB4LoadedPeriodaBlikani = 20;

// The messages of a 32-byte field, each as upper-case hexadecimal pairs, one
// blank between messages; the walk ends at a 0 or 255 byte, a length of 0 or
// a message that does not fit.
std::string MessagesToHexText(const uint8_t* bytes, size_t size = kNB4MessageBytes);

// The LED byte of a check group's items "R", "G", "B", "W", "*R" ... "*W".
uint8_t LedByte(const std::vector<bool>& checked);
// The preview circle's colours (blue-green-red values) in blink phase `phase`.
struct LedColors {
  uint32_t fill = 0, pen = 0;
  bool operator==(const LedColors&) const = default;
};
LedColors ShowLedPreview(uint8_t led, bool phase);

inline constexpr DeviceFormKind kNB4FormKind{.typ = kNB4Type,
                                             .memorySize = kNB4EepromSize,
                                             .settings = DeviceFormKind::Settings::Newer,
                                             .settingsExt = "NB8",
                                             .settingsFilter = "Soubory NB8 (*.NB8)",
                                             .helpFolder = "NB4"};

}  // namespace vemo
