/*
 * Runs crosstalk measurements on two DSP devices and turns the results into chart points. A
 * measurement sends its settings, starts the DSP, waits for it while the progress window is up,
 * reads the result in pages and then calls `shown`. Hiding the progress window is how the user
 * stops a wait or a read, so the loops check its visibility after processing messages. The results
 * are overwritten in place under a guard that is marked done after the last page. The Nerda part
 * also scales its curves from word pairs in element 0 and can fetch raw signals or spectra for its
 * own FFT.
 */
#include "devices/phones/Crosstalk.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/ServisStopped.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr uint8_t kFarelVolume = 14, kFarelMeasure = 28, kFarelStop = 7;
constexpr uint8_t kNerdaLevels = 27, kNerdaTone = 38, kNerdaTime = 39, kNerdaAmbient = 41,
                  kNerdaCapture = 47;
constexpr uint8_t kNerdaResult = 5, kFrequencyMode = 14, kAmbientMode = 15;
constexpr uint8_t kCrosstalkPower = 5;
// Equals 255 × 31.25, the frequency of the last spectrum point; it limits the tone and ends the
// chart axis.
constexpr double kNerdaBand = 7968.75;
// This is 65536 × 1000, so a scale word with a zero low half multiplies by its high half / 1000.
constexpr int32_t kScaleDivisor = 65536000;
constexpr int kFftPoints = 512;
constexpr float kFftScale = 643.0f;

void FailBox(const char* text, MsgKind kind = MsgKind::Error) {
  Ui().MessageBox(kind, text, mbOK);
}

// Reads the low 16 bits as two's complement: 40000 becomes -25536 and 65535 becomes -1.
int32_t Signed16(int32_t w) {
  return int32_t(int16_t(uint16_t(w)));
}

// Low byte first, result 0..65535: bytes 0x34, 0x12 give 0x1234. Callers that need a sign pass it
// through Signed16.
int32_t LeWord(const DspPage& page, int at) {
  return page[size_t(at)] | page[size_t(at + 1)] << 8;
}

// The paged read of buffer 5 or a capture, with the page handler; false on
// a lost page (its box shown) or when `stopped` says so after a page.
bool ReadPages(int32_t id, uint8_t code, int pages,
               const std::function<void(int, const DspPage&)>& take,
               const std::function<bool(int next)>& stopped, const std::function<void()>& lost) {
  // `take` gets the page's byte offset and runs before `stopped`, which gets the offset just after
  // the page. A stop reported after the last page therefore still makes the read fail.
  for (int p = 0; p < pages; ++p) {
    const int a = p * kDspPageBytes;
    DspPage page{};
    if (!ReadDspBlock(DspDevice::NerdaRK14, id, code, uint16_t(a), page)) {
      // `lost` runs before the box, so callers can enable their window and hide the progress
      // before the box appears.
      lost();
      Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(a), mbAbort);
      return false;
    }
    take(a, page);
    if (stopped(a + kDspPageBytes)) return false;
  }
  return true;
}

}  // namespace

const char* const kCaptureNames[kCaptureItems] = {"Mikrofon",
                                                  "LineIn",
                                                  "Reproduktor",
                                                  "LineOut",
                                                  "Mikrofon po řízení hlasitosti",
                                                  "LineIn po řízení hlasitosti",
                                                  "FFT Mikrofon",
                                                  "FFT Line-In",
                                                  "FFT Mikrofon po AEC",
                                                  "FFT Line-In po AEC",
                                                  "FFT Potlačení blízkého",
                                                  "FFT Potlačení vzdáleného"};

// --- Lorvin Farel

int32_t LimitFarelFrequency(int32_t f) {
  return std::clamp(f, 34, 8714);
}

// Maps the limited frequency linearly to a point: 1000 Hz gives 965.96 × 256 / 8679.96 = 28.49, so
// 28. The top frequency 8714 gives exactly 256, which the clamp brings down to 255.
int FarelTonePoint(int32_t f) {
  const double n = (LimitFarelFrequency(f) - 34.0390625) * 256 / 8679.9609375;
  return int(std::clamp<int64_t>(RoundHalfEven(n), 0, 255));
}

bool MeasureFarelCrosstalk(int32_t id, FarelCrosstalkParams& p, FarelCrosstalk& data,
                           const std::function<void(bool)>& enableWindow,
                           const std::function<void()>& shown) {
  auto enable = [&](bool on) {
    if (enableWindow) enableWindow(on);
  };
  if (!CheckHardwareKind(hkConfigurator)) return false;
  const LinkHold hold;
  if (!PowerUpDsp(id, kCrosstalkPower)) return false;
  // Parameters travel as single bytes, so a value above 255 keeps its low eight bits: 300 would be
  // sent as 44.
  TBuf f = DspRequest(kFarelVolume, {uint8_t(p.A)});
  if (!SendServiceRequest(f.data(), id, ccService, 100)) {
    FailBox("Nepodařilo se odeslat požadavek 1");
    return false;
  }
  // The limited value is written back, so the caller can show the frequency that was really used.
  p.f = LimitFarelFrequency(p.f);
  const auto n = uint8_t(FarelTonePoint(p.f));
  f = DspRequest(kDspSubI2CWrite, {208, 128, n, uint8_t(p.t), uint8_t(p.DA)});
  if (!SendServiceRequestIndexedExact(f.data(), id, kDspSubI2CWrite, 1, 200)) {
    FailBox("Nepodařilo se odeslat požadavek 2");
    return false;
  }
  Clock().SleepMs(500);
  f = DspRequest(kDspSubCommand, {kFarelMeasure});
  if (!SendServiceRequestIndexedExact(f.data(), id, kDspSubCommand, 1, 100)) {
    FailBox("Nepodařilo se odeslat požadavek 3");
    return false;
  }
  Progress().SetGauge(0, 255, 0);
  Progress().Show("Měřím");
  // From here on each way out has to enable the window again, the early returns included.
  enable(false);
  // Has to start as false, because FollowDspMeasurement sets it on an overload but does not clear
  // it.
  bool overload = false;
  if (!FollowDspMeasurement(id, 200, overload)) {
    // FollowDspMeasurement sends no stop itself, so the device is told here. The answer is
    // ignored, since the measurement is given up either way.
    TBuf stop = DspRequest(kDspSubCommand, {kFarelStop});
    SendServiceRequest(stop.data(), id, ccService, 100);
    Progress().SetColor(clDefault);
    enable(true);
    return false;
  }
  Progress().SetColor(clDefault);
  Progress().SetGauge(0, 2048, 0);
  Progress().Show("Čtu data");
  // Guards the previous results while pages overwrite them. Done is reached after the last page,
  // so an early return leaves the guard in force.
  KeepUnlessDone keep(data);
  for (int page = 0; page < 64; ++page) {
    const int a = page * kDspPageBytes;
    DspPage bytes{};
    if (!ReadDspBlock(DspDevice::LorvinFarel, id, kDspFarelResult, uint16_t(a), bytes)) {
      enable(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(a), mbAbort);
      return false;
    }
    // The first 1024 bytes are the spectrum and the rest the signal, two bytes a word. With
    // 32-byte pages, page 33 starts at 1056 and fills Signal from (1056 % 1024) / 2 = 16.
    std::array<int32_t, 512>& to = a < 1024 ? data.Spectrum : data.Signal;
    for (int k = 0; k < kDspPageBytes / 2; ++k)
      to[size_t((a % 1024) / 2 + k)] = DspPageWord(DspDevice::LorvinFarel, bytes, k);
    Progress().SetGauge(0, 2048, a + kDspPageBytes);
    Ui().ProcessMessages();
    if (!Progress().Visible()) {
      enable(true);
      SayServisStopped(ServisStop::Read);
      return false;
    }
  }
  keep.Done();
  enable(true);
  Progress().Hide();
  if (shown) shown();
  if (overload) ShowOverload(kOverloadMicText);
  return true;
}

// The arrays hold unsigned words, so values pass through Signed16 before they are drawn.
CrosstalkChart FarelCrosstalkChart(const FarelCrosstalk& data, int view) {
  CrosstalkChart c;
  if (view == fcSignal) {
    c.xMax = 512;
    for (int j = 0; j < 512; ++j) c.points.emplace_back(j, Signed16(data.Signal[size_t(j)]));
    return c;
  }
  c.xMin = 34;
  c.xMax = 8714;
  // Pair 0 is left out. Pair k sits in words 2k and 2k + 1, so k = 255 reads the last two of the
  // 512.
  for (int k = 1; k <= 255; ++k) {
    const double re = std::abs(Signed16(data.Spectrum[size_t(2 * k)]));
    const double im = std::abs(Signed16(data.Spectrum[size_t(2 * k + 1)]));
    // The x value uses integer division: k = 1 gives 34 + 33 = 67 and k = 255 gives 34 + 8646 =
    // 8680.
    c.points.emplace_back(34 + k * 17360 / 512, std::sqrt(re * re + im * im));
  }
  return c;
}

// --- Nerda RK14

void ScaleCrosstalk(std::array<int32_t, 256>& values, int32_t h0, int32_t v0) {
  // Computed unsigned so that a large `h0` wraps instead of overflowing; from 32768 up the factor
  // comes out negative.
  const auto s = int32_t(uint32_t(h0) * 65536u + uint32_t(v0));
  // The 64-bit product cannot overflow, and the division truncates toward zero. With h0 = 500 and
  // v0 = 0, s is 32768000, so 301 becomes 150.
  for (size_t i = 1; i < values.size(); ++i)
    values[i] = int32_t(int64_t(values[i]) * s / kScaleDivisor);
}

CrosstalkChart NerdaCrosstalkChart(const NerdaCrosstalk& d, int view, int32_t p) {
  // The two captured views are drawn here from interleaved pairs; other views go to the chart code
  // shared through CrosstalkViews.h.
  if (view != ncZiskanyRe && view != ncZiskanyIm)
    return CrosstalkViewChart({d.R, d.H, d.S, d.B, d.Signal}, view, p);
  CrosstalkChart c;
  c.xMin = 31.25;
  c.xMax = kNerdaBand;
  // Point i lies at i × 31.25 Hz, so point 0 falls left of the axis start. The comparison adds 1
  // for the imaginary view and so picks the second word of the pair.
  for (int i = 0; i < 256; ++i)
    c.points.emplace_back(double(float(i) * 7968.75f / 255.0f),
                          Signed16(d.Captured[size_t(2 * i + (view == ncZiskanyIm))]));
  return c;
}

std::string NerdaFrequencyText(const NerdaCrosstalk& d, int view, double x) {
  return CrosstalkFrequencyText(d.H, view, x);
}

// Needs a captured time signal in CapturedSignal and overwrites both R and Captured, including a
// spectrum fetched from the device earlier.
void CapturedSignalFft(NerdaCrosstalk& d) {
  auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kFftPoints));
  auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kFftPoints));
  for (int i = 0; i < kFftPoints; ++i) {
    in[i][0] = float(d.CapturedSignal[size_t(i)]);
    in[i][1] = 0;
  }
  // An estimated plan leaves the filled arrays alone.
  fftwf_plan plan = fftwf_plan_dft_1d(kFftPoints, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  fftwf_execute(plan);
  fftwf_destroy_plan(plan);
  auto round = [](float v) { return int32_t(std::nearbyintf(v)); };
  // The input is real, so the upper half of the transform mirrors the lower one and 256 points are
  // enough.
  for (int k = 0; k < kFftPoints / 2; ++k) {
    const float re = out[k][0], im = out[k][1];
    d.R[size_t(k)] = round(std::sqrt(re * re + im * im) / kFftScale);
    // Samples from Capture are 16-bit, so a part is at most 512 × 32768 / 643, about 26092, and
    // fits the cast.
    d.Captured[size_t(2 * k)] = int16_t(round(re / kFftScale));
    d.Captured[size_t(2 * k + 1)] = int16_t(round(im / kFftScale));
  }
  fftwf_free(in);
  fftwf_free(out);
}

// Serves the measurement window and the self-test. On interactive success the window stays
// disabled and the progress visible, so the caller has to finish both, as ZmeritFrekvenci does.
bool NerdaCrosstalkTools::ReadCrosstalkData(const MeasurementWait& how) {
  if (how.interactive) {
    Progress().SetGauge(0, 2048, 0);
    Progress().Show("Čtu data");
  }
  auto take = [this](int a, const DspPage& page) {
    if (a < 1024) {
      // Below 1024 a group of four bytes holds an R word and then an H word, eight groups a page:
      // offset 64 fills R and H from 16. Above it the words are signed samples, and offset 1056
      // fills Signal from 16.
      for (int k = 0; k < 8; ++k) {
        Data.R[size_t(a / 4 + k)] = LeWord(page, 4 * k);
        Data.H[size_t(a / 4 + k)] = LeWord(page, 4 * k + 2);
      }
    } else {
      for (int k = 0; k < 16; ++k)
        Data.Signal[size_t((a - 1024) / 2 + k)] = Signed16(LeWord(page, 2 * k));
    }
  };
  auto stopped = [&](int next) {
    // The self-test gets a dot each 256 bytes, eight over the whole read.
    if (how.interactive)
      Progress().SetGauge(0, 2048, next);
    else if (next % 256 == 0 && how.appendDot)
      how.appendDot();
    Ui().ProcessMessages();
    // Hiding the progress window stops an interactive read; the self-test stops when `testRunning`
    // returns false, and without that function it runs to the end.
    const bool stop =
        how.interactive ? !Progress().Visible() : how.testRunning && !how.testRunning();
    if (!stop) return false;
    if (how.interactive) {
      Progress().Hide();
      Enable(true);
      SayServisStopped(ServisStop::Read);
    } else {
      // The self-test's result lines come from what was read.
      std::fill(Data.R.begin() + 1, Data.R.end(), 0);
      // Element 0 of R and Signal keeps what was read, and H is left as it is.
      std::fill(Data.Signal.begin() + 1, Data.Signal.end(), 0);
    }
    return true;
  };
  auto lost = [&] {
    if (!how.interactive) return;
    Enable(true);
    Progress().Hide();
  };
  // The window's chart keeps its curves; the self-test shows none.
  std::optional<KeepUnlessDone<NerdaCrosstalk>> keep;
  if (how.interactive) keep.emplace(Data);
  if (!ReadPages(ID, kNerdaResult, 64, take, stopped, lost)) return false;
  if (keep) keep->Done();
  return true;
}

bool NerdaCrosstalkTools::ZmeritFrekvenci(NerdaCrosstalkParams& p, uint8_t sensitivity,
                                          const std::function<void(int)>& shown) {
  const LinkHold hold;
  if (!ServisStartChecks(ID, Password)) return false;
  Progress().SetGauge2(false);
  TBuf f = DspRequest(kNerdaLevels, {uint8_t(p.A), sensitivity});
  if (!SendServiceRequest(f.data(), ID, kDspAnswerStarted, 100)) {
    FailBox("Nepodařilo se odeslat nastavení hlasitosti");
    return false;
  }
  const double hz = std::clamp(double(p.f), 31.25, kNerdaBand);
  const int n = CrosstalkTonePoint(hz);
  // The DSP takes a point number, so the frequency of the chosen point replaces the one asked for.
  p.f = CrosstalkPointFrequency(n);
  // High byte first: point 300 would go out as 1, 44. The measuring time below is sent the same
  // way, 1000 as 3, 232.
  f = DspRequest(kNerdaTone, {uint8_t(n >> 8), uint8_t(n)});
  if (!SendServiceRequestIndexedExact(f.data(), ID, kNerdaTone, 1, 200)) {
    FailBox("Nepodařilo se odeslat generování tónu");
    return false;
  }
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Měřím");
  Clock().SleepMs(500);
  f = DspRequest(kNerdaTime, {uint8_t(p.t >> 8), uint8_t(p.t)});
  if (!SendServiceRequestSubValue(f.data(), ID, kNerdaTime, 1, 200)) {
    Progress().Hide();
    FailBox("Nepodařilo se odeslat požadavek pro měření");
    return false;
  }
  bool overload = false;
  MeasurementWait how;
  how.enableWindow = enableWindow;
  // WaitMeasurement and ReadCrosstalkData clean up the window and inform the user on their own
  // failures, so a plain return is enough.
  if (!WaitMeasurement(ID, kFrequencyMode, overload, how)) return false;
  if (!ReadCrosstalkData(how)) return false;
  // Scaling waits until the whole read succeeded, as H[0] and R[0] supply the factor for the rest
  // of R.
  ScaleCrosstalk(Data.R, Data.H[0], Data.R[0]);
  Enable(true);
  Progress().Hide();
  if (shown) shown(ncFrekvence);
  if (overload) ShowOverload(kOverloadVolumeText);
  return true;
}

bool NerdaCrosstalkTools::ZmeritOkolniSpektra(NerdaCrosstalkParams& p,
                                              const std::function<void(int)>& shown) {
  const LinkHold hold;
  if (!ServisStartChecks(ID, Password)) return false;
  Progress().SetGauge(0, 100, 0);
  Progress().SetGauge2(false);
  Progress().Show("Měřím");
  Enable(false);
  const int k1 = std::clamp(CrosstalkTonePoint(p.f), 1, 255);
  p.f = CrosstalkPointFrequency(k1);
  // The upper point never falls below the lower one: asking for 2000 to 1000 Hz measures the
  // single point k1. Both frequencies are written back as used.
  const int k2 = std::max(k1, std::min(255, CrosstalkTonePoint(p.f2)));
  p.f2 = CrosstalkPointFrequency(k2);
  TBuf f = DspRequest(kNerdaAmbient, {uint8_t(p.A), uint8_t(p.P), uint8_t(k1 >> 8), uint8_t(k1),
                                      uint8_t(k2 >> 8), uint8_t(k2)});
  if (!SendServiceRequest(f.data(), ID, kDspAnswerStarted, 200)) {
    // A request without an answer may still have reached the device, so a stop is sent before
    // giving up.
    StopMeasurement(ID);
    Enable(true);
    Progress().Hide();
    FailBox("Nepodařilo se odeslat požadavek měření přeslechu", MsgKind::Warning);
    return false;
  }
  bool overload = false;
  MeasurementWait how;
  how.enableWindow = enableWindow;
  if (!WaitMeasurement(ID, kAmbientMode, overload, how)) return false;
  Progress().SetGauge(0, 2048, 0);
  Progress().Show("Čtu data");
  // The first 1024 bytes pair S with H. The second half fills B from the first word of each
  // four-byte group and ignores the other word.
  auto take = [this](int a, const DspPage& page) {
    for (int k = 0; k < 8; ++k) {
      if (a < 1024) {
        Data.S[size_t(a / 4 + k)] = LeWord(page, 4 * k);
        Data.H[size_t(a / 4 + k)] = LeWord(page, 4 * k + 2);
      } else {
        Data.B[size_t((a - 1024) / 4 + k)] = LeWord(page, 4 * k);
      }
    }
  };
  auto stopped = [this](int next) {
    Progress().SetGauge(0, 2048, next);
    Ui().ProcessMessages();
    if (Progress().Visible()) return false;
    Enable(true);
    SayServisStopped(ServisStop::Read);
    return true;
  };
  auto lost = [this] {
    Enable(true);
    Progress().Hide();
  };
  KeepUnlessDone keep(Data);
  if (!ReadPages(ID, kNerdaResult, 64, take, stopped, lost)) return false;
  keep.Done();
  // S and B share one factor, made from H[0] and S[0], which keeps the two curves comparable.
  const int32_t h0 = Data.H[0], s0 = Data.S[0];
  ScaleCrosstalk(Data.S, h0, s0);
  ScaleCrosstalk(Data.B, h0, s0);
  Enable(true);
  Progress().Hide();
  if (shown) shown(ncSpektrum);
  if (overload) ShowOverload(kOverloadVolumeText);
  return true;
}

bool NerdaCrosstalkTools::Capture(int item, const std::function<void(bool)>& shown) {
  // Refuses a bad item before the link is touched; the code computed below is therefore 9 to 20.
  if (item < 0 || item >= kCaptureItems) return false;
  const LinkHold hold;
  if (!ServisStartChecks(ID, Password, false)) return false;
  const auto code = uint8_t(item + 9);
  TBuf f = DspRequest(kNerdaCapture, {code});
  if (!SendServiceRequest(f.data(), ID, kDspAnswerStarted, 100))
    FailBox(kRequestFailedText, MsgKind::Warning);
  Progress().SetGauge(0, 1024, 0);
  Progress().SetGauge2(false);
  Progress().Show("Čtu signál");
  Ui().ProcessMessages();
  Clock().SleepMs(200);
  // Items 0 to 5 (codes 9 to 14) are time signals and items 6 to 11 (codes 15 to 20) spectra. Both
  // are 32 pages of signed words, 512 in all, and differ just in the target array.
  const bool spectrum = code >= 15;
  std::array<int32_t, 512>& to = spectrum ? Data.Captured : Data.CapturedSignal;
  auto take = [&](int a, const DspPage& page) {
    for (int k = 0; k < 16; ++k) to[size_t(a / 2 + k)] = Signed16(LeWord(page, 2 * k));
  };
  auto stopped = [](int next) {
    Progress().SetGauge(0, 1024, next);
    Ui().ProcessMessages();
    if (Progress().Visible()) return false;
    SayServisStopped(ServisStop::Read);
    return true;
  };
  auto lost = [] { Progress().Hide(); };
  KeepUnlessDone keep(Data);
  if (!ReadPages(ID, code, 32, take, stopped, lost)) return false;
  keep.Done();
  if (spectrum) {
    for (size_t i = 0; i < 256; ++i) {
      const int32_t re = Data.Captured[2 * i], im = Data.Captured[2 * i + 1];
      // For the last two items R takes the pair as one 32-bit number, imaginary part on top: re =
      // -1, im = 2 gives 2 × 65536 + 65535 = 196607. The other spectra get the magnitude, so 3 and
      // 4 give 5; doubles keep the squares from overflowing.
      if (code >= 19)
        Data.R[i] = int32_t(uint32_t(uint16_t(im)) * 65536u + uint16_t(re));
      else
        Data.R[i] = int32_t(RoundHalfEven(std::sqrt(double(re) * re + double(im) * im)));
    }
  }
  if (shown) shown(spectrum);
  Progress().Hide();
  return true;
}

}  // namespace vemo
