#include "mainwindow/Scans.h"

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kScanPauseMs = 50;
constexpr int32_t kPingPauseMs = 200;  // the fast search lets the configurator settle
constexpr int32_t kListWaitMs = 50;
constexpr uint8_t kReportType = 12;  // command of the list request
constexpr uint8_t kTypeAnswer = 10;
constexpr uint8_t kReplyFrame = 5, kReplyWaiting = 4, kReplyDone = 6, kReplyFull = 7;
constexpr uint8_t kReplyCollision = 17, kReplyProgress = 27, kReplyReset = 255;
constexpr int32_t kListInfoLength = 13;

void CloseForms(const ReadAllView& view) {
  if (view.closeDeviceForms)
    view.closeDeviceForms();
  else
    HideDeviceForms();
}

void ClearSelection(const ReadAllView& view) {
  if (view.clearSelection) view.clearSelection();
}

// What every scan does first; false after its message (none when no
// interface is open), with the progress window hidden.
bool PrepareScan(const std::string& caption, int gaugeMax, bool innerGauge, int pingPauseMs,
                 const ReadAllView& view) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    ShowAbortError(kLinkLostText);
    return false;
  }
  CloseForms(view);
  ProgressPort& progress = Progress();
  progress.SetGauge(0, gaugeMax, 0);
  progress.SetGauge2(innerGauge, 0, 100, 0);
  progress.Show(caption);
  ClearDevices();
  ClearSelection(view);
  PurgeUsb();
  if (PingConfigurator() != stOk) {
    progress.Hide();
    ShowAbortError(kConfiguratorSilentText);
    return false;
  }
  if (pingPauseMs > 0) Clock().SleepMs(pingPauseMs);
  if (SetConfiguratorAddress(255) != stOk) {
    ShowAbortError(kConfiguratorSilentText);
    progress.Hide();
    return false;
  }
  return true;
}

void SendFlushPoll() {
  TBuf f{};
  f[0] = 8;
  f[1] = 2;
  SendConfiguratorFrame(f.data());
}

bool IsLineShortReport(int32_t reply, const TBuf& buf) {
  return reply == kReplyCollision &&
         std::all_of(buf.begin() + 2, buf.begin() + 7, [](uint8_t b) { return b == 0; });
}

// The configurator's report of frames it lost on the line (not a short).
bool IsLostFramesReport(int32_t reply, const TBuf& buf) {
  return reply == kReplyCollision && !IsLineShortReport(reply, buf);
}

// One warning with every finding: the garbled IDs given, then each listed
// entry of an unknown type.
void TellFindings(const std::vector<int32_t>& garbledIds) {
  std::vector<std::string> lines;
  for (const int32_t id : garbledIds) lines.push_back(GarbledAnswerText(id));
  for (const TZarizeni& e : Devices())
    if (DeviceTypeName(e.Typ, false).empty()) lines.push_back(UnknownTypeText(e.ID, e.Typ));
  if (lines.empty()) return;
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  Ui().MessageBox(MsgKind::Warning, text, mbOK);
}

}  // namespace

std::string GarbledAnswerText(int32_t id) {
  return "Na ID " + std::to_string(id) +
         " přišla poškozená odpověď (více zařízení se stejným ID?), zařízení není v seznamu";
}

std::string UnknownTypeText(int32_t id, int32_t typ) {
  return "Zařízení " + std::to_string(id) + " je neznámého typu " + std::to_string(typ) + " (" +
         IntToHex(typ, 4) + ")";
}

TBuf DeviceListRequestFrame(int32_t destId) {
  TBuf f{};
  uint8_t* bus = f.data() + 4;
  bus[0] = ftExtended;
  bus[1] = uint8_t(destId);
  bus[2] = 255;
  bus[4] = 0;
  bus[5] = kReportType;
  bus[6] = 0;
  bus[7] = uint8_t(kListWindowMs & 0xFF);
  bus[8] = uint8_t(kListWindowMs >> 8);
  BuildBusFrame(f.data(), 0, 12);
  return f;
}

void SequentialScan(const ReadAllView& view) {
  DeviceChecks().IgnoreFirmwareCheck = false;
  if (!PrepareScan(kSequentialScanText, 255, true, 0, view)) return;
  ProgressPort& progress = Progress();
  bool ignoreShorts = false;
  for (int32_t id = 1; id <= 255; ++id) {
    int32_t typ = ReadDeviceType(id);
    while (typ == stLineShort) {
      if (ignoreShorts) {
        typ = stNoAnswer;
        break;
      }
      const MsgButton b =
          Ui().MessageBox(MsgKind::Error, kLineShortRetryText, mbYes | mbNo | mbIgnore);
      if (b == mbYes) {
        typ = ReadDeviceType(id);
      } else if (b == mbIgnore) {
        ignoreShorts = true;
        typ = stNoAnswer;
      } else {
        progress.Hide();
        return;
      }
    }
    // A lost link has been reported once by the link itself; asking the
    // remaining IDs would only repeat its message for each of them.
    if (!IsUsbConnected()) {
      progress.Hide();
      return;
    }
    if (typ >= 0) {
      const int32_t index = AddDeviceAndRefresh(id, typ);
      ReadDevice(index, id, typ);
    }
    if (!progress.Visible()) return;
    progress.SetGauge(0, 255, id);
    Clock().SleepMs(kScanPauseMs);
  }
  progress.Hide();
  TellFindings({});
}

bool FastSearch(int32_t fromId, int32_t toId, const ReadAllView& view) {
  const int gaugeMax = toId - fromId;
  // The gauge holds the ID reached, which lies up to FromID past its maximum.
  const auto onGauge = [gaugeMax](int32_t id) { return std::clamp(id, 0, std::max(0, gaugeMax)); };
  if (!PrepareScan(kListScanText, gaugeMax, false, kPingPauseMs, view)) return false;
  ProgressPort& progress = Progress();
  ClearUsbError();
  if (StartConfiguratorSearch(fromId, toId) != stOk) {
    ShowAbortError(kSearchStartFailedText);
    progress.Hide();
    return false;
  }

  HardwareState& hw = Hw();
  hw.LineShort = false;
  int64_t lastActivity = Clock().NowMs();
  int32_t current = fromId;
  // The ID probed now: the configurator reports each ID's end, and frames it
  // lost once the line is quiet again, before that end.
  int32_t probed = fromId;
  std::vector<int32_t> garbled;
  bool pollOutstanding = false;
  bool failed = false;
  while (current < toId) {
    TBuf buf{};
    const int32_t r = PrectiPrikaz(buf.data());
    if (IsLineShortReport(r, buf)) {
      hw.LineShort = true;
      progress.Hide();
      ClearSelection(view);
      ShowAbortError(kSearchLineShortText);
      return false;
    }
    if (r >= 0 && r != kReplyDone) hw.LineShort = false;
    if (IsLostFramesReport(r, buf) && (garbled.empty() || garbled.back() != probed))
      garbled.push_back(probed);
    if (r == kReplyFrame) {
      const int32_t id = buf[2];
      if (buf[0] == ftConfigAnswer && buf[5] == kTypeAnswer && id >= fromId && id <= toId) {
        AddDeviceAndRefresh(id, buf[6] | buf[7] << 8);
        progress.SetGauge(0, gaugeMax, onGauge(id));
        lastActivity = Clock().NowMs();
        current = id;
      }
      SendFlushPoll();
    } else if (r == kReplyWaiting || r == kReplyFull) {
      if (!pollOutstanding) {
        SendFlushPoll();
        pollOutstanding = true;
      }
    } else if (r == kReplyDone) {
      pollOutstanding = false;
    } else if (r == kReplyProgress) {
      progress.SetGauge(0, gaugeMax, onGauge(buf[0]));
      lastActivity = Clock().NowMs();
      current = buf[0];
      probed = current + 1;
    } else if (r == kReplyReset) {
      failed = true;
      break;
    }
    if (Clock().NowMs() - lastActivity > kSearchStallMs) {
      failed = true;
      break;
    }
    // The flush poll takes a frame from the store as it sends it: a frame
    // cut on its way is gone, and its mark with it.
    if (r == -1) RepollCutFrame(0);
    if (r == -1) Ui().ProcessMessages();
    if (!progress.Visible()) {
      StartConfiguratorSearch(0, 0);
      break;
    }
    Clock().SleepMs(1);
  }
  progress.SetGauge(0, gaugeMax, gaugeMax);
  Ui().ProcessMessages();
  progress.Hide();
  ClearSelection(view);
  if (failed) {
    ShowAbortError(kSearchIncompleteText);
    return false;
  }
  TellFindings(garbled);
  return true;
}

bool RequestDeviceList(int32_t destId, const ReadAllView& view) {
  constexpr int kGaugeMax = kListCollectMs / 100;
  if (!PrepareScan(kListScanText, kGaugeMax, false, 0, view)) return false;
  ProgressPort& progress = Progress();
  ClearUsbError();
  const TBuf request = DeviceListRequestFrame(destId);
  SendConfiguratorFrame(request.data());

  const int64_t start = Clock().NowMs();
  // A lost link answers every wait at once, so it ends the collection too.
  while (Clock().NowMs() - start < kListCollectMs && progress.Visible() && IsUsbConnected()) {
    TBuf buf{};
    if (WaitBusFrame(ftConfigAnswer, 0, kListWaitMs, buf.data()) && buf[5] == kTypeAnswer) {
      // Every answer is an entry, also a second one from the same device.
      const int32_t index = AddDeviceAndRefresh(buf[2], buf[6] | buf[7] << 8);
      if (buf[3] >= kListInfoLength && index >= 0 && index < int32_t(Devices().size()))
        std::copy(buf.begin() + 8, buf.begin() + 12, Devices()[size_t(index)].ListInfo.begin());
    }
    // The last wait may end past the six seconds.
    progress.SetGauge(0, kGaugeMax, std::min(kGaugeMax, int((Clock().NowMs() - start) / 100)));
    Ui().ProcessMessages();
  }
  progress.Hide();
  ClearSelection(view);
  TellFindings({});
  return true;
}

bool ShouldOfferSave(bool varovaniUkladani) {
  const std::vector<TZarizeni>& list = Devices();
  return !list.empty() && varovaniUkladani &&
         std::none_of(list.begin(), list.end(), [](const TZarizeni& e) { return e.Zmena != 0; });
}

}  // namespace vemo
