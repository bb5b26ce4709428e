/*
 * Turns one capture of line readings into volts, into diagnostic sentences and into a layout that
 * a window can paint, and keeps no state between calls. The levels and the trace cover the same
 * readings as long as the caller derives the count from the width it draws at. Diagnosis and
 * picture each switch on the situation index. Situations without a case get at most the "not
 * connected" sentence and a white picture with a label and no trace.
 */
#include "tools/AudioAnalyzer.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr const char* kShort = "Zkrat nebo problém s linkou";

// Both limits excluded.
bool Between(double low, double v, double high) {
  return low < v && v < high;
}

// Rows of a reading r: k pixels per step around the middle.
int32_t TraceY(int32_t m, int32_t k, uint8_t r) {
  // Rows grow downwards, so a higher reading lies higher on the screen. With m = 150 and k = 2,
  // reading 0 falls on row 277 and reading 100 on row 77.
  return m + 127 - k * r;
}

}  // namespace

std::string AudioHelpFile(int32_t situation) {
  // An index outside the list falls back to its nearest end: -1 gives the first situation.
  const size_t i = size_t(std::clamp(situation, 0, int32_t(kAudioSituations.size()) - 1));
  return std::string("AudioAnalyzer\\") + kAudioSituations[i] + ".htm";
}

int32_t AudioReadingCount(int32_t width) {
  return std::clamp(width, 0, kSampleCount);
}

AudioLevels MeasureAudioLevels(const TSampleBuffer& samples, int32_t count) {
  // At least one reading keeps the iterators below dereferenceable and the division by count
  // defined; the upper limit keeps them inside the buffer.
  count = std::clamp(count, 1, kSampleCount);
  const auto first = samples.begin(), last = samples.begin() + count;
  const auto [lo, hi] = std::minmax_element(first, last);
  double sum = 0;
  for (auto it = first; it != last; ++it) sum += *it;
  return {SampleVolts(*hi), SampleVolts(*lo), SampleVolts(sum / count)};
}

std::vector<std::string> AudioDiagnosis(int32_t situation, const AudioLevels& v) {
  std::vector<std::string> out;
  // Tested before the situation, so it replaces every other sentence, also for situations without
  // a case below.
  if (v.Max < 0.2) return {"Konfigurátor nepřipojen"};
  switch (situation) {
    case asHovor:
      if (v.Max < 2.0) return {kShort};
      if (v.Avg > 9.36) out.push_back("Průměrné napětí vysoké");
      if (v.Avg < 5.36) out.push_back("Průměrné napětí nízké");
      if (v.Max > 11.5 || v.Min < 2.5) out.push_back("Příliš velký rozkmit signálu");
      // Too small is reported only when neither outer limit is reached. Max 8 with Min 3
      // qualifies; Max 12 with Min 6 is only too large. Max exactly 11.5 with Min 3 gets no swing
      // sentence, as the comparisons are strict.
      if ((v.Max < 8.86 || v.Min > 5.86) && v.Max < 11.5 && v.Min > 2.5)
        out.push_back("Příliš malý rozkmit signálu");
      if (Between(8.86, v.Max, 11.5) && Between(2.5, v.Min, 5.86) && Between(5.36, v.Avg, 9.36))
        out.push_back("Signál optimální");
      break;
    case asKlid:
      if (v.Max < 2.0) return {kShort};
      if (v.Avg > 9.36) out.push_back("Průměrné napětí vysoké");
      if (v.Avg < 5.36) out.push_back("Průměrné napětí nízké");
      break;
    case asRozpojeno:
      // Unlike the cases above this does not return, so a low average adds its sentence as well:
      // Max 1.5 and Avg 1 give two lines.
      if (v.Max < 2.0) out.push_back(kShort);
      if (v.Avg < 9.36) out.push_back("Probíhá hovor");
      if (Between(9.36, v.Avg, 10)) out.push_back("Příliš malé napájení");
      if (Between(10, v.Avg, 13)) out.push_back("Malé napájení, zhoršené parametry");
      if (Between(13, v.Avg, 15.7)) out.push_back("Napětí v pořádku");
      if (Between(15.7, v.Avg, 20)) out.push_back("Vysoké napětí");
      if (v.Avg > 20) out.push_back("Příliš vysoké napětí. Hrozí zničení systému !!!");
      break;
    default:
      break;
  }
  return out;
}

AudioPicture AudioPictureFor(int32_t situation, const TSampleBuffer& samples, int32_t width,
                             int32_t height) {
  AudioPicture p;
  const int32_t m = height / 2;
  int32_t k = 2;
  switch (situation) {
    case asHovor:
      // Order matters, as the last band is painted over the green one. For height 300, m is 150:
      // green covers rows 81 to 233 and yellow then takes 126 to 176.
      p.Bands = {{0, m - 69, kAudioLightRed},
                 {m + 85, height, kAudioLightRed},
                 {m - 69, m + 85, kAudioLightGreen},
                 {m - 24, m + 27, kAudioLightYellow}};
      p.Labels = {{10, m - 108, "Zkreslení", kAudioLightRed},
                  {10, m - 56, "Správný rozkmit", kAudioLightGreen},
                  {10, m - 8, "Malý rozkmit", kAudioLightYellow}};
      break;
    case asKlid:
      p.Bands = {{0, m - 32, kAudioLightRed},
                 {m + 36, height, kAudioLightRed},
                 {m - 32, m + 36, kAudioLightGreen}};
      break;
    case asRozpojeno:
      // Half the scale keeps high readings in view: with m = 150, reading 255 falls on row 22,
      // where k = 2 would put it at -233.
      k = 1;
      p.Bands = {{0, m - 6, kAudioLightRed},
                 {0, m - 43, kRed},
                 {m - 6, m + 17, kAudioLightGreen},
                 {m + 17, m + 42, kAudioLightYellow},
                 {m + 42, height, kAudioLightRed}};
      break;
    default:
      p.Bands = {{0, height, clWhite}};
      p.Labels = {{100, m - 10, "Nenaprogramováno", clWhite}};
      return p;
  }
  // One reading per pixel column, so the index in Trace is also the x position; a width of zero or
  // less leaves it empty.
  const int32_t n = AudioReadingCount(width);
  p.Trace.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) p.Trace.push_back(TraceY(m, k, samples[size_t(i)]));
  return p;
}

}  // namespace vemo
