// The clock of the memory-card door panels (Gensa Lorvin and Gensa Lorvin
// KX): the PC's local time, the set-clock request and the clock query, the
// label texts, and "Nastavit čas" as both forms run it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

constexpr const char* kPanelClockOffText = "Čas v Gensa nezjišťován";
constexpr const char* kPanelClockFailText = "Čas v Gensa: Chyba při komunikaci";
constexpr const char* kPanelSetTimeFailText = "Chyba při nastavování času";
constexpr int32_t kPanelSetClockSub = 12, kPanelClockSub = 13;
constexpr int32_t kPanelSetClockMs = 100, kPanelClockMs = 50;

// A local date and time as the PC's clock gives it.
struct PanelDateTime {
  int32_t year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const PanelDateTime&) const = default;
};
// The PC's local clock; tests replace it.
std::function<PanelDateTime()>& PanelPcClock();
// `t` plus `minutes` (0-60), across midnight and month ends.
PanelDateTime AddMinutes(const PanelDateTime& t, int32_t minutes);

// "Čas v Gensa: d.m.yyyy  h:nn:ss" from the clock answer's six bytes (year
// from 2000 first).
std::string PanelClockText(const uint8_t* yearMonthDayHourMinuteSecond);

// The set-clock request with the PC's time now, answered by 7.
bool SendPanelTime(int32_t id);
// The clock query: the label text on an answer, false without one.
bool QueryPanelClock(int32_t id, std::string& text);

// "Nastavit čas" once the form's clock is off: the link check, purge, ping,
// 50 ms, own address 255, then the set-clock request to `id` (none when
// negative) and `after` (also after a refused request). False, with the
// form re-enabled by `window` and the message shown, when the link or the
// configurator failed; true (the form still disabled) otherwise.
bool SetPanelClock(int32_t id, const WindowEnabler& window,
                   const std::function<void(int32_t id)>& after = {});

}  // namespace vemo
