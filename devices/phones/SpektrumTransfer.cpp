/*
 * Moves the spectra between Spectra, the device and files, and computes the chart points and the
 * speaker curves. Read and Write work alike: Start prepares the device, the window is disabled,
 * and pages of kDspPageBytes follow one another under a progress window whose closing means Stop.
 * Read collects the pages in a scratch copy, while Write sends the pages first and then one store
 * request. The two devices differ in codes, byte order and point layout, so most functions branch
 * on DspDevice.
 */
#include "devices/phones/SpektrumTransfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/ServisStopped.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

// Lorvin Farel buffers and codes per kind; the Nerda names a kind by 1..4.
constexpr uint8_t kFarelReadBuffer[] = {18, 19, 23, 29};
// The tables are indexed by int(kind) and must follow the order of SpectrumKind. The last three
// kinds share page code 16; on a write only the store code, 17, 24 or 30, tells them apart.
constexpr uint8_t kFarelPageCode[] = {14, 16, 16, 16};
constexpr uint8_t kFarelStoreCode[] = {15, 17, 24, 30};
constexpr uint8_t kFarelFactoryNear = 20, kFarelFactoryFar = 21;
constexpr uint8_t kFarelPageWrite = 10, kFarelStore = 11;
constexpr uint8_t kNerdaPageWrite = 29, kNerdaStore = 30, kNerdaFactory = 31,
                  kNerdaFactoryIndex = 100;
constexpr uint8_t kDspSpectrumMode = 1;
constexpr int kWriteMs = 500;
constexpr int kSpeakerScale = 1200000;

uint8_t NerdaCode(SpectrumKind kind) {
  return uint8_t(int(kind) + 1);
}

// Near and far spectra travel as 16-bit words, the other two as single bytes. Read and Write
// choose their page layout by this.
bool Words(SpectrumKind kind) {
  return kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene;
}

// The Farel takes the high byte first, the Nerda the low byte: 0x1234 goes out as 12 34 or as 34
// 12.
void PutWord(DspDevice device, uint16_t w, uint8_t* to) {
  if (device == DspDevice::LorvinFarel) {
    to[0] = uint8_t(w >> 8);
    to[1] = uint8_t(w);
  } else {
    to[0] = uint8_t(w);
    to[1] = uint8_t(w >> 8);
  }
}

}  // namespace

int32_t* DspSpectra::Values(SpectrumKind kind) {
  // Casting const away is allowed because this overload runs only on a non-const object.
  return const_cast<int32_t*>(static_cast<const DspSpectra*>(this)->Values(kind));
}

const int32_t* DspSpectra::Values(SpectrumKind kind) const {
  switch (kind) {
    case SpectrumKind::Blizke:
      return Near.data();
    case SpectrumKind::Vzdalene:
      return Far.data();
    case SpectrumKind::Mikrofon:
      return Mic.data();
    case SpectrumKind::Reproduktor:
      break;
  }
  return Speaker.data();
}

int SpectrumGaugeMax(DspDevice device, SpectrumKind kind) {
  // The near spectrum counts 2048 bytes on the Farel and 2046 on the Nerda, a byte spectrum 256
  // and 255. Callers limit the position to this value, as the last page would otherwise pass it.
  const int bytes = kind == SpectrumKind::Blizke     ? 2048
                    : kind == SpectrumKind::Vzdalene ? 512
                                                     : 256;
  // The Nerda's gauge ends at its loop's limit, short of the last byte.
  return device == DspDevice::NerdaRK14 ? bytes - (Words(kind) ? 2 : 1) : bytes;
}

// Together with the byte counts above this makes 32 bytes a page: 2048 / 64, 512 / 16 and 256 / 8.
// A change to kDspPageBytes needs new counts here, or the transfers would index past the spectra
// or leave a part out.
int SpectrumPages(SpectrumKind kind) {
  return kind == SpectrumKind::Blizke ? 64 : kind == SpectrumKind::Vzdalene ? 16 : 8;
}

double SpectrumPointHz(DspDevice device, int i) {
  if (device == DspDevice::LorvinFarel) return SpectrumPointHz(i);
  // The step is 7968.75 / 255 = 31.25 Hz, so point 1 lies at 31.25 Hz and point 255 at 7968.75 Hz.
  // Point 0 falls at 0 Hz, left of where the Nerda's axis starts.
  return double(float(i) * 7968.75f / 255.0f);
}

std::pair<double, double> SpectrumAxisHz(DspDevice device) {
  return device == DspDevice::LorvinFarel ? std::pair{34.0, 8714.0} : std::pair{31.25, 7968.75};
}

// Point 3 takes words 6, 7, 518 and 519 on the Farel, and 6, 7, 517 and 518 on the Nerda. The
// highest index, for point 255 on the Farel, is 1023.
std::array<int, 4> NearPointWords(DspDevice device, int point) {
  const int second = device == DspDevice::LorvinFarel ? 512 : 511;
  return {2 * point, 2 * point + 1, second + 2 * point, second + 1 + 2 * point};
}

ChartCurve SpectrumChart(DspDevice device, const DspSpectra& s, SpectrumKind kind) {
  ChartCurve y{};
  const int32_t* v = s.Values(kind);
  for (int i = 0; i < int(kSpectrumPointCount); ++i) {
    if (kind != SpectrumKind::Blizke) {
      y[size_t(i)] = v[i];
      continue;
    }
    double sum = 0;
    // Near words are signed, so magnitudes are summed: 4, -4, 8 and -8 give 6, where a plain mean
    // would give 0.
    for (int w : NearPointWords(device, i)) sum += std::abs(double(v[w]));
    y[size_t(i)] = sum * 0.25;
  }
  return y;
}

// Integer division drops the remainder: a spectrum value of 100 gives 12000, and 127 gives 9448.
// Zero and negative values get the full scale, the same as a value of 1, which also avoids
// dividing by zero.
void SpeakerResponseFromSpectrum(DspSpectra& s) {
  for (size_t k = 0; k < kSpectrumPointCount; ++k)
    s.SpeakerResponse[k] = s.Speaker[k] <= 0 ? kSpeakerScale : kSpeakerScale / s.Speaker[k];
}

double SpeakerMultiplier(const std::string& text) {
  double c = 0;
  // Not-a-number has to be caught here, because clamp would let it through. A parsed 0 becomes 0.1
  // and 500 becomes 127.
  if (!TryStrToFloat(text, c) || !std::isfinite(c)) c = 1;
  return std::clamp(c, 0.1, 127.0);
}

// First finds d, the largest ratio of speaker to microphone response, then scales each point by
// it. With a microphone response of 100, speaker responses of 400 and 200 and multiplier 1, d is 4
// and the results are 1 and 2. The point with the largest ratio thus gets the multiplier itself. A
// microphone response below 1 counts as 1 in both loops, which keeps the first division defined.
void RecomputeSpeakerSpectrum(DspSpectra& s, const std::string& multiplierText) {
  double d = 0;
  for (size_t k = 0; k < kSpectrumPointCount; ++k)
    d = std::max(d, double(s.SpeakerResponse[k]) / std::max(s.MicResponse[k], 1));
  const double c = SpeakerMultiplier(multiplierText);
  for (size_t j = 0; j < kSpectrumPointCount; ++j) {
    // A zero response would divide by zero, so the point gets the upper limit instead.
    if (s.SpeakerResponse[j] == 0) {
      s.Speaker[j] = 127;
      continue;
    }
    const double v = std::max(s.MicResponse[j], 1) * d * c / s.SpeakerResponse[j];
    // The limit is applied before the conversion, so a huge quotient cannot overflow the integer.
    s.Speaker[j] = int32_t(RoundHalfEven(std::min(v, 127.0)));
  }
}

// --- transfers

bool SpectrumTools::Start() {
  if (Device == DspDevice::LorvinFarel) return PowerUpDsp(ID, kDspSpectrumMode);
  if (!ServisStartChecks(ID, Password)) return false;
  Progress().SetGauge2(false);
  return true;
}

bool SpectrumTools::Read(SpectrumKind kind) {
  const LinkHold hold;
  // A refused start returns before the window is disabled, so there is nothing to undo.
  if (!Start()) return false;
  const int top = SpectrumGaugeMax(Device, kind);
  Progress().SetGauge(0, top, 0);
  Progress().Show(SpectrumReadCaption(kind));
  Enable(false);
  Ui().ProcessMessages();
  const size_t count = SpectrumInfo(kind).values;
  std::vector<int32_t> scratch(count);
  const uint8_t code =
      Device == DspDevice::LorvinFarel ? kFarelReadBuffer[int(kind)] : NerdaCode(kind);
  for (int p = 0; p < SpectrumPages(kind); ++p) {
    const uint16_t a = uint16_t(p * kDspPageBytes);
    DspPage page{};
    // One failed page ends the read. Each exit after Enable(false) must enable the window again,
    // or it would stay locked.
    if (!ReadDspBlock(Device, ID, code, a, page)) {
      Progress().Hide();
      Enable(true);
      Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(a), mbAbort);
      return false;
    }
    if (Words(kind)) {
      for (int k = 0; k < kDspPageBytes / 2; ++k) {
        const int32_t w = DspPageWord(Device, page, k);
        // The address counts bytes and scratch counts values, so a = 64 starts at value 32. Near
        // words are sign-extended, 0xFFFE becoming -2; far words are kept as they were read.
        scratch[size_t(a / 2 + k)] = kind == SpectrumKind::Blizke ? int32_t(int16_t(w)) : w;
      }
    } else {
      for (int k = 0; k < kDspPageBytes; ++k) scratch[size_t(a + k)] = page[size_t(k)];
    }
    Progress().SetGauge(0, top, std::min(top, a + kDspPageBytes));
    Ui().ProcessMessages();
    // The messages processed just before are what let a click on Stop hide the window. A Stop seen
    // after the last page still discards the whole read.
    if (!Progress().Visible()) {
      Enable(true);
      SayServisStopped(ServisStop::Read);
      return false;
    }
  }
  std::copy(scratch.begin(), scratch.end(), Spectra.Values(kind));
  // The response is derived from Spectra.Speaker, so this must come after the copy.
  if (Device == DspDevice::LorvinFarel && kind == SpectrumKind::Reproduktor)
    SpeakerResponseFromSpectrum(Spectra);
  Progress().Hide();
  Enable(true);
  return true;
}

void SpectrumTools::Write(SpectrumKind kind) {
  const LinkHold hold;
  if (!Start()) return;
  const int top = SpectrumGaugeMax(Device, kind);
  Progress().SetGauge(0, top, 0);
  Progress().Show(SpectrumWriteCaption(kind));
  Enable(false);
  Ui().ProcessMessages();
  const bool farel = Device == DspDevice::LorvinFarel;
  const uint8_t sub = farel ? kFarelPageWrite : kNerdaPageWrite;
  const uint8_t code = farel ? kFarelPageCode[int(kind)] : NerdaCode(kind);
  const int32_t* v = Spectra.Values(kind);
  for (int p = 0; p < SpectrumPages(kind); ++p) {
    const uint16_t a = uint16_t(p * kDspPageBytes);
    // The address goes high byte first for both devices, unlike the data words, whose order
    // PutWord chooses.
    std::vector<uint8_t> params{code, uint8_t(a >> 8), uint8_t(a)};
    params.resize(3 + kDspPageBytes);
    for (int k = 0; k < kDspPageBytes; ++k) {
      if (Words(kind)) {
        // Even k writes both bytes of a word and odd k has nothing left to do. The cast keeps the
        // low 16 bits, so -2 goes out as 0xFFFE, the reverse of the sign extension in Read.
        if (k % 2 == 0) PutWord(Device, uint16_t(v[a / 2 + k / 2]), &params[size_t(3 + k)]);
      } else {
        // Only the low 8 bits are sent, so values must be within 0 to 255: 300 would go out as 44.
        params[size_t(3 + k)] = uint8_t(v[a + k]);
      }
    }
    TBuf f = DspRequest(sub, params);
    const bool answered =
        kind == SpectrumKind::Blizke
            ? SendServiceRequestIndexedExact(f.data(), ID, sub, a & 0xFF, kWriteMs)
            : SendServiceRequest(f.data(), ID, ccService, kWriteMs);
    if (!answered) {
      Progress().Hide();
      Enable(true);
      Ui().MessageBox(MsgKind::Error, kSpectrumWriteFailedText + std::to_string(a), mbAbort);
      return;
    }
    Progress().SetGauge(0, top, std::min(top, a + kDspPageBytes));
    Ui().ProcessMessages();
    if (!Progress().Visible()) {
      Enable(true);
      SayServisStopped(ServisStop::SpectrumWrite);
      return;
    }
  }
  // Reached only when every page was answered; a failure or Stop returns earlier and no store
  // request is sent.
  TBuf f = farel ? DspRequest(kFarelStore, {kFarelStoreCode[int(kind)]})
                 : DspRequest(kNerdaStore, {NerdaCode(kind)});
  const bool stored = SendServiceRequest(f.data(), ID, ccService, kWriteMs);
  Progress().Hide();
  Enable(true);
  if (!stored) Ui().MessageBox(MsgKind::Error, kSpectrumStoreFailedText, mbAbort);
}

void SpectrumTools::Factory(SpectrumKind kind) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // The question comes before the link is held, so the link is not kept while the user decides.
  if (Ui().MessageBox(MsgKind::Warning, kSpectrumFactoryQuestion, mbYes | mbNo) != mbYes) return;
  const LinkHold hold;
  bool answered = true;
  if (Device == DspDevice::LorvinFarel) {
    if (!PowerUpDsp(ID, kDspSpectrumMode)) return;
    // The Farel has factory codes for the near and far spectra only; other kinds end here without
    // a message.
    if (kind != SpectrumKind::Blizke && kind != SpectrumKind::Vzdalene) return;
    TBuf f = DspRequest(kFarelStore,
                        {kind == SpectrumKind::Blizke ? kFarelFactoryNear : kFarelFactoryFar});
    answered = SendServiceRequest(f.data(), ID, ccService, kWriteMs);
  } else {
    // The request has no parameters, so the kind plays no part on the Nerda.
    TBuf f = DspRequest(kNerdaFactory, {});
    answered =
        SendServiceRequestIndexedExact(f.data(), ID, kNerdaFactory, kNerdaFactoryIndex, kWriteMs);
  }
  if (answered) return;
  Progress().Hide();
  Ui().MessageBox(MsgKind::Error, kSpectrumStoreFailedText, mbAbort);
}

// --- files

bool SpectrumTools::WriteFile(const std::string& path, const int32_t* values, size_t count) {
  // A failed save is reported here, which is why Save and SaveMicResponse ignore the result.
  if (SaveFileSafely(path, SpectrumFileText(values, count), false)) return true;
  Ui().MessageBox(MsgKind::Error, SpectrumSaveFailedText(path), mbOK);
  return false;
}

void SpectrumTools::Save(SpectrumKind kind) {
  const SpectrumKindInfo& info = SpectrumInfo(kind);
  FileDialogRequest req;
  req.filter = SpectrumFilter(kind);
  // Drops the first character, the dot of the extension. An empty extension would make substr
  // throw.
  req.defaultExt = std::string(info.extension).substr(1);
  const bool nerda = Device == DspDevice::NerdaRK14;
  if (nerda) req.fileName = FileNames[size_t(kind)];
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  // The name is remembered once the dialog is accepted, even if writing the file then fails.
  if (nerda) FileNames[size_t(kind)] = path;
  WriteFile(path, Spectra.Values(kind), info.values);
}

void SpectrumTools::SaveMicResponse() {
  FileDialogRequest req;
  req.filter = "Spektrum (*.csv)";
  req.defaultExt = "csv";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  WriteFile(path, Spectra.MicResponse.data(), kSpectrumPointCount);
}

std::optional<SpectrumKind> SpectrumTools::Load(SpectrumKind chosen, bool& redraw) {
  redraw = false;
  FileDialogRequest req;
  req.filter = SpectrumFilters();
  // Dialog filters count from 1 and kinds from 0, so kind 2 preselects filter 3. The dialog gets a
  // pointer to this variable and returns the user's pick in it.
  int filter = int(chosen) + 1;
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return std::nullopt;
  // A filter outside the kinds loads nothing: the choice stays and the caller only redraws.
  if (filter < 1 || filter > kSpectrumKinds) {
    redraw = true;
    return chosen;
  }
  const auto kind = SpectrumKind(filter - 1);
  std::string text;
  // Reading, the refusal check and parsing follow in turn. Each failure shows its reason and
  // returns the picked kind with redraw still false and Spectra untouched.
  if (const std::string why =
          ReadWholeFileOrWhy(path, text, kSpectrumFileLimit, SpectrumOpenFailedText(path));
      !why.empty()) {
    Ui().MessageBox(MsgKind::Error, why, mbOK);
    return kind;
  }
  if (const std::string why = SpectrumFileRefusal(path, text); !why.empty()) {
    Ui().MessageBox(MsgKind::Error, why, mbOK);
    return kind;
  }
  std::vector<int32_t> scratch(SpectrumInfo(kind).values);
  size_t line = 0;
  if (!ParseSpectrumFile(text, kind, scratch, line)) {
    Ui().MessageBox(MsgKind::Error, SpectrumBadValueText(path, line), mbOK);
    return kind;
  }
  // The scratch copy is sized by SpectrumInfo, so that count must not exceed the array Values
  // returns for the kind.
  std::copy(scratch.begin(), scratch.end(), Spectra.Values(kind));
  redraw = true;
  return kind;
}

}  // namespace vemo
