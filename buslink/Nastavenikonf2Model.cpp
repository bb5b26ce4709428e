/*
 * Judges a stored comparator setting against the measured line D voltage and picks a preset from
 * that voltage. ConfiguratorNeedsSetup reads the setting byte, waits for the line and passes both
 * to SettingNeedsSetup, which decodes the byte first.
 */
#include "buslink/Nastavenikonf2Model.h"

#include "buslink/Hardware.h"
#include "buslink/Ports.h"

namespace vemo {
namespace {

constexpr double kRefStep = 0.15625;
constexpr double kLineUp = 3.0;
constexpr double kBixLine = 8.0;
constexpr double kHighLine = 6.0;
constexpr int kMaxReads = 5;
constexpr int kReadPauseMs = 50;

}  // namespace

ComparatorSetting DecodeComparatorSetting(uint8_t setting) {
  // Byte 57 gives 57 % 32 = 25 steps, or 3.90625 V, and divider 57 / 32 = 1; the % 4 drops bit 7.
  return {(setting % 32) * kRefStep, (setting / 32) % 4};
}

int PresetForLine(double lineD) {
  return lineD > kBixLine ? 1 : 0;
}

bool WaitForLine(double& lineD) {
  for (int reads = 1;; ++reads) {
    double d = 0, a = 0, supply = 0;
    if (!ReadLineVoltages(d, a, supply)) d = 0;
    if (reads > kMaxReads) return false;
    if (d >= kLineUp) {
      lineD = d;
      return true;
    }
    Clock().SleepMs(kReadPauseMs);
  }
}

bool SettingNeedsSetup(uint8_t setting, double lineD) {
  const ComparatorSetting s = DecodeComparatorSetting(setting);
  if (lineD >= kHighLine) return s.Ref > 4.5 || s.Ref < 1.8 || s.Divider != 1;
  return s.Ref < 2.3 || s.Ref > 2.7 || s.Divider != 0;
}

bool ConfiguratorNeedsSetup() {
  uint8_t setting = 0;
  if (!ReadConfiguratorMemory(kComparatorSettingAddress, 1, &setting)) return false;
  double lineD = 0;
  if (!WaitForLine(lineD)) return false;
  return SettingNeedsSetup(setting, lineD);
}

}  // namespace vemo
