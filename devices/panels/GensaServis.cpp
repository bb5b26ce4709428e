/*
 * Drives the service window of a Gensa door panel: it polls the panel for live readings, sends
 * single commands and runs a guided test, with one variant for type 6P and one for the rest. Show
 * opens the configuration session and starts the timer; OnTimer then has Tick query whatever the
 * current page needs, and Hide stops the timer and resets the device. BusFree is false while a
 * poll is running, so polls do not overlap. Results leave through the optional callbacks in view_,
 * which are tested before use. RunTest stops the timer, takes the link and writes each verdict as
 * it is reached.
 */
#include "devices/panels/GensaServis.h"

#include "buslink/Hardware.h"
#include "devices/common/ServisResults.h"
#include "devices/panels/Dvere.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/PanelServis.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// The time is sent as one byte, and the test doubles the answer to get a percentage, which fits
// this value of 50; changing it means changing that factor too.
constexpr int kTestProximityMs = 50;
constexpr int k6PReadingsMs = 50;
// One bit of the psOutputs mask. The test also uses 1 for the amplifier, 2 for TEA1062, 8 for the
// light and 16 to close the iButton contact. Each request carries the whole mask, so bits of an
// earlier one are not kept by this code.
constexpr uint8_t kLockRelay = 4;
// Bits of byte 7 in the state and voltages answers.
constexpr uint8_t kBitIButton = 1, kBitProximityLed = 0x10;

// Maps 0-255 linearly onto 0 to `full` volts; with a full scale of 15, raw 153 is exactly 9 V.
// `full` is a double, so nothing is lost to integer division.
double Scaled(uint8_t raw, double full) {
  return raw * full / 255;
}

}  // namespace

std::string GensaVolts(uint8_t raw, double full) {
  return FloatToStrFixed(Scaled(raw, full), 2);
}

std::string ToneHeightText(int pitch) {
  return "Výška tónu " + std::to_string(pitch);
}

// The length counts hundredths of a second: 150 is shown as 1.50 s.
std::string ToneLengthText(int length) {
  return "Délka tónu " + FloatToStrFixed(length / 100.0, 2) + " s";
}

// A value of 0 means no button, whatever the kind. Kinds 1 and 3 carry a Windows-1250 character,
// so 65 is shown as "A"; kinds 2 and 4 carry a button number, and an unknown kind shows the bare
// number.
std::string ButtonSourceText(uint8_t kind, uint8_t value) {
  if (value == 0) return "Nestisknuto";
  switch (kind) {
    case 1:
      return "Klávesnice " + Cp1250ToUtf8(value);
    case 2:
      return "Gensa MCP23016 " + std::to_string(value);
    case 3:
      return "I2C klávesnice " + Cp1250ToUtf8(value);
    case 4:
      return "I2C tlačítka " + std::to_string(value);
    default:
      return std::to_string(value);
  }
}

std::string GensaResultHelp(int32_t typ, const std::string& line) {
  std::string name = ResultHelpTopic(line, kPanelTopicStopsBefore, kPanelTopicStopsAt);
  // The power titles end in the dots of their waits.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  // A title that was nothing but dots and spaces ends up empty here and gets no help page.
  if (name.empty()) return "";
  return std::string(typ == kGensa6PType ? "Gensa6P\\" : "Gensa7Y\\") + name + ".htm";
}

bool GensaServis::Is6P() const {
  return typ_ == kGensa6PType;
}

// --- lifecycle and poll

void GensaServis::Show() {
  // Stays false until the session is open, so after any early return below OnTimer does not poll.
  BusFree = false;
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  if (Is6P() && !IsUsbConnected()) {
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return;
  }
  if (PingConfiguratorNoPause() != stOk) {
    Ui().MessageBox(MsgKind::Error, kConfiguratorSilentText, mbAbort);
    return;
  }
  if (Is6P()) {
    int32_t d = 0, m = 0, y = 0;
    // An old firmware only brings a warning, and a date that could not be read brings none; the
    // window goes on in both cases.
    if (ReadFirmwareDate(ID, d, m, y) == stOk && !IsDateNotBefore(d, m, y, 24, 1, 2012))
      Ui().MessageBox(MsgKind::Warning, kGensa6PFirmwareWarning, mbOK);
  }
  if (OpenConfigSession(ID) != stOk) return;
  // Set before the timer starts, since OnTimer skips every beat while it is false.
  BusFree = true;
  StartTimer(kPollMs);
}

void GensaServis::Hide() {
  // The timer goes first, so no poll follows the reset.
  StopTimer();
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  if (Is6P() && !IsUsbConnected()) return;
  const LinkHold hold;
  ResetDevice(ID);
}

void GensaServis::OnTimer() {
  if ((Hw().HardwareKind & hkConfigurator) == 0 || (view_.visible && !view_.visible())) {
    StopTimer();
    return;
  }
  // A beat that finds the bus in use is dropped; the timer runs on and the next beat tries again.
  if (!BusFree || LinkBusy()) return;
  // Tick can show a message box, during which the timer may fire again; the flag turns that beat
  // away. It is set back before RunPending, so pending work finds the bus free.
  BusFree = false;
  Tick();
  BusFree = true;
  RunPending();
}

void GensaServis::Tick() {
  const LinkHold hold;
  if (!IsUsbConnected()) {
    // Stopped before the box is shown, so the message does not come back with every beat.
    StopTimer();
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return;
  }
  TBuf f{};
  switch (Page()) {
    case gpKlavesnice:
      // The proximity page changes the interval, so this page restores it, restarting the timer
      // only when it differs.
      if (interval_ != kPollMs) StartTimer(kPollMs);
      if (Is6P()) {
        if (PanelExchange(ID, PanelServisRequest(psButtonSource), DataAnswer(psButtonSource),
                          kCommandMs, f) &&
            view_.showButtonText)
          view_.showButtonText(ButtonSourceText(f[7], f[8]));
      } else if (PanelExchange(ID, PanelServisRequest(psButton), DataAnswer(psButton), kCommandMs,
                               f) &&
                 view_.showButton) {
        view_.showButton(f[7]);
      }
      break;
    case gpPriblizeni: {
      // At least 1, because the result is divided by it. It is sent as one byte, so the view must
      // give no more than 255. With 50 the panel measures 50 ms, the answer is awaited for 150 ms
      // and the beat is 250 ms, so a poll ends before the next is due.
      const int t = std::max(1, view_.measuringTime ? view_.measuringTime() : 20);
      if (interval_ != t + 200) StartTimer(t + 200);
      // The answer is a share of the measuring time, stretched to 0-255: 25 out of 50 gives 127.
      // The result is capped at 255.
      if (PanelExchange(ID, PanelServisRequest(psProximity, {uint8_t(t)}), DataAnswer(psProximity),
                        t + 100, f) &&
          view_.showProximity)
        view_.showProximity(std::min(255, f[7] * 255 / t));
      break;
    }
    case gpIO:
      if (!Is6P()) break;
      if (PanelExchange(ID, PanelServisRequest(psVoltages, {}, true), DataAnswer(psVoltages),
                        k6PReadingsMs, f, k6PReadingsMs) &&
          view_.showReadings) {
        GensaReadings r;
        r.amplifier = GensaVolts(f[10], 15) + " V";
        r.tea1062 = GensaVolts(f[11], 5) + " V";
        r.line = GensaVolts(f[8], 15) + " V";
        r.iButton = f[7] & kBitIButton;
        view_.showReadings(r);
      }
      break;
    default:
      break;
  }
}

// --- commands

bool GensaServis::Send(uint8_t sub, std::vector<uint8_t> params, uint8_t* answer, int waitMs,
                       bool data) {
  // Without `answer` an acceptance is enough; with it the data answer is awaited and 64 bytes are
  // copied, so the buffer must hold that many. A failure leaves the buffer as it was, with the
  // values of an earlier call, so callers must test the result before reading it.
  TBuf f{};
  const bool reading = answer != nullptr;
  const bool ok = PanelExchange(ID, PanelServisRequest(sub, std::move(params), data),
                                reading ? DataAnswer(sub) : Accepted(), waitMs, f);
  if (ok && reading) std::copy(f.begin(), f.begin() + 64, answer);
  return ok;
}

void GensaServis::Warned(uint8_t sub, std::vector<uint8_t> params) {
  bool ok;
  {
    const LinkHold hold;
    ok = Send(sub, std::move(params));
  }
  // The poll goes on under the box, with the bus free.
  WarnIfFailed(ok);
}

void GensaServis::Nastav() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this] {
    // Stopped again because the command may run later, and a poll still in progress may have
    // restarted the timer meanwhile.
    StopTimer();
    Warned(psOutputs, {uint8_t(view_.outputMask ? view_.outputMask() : 0)});
    if (BusFree) StartTimer(kPollMs);
  });
}

void GensaServis::Pip(int pitch, int length) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // Both numbers are cut to one byte, so they must lie in 0-255; 256 would be sent as 0.
  Command([this, pitch, length] { Warned(psBeep, {uint8_t(pitch), uint8_t(length)}); });
}

void GensaServis::Backlight(int level) {
  if ((view_.enabled && !view_.enabled()) || (Hw().HardwareKind & hkConfigurator) == 0) return;
  // The window stays disabled until the command itself enables it again, so a second click
  // meanwhile returns at the check above.
  if (view_.enableWindow) view_.enableWindow(false);
  Command([this, level] {
    Warned(psBacklight, {uint8_t(level)});
    if (view_.enableWindow) view_.enableWindow(true);
  });
}

void GensaServis::Leds(uint8_t mask) {
  if (view_.enabled && !view_.enabled()) return;
  if (view_.enableWindow) view_.enableWindow(false);
  Command([this, mask] {
    Warned(psLeds, {mask});
    if (view_.enableWindow) view_.enableWindow(true);
  });
}

// --- the test

void GensaServis::Write(const std::string& text, GensaFormat f) {
  if (view_.append) view_.append(text, f);
}

void GensaServis::NewLine() {
  if (view_.newLine) view_.newLine();
}

bool GensaServis::Ask(const char* question) {
  // Anything but Yes, such as closing the box, counts as a failed item.
  return Ui().MessageBox(MsgKind::Confirmation, question, mbYes | mbNo) == mbYes;
}

void GensaServis::Verdict(bool ok, const char* failed) {
  if (ok)
    Write("[OK]", GensaFormat::OK);
  else
    Write(failed, GensaFormat::Selhalo);
}

// Reports a refused mask itself. PowerPart ignores the result and goes on, so the later readings
// and answers decide the verdict.
bool GensaServis::Outputs(uint8_t mask) {
  if (Send(psOutputs, {mask})) return true;
  Failed();
  return false;
}

void GensaServis::RunTest() {
  if ((view_.enabled && !view_.enabled()) || (Hw().HardwareKind & hkConfigurator) == 0) return;
  if (LinkBusy()) return;
  // The test shows boxes and handles messages as it runs, so the timer must be off to keep polls
  // out of its sequence.
  StopTimer();
  if (view_.enableWindow) view_.enableWindow(false);
  if (view_.clearResults) view_.clearResults();
  {
    const LinkHold hold;
    int stateBits = -1;  // byte 7 of the state or voltages answer; -1 failed
    if (Is6P()) {
      double lineOff = 0;
      PowerPart(stateBits, lineOff);
    } else {
      Write("Sepnutí relé zámku ", GensaFormat::Nazev);
      if (!Send(psOutputs, {kLockRelay})) {
        // The first command's failure stands on a line of its own.
        NewLine();
        Failed();
        NewLine();
      }
      if (!IsUsbConnected()) {
        if (view_.enableWindow) view_.enableWindow(true);
        return;
      }
      Verdict(Ask("Je sepnuto relé zámku?"));
      NewLine();
      uint8_t a[64] = {};
      if (Send(psState, {}, a, kCommandMs, true))
        stateBits = a[7];
      else
        Failed();
    }
    CommonPart(stateBits, stateBits >= 0);
  }
  if (view_.enableWindow) view_.enableWindow(true);
  if (BusFree) StartTimer(kPollMs);
}

// Measures with everything off, then switches on one part at a time. `stateBits` and `lineOff`
// come from the first reading, taken with mask 0; `lineOff` is compared later with the loaded
// line, and `stateBits` goes on to CommonPart.
void GensaServis::PowerPart(int& stateBits, double& lineOff) {
  uint8_t a[64] = {};
  // Waits in ten steps, handling messages at each so the window stays alive: 400 ms a step makes 4
  // s, 50 ms makes half a second.
  auto dots = [this](int waitMs) {
    for (int i = 0; i < 10; ++i) {
      Write(".", GensaFormat::Keep);
      Ui().ProcessMessages();
      Clock().SleepMs(waitMs);
    }
  };
  Write("Napájení v klidu", GensaFormat::Nazev);
  Outputs(0);
  dots(400);
  NewLine();
  const bool off = Send(psVoltages, {}, a, kCommandMs, true);
  if (!off) Failed();
  stateBits = off ? a[7] : -1;
  lineOff = off ? Scaled(a[8], 15) : 0;
  Write("Napájení linky off = " + (off ? GensaVolts(a[8], 15) : "") + "V ", GensaFormat::Info);
  // Raw 153 is 9.00 V and passes; 152 is 8.94 V and is low.
  Verdict(off && lineOff >= 9, off ? "[Nízké]" : "[Selhalo]");
  NewLine();
  Write("Napájení zesilovače off = " + (off ? GensaVolts(a[10], 15) : "") + "V ",
        GensaFormat::Info);
  Verdict(off && Scaled(a[10], 15) <= 1, off ? "[Nelze vypnout]" : "[Selhalo]");
  NewLine();
  Write("Napájení TEA1062 off = " + (off ? GensaVolts(a[11], 5) : "") + "V ", GensaFormat::Info);
  Verdict(off && Scaled(a[11], 5) <= 1, off ? "[Nelze vypnout]" : "[Selhalo]");
  NewLine();

  Write("Napájení zapnutých částí", GensaFormat::Nazev);
  Outputs(1);
  dots(50);
  NewLine();
  {
    // The amplifier has its own request, with the reading in byte 7 rather than byte 10. The range
    // of 4 to 5.5 V lets raw 68 to 93 pass.
    const bool ok = Send(psAmplifier, {}, a, kCommandMs, true);
    if (!ok) Failed();
    const double v = ok ? Scaled(a[7], 15) : 0;
    Write("Napájení zesilovače on = " + (ok ? GensaVolts(a[7], 15) : "") + "V ", GensaFormat::Info);
    Verdict(ok && v >= 4 && v <= 5.5, !ok ? "[Selhalo]" : v < 4 ? "[Nízké]" : "[Vysoké]");
    NewLine();
  }
  Outputs(2);
  Clock().SleepMs(500);
  {
    const bool ok = Send(psVoltages, {}, a, kCommandMs, true);
    if (!ok) Failed();
    const double tea = ok ? Scaled(a[11], 5) : 0;
    Write("Napájení TEA1062 on = " + (ok ? GensaVolts(a[11], 5) : "") + "V ", GensaFormat::Info);
    Verdict(ok && tea >= 4, ok ? "[Nízké]" : "[Selhalo]");
    NewLine();
    const double line = ok ? Scaled(a[8], 15) : 0;
    Write("Linka on = " + (ok ? GensaVolts(a[8], 15) : "") + "V ", GensaFormat::OK);
    // Under load the line must fall to two thirds of its idle voltage or less, yet keep at least 1
    // V: from 12 V idle, 8 V passes and 10 V is high. Without the idle reading there is nothing to
    // compare, so the verdict is a failure.
    const bool high = line > lineOff / 1.5, low = line < 1;
    Verdict(ok && off && !high && !low, !ok || !off ? "[Selhalo]" : high ? "[Vysoké]" : "[Nízké]");
    NewLine();
  }
  Write("Sepnutí relé zámku ", GensaFormat::Nazev);
  Outputs(kLockRelay);
  if (!IsUsbConnected()) return;
  Verdict(Ask("Je sepnuto relé zámku?"));
  NewLine();
  Write("Sepnutí spínače světla ", GensaFormat::Nazev);
  Outputs(8);
  if (!IsUsbConnected()) return;
  Verdict(Ask("Je sepnuto světlo?"));
  NewLine();

  Write("iButton", GensaFormat::Nazev);
  NewLine();
  Write("iButton v klidu ", GensaFormat::Nazev);
  // Uses the reading taken with all outputs off, when the bit must be set; after Outputs(16) below
  // it must be clear.
  Verdict(stateBits >= 0 && (stateBits & kBitIButton), stateBits >= 0 ? "[Zkrat]" : "[Selhalo]");
  NewLine();
  Outputs(16);
  {
    const bool ok = Send(psState, {}, a, kCommandMs, true);
    if (!ok) Failed();
    Write("iButton sepnut ", GensaFormat::Info);
    Verdict(ok && !(a[7] & kBitIButton), ok ? "[Zkrat]" : "[Selhalo]");
    NewLine();
  }
  Outputs(0);
}

void GensaServis::CommonPart(int stateBits, bool stateKnown) {
  // A pulled configurator ends the test before its next instruction or
  // question: its box has said so, and the panel is out of reach.
  const auto gone = [] { return !IsUsbConnected(); };
  if (gone()) return;
  uint8_t a[64] = {};
  if (!Send(psBeep, {40, 100})) Failed();
  if (gone()) return;
  Write("Reproduktor ", GensaFormat::Nazev);
  Verdict(Ask("Pípnul reproduktor"));
  NewLine();

  Write("Tlačítka", GensaFormat::Nazev);
  NewLine();
  {
    const bool ok = Send(psButton, {}, a);
    if (!ok) Failed();
    Write(Is6P() ? "Test MCP23016 " : "Test tlačítek ", GensaFormat::Info);
    // Read before the result is tested, but it counts only if `ok`. Here 0 means no button is
    // down, 255 is treated as a failure, and any other code names a button that is down though
    // nobody was asked to press one.
    const uint8_t code = a[7];
    if (!ok || code == 255)
      Verdict(false);
    else if (code != 0)
      Write("[Zkrat tlačítka " + std::to_string(code) + "]", GensaFormat::Selhalo);
    else
      Verdict(true);
    NewLine();
  }
  if (gone()) return;
  Ui().MessageBox(MsgKind::Information,
                  "Stiskněte a držte stisknuté tlačítko 1\r\nPak klikněte na OK", mbOK);
  {
    const bool ok = Send(psButton, {}, a);
    if (!ok) Failed();
    Write("Test tlačítka 1 ", GensaFormat::Info);
    // The same request as before, but now code 1 is the one that passes; another number is shown,
    // so crossed wiring can be seen.
    const uint8_t code = a[7];
    if (!ok || code == 255)
      Verdict(false);
    else if (code == 0)
      Write("[Nestisknuto]", GensaFormat::Selhalo);
    else if (code == 1)
      Verdict(true);
    else
      Write("[Stisknuto " + std::to_string(code) + "]", GensaFormat::Selhalo);
    if (gone()) return;
    Ui().MessageBox(MsgKind::Information,
                    "Můžete pustit tlačítko, další tlačítka musíte otestovat v záložce klávesnice",
                    mbOK);
    NewLine();
  }

  Write("Test podsvětlení", GensaFormat::Nazev);
  NewLine();
  struct Step {
    uint8_t level;
    const char* item;
    const char* question;
  };
  const Step steps[] = {
      {127, "Podsvětlení plný jas ", "Svítí podsvětlení plným jasem?"},
      {0, "Podsvětlení zhasnuto ", "Je podsvětlení zhasnuto?"},
      {32, "Podsvětlení PWM ", "Svítí podsvětlení na částečný výkon?"},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (!Send(psBacklight, {steps[i].level})) Failed();
    if (gone()) return;
    Write(steps[i].item, GensaFormat::Info);
    Verdict(Ask(steps[i].question));
    // The last step leaves its line open; it is ended after the backlight has been switched off.
    if (i + 1 < std::size(steps)) NewLine();
  }
  if (!Send(psBacklight, {0})) Failed();
  NewLine();

  Write("Test senzoru přiblížení", GensaFormat::Nazev);
  NewLine();
  Write("Bez signálu na LED ", GensaFormat::Info);
  // `stateKnown` is needed because a failed reading is -1, which has every bit set and would pass
  // the bit test.
  Verdict(stateKnown && (stateBits & kBitProximityLed));

  auto reflection = [&](int& r) {
    const bool ok = Send(psProximity, {kTestProximityMs}, a, kTestProximityMs + 100);
    if (!ok) Failed();
    // The answer counts milliseconds out of 50, so doubling gives a percentage: 38 becomes 76 and
    // passes the limit of 75 below, 37 becomes 74 and is weak.
    r = ok ? 2 * a[7] : 0;
    return ok;
  };
  int r = 0;
  if (gone()) return;
  Ui().MessageBox(MsgKind::Information, "Dejte ruku před gensa, aby byl odraz IR záření", mbOK);
  bool ok = reflection(r);
  NewLine();
  Write("Odraz = " + std::to_string(r) + "% ", GensaFormat::Info);
  if (!ok || r == 0)
    Verdict(false);
  else if (r < 75)
    Write("[Slabý]", GensaFormat::Selhalo);
  else
    Verdict(true);

  if (gone()) return;
  Ui().MessageBox(MsgKind::Information, "Ruce pryč, aby nebyl odraz IR záření", mbOK);
  ok = reflection(r);
  NewLine();
  Write("Bez odrazu = " + std::to_string(r) + "% ", GensaFormat::Info);
  if (!ok || r == 20)
    Verdict(false);
  else if (r > 25)
    Write("[Silný]", GensaFormat::Selhalo);
  else
    Verdict(true);
}

}  // namespace vemo
