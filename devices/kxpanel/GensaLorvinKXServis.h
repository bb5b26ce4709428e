// What the Gensa Lorvin KX service window shows and measures, without the
// window: the texts and colours of its live displays, the beep's poll
// interval, the I2C module list, the help pages, and the crosstalk result
// with its measurement scale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/Graphics.h"

namespace vemo {

enum KXServisPage {
  kpIO,
  kpKlavesnice,
  kpAudio,
  kpPodsvetleni,
  kpSpektrum,
  kpPreslechy,
  kpDSP,
  kpZiskat,
  kpTest
};
inline constexpr const char* kKXServisPages[] = {"IO a napájení", "Klávesnice", "Audio",
                                                 "Podsvětlení",   "Spektrum",   "Přeslechy",
                                                 "DSP",           "Získat",     "Test"};
constexpr int kKXPolledPages = 3;

// Service sub-commands of the window (bus command 12).
constexpr uint8_t kKXSubOutputs = 1, kKXSubInputs = 2, kKXSubKey = 3, kKXSubBeep = 4,
                  kKXSubBacklight = 5, kKXSubSupply = 6, kKXSubSD = 9, kKXSubVolumes = 23,
                  kKXSubI2C = 26, kKXSubSetVolumes = 27, kKXSubBlock = 28, kKXSubStatus = 36,
                  kKXSubStop = 40, kKXSubLight = 42, kKXSubAssistant = 46;

// The answer type of a request the panel only acknowledges.
inline constexpr uint8_t kKXAcknowledge = 7;
// Waits of the volume, tone and measurement requests (ms).
inline constexpr int kKXVolumeMs = 100, kKXToneMs = 200, kKXMeasureMs = 200;

// One value label of page 0: its text and colour (clDefault: the parent's).
struct KXValueShow {
  std::string text;
  TColor color = clDefault;
};
constexpr int kKXSupplyValues = 9;
// The nine singles of the supply answer (bus bytes 7..42) with their limits.
std::array<KXValueShow, kKXSupplyValues> KXSupplyValues(const uint8_t* answer);
std::string KXSdStateText(uint8_t state);
std::string KXKeyText(uint8_t kind, uint8_t value);
std::string KXLightText(double lux);
// The info and diagnostic LED byte as red, green, blue lamps.
std::array<bool, 3> KXLedLamps(uint8_t bits);
// The poll interval a beep of `lengthMs` sets, so the next poll follows it.
int KXBeepIntervalMs(int lengthMs);
// The items of an I2C scan answer (the length byte at bus byte 3).
std::vector<std::string> KXI2CItems(const uint8_t* answer);

std::string KXPageHelp(const std::string& caption);
// Nothing for a line without "[" and "]".
std::string KXResultHelp(const std::string& line, int32_t hardwareVersion);

// v × scale div 65536000, the product in 64 bits, truncated toward zero.
int32_t ScaleMeasured(int32_t v, int32_t scale);
// The 32-bit scale of its high and low 16-bit halves.
int32_t MeasurementScaleOf(int32_t high, int32_t low);

// One 32-byte block of panel buffer `selector` at byte `offset` (sub 28,
// sub-index the offset's low byte, 300 ms); false when unanswered.
bool ReadKXBlock(int32_t id, uint8_t selector, int offset, uint8_t* data);

// The crosstalk measurement's result as buffer 5 delivers it.
struct KXCrosstalk {
  static constexpr int kBytes = 2048, kSignalFrom = 1024;
  std::array<int32_t, 256> CrosstalkSpectrum{}, CrosstalkSource{};
  std::array<int32_t, 512> CrosstalkSignal{};

  // The 32 bytes of the block at `offset`.
  void PlaceBlock(int offset, const uint8_t* data);
  // A cancelled read keeps the scale and the sources only.
  void ClearCancelled();
  // The 32-bit number of CrosstalkSource[0] (high) and CrosstalkSpectrum[0].
  int32_t MeasurementScale() const;
};

}  // namespace vemo
