/*
 * Takes one bus device into configuration mode, either with a progress window and the caller's
 * window disabled or with messages alone. Both routes check the ID, the hardware kind and the USB
 * link, then read the device's type and go on only when it equals the expected one. They share one
 * password loop, which writes each typed password back to the caller's string. The windowed route
 * also pings the configurator and sets its address before reading the type.
 */
#include "mainwindow/ConfigModeEntry.h"

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/Project.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

std::string WrongTypeText(int32_t expected, const std::string& foundName) {
  return "Zařízení není typ " + DeviceTypeName(expected, true) + ". DType=" + foundName;
}

// The text for a failed opening of configuration mode.
std::string OpenFailedText(int32_t r) {
  // The link refuses a password that does not fit its frame before sending.
  return r == stTooLong ? kPasswordTooLongText : kConfigModeFailedText;
}

// Checks shared by both routines; false after their message.
bool LinkReady() {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    ShowAbortError(kLinkLostText);
    return false;
  }
  return true;
}

}  // namespace

int32_t OpenConfigModeWithPrompt(int32_t id, std::string& password, bool& cancelled,
                                 const std::function<void(bool prompting)>& prompting) {
  cancelled = false;
  int32_t r = OpenConfigSession(id);
  // Each pass sends the password before asking for one: with "A" held and "B" typed, the order is
  // open, A refused, prompt, B. Any status other than stPassword ends the loop, so other failures
  // do not lead to a prompt.
  while (r == stPassword) {
    r = OpenConfigSessionPassword(id, password);
    if (r != stPassword) break;
    if (prompting) prompting(true);
    // The prompt edits a copy, so closing it leaves the caller's password as it was last sent.
    std::string typed = password;
    if (!Ui().PromptPassword("", "", typed)) {
      cancelled = true;
      break;
    }
    password = typed;
    if (prompting) prompting(false);
  }
  return r;
}

bool EnterConfigModeWith(const WindowEnabler& window, int32_t id, int32_t typ,
                         std::string& password, bool hexView) {
  if (!CheckBusID(id)) return false;
  if (!LinkReady()) return false;
  auto setEnabled = [&window](bool enabled) {
    if (window) window(enabled);
  };
  auto fail = [&](const std::string& text) {
    setEnabled(true);
    Progress().Hide();
    ShowAbortError(text);
    return false;
  };

  Progress().SetGauge2(false);
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Inicializuji " + (hexView ? IntToHex(id, 2) : std::to_string(id)));
  setEnabled(false);

  PurgeUsb();
  if (PingConfigurator() != stOk) return fail(kConfiguratorSilentText);
  Clock().SleepMs(50);
  if (SetConfiguratorAddress(255) != stOk) return fail(kConfiguratorSilentText);

  const int32_t t = ReadDeviceType(id);
  // Tested before the comparison, so zero or a negative status is reported as a silent device, not
  // as a wrong type.
  if (t <= 0) return fail(SilentDeviceText(id));
  if (t != typ) return fail(WrongTypeText(typ, DeviceTypeName(t, true)));

  bool cancelled = false;
  const int32_t r = OpenConfigModeWithPrompt(id, password, cancelled,
                                             [&](bool prompting) { setEnabled(prompting); });
  // The loop called prompting(true) before the closed prompt and did not follow it with
  // prompting(false), so the window is already enabled here.
  if (cancelled) {
    Progress().Hide();
    return false;
  }
  if (r == stOk) return true;
  return fail(OpenFailedText(r));
}

bool EnterConfigModeQuietWith(int32_t id, int32_t typ, std::string& password) {
  if (!CheckBusID(id)) return false;
  if (!LinkReady()) return false;

  const int32_t t = ReadDeviceType(id);
  if (t <= 0) {
    ShowAbortError(SilentDeviceText(id));
    return false;
  }
  if (t != typ) {
    std::string shortName;
    GetDeviceTypeShortName(shortName, t, true);
    ShowAbortError(WrongTypeText(typ, shortName));
    return false;
  }

  // A cancelled prompt ends the loop still refused.
  bool cancelled = false;
  const int32_t r = OpenConfigModeWithPrompt(id, password, cancelled);
  if (r == stOk) return true;
  ShowAbortError(OpenFailedText(r));
  return false;
}

}  // namespace vemo
