// What answers at a bus ID: its type code and firmware date, the "Existuje"
// check of the device forms, and the firmware-date warnings of reads and
// configure-all runs.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/Ports.h"

namespace vemo {
namespace {

// Asks a bus device for its type code and firmware date and turns the answers into messages for
// the user. Both reads send a short request and wait for the answer of the same ID. The existence
// check prepares the configurator, collects type answers in probe mode to uncover shared IDs, then
// reads the date in normal mode. The warning path rates a date against the rule table and a
// reference date. Its ignore flag sits in one shared state object, so it holds for later devices
// until that object is replaced.
constexpr uint8_t ccFirmwareDate = 20;
constexpr uint8_t caDeviceType = 10;
constexpr uint8_t caFirmwareDate = 21;
constexpr uint8_t caUnsupported = 0;
constexpr int kFurtherAnswerMs = 100;
constexpr int kMaxAnswers = 16;

std::unique_ptr<DeviceCheckState>& DeviceCheckStatePtr() {
  static std::unique_ptr<DeviceCheckState> state;
  return state;
}

// [1, 11, repeat, 7, 1, id, 255, 7, 0, cmd, sum]
void SendRequest(int32_t id, uint8_t cmd, uint8_t repeat) {
  TBuf frame{};
  BuildSimpleRequest(frame, id, cmd, kUsbFlagConfig);
  frame[2] = repeat;
  SendConfiguratorFrame(frame.data());
}

// Low byte first: bytes 18 and 1 give 18 + 256 = 274.
int32_t TypeOf(const TBuf& answer) {
  return answer[6] | answer[7] << 8;
}

void ShowInfo(const std::string& text) {
  Ui().MessageBox(MsgKind::Information, text, mbOK);
}

std::string DateText(int32_t day, int32_t month, int32_t year) {
  return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

std::string NoAnswerText(int32_t id) {
  return "Zařízení s číslem " + std::to_string(id) + " neodpovídá";
}

// A rule of the firmware table: firmware of `type` dated before d.m.y (or, with
// `exact`, dated exactly then) gets `verdict`.
struct FirmwareRule {
  int32_t type;
  int32_t day, month, year;
  bool exact;
  int verdict;
};

// Later matching rules override earlier ones.
constexpr FirmwareRule kFirmwareRules[] = {
    {18, 24, 1, 2012, false, fvUpgradeRecommended},
    {18, 23, 6, 2011, false, fvUpgradeRequired},
    {9, 22, 6, 2011, false, fvUpgradeRequired},
    {15, 24, 10, 2022, false, fvUpgradeRecommended},
    {15, 3, 2, 2020, true, fvFaulty},
    {41, 18, 10, 2022, false, fvUpgradeRecommended},
    {32, 24, 10, 2022, false, fvUpgradeRecommended},
    {56, 24, 10, 2022, false, fvUpgradeRecommended},
    {69, 11, 12, 2022, false, fvUpgradeRecommended},
    {60, 26, 10, 2023, false, fvUpgradeRecommended},
    {33, 11, 8, 2023, false, fvUpgradeRecommended},
    {26, 24, 10, 2022, false, fvUpgradeRecommended},
    {29, 24, 10, 2022, false, fvUpgradeRecommended},
};

}  // namespace

// Creates the state on first use, so callers need no set-up call.
DeviceCheckState& DeviceChecks() {
  auto& p = DeviceCheckStatePtr();
  if (!p) p = std::make_unique<DeviceCheckState>();
  return *p;
}

// Replaces the object instead of clearing it, so a reference taken from DeviceChecks earlier must
// not be used afterwards.
void ResetDeviceChecks() {
  DeviceCheckStatePtr() = std::make_unique<DeviceCheckState>();
}

// Type codes and failure statuses share the return value, so callers must sort out the statuses
// before using it as a type.
int32_t ReadDeviceType(int32_t id) {
  ClearUsbError();
  SendRequest(id, ccDeviceType, 3);
  TBuf answer{};
  if (WaitBusAnswer(caDeviceType, id, kAnswerMs, true, answer.data())) return TypeOf(answer);
  return NoAnswerStatus();
}

// The outputs are written only with stOk; on any other status they keep the caller's values.
int32_t ReadFirmwareDate(int32_t id, int32_t& day, int32_t& month, int32_t& year) {
  ClearUsbError();
  SendRequest(id, ccFirmwareDate, 5);
  TBuf answer{};
  // Frames of other commands from the device are passed over and each wait
  // may last the full time again, but a device that keeps sending them ends
  // it as no answer.
  const int64_t deadline = OverallDeadline(kAnswerMs);
  for (;;) {
    if (!WaitBusFrameUntil(ftConfigAnswer, id, kAnswerMs, deadline, answer.data()))
      return NoAnswerStatus();
    if (answer[5] == caUnsupported) return stNotSupported;
    if (answer[5] == caFirmwareDate) {
      // The date comes as year, month, day, with the year counted from 2000: bytes 22, 10, 24 mean
      // 24.10.2022.
      day = answer[9];
      month = answer[8];
      year = 2000 + answer[7];
      return stOk;
    }
  }
}

// Packs each date into one number that grows with the calendar: a month weighs 32, more than any
// day, and a year 384 = 12 * 32. So 31.12.2011 gives 772639 and 1.1.2012 gives 772641. Equal dates
// count as not before.
bool IsDateNotBefore(int32_t d1, int32_t m1, int32_t y1, int32_t d2, int32_t m2, int32_t y2) {
  return d1 + 32 * m1 + 384 * y1 >= d2 + 32 * m2 + 384 * y2;
}

// True needs a single answering device, the expected type and a readable firmware date. Each
// failure after the kind check shows its own message, so callers need not add one.
bool CheckDeviceExists(int32_t id, int32_t type, const std::string& typeText) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  ClearUsbError();
  if (!IsUsbConnected()) {
    ShowError(kLinkLostText);
    return false;
  }
  PurgeUsb();
  // Requests name 255 as their sender, so the configurator has to hold that address before the
  // first one goes out.
  if (PingConfigurator() != stOk || SetConfiguratorAddress(255) != stOk) {
    ShowError("USB konfigurátor neodpovídá, zkuste to znovu");
    return false;
  }
  // In probe mode devices sharing an ID answer one after another.
  SetConfiguratorMode(kProbeMode, false);
  TBuf answer{};
  bool answered = false;
  // Only the first answer is worth resending for; the loop stops with it, so the further answers
  // all belong to one request.
  for (int i = 0; i < kTries && !answered; ++i) {
    SendRequest(id, ccDeviceType, 5);
    answered = WaitBusAnswer(caDeviceType, id, kAnswerMs, true, answer.data());
  }
  if (!answered) {
    SetConfiguratorMode(0, true);
    ShowError(NoAnswerText(id));
    return false;
  }
  // Collects until 100 ms pass without an answer or 16 types are held, which bounds the loop on a
  // bus that keeps answering.
  std::vector<int32_t> types{TypeOf(answer)};
  while (int(types.size()) < kMaxAnswers &&
         WaitBusAnswer(caDeviceType, id, kFurtherAnswerMs, true, answer.data()))
    types.push_back(TypeOf(answer));
  // Normal mode is restored before any message box opens and before the date is read. The
  // no-answer exit above has to do the same for itself.
  SetConfiguratorMode(0, true);

  // Two answers are an error even when both types are equal, since the ID then does not single out
  // one device.
  if (types.size() > 1) {
    std::string text =
        std::to_string(types.size()) + " zařízení se stejným ID (" + std::to_string(id) + ")";
    for (int32_t t : types) text += "\r\n" + DeviceTypeName(t, true);
    ShowError(text);
    return false;
  }
  if (types[0] != type) {
    ShowError("Zařízení není typ " + typeText + ". DType=" + DeviceTypeName(types[0], true));
    return false;
  }
  int32_t day = 0, month = 0, year = 0;
  switch (ReadFirmwareDate(id, day, month, year)) {
    case stOk:
      ShowInfo("Zařízení typu " + typeText + "\r\nVerze: " + DateText(day, month, year));
      return true;
    case stNotSupported:
      ShowInfo("Zařízení typu " + typeText + ",\r\nNepodporuje verze nebo chyba");
      return false;
    case stLineShort:
      ShowInfo("Zkrat na lince D");
      return false;
    default:
      ShowError(NoAnswerText(id));
      return false;
  }
}

// Walks the whole table, so the last match wins. Type 18 dated 1.3.2011 matches both its rules and
// ends as fvUpgradeRequired; dated 1.9.2011 it matches only the first and stays
// fvUpgradeRecommended. A stricter rule must therefore stand below the milder one.
int FirmwareVerdict(int32_t type, int32_t day, int32_t month, int32_t year,
                    const TReferenceDate& reference) {
  int verdict = fvNone;
  for (const FirmwareRule& r : kFirmwareRules) {
    if (r.type != type) continue;
    const bool match = r.exact ? (day == r.day && month == r.month && year == r.year)
                               : !IsDateNotBefore(day, month, year, r.day, r.month, r.year);
    if (match) verdict = r.verdict;
  }
  // Checked last, so it overrides any table verdict. Firmware dated exactly on the reference date
  // is not newer.
  if (!IsDateNotBefore(reference.Day, reference.Month, reference.Year, day, month, year))
    verdict = fvNewerThanProgram;
  return verdict;
}

std::string FirmwareWarningText(int verdict, int32_t id, int32_t day, int32_t month, int32_t year) {
  const std::string head = "Zařízení " + std::to_string(id);
  const std::string date = DateText(day, month, year);
  switch (verdict) {
    case fvFaulty:
      return head + " má chybu ve firmware z data " + date + "." +
             "\r\nJe nutno provést upgrade firmwaru pomocí programátoru nebo zařízení vyměnit." +
             "\r\nKontaktujte firmu Halvorstek pro aktualizaci firmwaru.";
    case fvUpgradeRequired:
      return head + " má starý firmware z data " + date + "." +
             "\r\nJe nutno provést upgrade firmwaru pomocí programátoru";
    case fvUpgradeRecommended:
      return head + " má starý firmware z data " + date + "." +
             "\r\nDoporučuji provést upgrade firmwaru pomocí programátoru, aby byly dostupné "
             "všechny funkce." +
             "\r\nPokud měníte zařízení za novější, zkontrilujte si všechny parametry (např. "
             "heslo).";
    case fvNewerThanProgram:
      return head + " má novější firmware z data " + date + ". než je software konfigurátor." +
             "\r\nK dispozici je novější verze programu. Stáhnout si jej můžete na " +
             DeviceChecks().DownloadPage;
    default:
      return {};
  }
}

// A failed read passes silently: the check only warns and never stops the run that called it.
void CheckFirmwareDate(int32_t id, int32_t type) {
  ClearUsbError();
  DeviceCheckState& s = DeviceChecks();
  if (s.IgnoreFirmwareCheck) return;
  int32_t day = 0, month = 0, year = 0;
  if (ReadFirmwareDate(id, day, month, year) != stOk) return;
  const int verdict = FirmwareVerdict(type, day, month, year, s.ReferenceDate);
  if (verdict == fvNone) return;
  const MsgButton b = Ui().MessageBox(
      MsgKind::Warning, FirmwareWarningText(verdict, id, day, month, year), mbOK | mbIgnore);
  // The flag is tested before the date is requested, so later devices are neither asked nor warned
  // about.
  if (b == mbIgnore) s.IgnoreFirmwareCheck = true;
}

}  // namespace vemo
