// The line audio analyzer: judges a capture of the configurator's line
// sampler against the levels one situation on the audio line should have,
// and lays out its picture (coloured bands of the acceptable range and the
// trace). The window only runs the timer and paints what is laid out here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "controls/Graphics.h"
#include "tools/LineSampler.h"

namespace vemo {

// The items of the situation list, by index; the default is 0.
inline constexpr std::array<const char*, 5> kAudioSituations = {
    "Hovor", "Klidová úroveň při spojení", "Rozpojeno", "Hovor jedno zařízení",
    "Klid jedno zařízení"};
enum AudioSituation : int32_t {
  asHovor = 0,
  asKlid = 1,
  asRozpojeno = 2,
  asHovorJedno = 3,
  asKlidJedno = 4
};

constexpr int32_t kAudioTimerMs = 250;
// Sampler setting of every capture: about 21.7 us per reading, free running.
constexpr int32_t kAudioSamplerPeriod = 200;

// The help page of a situation.
std::string AudioHelpFile(int32_t situation);

// How many readings a paint box `width` pixels wide analyses and draws.
int32_t AudioReadingCount(int32_t width);

struct AudioLevels {
  double Max = 0, Min = 0, Avg = 0;  // V
};
// Over the first `count` readings (at least one).
AudioLevels MeasureAudioLevels(const TSampleBuffer& samples, int32_t count);

// The diagnostic sentences, one per memo line; every comparison is strict.
std::vector<std::string> AudioDiagnosis(int32_t situation, const AudioLevels& v);

// The picture on a paint box of `width` x `height`: the bands, painted in
// order across the full width (rows Top to Bottom - 1), then the labels
// (text at X, Y as its top-left corner on the given background), then the
// trace in black through (i, Trace[i]).
struct AudioBand {
  int32_t Top = 0, Bottom = 0;
  TColor Color = clWhite;
};
struct AudioLabel {
  int32_t X = 0, Y = 0;
  std::string Text;
  TColor Background = clWhite;
};
struct AudioPicture {
  std::vector<AudioBand> Bands;
  std::vector<AudioLabel> Labels;
  std::vector<int32_t> Trace;
};
AudioPicture AudioPictureFor(int32_t situation, const TSampleBuffer& samples, int32_t width,
                             int32_t height);

inline constexpr TColor kAudioLightGreen = 0xBFFFBF;
inline constexpr TColor kAudioLightYellow = 0xAAFFFF;
inline constexpr TColor kAudioLightRed = 0xBFBFFF;

}  // namespace vemo
