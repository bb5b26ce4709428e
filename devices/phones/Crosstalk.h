// The crosstalk page of both hands-free service windows (how much of a
// generated tone comes back from the speaker into the microphone) and the
// Nerda RK14's signal capture with its FFT. The results stay in the arrays
// here until the next measurement; the chart points come from them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "devices/common/CrosstalkViews.h"
#include "devices/phones/DspService.h"

namespace vemo {

// --- Lorvin Farel

enum FarelCrosstalkView { fcSpektrum, fcSignal };

struct FarelCrosstalk {
  // 256 pairs (real, imaginary), and 512 samples; 16-bit words as 0..65535.
  std::array<int32_t, 512> Spectrum{}, Signal{};
};
struct FarelCrosstalkParams {
  int32_t f = 1000, A = 125, t = 10, DA = 16;
};

// The tone frequency limited to 34..8714 Hz and its point 0..255.
int32_t LimitFarelFrequency(int32_t f);
int FarelTonePoint(int32_t f);

// "Změřit": `p.f` comes back limited; `shown` runs once the data are in,
// before the overload box. False when nothing was measured.
bool MeasureFarelCrosstalk(int32_t id, FarelCrosstalkParams& p, FarelCrosstalk& data,
                           const std::function<void(bool)>& enableWindow,
                           const std::function<void()>& shown);
CrosstalkChart FarelCrosstalkChart(const FarelCrosstalk& data, int view);

// --- Nerda RK14

enum NerdaCrosstalkView {
  ncFrekvence = cvFrekvence,
  ncSignal = cvSignal,
  ncSpektrum = cvSpektrum,
  ncZakladni = cvZakladni,
  ncZiskanyRe,
  ncZiskanyIm
};

// The signals "Získat" fetches, by item (DSP buffer code = item + 9).
constexpr int kCaptureItems = 12;
extern const char* const kCaptureNames[kCaptureItems];

struct NerdaCrosstalk {
  std::array<int32_t, 256> R{}, H{}, S{}, B{};
  std::array<int32_t, 512> Signal{};
  // The captured spectrum (pairs real, imaginary) and time signal, signed.
  std::array<int32_t, 512> Captured{}, CapturedSignal{};
};
struct NerdaCrosstalkParams {
  int32_t f = 1000, f2 = 2000, A = 150, t = 1000, P = 2;
};

// values[1..255] × s div 65536000, with s = H[0] × 65536 + values[0] as a
// 32-bit number.
void ScaleCrosstalk(std::array<int32_t, 256>& values, int32_t h0, int32_t v0);

CrosstalkChart NerdaCrosstalkChart(const NerdaCrosstalk& data, int view, int32_t p);
// "f = 31.1 [Hz]" for chart x, or "f = ? [Hz]".
std::string NerdaFrequencyText(const NerdaCrosstalk& data, int view, double x);

// The FFT of the captured signal into R and the captured spectrum.
void CapturedSignalFft(NerdaCrosstalk& data);

class NerdaCrosstalkTools {
 public:
  int32_t ID = 0;
  std::string Password;
  NerdaCrosstalk Data;
  std::function<void(bool)> enableWindow;

  // `shown` gets the view to show, after the data are in and before the
  // overload box.
  bool ZmeritFrekvenci(NerdaCrosstalkParams& p, uint8_t sensitivity,
                       const std::function<void(int view)>& shown);
  bool ZmeritOkolniSpektra(NerdaCrosstalkParams& p, const std::function<void(int view)>& shown);
  // Buffer 5 into R, H and the signal; `how` as the measurement's wait.
  bool ReadCrosstalkData(const MeasurementWait& how);
  // "Získat": `shown` with true for a spectrum (R filled), false for a time
  // signal; nothing when stopped or failed.
  bool Capture(int item, const std::function<void(bool spectrum)>& shown);

 private:
  void Enable(bool on) {
    if (enableWindow) enableWindow(on);
  }
};

}  // namespace vemo
