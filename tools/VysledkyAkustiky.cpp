/*
 * Measures how strongly a device's loudspeaker is heard on line A, and turns the figures into bars
 * and a verdict. MeasureAcoustics opens a session, then for each step commands the device, lets
 * the configurator capture samples and reduces them to a peak-to-peak voltage and a mean. The
 * means are summed in raw sampler units and become volts only at the end. The same limits of 1.5,
 * 3.5 and 6 V divide both the bar colours and the verdicts.
 */
#include "tools/VysledkyAkustiky.h"

#include <algorithm>
#include <cmath>

#include "buslink/MemoryRequest.h"
#include "buslink/Ports.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"
#include "tools/LineSampler.h"
#include "tools/ServisControl.h"

namespace vemo {

namespace {
const char* const kRecommendation =
    "Doporučení - zeslabit citlivost mikrofonu a/nebo reproduktoru. ";
}  // namespace

// The buffer must hold at least one sample, as both extremes are dereferenced and the sum is
// divided by its size. The mean stays in sampler units, for AverageLineVoltage to convert.
double CrosstalkLevel(const TSampleBuffer& samples, double& mean) {
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  double sum = 0;
  for (uint8_t s : samples) sum += s;
  mean = sum / double(samples.size());
  return SampleVolts(*hi - *lo);
}

double AverageLineVoltage(double sumOfMeans) {
  return SampleVolts(sumOfMeans / kAcousticSteps);
}

// The line voltage is judged first, so the crosstalk counts only from an average of 8 V up. The
// tests run in rising order and each relies on the ones before it having failed.
std::string AcousticVerdict(double uavg, double pmax) {
  if (uavg < 1) return "Zkrat na lince A";
  if (uavg < 6) return "Nízké napětí na lince A";
  if (uavg < 8) return "Malé průměrné napětí, neprobíhá v systému hovor?";
  if (pmax < 1.5) return "Přeslechy OK";
  if (pmax < 3.5)
    return std::string("Přeslechy na hranici použitelnosti handsfree\r\n") + kRecommendation +
           "Pro handsfree lze vylepšit parametry vložením mezi reproduktor a kov bublinkový "
           "plast s dírou pro zmenšení rezonance.";
  if (pmax < 6)
    return std::string("Přeslechy nepoužitelné pro handsfree, hlasité ozvuky ve sluchátku\r\n") +
           kRecommendation +
           "Je vhodné vložit mezi reproduktor a kov bublinkový plast s dírou pro zmenšení "
           "rezonance.";
  return std::string("Přeslechy tak silné, že může začít samo vazbit. Nepoužitelné pro "
                     "provoz.\r\n") +
         kRecommendation +
         "Vložit mezi reproduktor a kov bublinkový plast s dírou pro zmenšení rezonance.";
}

AcousticBar AcousticBarFor(int32_t k, double pk, int32_t w, int32_t h) {
  AcousticBar b;
  // A level of 7 V fills the height and higher ones are cut off there; with h = 220, 3.5 V gives
  // 110 rows.
  const int32_t bar = std::clamp(RoundHalfEven32(h * pk / 7), 0, h);
  // Bars repeat every 2/9 of the width. With w = 360 and k = 2, base is 80 and the bar runs from
  // 116 up to, but not including, 160.
  const int32_t base = (k - 1) * 2 * w / 9;
  b.Left = base + w / 10;
  b.Right = base + 2 * w / 9;
  b.Top = h - bar;
  b.Bottom = h;
  b.Color = pk < 1.5 ? 0xFFA080 : pk < 3.5 ? 0x40FF40 : pk < 6 ? 0x00E3E3 : 0x0000FF;
  b.Text = FloatToStrFixed(pk, 1);
  return b;
}

namespace {

// The device runs the step of X; false after the message when it did not
// answer 7.
bool RunStep(int32_t id, uint8_t x) {
  SendToolRequest(id, ccAcousticStep, {x}, kUsbFlagRead);
  TBuf a{};
  if (!WaitBusAnswer(0, id, 100, true, a.data())) {
    Ui().MessageBoxTitled(MsgKind::Error, "Akustika", "Zařízení neodpovídá", mbAbort);
    return false;
  }
  // The device did answer here, but with something other than caDone, hence the different message.
  if (a[5] != caDone) {
    Ui().MessageBoxTitled(MsgKind::Error, "Akustika", "Funkce není podporována", mbAbort);
    return false;
  }
  return true;
}

void EndTest(int32_t id) {
  // Step value 0 ends the test; no answer is awaited.
  SendToolRequest(id, ccAcousticStep, {0}, kUsbFlagRead);
}

}  // namespace

bool MeasureAcoustics(int32_t index, TAcousticResult& r) {
  if (index < 0 || index >= int32_t(Devices().size())) {
    Ui().MessageBox(MsgKind::Error, "Vyberte nejdříve zařízení v seznamu", mbOK);
    return false;
  }
  const int32_t id = Devices()[size_t(index)].ID;
  if (OpenConfigSession(id) != stOk) {
    Ui().MessageBox(MsgKind::Error, "Zařízení neodpovídá, zkuste to znovu", mbAbort);
    return false;
  }
  double sum = 0;
  for (int32_t k = 1; k <= kAcousticSteps; ++k) {
    // The step values for k = 1 to 4 are 255, 191, 127 and 63; none is 0, which would end the
    // test.
    if (!RunStep(id, uint8_t(319 - 64 * k))) return false;
    // Only the first step gets this extra second before sampling.
    if (k == 1) Clock().SleepMs(1000);
    Clock().SleepMs(100);
    // A capture that did not arrive would be measured from the one before.
    if (!SetConfiguratorSampler(200, 0, 0, 0)) {
      EndTest(id);
      return false;
    }
    Clock().SleepMs(250);
    if (!ReadSamples()) {
      EndTest(id);
      Ui().MessageBox(MsgKind::Error, "Chyba při čtení vzorků z konfigurátoru", mbAbort);
      return false;
    }
    double mean = 0;
    // Levels are stored as the steps finish, so after a false return r may be partly filled.
    r.Pk[size_t(k - 1)] = CrosstalkLevel(SampleBuffer(), mean);
    sum += mean;
  }
  EndTest(id);
  r.Uavg = AverageLineVoltage(sum);
  return true;
}

}  // namespace vemo
