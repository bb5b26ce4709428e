/*
 * Carries the DSP requests that the hands-free phone measurements share: powering up, polling,
 * stopping and reading result pages. A request is built in a buffer, and the answer is read back
 * from that same buffer. Two wait loops follow a measurement, one ending on a full gauge and the
 * other on a change of the reported mode; both keep the user interface alive and survive a missed
 * answer while USB is connected. Two helpers at the end parse typed hex text and turn a chart
 * position into a spectrum point.
 */
#include "devices/phones/DspService.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/ServisStopped.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr int kPageMs = 300;
constexpr int kPowerTries = 10, kPowerPauseMs = 100, kPowerMs = 100;
constexpr int kPollMs = 100, kNerdaPauseMs = 500, kStopMs = 200, kParameterMs = 100;
constexpr int kMaxText = 255;

}  // namespace

// The low address byte is also the index expected in the answer, which ties a reply to its page:
// address 0x0420 is sent as 4, 32 and expects 32. `data` is untouched when the request fails.
bool ReadDspBlock(DspDevice device, int32_t id, uint8_t bufferCode, uint16_t address,
                  DspPage& data) {
  const uint8_t sub = device == DspDevice::LorvinFarel ? kDspSubFarelPage : kDspSubNerdaPage;
  TBuf f = DspRequest(sub, {bufferCode, uint8_t(address >> 8), uint8_t(address)});
  if (!SendServiceRequestIndexed(f.data(), id, sub, address & 0xFF, kPageMs)) return false;
  for (int k = 0; k < kDspPageBytes; ++k) data[size_t(k)] = f[size_t(10 + k)];
  return true;
}

// The devices differ in byte order: bytes 0x12, 0x34 give 0x1234 for the Farel and 0x3412 for the
// Nerda. The result is unsigned, 0..65535.
int32_t DspPageWord(DspDevice device, const DspPage& page, int k) {
  const uint8_t first = page[size_t(2 * k)], second = page[size_t(2 * k + 1)];
  return device == DspDevice::LorvinFarel ? first * 256 + second : second * 256 + first;
}

// The order matters: link check, open session, power message, then polling until the DSP reports
// itself ready. Failures after the link check show their own box, so callers just return.
bool PowerUpDsp(int32_t id, uint8_t mode) {
  if (!ServisLinkReady()) return false;
  // A phone that does not open its session would otherwise end the command
  // without a word.
  if (OpenConfigSession(id) != stOk) {
    Ui().MessageBox(MsgKind::Error, kDspDeviceSilentText, mbAbort);
    return false;
  }
  Progress().SetGauge(0, 100, 0);
  Progress().SetGauge2(false);
  if (!SendByteMessage(id, kDspPowerMessage, mode)) {
    Ui().MessageBox(MsgKind::Error, kDspPowerFailedText, mbAbort);
    return false;
  }
  // The pause comes before each try, so giving up takes at least a second. An answer alone is not
  // enough: bit 0 of byte 7 must be set and byte 8 must be zero.
  for (int i = 0; i < kPowerTries; ++i) {
    Clock().SleepMs(kPowerPauseMs);
    TBuf f = DspRequest(kDspSubPower, {1});
    if (SendServiceRequestIndexed(f.data(), id, kDspSubPower, 8, kPowerMs) && (f[7] & 1) != 0 &&
        f[8] == 0)
      return true;
  }
  Ui().MessageBox(MsgKind::Error, kDspNotPoweredText, mbAbort);
  return false;
}

void SetDspParameter(int32_t id, uint8_t parameter, uint8_t value) {
  TBuf f = DspRequest(kDspSubParameter, {parameter, value});
  if (!SendServiceRequest(f.data(), id, ccService, kParameterMs))
    Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
}

// Asks once and does not retry. Without an answer the overload and progress fields carry no
// reading, so callers test `answered` first.
DspProgress PollDspMeasurement(int32_t id) {
  TBuf f = DspRequest(kDspSubFarelPoll, {0, 3});
  DspProgress p;
  p.answered = SendServiceRequestIndexed(f.data(), id, kDspSubFarelPoll, 2, kPollMs);
  if (p.answered) {
    p.overload = (f[7] & 8) != 0;
    p.progress = f[9];
  }
  return p;
}

// Loops until the device reports 255, and has no time limit of its own. `overload` is latched for
// the caller while the colour follows the latest poll. No stop is sent to the device; that is left
// to the caller.
bool FollowDspMeasurement(int32_t id, int intervalMs, bool& overload) {
  for (int shown = 0; shown != 255;) {
    Clock().SleepMs(intervalMs);
    const DspProgress p = PollDspMeasurement(id);
    if (p.answered) {
      if (p.overload) overload = true;
      Progress().SetColor(p.overload ? kOverloadColor : clDefault);
      shown = p.progress;
      Progress().SetGauge(0, 255, shown);
    } else if (!IsUsbConnected()) {
      // The link's own box told the user; end as if stopped.
      Progress().SetColor(clDefault);
      Progress().Hide();
      return false;
    }
    Ui().ProcessMessages();
    if (!Progress().Visible()) {
      SayServisStopped(ServisStop::Measurement);
      return false;
    }
  }
  return true;
}

// Sent without looking at the answer, as callers are already giving up.
void StopMeasurement(int32_t id) {
  TBuf f = DspRequest(kDspSubNerdaStop, {});
  SendServiceRequest(f.data(), id, kDspAnswerStarted, kStopMs);
}

// Ends when the device reports a mode other than `mode`. On success the progress window stays up
// and the window is not enabled, because the caller goes on to read the data.
bool WaitMeasurement(int32_t id, uint8_t mode, bool& overload, const MeasurementWait& how) {
  auto enable = [&](bool on) {
    if (how.enableWindow) how.enableWindow(on);
  };
  if (how.interactive) {
    Progress().SetGauge(0, 255, 0);
    Progress().SetGauge2(false);
    Progress().SetTitle("Měřím");
  }
  Ui().ProcessMessages();
  overload = false;
  // Starting from `mode` means that a missed first poll counts as still measuring.
  uint8_t reported = mode, progress = 0;
  for (;;) {
    Clock().SleepMs(kNerdaPauseMs);
    TBuf f = DspRequest(kDspSubNerdaPoll, {});
    if (SendServiceRequestIndexed(f.data(), id, kDspSubNerdaPoll, 2, kPollMs)) {
      const bool over = (f[8] & 1) != 0;
      if (over) overload = true;
      if (how.interactive) Progress().SetColor(over ? kOverloadColor : clDefault);
      progress = f[7];
      reported = f[9];
    } else if (!IsUsbConnected()) {
      // Nothing more can be sent; the link's own box told the user.
      if (how.interactive) {
        Progress().SetColor(clDefault);
        Progress().Hide();
        enable(true);
      }
      return false;
    }
    // Leaving the mode before progress reached 255 means the measurement broke off. With 255 the
    // same change is the normal end, handled at the bottom of the loop.
    if (reported != mode && progress < 255) {
      StopMeasurement(id);
      if (how.interactive) {
        enable(true);
        Progress().Hide();
        Progress().SetColor(clDefault);
        Ui().MessageBox(MsgKind::Warning, kMeasurementFailedText, mbOK);
      }
      return false;
    }
    if (how.interactive)
      Progress().SetGauge(0, 255, progress);
    else if (how.appendDot)
      how.appendDot();
    Ui().ProcessMessages();
    // Checked after the messages were processed, so a click made during the pause takes effect in
    // this round, even if the measurement has just ended.
    if (how.interactive && !Progress().Visible()) {
      StopMeasurement(id);
      Progress().SetColor(clDefault);
      enable(true);
      SayServisStopped(ServisStop::Measurement);
      return false;
    }
    if (!how.interactive && how.testRunning && !how.testRunning()) {
      StopMeasurement(id);
      return false;
    }
    if (reported != mode) {
      if (how.interactive) Progress().SetColor(clDefault);
      return true;
    }
  }
}

// Text in quotes becomes character codes, the rest is hex digits with spaces ignored: 1A "AB" 3
// gives 1A 41 42 03. Digits are paired across gaps, and an odd last one stands alone. One bad
// character outside quotes yields an empty result.
std::vector<uint8_t> HexTextToBytes(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  bool quoted = false;
  const size_t n = std::min(text.size(), size_t(kMaxText));
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      const auto b = uint8_t(c);
      digits += kHex[b >> 4];
      digits += kHex[b & 15];
    } else if (c != ' ') {
      if (HexDigitValue(c) < 0) return {};
      digits += c;
    }
  }
  std::vector<uint8_t> out;
  for (size_t i = 0; i < digits.size() && out.size() < size_t(kMaxText); i += 2) {
    if (i + 1 < digits.size())
      out.push_back(uint8_t(HexDigitValue(digits[i]) * 16 + HexDigitValue(digits[i + 1])));
    else
      out.push_back(uint8_t(HexDigitValue(digits[i])));
  }
  return out;
}

// Points count from 1 here: x = 1000 gives 28.49 + 1, so 29, while x = 8714 gives 257 and is
// refused. `point` and `value` are written even when the result is false.
bool SpectrumPointAt(double x, double y, SpectrumKind kind, int32_t& point, int32_t& value) {
  point = int32_t(std::nearbyint((x - 34) * 256 / 8680 + 1));
  value = int32_t(std::nearbyint(y));
  const int32_t top = kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene ? 32767 : 127;
  return point >= 1 && point <= 256 && value >= 0 && value <= top;
}

}  // namespace vemo
