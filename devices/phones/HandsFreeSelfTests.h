// The production self-tests of the hands-free phones, the Lorvin Farel and
// the Nerda RK14: what each check reads, its limits and the texts of its
// verdicts. The service windows run the steps and write the lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/common/ServisResults.h"

namespace vemo {

// A value a check needs but did not get; the check is left out.
constexpr const char* kNotMeasuredText = "<Nepodařilo se změřit>";

// --- Lorvin Farel

constexpr const char* kFarelSupplyWarning =
    "Napájením nad 24V můžete systém poškodit!!!\r\nOkamžitě vypnout!!!";
constexpr const char* kFarelNoAnswerText = "<Nepodařilo se odeslat požadavek>";

// A reading of the phone's own measurement: sub-code 3 (the single at answer
// bytes 9..12) or 13 (bytes 7..10) with its channel, under its own index.
struct FarelReading {
  const char* label;
  uint8_t sub, channel, index;
  std::vector<VerdictRule> rules;
};
enum FarelReadingId {
  frDspOff,
  frAmpOff,
  frLineOff,
  frLineStabOff,
  frSupply,
  frD,
  frDsp,
  fr1V8,
  frMicAmp,
  frCodecOut,
  frLineStab,
  frLineOut,
  frAnalogInt,
  frAnalogInt2,
  frAmpSupply,
  frBell,
  frPir,
  frReadings
};
const FarelReading& FarelReadingOf(FarelReadingId id);

// The supply from 3 V on: within 13..18 V it is compared with the
// configurator's own supply reading when there is one.
Verdict FarelSupplyVerdict(double volts, std::optional<double> configuratorSupply);
constexpr double kFarelSupplyLimit = 24;
Verdict FarelLineDDifferenceVerdict(double difference);
Verdict FarelLineAVerdict(double volts, std::optional<double> configuratorSupply);
Verdict FarelLineA2Verdict(double volts);
// The I2C status byte's verdict pieces, in order; empty: "[OK]".
std::vector<std::string> FarelI2CVerdicts(uint8_t status);
// "[15.6.2023]" from the year, month and day bytes; false in `ok` when any
// of them is 255 (no version).
std::string FarelDspVersionText(uint8_t year, uint8_t month, uint8_t day, bool& ok);
// The key in the upper four bits of the inputs' byte 9.
inline int FarelKey(uint8_t inputs9) {
  return inputs9 >> 4;
}
// " [1]" for key 1, " [k]" for another, " [Selhalo]" for none.
Verdict FarelKeyVerdict(int key);
// The acoustic loop: Klid = |a| + |b| at rest, Zvuk = |c| + |d| with the tone.
Verdict FarelKlidVerdict(int klid);
Verdict FarelZvukVerdict(int zvuk);
// The speaker volume of the beep: the AEC volume typed, 1..255, else 120.
int FarelBeepVolume(const std::string& aecVolumeText);

// --- Nerda RK14

constexpr const char* kNerdaSupplyWarning = kSupplyDangerText;

// The singles of the measurement answer, from byte 7 on.
enum NerdaVoltageId {
  nv3V3,
  nvSupply,
  nv5V,
  nv10V,
  nvLineStab,
  nvLineOut,
  nvAnalogInt,
  nvD,
  nvPIR,
  nvBLDiag
};
enum NerdaCheckId {
  nkSupply,
  nk3V3,
  nk5V,
  nk10VOff,
  nkLineStabOff,
  nkLineOutOff,
  nkAOff,
  nkAnalogIntOff,
  nkD,
  nkPirOn,
  nkBLDiagOff,
  nk5VAnalogOn,
  nkLineStabAnalogOn,
  nkLineOutAnalogOn,
  nkAnalogIntAnalogOn,
  nkPirOff,
  nkAnalogIntOn,
  nkBLDiag,
  nk10V,
  nkChecks
};
struct NerdaCheck {
  const char* label;
  int voltage;  // NerdaVoltageId; -1: line A of the configurator
};
const NerdaCheck& NerdaCheckOf(NerdaCheckId id);
// The checks at rest (measured after the rest outputs) and with the analog
// circuits on, in the order they are written.
extern const std::vector<NerdaCheckId> kNerdaRestChecks, kNerdaAnalogChecks;
// `a`: line A at rest, `supply`: the supply of this measurement; a NaN one
// leaves the checks against it out.
Verdict NerdaCheckVerdict(NerdaCheckId id, double volts, double a, double supply);
constexpr double kNerdaSupplyLimit = 24;

// The status lines: a bit of answer byte 14 and whether set is good.
struct NerdaStatusLine {
  const char* label;
  int bit;
  bool setIsOk;
};
extern const std::vector<NerdaStatusLine> kNerdaRestStatus, kNerdaDisplayStatus;
Verdict NerdaStatusVerdict(const NerdaStatusLine& line, uint8_t status);
// "[Vysoká]" above 35 °C comes in the OK colour (ok is true).
Verdict NerdaTemperatureVerdict(double celsius);
// The video processor's state text ("???" for an unknown state).
std::string NerdaVideoStateText(uint8_t state);
constexpr uint8_t kNerdaVideoReady = 3, kNerdaVideoChip = 0x19;

// The line balance: count n gives n × 20.4 / 5000 per cent.
double NerdaCrosstalkPercent(int count);
Verdict NerdaBalanceVerdict(double percent);

// The acoustic loop on tone 16 (points 11..21 the main band).
struct NerdaLoopLevels {
  int32_t total = 0, main = 0, side = 0;
};
NerdaLoopLevels NerdaLoopLevelsOf(const std::array<int32_t, 256>& scaled);
Verdict NerdaRestMicVerdict(bool overload, int32_t m);
Verdict NerdaLoopVerdict(bool overload, int32_t m, int32_t main, int32_t side);

// Everything on: the supply's drop against rest, the motion sensor.
Verdict NerdaSupplyDropVerdict(double drop);
// "Více než > 3.3" from 3.29 V on, else the value with two decimals.
std::string NerdaPirText(double volts);
Verdict NerdaPirVerdict(double volts);

}  // namespace vemo
