/*
 * Reads the PC's local time, does minute arithmetic on it, and exchanges clock values with a panel
 * through service requests. SetPanelClock prepares the configurator first and then calls
 * SendPanelTime; QueryPanelClock does no such preparation and only turns one answer into label
 * text.
 */
#include "devices/common/PanelClock.h"

#include <ctime>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"

namespace vemo {

namespace {

constexpr uint8_t kDoneAnswer = 7;
constexpr int32_t kPc = 255;
constexpr int kAfterPingMs = 50;

PanelDateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string Two(int32_t v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

// `month` must be 1 to 12, as it indexes the table. Century years are leap only when divisible by
// 400: 2000 gives 29 days for February, 2100 gives 28.
int32_t DaysIn(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::function<PanelDateTime()>& PanelPcClock() {
  static std::function<PanelDateTime()> clock = LocalNow;
  return clock;
}

// Carries step by step and returns once nothing is left to carry. 31.12.2023 23:50 plus 20 gives
// minute 70, so 24:10, then 0:10 on day 32, which becomes day 1 of month 13 and finally 1.1.2024.
// Only one midnight is carried, which the 60-minute limit guarantees is enough.
PanelDateTime AddMinutes(const PanelDateTime& t, int32_t minutes) {
  PanelDateTime r = t;
  r.minute += minutes;
  r.hour += r.minute / 60;
  r.minute %= 60;
  if (r.hour < 24) return r;
  r.hour -= 24;
  if (++r.day <= DaysIn(r.year, r.month)) return r;
  r.day = 1;
  if (++r.month <= 12) return r;
  r.month = 1;
  ++r.year;
  return r;
}

// Bytes 24, 3, 5, 9, 7, 2 give 5.3.2024 and 9:07:02; the hour is not padded.
std::string PanelClockText(const uint8_t* b) {
  return "Čas v Gensa: " + std::to_string(b[2]) + "." + std::to_string(b[1]) + "." +
         std::to_string(2000 + b[0]) + "  " + std::to_string(b[3]) + ":" + Two(b[4]) + ":" +
         Two(b[5]);
}

bool SendPanelTime(int32_t id) {
  const PanelDateTime t = PanelPcClock()();
  TBuf frame{};
  frame[7] = 14;
  frame[10] = kPanelSetClockSub;
  const int32_t fields[] = {t.year - 2000, t.month, t.day, t.hour, t.minute, t.second};
  // Each field travels as one byte, so the year goes as its offset from 2000: 2024 is sent as 24.
  for (size_t i = 0; i < 6; ++i) frame[11 + i] = uint8_t(fields[i]);
  return SendServiceRequest(frame.data(), id, kDoneAnswer, kPanelSetClockMs);
}

bool QueryPanelClock(int32_t id, std::string& text) {
  TBuf frame{};
  frame[7] = 8;
  frame[10] = kPanelClockSub;
  if (!SendServiceRequestSub(frame.data(), id, kPanelClockSub, kPanelClockMs)) return false;
  // The answer arrives in the request's own buffer, its six clock bytes starting at index 7.
  text = PanelClockText(&frame[7]);
  return true;
}

bool SetPanelClock(int32_t id, const WindowEnabler& window,
                   const std::function<void(int32_t id)>& after) {
  if (!IsUsbConnected()) {
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return false;
  }
  window(false);
  PurgeUsb();
  bool ok = PingConfigurator() == stOk;
  if (ok) {
    Clock().SleepMs(kAfterPingMs);
    ok = SetConfiguratorAddress(kPc) == stOk;
  }
  if (!ok) {
    window(true);
    Progress().Hide();
    Ui().MessageBox(MsgKind::Error, kConfiguratorSilentText, mbAbort);
    return false;
  }
  // A negative id still counts as success: the configurator is ready, but no panel is addressed
  // and `after` is not called.
  if (id >= 0) {
    if (!SendPanelTime(id)) Ui().MessageBox(MsgKind::Error, kPanelSetTimeFailText, mbOK);
    if (after) after(id);
  }
  return true;
}

}  // namespace vemo
