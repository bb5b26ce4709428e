#include "devices/kxpanel/GensaLorvinKXCommands.h"

#include <ctime>

#include "buslink/Hardware.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kPc = 255;
constexpr uint8_t kDoneAnswer = 7;

KXDateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string Two(int32_t v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string CollapseBlanks(const std::string& text, char blank) {
  std::string out;
  for (char c : text)
    if (c != blank || out.empty() || out.back() != blank) out += c;
  return out;
}

int32_t DaysIn(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct GateName {
  const char* text;
  int32_t code;
};
constexpr GateName kGateNames[] = {
    {"brControl", 128}, {"jqOpen", 6}, {"doOutputs", 149}, {"cmdOpen", 3}};

}  // namespace

std::function<KXDateTime()>& KXPcClock() {
  static std::function<KXDateTime()> clock = LocalNow;
  return clock;
}

KXDateTime AddMinutes(const KXDateTime& t, int32_t minutes) {
  KXDateTime r = t;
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

std::string AccessLogLine(const KXDateTime& t, const std::string& action) {
  std::string clean = action;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return std::to_string(t.day) + "." + std::to_string(t.month) + "." + std::to_string(t.year) +
         "\t" + std::to_string(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second) +
         "\t \t \tPC\t" + clean;
}

bool AppendAccessLog(int32_t id, const std::string& action) {
  return AppendRemoteFile(id, kKXBlock, kKXAccessLogFile, AccessLogLine(KXPcClock()(), action));
}

std::string KXClockText(const uint8_t* b) {
  return "Čas v Gensa: " + std::to_string(b[2]) + "." + std::to_string(b[1]) + "." +
         std::to_string(2000 + b[0]) + "  " + std::to_string(b[3]) + ":" + Two(b[4]) + ":" +
         Two(b[5]);
}

int32_t GateCommandFromText(const std::string& text) {
  for (const GateName& g : kGateNames)
    if (text == g.text) return g.code;
  int32_t v = 0;
  return TryStrToInt("$" + CollapseBlanks(text, ' '), v) ? v : -1;
}

std::string GateCommandText(int32_t code) {
  for (const GateName& g : kGateNames)
    if (code == g.code) return g.text;
  return IntToHex(code, 2);
}

int32_t ExternalCommandFromText(const std::string& text) {
  int32_t v = 0;
  return TryStrToInt(CollapseBlanks(text, ' '), v) ? v : -1;
}

bool SendPcTime(int32_t id) {
  const KXDateTime t = KXPcClock()();
  TBuf frame{};
  frame[7] = 14;
  frame[10] = kKXSetClockSub;
  const int32_t fields[] = {t.year - 2000, t.month, t.day, t.hour, t.minute, t.second};
  for (size_t i = 0; i < 6; ++i) frame[11 + i] = uint8_t(fields[i]);
  return SendServiceRequest(frame.data(), id, kDoneAnswer, kKXSetClockMs);
}

bool QueryKXClock(int32_t id, std::string& text) {
  TBuf frame{};
  frame[7] = 8;
  frame[10] = kKXClockSub;
  if (!SendServiceRequestSub(frame.data(), id, kKXClockSub, kKXClockMs)) return false;
  text = KXClockText(&frame[7]);
  return true;
}

bool ReadKXConfiguration(int32_t id, bool interactive, const WindowEnabler& window,
                         KXImage& image) {
  if (interactive) Progress().SetTitle("Čtu konfiguraci");
  KXImage read{};
  if (!ReadDeviceFlash(kPc, id, kKXImageSize, 0, kKXBlock, read.data()))
    return FailFormTransfer(interactive, window, kKXReadFailText);
  image = read;
  return true;
}

bool WriteKXMemory(int32_t busId, int32_t newId, bool interactive, const WindowEnabler& window,
                   const TGensaLorvinKX& r) {
  Progress().SetTitle("Zapisuji konfiguraci");
  // Neither the clock nor the log line is worth stopping the write for.
  SendPcTime(busId);
  AppendAccessLog(busId, kKXWriteAction);
  const KXImage image = WriteImage(r, newId);
  const int32_t written = WriteDeviceFlash(busId, kKXImageSize, 0, 0, kKXImageSize, kKXBlock,
                                           kKXFlashAnswer, image.data());
  if (written < kKXImageSize)
    return FailFormTransfer(interactive, window, kShortWriteText + std::to_string(written));
  if (!FinishDeviceFlashWrite(kPc, busId, newId, kDoneAnswer, 0))
    return FailFormTransfer(interactive, window,
                            kKXCommitFailText + std::to_string(kKXImageSize));
  return true;
}

void KXFindItemUsingID(std::string& text, int32_t id, int32_t index) {
  const TZarizeni* e = BeginKontrola(text, id, index);
  const TGensaLorvinKX* r =
      e && e->Typ == kGensaLorvinKXType ? e->Record<TGensaLorvinKX>() : nullptr;
  if (!r) return;
  if (id == r->MonitorID)
    text = kKXMonitorIDCaption;
  else if (id == r->BranaID)
    text = kKXBranaIDCaption;
}

}  // namespace vemo
