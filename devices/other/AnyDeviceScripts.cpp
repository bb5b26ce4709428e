// The description scripts of generic devices: prepared bus frames, waits,
// FLASH commits, the device login and commands for the console's log.
#include <algorithm>
#include <cstring>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/other/AnyDevice.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kScriptWaitMs = 250;

// Waits and pauses take 1 to 10000.
bool WaitValue(const std::string& text, int32_t& v) {
  return TryStrToInt(text, v) && v >= 1 && v <= 10000;
}

bool IsDebugCommand(const std::string& a) {
  return a == "Start" || a == "Stop" || a == "Toggle" || a == "Clear" ||
         a.compare(0, 7, "Filter=") == 0;
}

// Each "-" takes the next character of `p` while `p` lasts.
std::string Substitute(const std::string& text, const std::string& p) {
  std::string out = text;
  size_t next = 0;
  for (char& c : out) {
    if (next >= p.size()) break;
    if (c == '-') c = p[next++];
  }
  return out;
}

// The Message's frame in a configurator buffer; false when the text is no
// frame the link can carry.
bool BuildScriptFrame(const std::string& text, bool toDevice, int32_t id, TBuf& frame) {
  if (!IsHexText(text)) return false;
  const std::vector<uint8_t> bytes = HexDigitsToBytes(text);
  if (bytes.size() < 4) return false;
  const int32_t len = bytes[3];
  frame = {};
  // Bytes the text lacks stay 0; those past the frame's end are not sent.
  const size_t n = std::min<size_t>(bytes.size(), size_t(std::max(len - 1, 0)));
  std::memcpy(frame.data() + 4, bytes.data(), n);
  if (toDevice) frame[4 + 1] = uint8_t(id);
  return BuildBusFrame(frame.data(), 0, len) != 0;
}

}  // namespace

AnyDeviceState& AnyDevices() {
  static AnyDeviceState state;
  return state;
}

void ResetAnyDevices() {
  AnyDevices() = AnyDeviceState();
}

std::string AnyDeviceState::RunDescriptionScript(const TScript& script, int32_t id, int32_t newId,
                                                 const std::string& parameterText,
                                                 const std::string& password,
                                                 const TAnyDevice* record) {
  // Bus commands need the configurator; without it they do nothing at all.
  const bool open = Hw().HardwareKind == hkConfigurator;
  TBuf buf{};
  for (const TScriptCommand& cmd : script) {
    const std::string& own = cmd.Argument;
    const std::string& arg = parameterText.empty() ? own : parameterText;
    const auto argumentError = [&own] {
      Ui().MessageBox(MsgKind::Error, kScriptArgumentText + own, mbAbort);
      return std::string();
    };
    int32_t v = 0;
    if (cmd.Name == "Message" || cmd.Name == "MessageNC") {
      TBuf frame;
      if (!BuildScriptFrame(Substitute(own, parameterText), cmd.Name == "Message", id, frame))
        return argumentError();
      if (open) SendConfiguratorFrame(frame.data());
    } else if (cmd.Name == "Delay") {
      if (!WaitValue(arg, v)) return argumentError();
      Clock().SleepMs(v);
    } else if (cmd.Name == "WaitForMessage") {
      if (!WaitValue(arg, v)) return argumentError();
      if (open) WaitBusFrame(v, id, kScriptWaitMs, buf.data());
    } else if (cmd.Name == "WaitForAnswer") {
      if (!WaitValue(arg, v)) return argumentError();
      if (open) WaitConfiguratorReply(v, kScriptWaitMs, buf.data());
    } else if (cmd.Name == "WaitForConfigAnswer") {
      if (!WaitValue(arg, v)) return argumentError();
      if (open) WaitBusAnswer(v, id, kScriptWaitMs, true, buf.data());
    } else if (cmd.Name == "WaitKey") {
      Ui().MessageBox(MsgKind::Information, arg, mbOK);
    } else if (cmd.Name == "FlashComplete") {
      if (!TryStrToInt(arg, v) || v < 0) return argumentError();
      if (!open) continue;
      const int32_t answer = record ? record->FlashWriteResult : caDone;
      const bool done = record && record->FlashAddressing == 32
                            ? FinishDeviceWrite32(kAnyDevicePcId, id, newId, answer, v)
                            : FinishDeviceFlashWrite(kAnyDevicePcId, id, newId, answer, v);
      if (!done) {
        Ui().MessageBox(MsgKind::Error, kFlashCommitText, mbAbort);
        return {};
      }
    } else if (cmd.Name == "Exit") {
      return kScriptExit;
    } else if (cmd.Name == "Debug") {
      if (!IsDebugCommand(own)) {
        Ui().MessageBox(MsgKind::Error, kUnknownDebugText + own, mbAbort);
        return {};
      }
      DebugCommands += own + ";";
    } else if (cmd.Name == "Authorize") {
      // Without the configurator nothing answers: a refused login.
      uint8_t granted = alRefused;
      if (open) {
        std::string used;
        TSessionKey key{};
        granted = AuthenticateDevice(DeviceID, password, false, {}, used, key);
        if (granted != alRefused) AuthPassword = password;
      }
      AccessLevel = granted;
      // Type 1 devices report level 2 in bit 7 and let every login on.
      if (cmd.Type == 1) AccessLevel = (granted & 0x80) != 0 ? alEnciphered : alPlain;
      if (AccessLevel == alRefused) return kScriptExit;
    }
  }
  return {};
}

}  // namespace vemo
