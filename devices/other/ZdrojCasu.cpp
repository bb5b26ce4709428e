/*
 * Reads and sets the time source's clock over the bus, and converts its two parameters to and from
 * the device image and the project file. A query sends a byte message, waits for the device's
 * frame and turns it into label text; setting builds a complete frame from the PC's time and waits
 * only for the configurator. Both directions carry the time as BCD in the same byte order, so
 * ClockAnswerText and SetClockFrame must change together.
 */
#include "devices/other/ZdrojCasu.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// The set-clock frame goes out as byte and data messages do: the configurator
// confirms it with reply 2.
constexpr int32_t kMessageFlag = 2;
constexpr int32_t kConfiguratorSent = 2;

// Indexed by the weekday number on the bus, with Sunday as 0, as DayOfWeek returns it.
constexpr const char* kWeekdays[] = {"Neděle",  "Pondělí", "Úterý", "Středa",
                                     "Čtvrtek", "Pátek",   "Sobota"};

std::string Two(int32_t v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

TZdrojCasu ZdrojCasuDefaults() {
  return {60, 1};
}

void DecodeZdrojCasu(TZdrojCasu& r, const uint8_t* image) {
  r.VysilaniCasu = image[1];
  r.Konfigurace = image[2];
}

// Only the low byte of each value is stored, so 300 would be written as 44.
void EncodeZdrojCasu(const TZdrojCasu& r, uint8_t* image) {
  image[1] = uint8_t(r.VysilaniCasu & 0xFF);
  image[2] = uint8_t(r.Konfigurace & 0xFF);
}

std::string ClockAnswerText(const uint8_t* f, size_t size) {
  // The size test comes first because bytes up to index 14 are read below.
  if (size < 15 || f[0] != 15 || GetU16LE(&f[5]) != kClockItem) return kClockUnknownText;
  std::string text;
  int32_t seconds = BcdToInt(f[8]);
  // A seconds byte with its top bit set reads as more than 59 and marks a clock that is not set.
  // 0x85 gives 85; masking the bit leaves 5, and the time is still shown after the warning.
  if (seconds > 59) {
    text = kClockNotSetText;
    seconds = BcdToInt(uint8_t(f[8] & 0x7F));
  }
  const int32_t minutes = BcdToInt(f[9]), hours = BcdToInt(f[10]), day = BcdToInt(f[11]);
  const int32_t weekday = BcdToInt(f[12]), month = BcdToInt(f[13]), year = BcdToInt(f[14]);
  // ". 20" + year would show 2005 as "205".
  text += std::to_string(day) + "." + std::to_string(month) + ". " + std::to_string(2000 + year);
  text += "   " + std::to_string(hours) + ":" + Two(minutes) + ":" + Two(seconds);
  text += " ";
  // The range test keeps an odd weekday byte from indexing past the seven names.
  text += weekday >= 0 && weekday <= 6 ? kWeekdays[weekday] : "???";
  return text;
}

int32_t DayOfWeek(int32_t year, int32_t month, int32_t day) {
  // Sakamoto's rule over the proleptic Gregorian calendar.
  static constexpr int32_t kShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the previous year, so a leap day affects only the dates after
  // it. For 1 January 2024: 2023 + 505 - 20 + 5 + 0 + 1 = 2514, and 2514 % 7 is 1, Monday.
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kShift[(month + 11) % 12] + day) % 7;
}

// Only the last two digits of the year are sent; ClockAnswerText adds 2000 back.
std::array<uint8_t, kSetClockLength> SetClockFrame(int32_t id, const PanelDateTime& t) {
  auto bcd = [](int32_t v) { return uint8_t(IntToBcd(v)); };
  std::array<uint8_t, kSetClockLength> f{ftExtended,
                                         uint8_t(id),
                                         255,
                                         uint8_t(kSetClockLength),
                                         0,
                                         uint8_t(kClockItem),
                                         0,
                                         7,
                                         bcd(t.second),
                                         bcd(t.minute),
                                         bcd(t.hour),
                                         bcd(t.day),
                                         bcd(DayOfWeek(t.year, t.month, t.day)),
                                         bcd(t.month),
                                         bcd(t.year % 100),
                                         0};
  // Has to come last, since it covers the 15 bytes before it; the 0 in the initializer only holds
  // the place.
  f[kSetClockLength - 1] = uint8_t(SumBytes(f.data(), kSetClockLength - 1) & 0xFF);
  return f;
}

// A failed send, a timeout and an unrecognised answer all end in the same text.
std::string QueryTimeSourceClock(int32_t id) {
  if (!SendByteMessage(id, kClockQuestionCode, 0)) return kClockUnknownText;
  TBuf answer{};
  if (!WaitBusFrame(ftExtended, id, kClockAnswerMs, answer.data())) return kClockUnknownText;
  // Byte 3 is the frame's own length; capping it at the buffer size keeps the parser inside
  // `answer`.
  return ClockAnswerText(answer.data(), std::min<size_t>(answer[3], answer.size()));
}

bool SetTimeSourceClock(int32_t id) {
  const auto frame = SetClockFrame(id, PanelPcClock()());
  if (!SendBusFrameRecord(frame.data(), kMessageFlag)) return false;
  TBuf reply{};
  // Only the arrival of the confirmation counts; the reply's contents are not examined.
  return WaitConfiguratorReply(kConfiguratorSent, kSetClockAckMs, reply.data());
}

void SaveZdrojCasuProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TZdrojCasu* r = entry.Record<TZdrojCasu>();
  if (!r) return;
  ini.WriteInteger(s, "VysilaniCasu", r->VysilaniCasu);
  ini.WriteInteger(s, "Konfigurace", r->Konfigurace);
}

// The fallbacks repeat ZdrojCasuDefaults and should be changed together with it.
void LoadZdrojCasuProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TZdrojCasu* r = entry.Record<TZdrojCasu>();
  if (!r) return;
  r->VysilaniCasu = ini.ReadInteger(s, "VysilaniCasu", 60);
  r->Konfigurace = ini.ReadInteger(s, "Konfigurace", 1);
}

}  // namespace vemo
