// The two tests of the Corsel Lorvin service window: the display and video
// test and the self-test. Each step writes one line into the results memo.
#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "devices/phones/CorselLorvinServis.h"
#include "devices/phones/DspService.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// A button wait lasts at least 50 × 100 ms = 5 s if nothing changes, and the five dots of a
// switching step at least 1 s.
constexpr int kDotMs = 200, kButtonPolls = 50, kButtonPollMs = 100;
constexpr const char* kNotMeasuredText = "<Nepodařilo se změřit>";
constexpr uint8_t kLcdRegister = 64;
// Each code is compared with byte 9 of the matching answer; the firmware code is also sent as the
// request's parameter.
constexpr uint8_t kFirmwareCode = 240, kShortsCode = 241, kVideoCode = 129, kLcdCode = 143;
constexpr uint8_t kTW8819 = 25;
// The outputs the self-test switches on with the video (amplifier, audio,
// output, video and bit 7).
constexpr uint8_t kVideoOn = 143;
constexpr uint8_t kTestText[] = {42, 'T', 'e', 's', 't', 0};

// The trailing space lets the verdict follow on the same line, as in "3.30V [OK]".
std::string ValuePiece(double v) {
  return FloatToStrFixed(v, 2) + "V ";
}

}  // namespace

// --- pieces

void CorselLorvinServis::Add(const std::string& text, LogKind format) {
  // The callback is optional; without it the tests still run but their lines go nowhere.
  if (view_.addResult) view_.addResult(text, format);
}

void CorselLorvinServis::NewLine() {
  if (view_.newLine) view_.newLine();
}

void CorselLorvinServis::Enable(bool on) {
  if (view_.enable) view_.enable(on);
}

// The buffer first carries the request and then the answer, so after false it must not be read as
// a reply. The link is held for this one request only and is free again between steps.
bool CorselLorvinServis::Indexed(uint8_t sub, const std::vector<uint8_t>& params, int index,
                                 int timeoutMs, TBuf& a) {
  const LinkHold hold;
  a = DspRequest(sub, params);
  return SendServiceRequestIndexed(a.data(), ID, sub, index, timeoutMs);
}

// For requests where only success counts; the answer is dropped with the local buffer.
bool CorselLorvinServis::Exact(uint8_t sub, const std::vector<uint8_t>& params, int index,
                               int timeoutMs) {
  const LinkHold hold;
  TBuf f = DspRequest(sub, params);
  return SendServiceRequestIndexedExact(f.data(), ID, sub, index, timeoutMs);
}

bool CorselLorvinServis::Open() {
  const LinkHold hold;
  return OpenConfigSessionPassword(ID, Password) == stOk;
}

void CorselLorvinServis::Dots(int count) {
  for (int i = 0; i < count; ++i) {
    ServisPause(kDotMs);
    Add(".", F().fmtInfo);
  }
}

void CorselLorvinServis::RequestFailed() {
  Add(kResultRequestFailedText, F().fmtChyba);
}

// A failed switch is written to the memo but not returned, so the caller's next steps run
// regardless. Pass newLine as false to continue on a line that is already empty.
void CorselLorvinServis::SwitchStep(const char* text, const std::vector<uint8_t>& params, int index,
                                    bool newLine) {
  if (newLine) NewLine();
  Add(text, F().fmtInfo);
  if (!Exact(csOutputs, params, index, kMeasureMs)) {
    Add(std::string(" ") + kResultRequestFailedText, F().fmtChyba);
    return;
  }
  // Besides showing progress, the dots give the outputs at least a second before the next
  // measurement.
  Dots(5);
  Add(kVerdictOK, F().fmtOK);
}

// The channel says what is read and the measurement which limits judge it; nothing ties the two
// together, so a wrong pair yields a wrong verdict without any error.
void CorselLorvinServis::MeasureStep(const char* text, uint8_t channel, int index,
                                     CorselMeasure m) {
  NewLine();
  Add(text, F().fmtInfo);
  TBuf a{};
  if (!Indexed(csMeasure, {channel}, index, kMeasureMs, a)) {
    RequestFailed();
    return;
  }
  // The answer carries the voltage as a float starting at byte 9.
  const double u = GetSingle(&a[9]);
  Add(ValuePiece(u), F().fmtInfo);
  const Verdict v = CorselMeasureVerdict(m, u);
  Add(v.text, v.ok ? F().fmtOK : F().fmtSelhalo);
}

void CorselLorvinServis::Question(const char* text) {
  // Anything but a clear Yes, such as No, counts as a failure.
  const bool yes = Ui().MessageBox(MsgKind::Confirmation, text, mbYes | mbNo) == mbYes;
  Add(yes ? kVerdictOK : kVerdictSelhalo, yes ? F().fmtOK : F().fmtSelhalo);
}

// --- the display and video test

void CorselLorvinServis::DisplayTest() {
  // The window is disabled while a test runs, and this check refuses a second start meanwhile.
  // Without an enabled callback the check always passes.
  if (!Enabled()) return;
  Enable(false);
  if (view_.clearResults) view_.clearResults();
  // The steps live in their own method so that each of its early returns still comes back here to
  // enable the window again.
  RunDisplayTest();
  Enable(true);
}

// True means the answer is valid and nothing has been written yet, so the caller adds the result.
// On false the line already holds its fault. The expected length byte is two more than the data
// bytes wanted: 4 for bytes 10 and 11, 3 for byte 10 alone.
bool CorselLorvinServis::AuxStep(uint8_t sub, const std::vector<uint8_t>& params, int index,
                                 uint8_t lengthByte, bool atLeast, uint8_t code, TBuf& a) {
  if (!Indexed(sub, params, index, kAuxMs, a)) {
    RequestFailed();
    return false;
  }
  const std::string fault = AuxReplyFault(a.data(), lengthByte, atLeast, code);
  if (fault.empty()) return true;
  Add(fault, F().fmtSelhalo);
  return false;
}

void CorselLorvinServis::LcdStep(uint8_t value) {
  NewLine();
  Add("Komunikace s LCD ... ", F().fmtInfo);
  // Writing sends the value first and the register second; reading back names only the register.
  // The step passes when byte 10 of the second answer equals the value written.
  if (!Exact(csLcdWrite, {value, kLcdRegister}, 7, kAuxMs)) {
    RequestFailed();
    return;
  }
  TBuf a{};
  if (!AuxStep(csLcdRead, {kLcdRegister}, 8, 3, false, kLcdCode, a)) return;
  if (a[10] == value)
    Add(kVerdictOK, F().fmtOK);
  else
    Add("[Nekomunikuje]", F().fmtSelhalo);
}

void CorselLorvinServis::RunDisplayTest() {
  Add("Inicializce", F().fmtNazev);
  if (!Open()) {
    Add(kResultSilentText, F().fmtChyba);
    return;
  }
  SwitchStep("Zapínám video ", {coVideo | coVideoBit7}, 0, true);

  TBuf a{};
  NewLine();
  Add("Verze firmwaru ... ", F().fmtInfo);
  // Length 5 covers bytes 10 to 12, which the firmware text reads; a longer answer is accepted
  // too.
  if (AuxStep(csFirmware, {kFirmwareCode}, 1, 5, true, kFirmwareCode, a))
    Add(CorselFirmwareText(a.data()), F().fmtOK);

  NewLine();
  Add("Kontrola zkratů ... ", F().fmtInfo);
  // AuxStep is not used here because the outcomes differ: a request that fails is only noted and
  // the test goes on, while a faulty answer or a reported short ends it.
  if (!Indexed(csShorts, {}, 2, kAuxMs, a)) {
    RequestFailed();
  } else {
    // At least 6, because the short-circuit text may read as far as byte 13.
    std::string text = AuxReplyFault(a.data(), 6, true, kShortsCode);
    if (text.empty()) text = CorselShortText(a.data());
    if (text != kVerdictOK) {
      Add(text, F().fmtSelhalo);
      NewLine();
      return;
    }
    Add(text, F().fmtOK);
  }

  // Video is switched off and on again, each followed by its row of dots, before the video chip is
  // first asked anything.
  SwitchStep("Vypínám video ", {0}, 3, true);
  SwitchStep("Zapínám video ", {coVideo | coVideoBit7}, 4, true);

  NewLine();
  Add("Přítomnost TW8819 ... ", F().fmtInfo);
  // Asks for two bytes: byte 10 must be the chip's number, byte 11 is printed as its revision.
  if (AuxStep(csVideoChip, {0, 0, 2}, 5, 4, false, kVideoCode, a)) {
    if (a[10] == kTW8819)
      Add("[OK, rev." + std::to_string(a[11]) + "]", F().fmtOK);
    else
      Add("[TW8819 nenalezen]", F().fmtSelhalo);
  }

  NewLine();
  Add("Videosignál ... ", F().fmtInfo);
  if (AuxStep(csVideoChip, {1, 1, 2}, 5, 4, false, kVideoCode, a)) {
    const Verdict v = CorselVideoSignal(a[10]);
    Add(v.text, v.ok ? F().fmtOK : F().fmtSelhalo);
    NewLine();
    Add("Vstup ... ", F().fmtInfo);
    Add(CorselVideoInput(a[10]), F().fmtOK);
  }

  NewLine();
  Add("Video standard ... ", F().fmtInfo);
  if (AuxStep(csVideoChip, {28, 1, 1}, 6, 3, false, kVideoCode, a))
    Add(CorselVideoStandard(a[10]), F().fmtOK);

  // Two different values are written in turn, so a register stuck at one of them cannot pass both
  // steps.
  LcdStep(1);
  LcdStep(3);
  NewLine();
}

// --- the self-test

void CorselLorvinServis::SelfTest() {
  // The self-test also reads the line voltages through the configurator, so other hardware is
  // turned away before the memo is cleared.
  if (!CheckHardwareKind(hkConfigurator) || !Enabled()) return;
  Enable(false);
  if (view_.clearResults) view_.clearResults();
  RunSelfTest();
  Enable(true);
}

// Opens the session, resets the phone, then opens the session again. Any failure ends the whole
// self-test, since the later steps all talk to the phone.
bool CorselLorvinServis::SelfTestStart() {
  Add("Inicializce", F().fmtNazev);
  if (!Open()) {
    Add(kResultSilentText, F().fmtChyba);
    return false;
  }
  NewLine();
  Add("Reset", F().fmtNazev);
  bool reset;
  {
    const LinkHold hold;
    reset = ResetDevice(ID);
  }
  if (!reset) {
    Add(kResultNoResetText, F().fmtChyba);
    return false;
  }
  NewLine();
  Add("Inicializce po resetu ", F().fmtInfo);
  // Gives the phone at least 10 × 200 ms = 2 s to start after the reset before it is addressed
  // again.
  Dots(10);
  if (!Open()) {
    Add(kResultSilentText, F().fmtChyba);
    return false;
  }
  Add(kVerdictOK, F().fmtOK);
  return true;
}

bool CorselLorvinServis::LineSteps() {
  NewLine();
  double v1 = 0, v2 = 0, v3 = 0;
  bool measured;
  {
    const LinkHold hold;
    // The line is measured once, before the phone's own readings, and the values are printed
    // further down. If this fails they stay 0 and are not shown.
    measured = ReadLineVoltages(v1, v2, v3);
  }
  Add("Měření vypnutého stavu", F().fmtNazev);
  MeasureStep("Vypnutý zesilovač = ", 16, 1, cmVypnutyZesilovac);
  MeasureStep("Vypnutá linka (AnalogInt) = ", 17, 2, cmVypnutaLinka);
  MeasureStep("Vypnutý LineStab = ", 4, 3, cmVypnutyLineStab);

  // The verdict is worked out before the call, even from zeros after a failed measurement; in that
  // case it is dropped and the line says the measurement failed.
  auto line = [&](const char* text, double v, const Verdict& verdict) {
    NewLine();
    Add(text, F().fmtInfo);
    if (!measured) {
      Add(kNotMeasuredText, F().fmtChyba);
      return;
    }
    Add(ValuePiece(v), F().fmtInfo);
    Add(verdict.text, verdict.ok ? F().fmtOK : F().fmtSelhalo);
  };
  line("Napájení (u konfigurátoru) = ", v3, CorselSupplyVerdict(v3));
  // Exactly 24 V still passes. The window is enabled before the box opens, and false then stops
  // the self-test. A measurement that merely failed does not stop it.
  if (measured && v3 > kCorselDangerVolts) {
    Enable(true);
    Ui().MessageBoxTitled(MsgKind::Warning, kCorselDangerTitle, kCorselDangerText, mbAbort);
    return false;
  }
  line("Napětí na D = ", v1, CorselLineDVerdict(v1));
  line("Napětí na A = ", v2, CorselLineAVerdict(v2, v3));
  return true;
}

// Polls until the button reaches the wanted state or 50 polls have passed, and returns the last
// state seen. An unanswered poll counts as not pressed, so it also ends a wait for release.
bool CorselLorvinServis::ButtonLoop(bool untilPressed) {
  bool pressed = false;
  for (int n = 1; n <= kButtonPolls; ++n) {
    {
      // The hold covers only the request; the link is free during the pause that follows.
      const LinkHold hold;
      TBuf f = DspRequest(csIO, {});
      pressed = SendServiceRequestSub(f.data(), ID, csIO, kButtonPollMs) && (f[8] & ciTlacitko);
    }
    ServisPause(kButtonPollMs);
    // A dot appears on every fifth poll, ten at most, and window messages are handled at the same
    // moment.
    if (n % 5 == 0) {
      Add(".", F().fmtInfo);
      Ui().ProcessMessages();
    }
    if (pressed == untilPressed) break;
  }
  return pressed;
}

// The bytes go out exactly as given, in Pip's order of tone, length and volume but without its
// 256-minus conversion. A tone byte of 10 here matches a setting of 246 there.
void CorselLorvinServis::ToneStep(const char* text, const std::vector<uint8_t>& tone,
                                  const char* question) {
  NewLine();
  Add(text, F().fmtInfo);
  bool answered;
  {
    const LinkHold hold;
    TBuf f = DspRequest(csTone, tone);
    answered = SendServiceRequestIndexedAnswer(f.data(), ID, ccService, 20, kCommandMs);
  }
  // Without an answer there was no tone to judge, so a warning replaces the question.
  if (!answered) {
    Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    return;
  }
  Question(question);
}

void CorselLorvinServis::RunSelfTest() {
  // A pulled configurator ends the test at the next step: its box has said
  // so, and no step could reach the phone, nor any question be about it.
  const auto gone = [] { return !IsUsbConnected(); };
  // Evaluated left to right: the line is measured only after a successful start, and a dangerous
  // supply ends the test here.
  if (!SelfTestStart() || !LineSteps() || gone()) return;

  TBuf a{};
  NewLine();
  Add("Stav I2C ... ", F().fmtInfo);
  if (Indexed(csIO, {}, 4, kMeasureMs, a)) {
    // The bus lines are among the input bits in byte 8, the same byte that carries the button.
    const Verdict v = CorselI2CShorts(a[8]);
    Add(v.text, v.ok ? F().fmtOK : F().fmtSelhalo);
  } else {
    RequestFailed();
  }
  auto probe = [&](const char* text, uint8_t chip, int index, bool expected, const char* missing,
                   const char* present) {
    NewLine();
    Add(text, F().fmtInfo);
    const bool answered = Indexed(csI2CProbe, {chip}, index, kMeasureMs, a);
    // Silence can be the right result: with expected false, an answer is the failure. Only one of
    // the two fault texts can then occur, which is why the other is passed empty.
    const bool ok = answered == expected;
    Add(ok ? kVerdictOK : answered ? present : missing, ok ? F().fmtOK : F().fmtSelhalo);
  };
  probe("I2C MAX9768 ... ", kCorselAmplifierChip, 6, true, "[Chyba]", "");
  probe("I2C Video off ... ", kCorselVideoChip, 7, false, "", "[Nevypnuto]");
  if (gone()) return;

  SwitchStep("Zapínám obvody linky ", {coAudio, 0}, 9, true);
  MeasureStep("LineStab = ", 4, 10, cmLineStab);
  MeasureStep("LineOut = ", 3, 11, cmLineOut);
  MeasureStep("AnalogInt = ", 17, 12, cmAnalogInt);
  if (gone()) return;

  NewLine();
  Add("Test klávesnice", F().fmtNazev);
  NewLine();
  Add("Stisk tlačítka = ", F().fmtInfo);
  // Lets the window paint the prompt before the loop starts waiting.
  Ui().ProcessMessages();
  if (ButtonLoop(true))
    Add(" [OK]", F().fmtOK);
  else
    Add(std::string(" ") + kVerdictSelhalo, F().fmtSelhalo);
  NewLine();
  Add("Čekání na pustění tlačítka", F().fmtInfo);
  Ui().ProcessMessages();
  // The result is not used: this only gives the user time to let go, up to the same limit, and
  // writes no verdict.
  ButtonLoop(false);
  if (gone()) return;

  NewLine();
  Add("Měření", F().fmtNazev);
  // An output left out of the mask is asked to go off, so each step repeats those that must stay
  // on: 2 for audio, then 6 with the line output, then 7 with the amplifier.
  SwitchStep("Zapínám výstup linky ", {coAudio | coVystup}, 13, true);
  MeasureStep("AnalogInt 2 = ", 17, 14, cmAnalogInt2);
  if (gone()) return;

  NewLine();
  double v1 = 0, v2 = 0, v3 = 0;
  bool measured;
  {
    const LinkHold hold;
    measured = ReadLineVoltages(v1, v2, v3);
  }
  // Unlike the first line measurement, a failed one prints nothing here. Either way the memo ends
  // on an empty line.
  if (measured) {
    Add("Napětí na A 2 = ", F().fmtInfo);
    Add(ValuePiece(v2), F().fmtInfo);
    const Verdict v = CorselLineA2Verdict(v2);
    Add(v.text, v.ok ? F().fmtOK : F().fmtSelhalo);
    NewLine();
  }
  // Onto the line the measurement left empty.
  SwitchStep("Zapínám zesilovač ", {coZesil | coAudio | coVystup}, 15, false);
  MeasureStep("Napájení zesilovače = ", 16, 16, cmZesilovac);
  // The video mask, 143, still includes amplifier, audio and line output, so both volume
  // measurements run with them on.
  SwitchStep("Zapínám video ", {kVideoOn}, 15, true);
  MeasureStep("Hlasitost hovoru = ", 0, 16, cmHlasitostHovoru);
  MeasureStep("Hlasitost vyzvánění = ", 1, 16, cmHlasitostVyzvaneni);
  if (gone()) return;

  // The loud and soft tones differ in volume, 60 against 30, as well as in the tone byte.
  ToneStep("Reproduktor silně ", {10, 50, 60}, "Pípnul reproduktor silně?");
  if (gone()) return;
  ToneStep("Reproduktor slabě ", {80, 50, 30}, "Pípnul reproduktor slabě?");
  if (gone()) return;
  // The same chip had to stay silent earlier; now that video is on it has to answer.
  probe("I2C Video on ... ", kCorselVideoChip, 21, true, "[Nenalezeno]", "");

  if (gone()) return;
  NewLine();
  Add("Text na LCD ... ", F().fmtInfo);
  bool taken;
  {
    const LinkHold hold;
    // The size is 6 bytes: the leading 42, four letters and the closing zero.
    taken = SendDataMessage(ID, int32_t(sizeof kTestText), kTestText);
  }
  if (taken)
    Question("Zobrazuje displej Test?");
  else
    RequestFailed();

  // The answers to these switches are not looked at: the question tells.
  struct Lamp {
    const char* text;
    // An empty list means that no switch request is sent before the question.
    std::vector<uint8_t> outputs;
    const char* question;
  };
  // The order matters for the Info lines: the off check sends nothing and relies on the blue LED's
  // mask, 143 + 32 = 175, which lacks the Info bit of 64. The last entry then adds that bit.
  const Lamp lamps[] = {{"Bílá LED ", {kVideoOn | coLED1}, "Svítí bílá LED"},
                        {"Modrá LED ", {kVideoOn | coLED2}, "Svítí modrá LED"},
                        {"Info vypnuté ", {}, "Je na Info 0V ?"},
                        {"Info zapnuté ", {kVideoOn | coInfo, 0}, "Je na Info 15V ?"}};
  for (const Lamp& l : lamps) {
    if (gone()) return;
    NewLine();
    Add(l.text, F().fmtInfo);
    if (!l.outputs.empty()) Exact(csOutputs, l.outputs, 20, kMeasureMs);
    Question(l.question);
  }

  NewLine();
  Add("Reset", F().fmtNazev);
  bool reset;
  {
    const LinkHold hold;
    // Reached only when the configurator stayed connected up to the last lamp; earlier exits leave
    // without this reset.
    reset = ResetDevice(ID);
  }
  if (reset)
    NewLine();
  else
    Add(kResultNoResetText, F().fmtChyba);
}

}  // namespace vemo
