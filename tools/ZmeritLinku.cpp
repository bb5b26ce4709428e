/*
 * Measures the bus line through the configurator and a chosen device, and fills a result structure
 * with texts, gauge positions and colours. MeasureLine first gets the voltage drop and two delays
 * from a single command, then reads the resting voltages, reads them again under the line test to
 * count resistors, and finally lets the device act on line A. The resting line A voltage and the
 * resistor count feed the last judgement, so the order of these steps matters. The helpers above
 * it only compute and format.
 */
#include "tools/ZmeritLinku.h"

#include <algorithm>
#include <cmath>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

uint8_t Component(double v) {
  // The negated test sends NaN to 0 as well as negative values; converting such a double straight
  // to uint8_t would be undefined.
  if (!(v > 0)) return 0;
  return uint8_t(std::min(v, 255.0));
}
uint8_t Component(int32_t v) {
  return uint8_t(std::clamp(v, 0, 255));
}

std::string Fixed2(double v) {
  return FloatToStrFixed(v, 2);
}

int32_t Limited(double v, int32_t max) {
  return std::clamp(RoundHalfEven32(v), 0, max);
}

// The lower limit counts as OK and the upper one as high: with limits 4 and 6, 4.00 V is OK and
// 6.00 V is already "Vysoké".
std::string LevelText(double v, double low, double high) {
  return Fixed2(v) + " V" + (v < low ? " Nízké" : v < high ? " OK" : " Vysoké");
}

}  // namespace

double VoltageDrop(uint8_t b0, uint8_t b1) {
  // The first byte is the high one, and a reading of 1023 stands for 30 V. Bytes 0 and 50 give 50
  // * 5 / 1023 * 6 = 1.47 V, which rates as "Dobré".
  return (b0 * 256 + b1) * 5.0 / 1023 * 12 * 0.5;
}

double LineDelay(uint8_t b) {
  return b * 16.4 / 135;
}

std::string VoltageDropVerdict(double ud) {
  if (ud < 0.8) return " (Výborné)";
  if (ud < 1.5) return " (Dobré)";
  if (ud < 2) return " (Dostatečné)";
  if (ud < 2.5) return " (Nedostatečné)";
  return " (Nemůže fungovat)";
}

std::string DelayVerdict(double d, double l1, double l2, double l3) {
  if (d < l1) return " (Výborné)";
  if (d < l2) return " (Dobré)";
  if (d < l3) return " (Dostatečné)";
  return " (Nedostatečné)";
}

// Runs from green at 0 through yellow at the limit to red at twice the limit, and stays red
// beyond. With limit 8, v = 4 gives red 127 with full green, and v = 12 gives full red with green
// 127. The limit must be above 0.
TColor GreenToRedColor(double v, double limit) {
  if (v < limit) return RGBToColor(Component(std::trunc(v * 255 / limit)), 255, 0);
  return RGBToColor(255, Component(std::trunc((2 * limit - v) / limit * 255)), 0);
}

// The middle of the gauge is best: red at 0, yellow at a quarter, green at half, yellow at three
// quarters and red at the end. For max = 400, z is 100, so g = 50 gives full red with green 127.
// The lower bound of 1 for z prevents a division by zero.
TColor ZoneColor(int32_t g, int32_t max) {
  const int32_t z = std::max(max / 4, 1);
  if (g < z) return RGBToColor(255, Component(g * 255 / z), 0);
  if (g < 2 * z) return RGBToColor(Component((2 * z - g) * 255 / z), 255, 0);
  if (g < 3 * z) return RGBToColor(Component((g - 2 * z) * 255 / z), 255, 0);
  return RGBToColor(255, Component((4 * z - g) * 255 / z), 0);
}

void ShowLineReply(const std::array<uint8_t, 4>& b, TLineResults& r) {
  const double ud = VoltageDrop(b[0], b[1]);
  r.UbytekLabel.Text = Fixed2(ud) + " V" + VoltageDropVerdict(ud);
  // The gauge counts hundredths of a volt, cut off at its maximum; the colour turns yellow at 1.25
  // V.
  r.UbytekGauge = {std::min(int32_t(std::trunc(ud * 100)), kUbytekMax), GreenToRedColor(ud, 1.25)};

  const double d1 = LineDelay(b[2]);
  r.ZPLabel1.Text = Fixed2(d1) + " us" + DelayVerdict(d1, 5, 8, 12);
  // This gauge reaches 100 at 20 us and the second one at 10 us, each with its own set of verdict
  // limits.
  r.ZP1Gauge = {std::min(int32_t(std::trunc(d1 / 20 * 100)), kZPMax), GreenToRedColor(d1, 8)};

  const double d2 = LineDelay(b[3]);
  r.ZPLabel2.Text = Fixed2(d2) + " us" + DelayVerdict(d2, 2, 4, 6);
  r.ZP2Gauge = {std::min(int32_t(std::trunc(d2 / 10 * 100)), kZPMax), GreenToRedColor(d2, 4)};
}

void ShowLineVoltages(double d, double a, double s, TLineResults& r) {
  // The gauge begins at 4 V with 200 steps per volt, so 5 V gives 200. Supply and line A begin at
  // 12 V and 13 V with 100 steps per volt.
  const int32_t gd = Limited((d - 4) * 200, kDNapetiMax);
  r.DNapetiGauge = {gd, ZoneColor(gd, kDNapetiMax)};
  r.DNapetiLabel.Text = LevelText(d, 4, 6);
  const int32_t gs = Limited((s - 12) * 100, kNapajeniMax);
  r.NapajeniGauge = {gs, ZoneColor(gs, kNapajeniMax)};
  r.NapajeniLabel.Text = LevelText(s, 14, 16.5);
  const int32_t ga = Limited((a - 13) * 100, kANapetiMax);
  r.ANapetiGauge = {ga, ZoneColor(ga, kANapetiMax)};
  r.ANapetiLabel.Text = LevelText(a, 14, 16);
}

LineLabel CountResistors(double supply, double lineA, int32_t& n) {
  // The caller divides by n later, so it holds 1 wherever no count is worked out, including the
  // text that reports 0 resistors.
  n = 1;
  // A supply reading below line A cannot serve as the reference, so 15 V takes its place.
  const double s = supply < lineA ? 15 : supply;
  if (std::abs(s - lineA) < 0.5 && s > 8) return {"Zkrat audio na +", clRed};
  if (lineA > 4) {
    // A line A at the supply or above it leaves no resistor to count.
    const double divider = s * 470 / lineA - 470;
    if (!(divider > 0)) return {"Počet rezistorů = Chyba měření", clDefault};
    // With s = 15 and line A at 9 V the divider is 15 * 470 / 9 - 470 = 313.3, and 660 / 313.3 =
    // 2.1 rounds to 2. At 6 V it is 705, which gives 1.
    n = RoundHalfEven32(660 / divider);
    return {"Počet rezistorů = " + std::to_string(n), n == 1 ? clDefault : clRed};
  }
  if (lineA < 0.5) return {"Počet rezistorů = 0", clRed};
  return {"Počet rezistorů = Chyba měření", clDefault};
}

bool AudioConnection(int32_t result, double a0, double a1, int32_t n, const FirmwareDate& fw,
                     LineLabel& label) {
  switch (result) {
    case 0:
      label.Background = clDefault;
      // An unknown firmware date is treated like an old one.
      label.Text = fw.known && IsDateNotBefore(fw.day, fw.month, fw.year, 2, 3, 2018)
                       ? "Zařízení odmítá odpovědět (je použiváno?)"
                       : "Zařízení má starý firmware (připojení nelze zjistit)";
      return true;
    case 255:
      label = {"Funkce není podporována", clDefault};
      return true;
    case 7: {
      const std::string diff = "(Rozdíl " + Fixed2(a0 - a1) + "V)";
      // The drop required shrinks as resistors are added: more than 2 V with one, more than 1 V
      // with two. A count of 0 or less is taken as 1.
      if (a1 < a0 - 2.0 / (n > 0 ? n : 1))
        label = {"Připojení OK " + diff, clDefault};
      else
        label = {"Připojení audio nefunkční " + diff, clRed};
      return true;
    }
    default:
      // An unlisted result leaves the label as the caller set it.
      return false;
  }
}

namespace {

// Step 4: the reply of command 24 within 5 s, or false after a timeout or
// Stop, both of which cancel the measurement with [6, 2].
bool AwaitLineReply(std::array<uint8_t, 4>& b) {
  ProgressPort& p = Progress();
  p.Show("Čekám na odpověď");
  p.SetGauge2(false);
  int32_t pos = 0;
  p.SetGauge(0, kLineReplyMs, pos);
  TBuf buf{};
  // Each wait covers one step, so the gauge can move and a click on Stop can be processed between
  // waits. The loop ends on the reply, when the steps add up to kLineReplyMs, or when the progress
  // window is no longer visible.
  while (!WaitConfiguratorReply(24, kLineReplyStepMs, buf.data())) {
    pos += kLineReplyStepMs;
    p.SetGauge(0, kLineReplyMs, pos);
    Ui().ProcessMessages();
    if (pos < kLineReplyMs && p.Visible()) continue;
    p.Hide();
    // Only a timeout gets a message; the user who pressed Stop needs none.
    if (pos >= kLineReplyMs)
      Ui().MessageBox(MsgKind::Error, "Došlo k chybě, zařízení neodpovídá", mbOK);
    const uint8_t cancel[2] = {6, 2};
    SendConfiguratorFrame(cancel);
    // The outcome of this wait is ignored, since the measurement has failed either way.
    WaitConfiguratorReply(8, 50, buf.data());
    return false;
  }
  p.Hide();
  std::copy(buf.begin(), buf.begin() + 4, b.begin());
  return true;
}

}  // namespace

bool MeasureLine(int32_t index, TLineResults& r) {
  if (index < 0 || index >= int32_t(Devices().size())) {
    Ui().MessageBox(MsgKind::Error,
                    "Vyberte nejdříve zařízení v seznamu, pomocí kterého budete linku měřit", mbOK);
    return false;
  }
  const int32_t id = Devices()[size_t(index)].ID;
  if (OpenConfigSession(id) != stOk) {
    Ui().MessageBox(MsgKind::Error, "Zařízení neodpovídá, zkuste to znovu", mbAbort);
    return false;
  }
  FirmwareDate fw;
  fw.known = ReadFirmwareDate(id, fw.day, fw.month, fw.year) == stOk;
  ClearUsbError();

  // Command 24 carries the type-15 request the configurator measures with.
  uint8_t f[16] = {24, 16, 1, 0, 15, uint8_t(id), 255, 12, 0, 12, 0, 0, 2, 0, 0, 0};
  unsigned sum = 0;
  // The last byte is the sum of bytes 4 to 14 modulo 256. For id 5 that is 296 + 5 = 301, stored
  // as 45.
  for (int i = 4; i < 15; ++i) sum += f[i];
  f[15] = uint8_t(sum);
  SendConfiguratorFrame(f);
  std::array<uint8_t, 4> b{};
  if (!AwaitLineReply(b)) return false;
  ShowLineReply(b, r);

  // These texts are set beforehand, so a step below that fails simply leaves its error showing.
  r.DNapetiLabel.Text = "Chyba";
  r.AResistorsLabel = {"Chyba", clDefault};
  r.APripojeniLabel = {"Chyba", clDefault};
  double d = 0, a0 = 0, s = 0;
  if (!ReadLineVoltages(d, a0, s)) {
    r.ANapetiGauge.Progress = 0;
    r.ANapetiLabel.Text = "Chyba";
  } else {
    ShowLineVoltages(d, a0, s, r);
    int32_t n = 1;
    if (SetConfiguratorLineTest(255)) {
      Clock().SleepMs(200);
      double d2 = 0, a = 0, s2 = 0;
      // If this read fails, n stays 1 for the connection check.
      if (ReadLineVoltages(d2, a, s2)) r.AResistorsLabel = CountResistors(s2, a, n);
    }
    // The line test is switched off even if switching it on failed, and the pause follows before
    // the device is measured.
    SetConfiguratorLineTest(0);
    Clock().SleepMs(200);
    double a1 = 0;
    // a1 is compared with a0, the line A voltage read before the line test was switched on.
    const int32_t connection = MeasureLineWithDevice(id, a1, false);
    AudioConnection(connection, a0, a1, n, fw, r.APripojeniLabel);
  }
  CloseConfigSession(id);
  // True is returned even when the voltages could not be read, as the drop and delays are already
  // filled in.
  return true;
}

}  // namespace vemo
