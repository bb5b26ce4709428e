// The rules of the version-2 configurator's settings: its stored comparator
// setting byte, the two presets, and whether the setting suits the line.
#pragma once

#include <cstdint>

namespace vemo {

struct ComparatorSetting {
  double Ref = 2.5;  // comparator reference in volts
  int Divider = 0;   // item of the divider list: 0 100 %, 1 50 %, 2 33 %, 3 25 %
};

// Configurator memory address of the setting byte.
constexpr int kComparatorSettingAddress = 2;

// Bits 0 to 4: reference in steps of 0.15625 V; bits 5 and 6: divider.
ComparatorSetting DecodeComparatorSetting(uint8_t setting);

// Presets of the quick choice: 0 "Digitál - Vemo", 1 "Bix plus".
constexpr ComparatorSetting kComparatorPresets[2] = {{2.5, 0}, {3.90625, 1}};
// The preset for a line D voltage: Bix plus above 8 V.
int PresetForLine(double lineD);

// Reads the line voltages until line D reaches 3 V, 50 ms apart; gives up
// (false) on the sixth read. A failed read counts as a low line.
bool WaitForLine(double& lineD);

// Whether a stored setting does not suit a line D voltage.
bool SettingNeedsSetup(uint8_t setting, double lineD);

// Reads the stored setting and waits for the line: true when the setting
// does not suit it. False when either fails.
bool ConfiguratorNeedsSetup();

}  // namespace vemo
