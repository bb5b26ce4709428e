// What the KX panel's form does on the bus and the texts it builds: the
// configuration read and write, the panel clock, the access-log lines every
// configurator action appends, the gate command names and the ID-conflict
// hook of type-65 entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "devices/kxpanel/GensaLorvinKX.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

constexpr const char* kKXAccessLogFile = "/LOGS/Access.log";
constexpr const char* kKXWriteAction = "Zápis konfigurace";
constexpr const char* kKXSetTimeAction = "Nastavit čas";
constexpr const char* kKXReadFailText = "Chyba při načítání konfigurace";
constexpr const char* kKXCommitFailText = "Chyba při dokončení zápisu dat na adrese ";
constexpr const char* kKXClockOffText = "Čas v Gensa nezjišťován";
constexpr const char* kKXClockFailText = "Čas v Gensa: Chyba při komunikaci";
constexpr const char* kKXSetTimeFailText = "Chyba při nastavování času";
constexpr int32_t kKXBlock = 64;
constexpr int32_t kKXFlashAnswer = 14;  // each FLASH block
constexpr int32_t kKXSetClockSub = 12, kKXClockSub = 13;
constexpr int32_t kKXSetClockMs = 100, kKXClockMs = 50;

// A local date and time as the PC's clock gives it.
struct KXDateTime {
  int32_t year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const KXDateTime&) const = default;
};
// The PC's local clock; tests replace it.
std::function<KXDateTime()>& KXPcClock();
// `t` plus `minutes` (0-60), across midnight and month ends.
KXDateTime AddMinutes(const KXDateTime& t, int32_t minutes);

// One line of the panel's "/LOGS/Access.log" (without the line end): date,
// time, two blank fields, "PC" and `action`, TAB-separated. Control
// characters in `action` become blanks, so a name cannot forge fields or lines.
std::string AccessLogLine(const KXDateTime& t, const std::string& action);
// Appends that line with the PC's time now; false when the card refused it.
bool AppendAccessLog(int32_t id, const std::string& action);

// "Čas v Gensa: d.m.yyyy  h:nn:ss" from the clock answer's six bytes (year
// from 2000 first).
std::string KXClockText(const uint8_t* yearMonthDayHourMinuteSecond);

// A gate command as typed or picked: the four names exactly, else the text
// with every run of blanks made one, read as hexadecimal; -1 when it is none.
int32_t GateCommandFromText(const std::string& text);
// The name of a known gate command, else its code in two hex digits.
std::string GateCommandText(int32_t code);
// The typed "Příkaz pro vnější": runs of spaces made one, then a decimal (or
// "$" hex) number; -1 when it is none.
int32_t ExternalCommandFromText(const std::string& text);

// The set-clock request with the PC's time now, answered by 7.
bool SendPcTime(int32_t id);
// The clock query: the label text on an answer, false without one.
bool QueryKXClock(int32_t id, std::string& text);

// The 768-byte image in blocks of 64. On failure with `interactive` the
// window is re-enabled and the progress hidden; the error box is shown always.
bool ReadKXConfiguration(int32_t id, bool interactive, const WindowEnabler& window,
                         KXImage& image);
// The clock, one access-log line, the image (byte 0 = newId) to busId in
// blocks answered 14, and the commit answered 7 from newId. False, with the
// error box shown, when the data or the commit failed.
bool WriteKXMemory(int32_t busId, int32_t newId, bool interactive, const WindowEnabler& window,
                   const TGensaLorvinKX& r);

// The ID-conflict hook of type-65 entries: "ID", the MonitorID or the gate
// ID label caption when entry `index` uses `id` so; else empty.
void KXFindItemUsingID(std::string& text, int32_t id, int32_t index);
constexpr const char* kKXMonitorIDCaption = "MonitorID";
constexpr const char* kKXBranaIDCaption = "ID brány";

}  // namespace vemo
