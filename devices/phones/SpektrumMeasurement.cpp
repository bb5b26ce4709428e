// "Změřit" of the spectrum page: the device measures one of its spectra and
// the result is read into the window's copy, not into the DSP FLASH.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/ServisStopped.h"
#include "devices/phones/SeznamVolani.h"
#include "devices/phones/SpektrumTransfer.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr const char* kMeasuringText = "Probíhá měření";
constexpr const char* kActivationFailed = "Nepodařilo se odeslat požadavek aktivace měření";
constexpr const char* kCrosstalkFailed = "Nepodařilo se odeslat požadavek měření přeslechu";
constexpr const char* kMicFailed = "Nepodařilo se odeslat požadavek měření mikrofonu";
constexpr const char* kSpeakerFailed = "Nepodařilo se odeslat požadavek měření reproduktoru";
constexpr const char* kFilterFailed = "Nepodařilo se odeslat požadavek filtrů";
constexpr const char* kNerdaOverloadAdvice =
    "Nastavte nižší úroveň hlasitost AEC a opakujte měření";
// Indexed by int(kind), like kNerdaStarts and kNerdaModes, so the order of all three must follow
// SpectrumKind.
constexpr const char* kReadTitles[] = {"Čtu blízké spektrum", "Čtu vzdálené spektrum",
                                       "Čtu spektrum mikrofonu", "Čtu spektrum reproduktoru"};
constexpr const char* kFarelMicQuestion =
    "Mám ideální (kalibrovaný) vnější reproduktor a vím co dělám";
constexpr const char* kSpeakerQuestion =
    "1) Mám připojený extení mikrofon\r\n2) Mám načtenu charakteristiku tohoto mikrofonu\r\n3) "
    "Vytvářím charakteristiku pro nový reproduktor\r\n4) Vím přesně co dělám";
constexpr const char* kNerdaMicQuestion =
    "1) Mám připojený extení (ideální) reproduktor\r\n2) Mám načtenu charakteristiku tohoto "
    "reproduktoru\r\n3) Vytvářím charakteristiku pro nový mikrofon\r\n4) Vím přesně co dělám";

constexpr uint8_t kFarelActivate = 26, kFarelCall = 27, kFarelCallQuery = 28;
constexpr uint8_t kFarelNear = 31, kFarelResponse = 27;
constexpr uint8_t kFarelFar = 33;
constexpr uint8_t kNerdaCall = 33, kNerdaCallQuery = 37, kNerdaMaximum = 48;
// Measure starts the distant kind through Connect, so the 0 in its place is only a filler.
constexpr uint8_t kNerdaStarts[] = {32, 0, 34, 35};
constexpr uint8_t kNerdaModes[] = {9, 10, 11, 12};
constexpr uint8_t kSpectrumMode = 3, kAecParameter = 5;
// 200 queries with 100 ms before each let the other side ring for at least 20 seconds.
constexpr int kCallQueries = 200, kCallQueryMs = 100, kFarelPollMs = 500;

bool Confirm(const char* title, const char* text) {
  return Ui().MessageBoxTitled(MsgKind::Warning, title, text, mbYes | mbNo) == mbYes;
}

bool Exact(int32_t id, uint8_t sub, const std::vector<uint8_t>& params, int index, int ms) {
  TBuf f = DspRequest(sub, params);
  return SendServiceRequestIndexedExact(f.data(), id, sub, index, ms);
}

}  // namespace

// Scales the response to a reference of five times its peak. With a peak of 100 the reference is
// 500: the peak itself becomes 5, while a response of 2 would give 250 and is capped at 127. An
// all-zero response gives 127 everywhere and returns 0.
int32_t MicrophoneFromResponse(DspSpectra& s) {
  const int32_t m = std::max(0, *std::max_element(s.MicResponse.begin(), s.MicResponse.end()));
  for (size_t i = 0; i < kSpectrumPointCount; ++i) {
    const int32_t r = s.MicResponse[i];
    s.Mic[i] = r == 0 ? 127 : int32_t(RoundHalfEven(std::min(127.0, 5.0 * m / r)));
  }
  return 5 * m;
}

// A null maximum stands for a device that did not answer. 16384 gives 16384 * 100 / 32768, shown
// as 50.0%.
std::string PreslechText(const int32_t* maximum) {
  if (!maximum) return "Přeslech:?";
  // to_chars rounds as printf's "%.1f" does, without the locale's comma.
  char buf[32];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, *maximum * 100.0 / 32768, std::chars_format::fixed, 1);
  return "Přeslech:" + std::string(buf, r.ptr) + "%";
}

// 0 must not get through: in a Farel call request it means hanging up.
std::optional<int32_t> RemoteId(const std::string& text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v) || v < 1 || v > 254) return std::nullopt;
  return v;
}

void SpectrumTools::EndOnDevice() {
  if (Device == DspDevice::LorvinFarel)
    SendByteMessage(ID, 0, 0);
  else
    StopMeasurement(ID);
}

// A common way out once Measure has disabled the window. The device is stopped and the window
// enabled before the message box waits for the user.
void SpectrumTools::Fail(const char* text, MsgKind kind) {
  EndOnDevice();
  Enable(true);
  Progress().Hide();
  Ui().MessageBox(kind, text, mbOK);
}

// Calls the remote device and polls until an answer names it. True leaves the call up and the
// window disabled for the measurement; the false paths have already enabled the window, so Measure
// just returns.
bool SpectrumTools::Connect(int32_t remote, uint8_t aecVolume) {
  const bool farel = Device == DspDevice::LorvinFarel;
  TBuf f = farel ? DspRequest(kFarelCall, {uint8_t(remote)})
                 : DspRequest(kNerdaCall, {uint8_t(remote), aecVolume});
  const bool sent = farel
                        ? SendServiceRequestIndexedExact(f.data(), ID, kFarelCall, 1, 200)
                        : SendServiceRequestIndexedAnswer(f.data(), ID, kDspAnswerStarted, 1, 200);
  if (!sent) {
    Fail(kActivationFailed);
    return false;
  }
  if (!farel) Clock().SleepMs(200);
  auto hangUp = [&] {
    if (farel) {
      TBuf end = DspRequest(kFarelCall, {0});
      SendServiceRequest(end.data(), ID, ccService, 300);
    }
    EndOnDevice();
  };
  const uint8_t query = farel ? kFarelCallQuery : kNerdaCallQuery;
  for (int asked = 0;;) {
    // A hidden progress window is how Stop shows up here; it is tested before each query.
    if (!Progress().Visible()) {
      hangUp();
      Enable(true);
      SayServisStopped(ServisStop::Measurement);
      return false;
    }
    Clock().SleepMs(kCallQueryMs);
    TBuf q = DspRequest(query, {});
    if (SendServiceRequestIndexed(q.data(), ID, query, 2, 300)) {
      // The connected test comes first. An answer that is neither connected, busy nor unreachable
      // means the wait goes on.
      if (q[9] == uint8_t(remote)) return true;
      const char* refused = q[13] == 1 ? "Obsazeno" : q[7] == 0 ? "Nelze se spojit" : nullptr;
      if (refused) {
        hangUp();
        Enable(true);
        Progress().Hide();
        Ui().MessageBox(MsgKind::Warning, refused, mbOK);
        return false;
      }
    } else if (!IsUsbConnected()) {
      // The link's own box told the user; nothing can be hung up.
      Enable(true);
      Progress().Hide();
      return false;
    }
    // An unanswered query counts as a try too while USB is connected, so a silent device also ends
    // the loop.
    Progress().SetGauge(0, kCallQueries, ++asked);
    if (asked >= kCallQueries) {
      Enable(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Warning, "Nikdo to nezvedá", mbOK);
      hangUp();
      return false;
    }
    Ui().ProcessMessages();
  }
}

// Starts the kinds that need no call to another device. The Nerda takes a single request; the
// Farel needs activation, the AEC volume, a pause and then the start command, in that order.
bool SpectrumTools::StartRequest(SpectrumKind kind, uint8_t aecVolume) {
  if (Device == DspDevice::NerdaRK14) {
    TBuf f = DspRequest(kNerdaStarts[int(kind)], {aecVolume});
    if (SendServiceRequest(f.data(), ID, kDspAnswerStarted, 200)) return true;
    Fail(kCrosstalkFailed);
    return false;
  }
  if (!Exact(ID, kFarelActivate, {}, 1, 200)) {
    Fail(kActivationFailed);
    return false;
  }
  // The speaker measurement needs this extra write before the volume is set; if it fails, nothing
  // is started.
  if (kind == SpectrumKind::Reproduktor && !Exact(ID, kDspSubI2CWrite, {208, 14, 0}, 1, 200)) {
    Fail(kFilterFailed, MsgKind::Error);
    return false;
  }
  SetDspParameter(ID, kAecParameter, aecVolume);
  Clock().SleepMs(1000);
  const bool near = kind == SpectrumKind::Blizke;
  if (Exact(ID, kDspSubCommand, {near ? kFarelNear : kFarelResponse}, 1, 200)) return true;
  Fail(near ? kCrosstalkFailed : kind == SpectrumKind::Mikrofon ? kMicFailed : kSpeakerFailed);
  return false;
}

// Runs one measurement from the questions to the stored result. False leaves the window's spectra
// as they were, because they are written only after the last page has arrived.
bool SpectrumTools::Measure(SpectrumKind kind, uint8_t aecVolume,
                            const std::function<void()>& shown) {
  const bool farel = Device == DspDevice::LorvinFarel;
  const bool far = kind == SpectrumKind::Vzdalene;
  const LinkHold hold;
  const char* question = kind == SpectrumKind::Mikrofon
                             ? (farel ? kFarelMicQuestion : kNerdaMicQuestion)
                         : kind == SpectrumKind::Reproduktor ? kSpeakerQuestion
                                                             : nullptr;
  const char* title = kind == SpectrumKind::Mikrofon ? "Měření mikrofonu" : "Měření reproduktoru";
  if (farel && question && !Confirm(title, question)) return false;
  if (!farel) {
    if (!ServisStartChecks(ID, Password)) return false;
    if (question && !Confirm(title, question)) return false;
  }
  // The ID is asked for before the Farel's DSP is powered up and before the window is disabled, so
  // a cancel or a bad ID can simply return.
  int32_t remote = 0;
  if (far) {
    std::string text;
    if (!Ui().PromptText("Měření vzdáleného přeslechu", "Zadejte ID vzdáleného zařízení", text))
      return false;
    const std::optional<int32_t> id = RemoteId(text);
    if (!id) return false;
    remote = *id;
  }
  if (farel && !PowerUpDsp(ID, kSpectrumMode)) return false;
  SendTextMessage(ID, TextToDisplayBytes(kMeasuringText));
  if (!farel) Clock().SleepMs(300);
  Progress().SetGauge(0, far ? 200 : farel ? 255 : 100, 0);
  if (!farel) Progress().SetGauge2(false);
  Progress().Show(far ? "Čekám na spojení" : "Měřím");
  Ui().ProcessMessages();
  // From here each way out has to enable the window again; Connect and StartRequest do so
  // themselves before returning false.
  Enable(false);

  if (far ? !Connect(remote, aecVolume) : !StartRequest(kind, aecVolume)) return false;
  bool overload = false;
  std::string preslech;
  if (farel) {
    Progress().SetGauge(0, 255, 0);
    Progress().SetTitle("Měřím");
    if (!FollowDspMeasurement(ID, kFarelPollMs, overload)) {
      SendByteMessage(ID, 0, 0);
      Progress().SetColor(clDefault);
      Enable(true);
      return false;
    }
    // The call is needed only while measuring, so it is ended before the pages are read.
    if (far) {
      TBuf end = DspRequest(kFarelCall, {0});
      SendServiceRequest(end.data(), ID, kFarelCall, 300);
    }
  } else {
    MeasurementWait how;
    // WaitMeasurement gets the callback because its false return leaves here without a call to
    // Enable.
    how.enableWindow = enableWindow;
    if (!WaitMeasurement(ID, kNerdaModes[int(kind)], overload, how)) return false;
    TBuf f = DspRequest(kNerdaMaximum, {});
    const bool answered = SendServiceRequestSub(f.data(), ID, kNerdaMaximum, 300);
    // High byte first: 1 and 44 give 300. The value is used only when the request was answered.
    const int32_t v = f[7] * 256 + f[8];
    preslech = PreslechText(answered ? &v : nullptr);
  }

  // The result, into a scratch copy: a lost page or Stop keeps the window's.
  const bool words = farel || kind == SpectrumKind::Blizke || far;
  // The page count has to match the value size: 16 pages of two-byte words hold as many values as
  // 8 pages of single bytes.
  const int pages = kind == SpectrumKind::Blizke ? 64 : far || farel ? 16 : 8;
  const int top = kind == SpectrumKind::Blizke ? (farel ? 2048 : 2046)
                  : far                        ? (farel ? 512 : 510)
                                               : 255;
  const uint8_t code = farel ? (far ? kFarelFar : kDspFarelResult) : uint8_t(5 + int(kind));
  // The Farel's microphone and speaker results are responses, kept apart from the spectra that are
  // computed from them.
  int32_t* target = farel && kind == SpectrumKind::Mikrofon      ? Spectra.MicResponse.data()
                    : farel && kind == SpectrumKind::Reproduktor ? Spectra.SpeakerResponse.data()
                                                                 : Spectra.Values(kind);
  const bool halved =
      farel && (kind == SpectrumKind::Mikrofon || kind == SpectrumKind::Reproduktor);
  // Its length must equal the target's, because the final copy takes all of scratch without a
  // check.
  std::vector<int32_t> scratch(size_t(pages * kDspPageBytes / (words ? 2 : 1)));
  Progress().SetGauge(0, top, 0);
  Progress().SetTitle(kReadTitles[int(kind)]);
  for (int p = 0; p < pages; ++p) {
    const uint16_t a = uint16_t(p * kDspPageBytes);
    DspPage page{};
    if (!ReadDspBlock(Device, ID, code, a, page)) {
      if (farel) SendByteMessage(ID, 0, 0);
      Enable(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(a), mbAbort);
      return false;
    }
    if (words) {
      for (int k = 0; k < kDspPageBytes / 2; ++k) {
        const int32_t w = DspPageWord(Device, page, k);
        // Near words are signed, so 0xFFFF becomes -1.
        scratch[size_t(a / 2 + k)] = kind == SpectrumKind::Blizke ? int32_t(int16_t(w)) : w;
      }
    } else {
      for (int k = 0; k < kDspPageBytes; ++k) scratch[size_t(a + k)] = page[size_t(k)];
    }
    const int done = a + kDspPageBytes;
    // The halved kinds count two-byte values instead of bytes to suit their top of 255; min keeps
    // the last page from overshooting the gauge.
    Progress().SetGauge(0, top, std::min(top, halved ? done / 2 : done));
    Ui().ProcessMessages();
    // ProcessMessages has just let a Stop click through, so it is noticed after each page and
    // scratch is dropped.
    if (!Progress().Visible()) {
      EndOnDevice();
      Enable(true);
      SayServisStopped(ServisStop::Read);
      return false;
    }
  }
  std::copy(scratch.begin(), scratch.end(), target);
  // The maximum belongs to this measurement: shown only once its result is in.
  if (showPreslech && !preslech.empty()) showPreslech(preslech);
  // Must follow the copy, as it fills Mic from the new MicResponse; MicMax keeps the reference of
  // five times the peak.
  if (farel && kind == SpectrumKind::Mikrofon) MicMax = MicrophoneFromResponse(Spectra);
  if (!farel || kind != SpectrumKind::Mikrofon) EndOnDevice();
  Enable(true);
  Progress().Hide();
  // The callback runs with the result already stored. An overload only adds a message: the result
  // stays and the return is true.
  if (shown) shown();
  if (overload) ShowOverload(farel ? kOverloadMicText : kNerdaOverloadAdvice);
  return true;
}

}  // namespace vemo
