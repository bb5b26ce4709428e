/*
 * Makes the texts, colours and numbers of the service window from raw answer bytes, and reads and
 * unpacks the crosstalk result. The display helpers are pure functions of their arguments. For the
 * crosstalk, ReadKXBlock fetches 32 bytes, PlaceBlock puts them into the arrays by their offset,
 * and the first words of two arrays together give the scale for ScaleMeasured. The scale is
 * therefore valid only once the block at offset 0 has been placed.
 */
#include "devices/kxpanel/GensaLorvinKXServis.h"

#include <algorithm>
#include <cmath>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/ServisResults.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// Red is the lowest byte of a TColor, so 0x0000FF is red and 0x00FFFF is red with green.
constexpr TColor kValueRed = 0x0000FF, kValueYellow = 0x00FFFF;
constexpr int64_t kScaleDivisor = 65536000;
constexpr int kBlockMs = 300;

struct ValueLimit {
  const char* prefix;
  double redAbove, redBelow, yellowBelow;  // NAN: no such limit
};
// The rows are matched to the answer's singles by index, so their order must not change.
const ValueLimit kLimits[kKXSupplyValues] = {
    {"Napájení: ", 18, NAN, 14},      {"D: ", 5.1, NAN, 4.5},      {"A: ", 18, NAN, 4},
    {"LineStab: ", 5, NAN, NAN},      {"LineOut: ", 5, NAN, NAN},  {"AnalogInt: ", 18, NAN, NAN},
    {"Napájení 5V: ", 5.2, 4.8, NAN}, {"CXAVCC: ", 3.5, 3.1, NAN}, {"CX1V8: ", 1.9, 1.7, NAN},
};

}  // namespace

std::array<KXValueShow, kKXSupplyValues> KXSupplyValues(const uint8_t* answer) {
  std::array<KXValueShow, kKXSupplyValues> out;
  for (int i = 0; i < kKXSupplyValues; ++i) {
    const ValueLimit& l = kLimits[i];
    const double v = GetSingle(answer + 7 + 4 * i);
    KXValueShow& s = out[size_t(i)];
    s.text = std::string(l.prefix) + FloatToStrFixed(v, 2);
    // Each comparison with NAN is false, so a missing limit never colours a value. Red is tested
    // before yellow: D at 5.2 is red, at 4.3 yellow, at 4.8 it keeps the default.
    if (v > l.redAbove || v < l.redBelow)
      s.color = kValueRed;
    else if (v < l.yellowBelow)
      s.color = kValueYellow;
  }
  return out;
}

std::string KXSdStateText(uint8_t state) {
  static constexpr const char* kStates[] = {"Offline", "Mounting", "Umounting", "Mounted", "OK"};
  if (state < 5) return std::string("Stav SD:") + kStates[state];
  return "Stav SD:0x" + IntToHex(state, 2) + " ?";
}

std::string KXKeyText(uint8_t kind, uint8_t value) {
  // A zero in either byte means no key. For kind 3 the value is a character code, so 53 shows
  // "Klávesnice 5".
  if (value == 0 || kind == 0) return "Nestisknuto";
  if (kind == 3) return "Klávesnice " + std::string(1, char(value));
  if (kind == 4) return "Tlačítka " + std::to_string(value);
  return std::to_string(value);
}

std::string KXLightText(double lux) {
  return "Osvětlení: " + FloatToStrFixed(lux, 2) + " lx";
}

std::array<bool, 3> KXLedLamps(uint8_t bits) {
  // Each lamp joins a bit of the low half with the same bit of the high half: 0x21 lights red (bit
  // 0) and green (bit 5).
  return {(bits & 0x11) != 0, (bits & 0x22) != 0, (bits & 0x44) != 0};
}

int KXBeepIntervalMs(int lengthMs) {
  // The two branches meet at 200 ms, both giving 250; a beep of 300 ms gives 350.
  return lengthMs < 200 ? 250 : lengthMs + 50;
}

std::vector<std::string> KXI2CItems(const uint8_t* answer) {
  std::vector<std::string> items;
  // A length of 9 or less gives no pairs and an empty list; 13 gives two.
  const int pairs = (int(answer[3]) - 9) / 2;
  for (int i = 0; i < pairs; ++i) {
    std::string name;
    FormatModuleName(name, answer[8 + 2 * i], answer[9 + 2 * i]);
    items.push_back(" " + name);
  }
  return items;
}

std::string KXPageHelp(const std::string& caption) {
  return ServisPageHelp("GensaLorvinKX", caption);
}

std::string KXResultHelp(const std::string& line, int32_t hardwareVersion) {
  return ServisResultHelp("GensaLorvinKX", line, hardwareVersion);
}

int32_t ScaleMeasured(int32_t v, int32_t scale) {
  return int32_t(int64_t(v) * int64_t(scale) / kScaleDivisor);
}

bool ReadKXBlock(int32_t id, uint8_t selector, int offset, uint8_t* data) {
  // The offset goes out high byte first. Its low byte repeats every 256 bytes, so it alone doesn't
  // tell blocks 0 and 256 apart.
  TBuf f = DspRequest(kKXSubBlock, {selector, uint8_t(offset >> 8), uint8_t(offset)});
  if (!SendServiceRequestIndexed(f.data(), id, kKXSubBlock, offset & 0xFF, kBlockMs)) return false;
  // `data` needs room for 32 bytes and is left untouched when the request fails.
  std::copy_n(f.begin() + 10, 32, data);
  return true;
}

// Words are 16 bits, low byte first. The first 1024 bytes alternate spectrum and source, so offset
// 32 fills index 8 to 15 of both; from there on come signal words, offset 1056 filling 16 to 31.
// Offsets must be multiples of 32 below 2048, as the indexes are not checked.
void KXCrosstalk::PlaceBlock(int offset, const uint8_t* d) {
  auto word = [d](int k) { return int32_t(d[2 * k] | d[2 * k + 1] << 8); };
  if (offset < kSignalFrom) {
    for (int k = 0; k < 8; ++k) {
      CrosstalkSpectrum[size_t(offset / 4 + k)] = word(2 * k);
      CrosstalkSource[size_t(offset / 4 + k)] = word(2 * k + 1);
    }
    return;
  }
  for (int k = 0; k < 16; ++k) CrosstalkSignal[size_t((offset - kSignalFrom) / 2 + k)] = word(k);
}

void KXCrosstalk::ClearCancelled() {
  // Element 0 stays because it holds the low half of the scale; the high half is in
  // CrosstalkSource, which isn't cleared at all.
  std::fill(CrosstalkSpectrum.begin() + 1, CrosstalkSpectrum.end(), 0);
  std::fill(CrosstalkSignal.begin() + 1, CrosstalkSignal.end(), 0);
}

int32_t MeasurementScaleOf(int32_t high, int32_t low) {
  // The shift is done unsigned so that a high half of 0x8000 or more doesn't overflow a signed
  // number. A high half of 1000 with a low half of 0 gives 65536000, the scale at which
  // ScaleMeasured leaves a value unchanged.
  return int32_t(uint32_t(high & 0xFFFF) << 16 | uint32_t(low & 0xFFFF));
}

int32_t KXCrosstalk::MeasurementScale() const {
  return MeasurementScaleOf(CrosstalkSource[0], CrosstalkSpectrum[0]);
}

}  // namespace vemo
