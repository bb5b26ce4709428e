// The time source (type 28): its parameter record and 8-byte EEPROM image,
// the clock question and its answer's text, the set-clock frame, and its
// project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/common/PanelClock.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kZdrojCasuType = 28;
constexpr int32_t kZdrojCasuEepromSize = 8;
// Konfigurace bit 0: the device changes between summer and winter time.
constexpr int32_t kZdrojCasuZmenaLZ = 1;

struct TZdrojCasu {
  int32_t VysilaniCasu = 0;  // minutes between time broadcasts
  int32_t Konfigurace = 0;
  bool operator==(const TZdrojCasu&) const = default;
};

TZdrojCasu ZdrojCasuDefaults();

// Bytes 1 and 2 of the image; the others are not touched.
void DecodeZdrojCasu(TZdrojCasu& r, const uint8_t* image);
void EncodeZdrojCasu(const TZdrojCasu& r, uint8_t* image);

// The clock question: byte message 128 with value 0; the answer is a type-15
// frame from the device whose bytes 5-6 are 11.
constexpr uint8_t kClockQuestionCode = 128;
constexpr int32_t kClockItem = 11;
constexpr int32_t kClockAnswerMs = 200;
constexpr int32_t kSetClockAckMs = 50;
constexpr int32_t kSetClockLength = 16;
constexpr const char* kClockUnknownText = "Čas=Chyba zjištění";
constexpr const char* kClockNotSetText = "Chybné nastavení: \r\n";
constexpr const char* kSetClockFailText = "Chyba při nastavení času";

// The label's text for a clock answer (a whole bus frame of `size` bytes):
// kClockUnknownText unless it is one.
std::string ClockAnswerText(const uint8_t* frame, size_t size);
// 0 Sunday .. 6 Saturday.
int32_t DayOfWeek(int32_t year, int32_t month, int32_t day);
// The set-clock frame for `id` with the time `t`, its sum filled in.
std::array<uint8_t, kSetClockLength> SetClockFrame(int32_t id, const PanelDateTime& t);

// The bus side of the two clock buttons. The clock question to `id` and the
// label text of what came back.
std::string QueryTimeSourceClock(int32_t id);
// The PC's time (PanelPcClock) to `id`; false when the configurator did not
// acknowledge the frame within kSetClockAckMs. The device's answer is not
// awaited.
bool SetTimeSourceClock(int32_t id);

// Project keys after "ID".
void SaveZdrojCasuProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadZdrojCasuProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
