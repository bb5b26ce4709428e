/*
 * Keeps the service window in step with the phone and carries out its commands. A timer tick reads
 * what the page on show needs and passes the bytes to the view's functions; commands go through
 * Command, and those left waiting are taken up by RunPending after a tick. Show has to open the
 * config session before the poll starts. The tick, Nastav and Pip hold the link just for their
 * exchange, so a warning box appears with the bus free.
 */
#include "devices/phones/BastraLorvinServis.h"

#include "buslink/Hardware.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/phones/DspService.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr uint8_t kCommandAnswer = 7;
// The poll's interval on pages 0, 1 and 3 once it runs.
int PageInterval(int page) {
  return page == bpHlasitost ? 400 : 300;
}
bool Polled(int page) {
  return page == bpIO || page == bpKlavesnice || page == bpHlasitost;
}

}  // namespace

std::string BastraLorvinPageHelp(const std::string& caption) {
  DeviceFormKind kind{};
  kind.helpFolder = "BastraLorvin";
  return TabHelpPage(kind, caption);
}

std::string BastraLorvinResultHelp(const std::string& line) {
  return "BastraLorvin\\" + ResultHelpTopic(line, kNerdaTopicStopsBefore, kBastraTopicStopsAt) +
         ".htm";
}

std::string BastraToneText(int position) {
  return "Výška tónu " + std::to_string(position);
}

// One slider step is a hundredth of a second, so position 50 stands for half a second.
std::string BastraLengthText(int position) {
  return "Délka tónu " + FloatToStrFixed(position / 100.0, 2) + " s";
}

std::string BastraVolumeText(int position) {
  return "Nastavená hlasitost = " + std::to_string(position);
}

// The limits run from high to low and are strict: 10 V misses 13 but exceeds 8.5 and gets the
// Sepnutý telefon text, while exactly 4 V is already Zkrat.
Verdict BastraRestLineVerdict(double u) {
  return JudgeValue(u,
                    {{'>', 13, kVerdictOK},
                     {'>', 8.5, "[Nízké - Sepnutý telefon]"},
                     {'>', 4, "[Nízké - Aktivní spojení]"}},
                    "[Zkrat]");
}

// Here 10 V is the good case, though the same reading at rest counts as too low.
Verdict BastraOutputLineVerdict(double u) {
  return JudgeValue(u,
                    {{'>', 12, "[Vysoké - telefon nespíná]"},
                     {'>', 9, kVerdictOK},
                     {'>', 4, "[Nízké - Aktivní spojení]"}},
                    "[Zkrat]");
}

std::vector<uint8_t> BastraPipFrame(int32_t id, int tone, int length) {
  TBuf f{};
  f[4] = 1;
  f[5] = uint8_t(id);
  f[6] = 255;
  f[8] = 0;
  f[9] = ccService;
  f[10] = bsBeep;
  f[11] = uint8_t(tone);
  f[12] = uint8_t(length);
  const int32_t n = BuildBusFrame(f.data(), 7, 10);
  return {f.begin(), f.begin() + n};
}

// --- requests

bool BastraLorvinServis::Read(uint8_t sub, uint8_t* answer) {
  // The answer arrives in the request's own buffer. It is copied on success alone, so a failed
  // reading leaves the caller's bytes untouched; the caller must provide room for 16.
  TBuf f = DspRequest(sub, {});
  if (!SendServiceRequestSub(f.data(), ID, sub, kRequestMs)) return false;
  std::copy(f.begin(), f.begin() + 16, answer);
  return true;
}

bool BastraLorvinServis::Set(uint8_t sub, const std::vector<uint8_t>& params) {
  TBuf f = DspRequest(sub, params);
  return SendServiceRequest(f.data(), ID, kCommandAnswer, kRequestMs);
}

// --- lifecycle and poll

void BastraLorvinServis::RunTimerOnPage() {
  // A timer already running is left alone when the user moves between polled pages; the next tick
  // adjusts its interval. Pages without a poll stop it.
  if (Polled(Page())) {
    if (!Polling()) StartTimer(interval_ > 0 ? interval_ : kShowIntervalMs);
  } else {
    StopTimer();
  }
}

void BastraLorvinServis::Show() {
  StopTimer();
  if (!ServisLinkReady()) return;
  {
    const LinkHold hold;
    if (OpenConfigSessionPassword(ID, Password) != stOk) return;
  }
  // The first tick comes quickly, after 200 ms; that tick then changes to the page's own 300 or
  // 400 ms.
  interval_ = kShowIntervalMs;
  RunTimerOnPage();
}

void BastraLorvinServis::PageChanged() {
  RunTimerOnPage();
}

void BastraLorvinServis::OnTimer() {
  if (!TickMayRun(!view_.visible || view_.visible())) return;
  Tick();
  RunPending();
}

void BastraLorvinServis::Tick() {
  const LinkHold hold;
  if (!LinkStillConnected()) return;
  const int page = Page();
  if (!Polled(page)) return;
  if (PageInterval(page) != interval_ && Polling()) StartTimer(PageInterval(page));
  TBuf a{};
  if (page == bpIO) {
    const bool ok = Read(bsIO, a.data());
    if (ok && view_.showIO) view_.showIO(a[7], a[8]);
    Status(ok);
  } else if (page == bpKlavesnice) {
    const bool ok = Read(bsKey, a.data());
    if (ok && view_.showKey) view_.showKey(a[7]);
    Status(ok);
  } else {
    Status(true);
    // Slider moves are sent from the tick, not from the slider itself, so dragging it costs at
    // most one setting per tick.
    const int wanted = view_.volume ? view_.volume() : LastVolume;
    if (wanted != LastVolume) {
      LastVolume = wanted;
      if (!Set(bsSetVolume, {uint8_t(wanted)})) {
        Status(false);
        return;
      }
    }
    const bool ok = Read(bsVolume, a.data());
    if (ok && view_.showVolume) view_.showVolume(a[7]);
    Status(ok);
  }
}

// --- commands

void BastraLorvinServis::Nastav() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this] {
    bool ok;
    {
      const LinkHold hold;
      ok = Set(bsOutputs, {uint8_t(view_.outputs ? view_.outputs() : 0)});
    }
    // The box comes with the bus free.
    WarnIfFailed(ok);
    RunTimerOnPage();
  });
}

void BastraLorvinServis::Pip() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this] {
    bool ok;
    {
      const LinkHold hold;
      // The beep goes out as a ready-made configurator frame, so its answer has to be awaited
      // separately and its command byte checked here.
      TBuf f{};
      const std::vector<uint8_t> frame =
          BastraPipFrame(ID, view_.tone ? view_.tone() : 33, view_.length ? view_.length() : 50);
      std::copy(frame.begin(), frame.end(), f.begin());
      SendConfiguratorFrame(f.data());
      TBuf a{};
      ok = WaitBusFrame(7, ID, kPipMs, a.data()) && a[5] == kCommandAnswer;
    }
    // The poll goes on under the box, with the bus free.
    WarnIfFailed(ok);
  });
}

void BastraLorvinServis::Reset() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
  Command([this] { ResetNow(); });
}

void BastraLorvinServis::ResetNow() {
  // The self-test calls this directly while it holds the link; a command put in the queue would
  // wait for the test to end.
  ServisReset(ID, Password, [this](bool ok) { Status(ok); });
  RunTimerOnPage();
}

}  // namespace vemo
