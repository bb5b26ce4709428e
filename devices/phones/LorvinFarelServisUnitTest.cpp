// The production self-test of the Lorvin Farel service window: it resets
// the phone, measures it switched off and on step by step, asks the
// operator what only a person can see or hear, and resets it again. The
// test holds the link for its whole run; the window stays disabled and its
// poll stopped meanwhile.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <functional>
#include <optional>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/DspService.h"
#include "devices/phones/HandsFreeSelfTests.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/SeznamVolani.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Interface.h"
#include "mainwindow/MainUnit.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// TestButtonClick builds one FarelSelfTest on the form, and its Run drives the groups in a fixed
// order, because later groups measure circuits that earlier steps switched on. Answer bytes become
// a Verdict, and label, value and verdict are appended piece by piece to the last line of the log.
// Two fields carry state between steps: conf_, the configurator's own readings, and lineOpen_,
// which decides whether the next item starts a line. An unanswered measurement is logged and the
// run goes on; a session that cannot be opened, a failed reset, too high a supply or a pulled
// configurator ends it.
constexpr const char* kNoAnswerSpaced = " <Nepodařilo se odeslat požadavek>";
constexpr const char* kNotAnswering = "Zařízení neodpovídá";
constexpr const char* kNotReset = "Zařízení se neresetovalo";
constexpr uint8_t kSubOutputs = 1, kSubKeys = 2, kSubReading = 3, kSubBacklight = 5,
                  kSubVideo = 7, kSubCodec = 13, kSubBeep = 16, kSubDspVersion = 18,
                  kSubI2C = 19, kSubMode = 20, kSubAcoustics = 21;
constexpr uint8_t kBacklightAnswer = 5;
constexpr int kFarelKeyPolls = 50, kPollMs = 100;

// The voltages are meaningful only while ok is true. Supply() returns nullopt after a failed read,
// so a verdict can tell "not measured" from a real 0 V.
struct ConfiguratorReadings {
  bool ok = false;
  double d = 0, a = 0, supply = 0;
  std::optional<double> Supply() const { return ok ? std::optional<double>(supply) : std::nullopt; }
};

ConfiguratorReadings ReadConfigurator() {
  ConfiguratorReadings r;
  r.ok = ReadLineVoltages(r.d, r.a, r.supply);
  return r;
}

// Keeps only a reference to the form, so the form must outlive the run.
class FarelSelfTest {
 public:
  explicit FarelSelfTest(TLorvinFarelServisForm& form) : f_(form) {}
  // False where the test ends early.
  bool Run();

 private:
  void W(const std::string& text, LogKind kind) { f_.WriteResult(text, kind); }
  void Info(const std::string& text) { W(text, f_.fmtInfo); }
  void Judged(const Verdict& v) { W(v.text, v.ok ? f_.fmtOK : f_.fmtSelhalo); }
  void NewLine() { f_.Vysledky->NewLine(); }
  // Waits count × ms in slices, so the log shows progress and the window keeps repainting: Dots(5,
  // 200) is a settling time of one second, Dots(10, 200) of two.
  void Dots(int count, int ms) {
    for (int i = 0; i < count; ++i) {
      Clock().SleepMs(ms);
      Info(".");
      Ui().ProcessMessages();
    }
  }
  bool Session() { return OpenConfigSession(f_.ID) == stOk; }

  std::optional<double> Read(const FarelReading& r);
  // A reading on a new line: label, value, verdict (its own rules unless
  // `verdict` is given); nothing when unanswered.
  std::optional<double> Reading(FarelReadingId id,
                                const std::function<Verdict(double)>& verdict = {});
  bool Switch(uint8_t sub, const std::vector<uint8_t>& params, uint8_t index);
  // A reading whose one parameter byte carries nothing (sent as 0).
  bool Ask(uint8_t sub, int timeoutMs, TBuf& answer) {
    // The request is built in the caller's buffer and the answer is read from the same one, so its
    // bytes mean something only when this returns true.
    answer = DspRequest(sub, {0});
    return SendServiceRequestSub(answer.data(), f_.ID, sub, timeoutMs);
  }
  // "Zapínám …": the switching, five dots and "[OK]".
  void SwitchOn(const char* label, const std::vector<uint8_t>& params, uint8_t index,
                const char* failure);
  void Question(const char* text);
  int KeyPoll(bool untilPressed);

  bool PoweredGroup();
  void SecondGroup();
  void KeyTest();
  void Acoustics();
  void Operator();

  TLorvinFarelServisForm& f_;
  ConfiguratorReadings conf_;
  bool lineOpen_ = true;  // false: the next item goes on the current line
};

std::optional<double> FarelSelfTest::Read(const FarelReading& r) {
  TBuf f = DspRequest(r.sub, {r.channel});
  if (!SendServiceRequestIndexed(f.data(), f_.ID, r.sub, r.index, 150)) return std::nullopt;
  // The codec's answer carries its float from byte 7, the other readings from byte 9. A new
  // reading with another layout needs its own case here.
  const size_t at = r.sub == kSubCodec ? 7 : 9;
  return BytesToSingle(f[at], f[at + 1], f[at + 2], f[at + 3]);
}

std::optional<double> FarelSelfTest::Reading(FarelReadingId id,
                                             const std::function<Verdict(double)>& verdict) {
  const FarelReading& r = FarelReadingOf(id);
  // Consumes the flag: a false value spares one line break only, and the item after this one
  // starts a new line again.
  if (lineOpen_) NewLine();
  lineOpen_ = true;
  Info(r.label);
  const std::optional<double> v = Read(r);
  if (!v) {
    W(kFarelNoAnswerText, f_.fmtChyba);
    return v;
  }
  Info(VoltsText(*v));
  Judged(verdict ? verdict(*v) : JudgeValue(*v, r.rules));
  return v;
}

bool FarelSelfTest::Switch(uint8_t sub, const std::vector<uint8_t>& params, uint8_t index) {
  TBuf f = DspRequest(sub, params);
  return SendServiceRequestIndexedExact(f.data(), f_.ID, sub, index, 100);
}

void FarelSelfTest::SwitchOn(const char* label, const std::vector<uint8_t>& params,
                             uint8_t index, const char* failure) {
  if (lineOpen_) NewLine();
  lineOpen_ = true;
  Info(label);
  if (!Switch(kSubOutputs, params, index)) {
    W(failure, f_.fmtChyba);
    return;
  }
  // The switched circuit gets a second to settle before the caller measures it; a failed switch
  // returns without this wait.
  Dots(5, 200);
  W(kVerdictOK, f_.fmtOK);
}

void FarelSelfTest::Question(const char* text) {
  // With the configurator unplugged no question is asked and no verdict written; Run notices the
  // same condition after the group and ends.
  if (!IsUsbConnected()) return;
  const bool yes = Ui().MessageBox(MsgKind::Confirmation, text, mbYes | mbNo) == mbYes;
  Judged({yes ? kVerdictOK : kVerdictSelhalo, yes});
}

// Polls until the key state matches untilPressed, at most 50 times, and returns the last key seen,
// 0 for none. The 100 ms serve both as answer timeout and as pause, so a full wait takes at least
// 5 seconds and shows ten dots. A missing answer counts as no key, which also ends a wait for
// release.
int FarelSelfTest::KeyPoll(bool untilPressed) {
  int key = 0;
  for (int poll = 1; poll <= kFarelKeyPolls; ++poll) {
    TBuf f = DspRequest(kSubKeys, {});
    key = SendServiceRequestSub(f.data(), f_.ID, kSubKeys, kPollMs) ? FarelKey(f[9]) : 0;
    Clock().SleepMs(kPollMs);
    if (poll % 5 == 0) Info(".");
    Ui().ProcessMessages();
    if ((key != 0) == untilPressed) break;
  }
  return key;
}

bool FarelSelfTest::Run() {
  W("Inicializce", f_.fmtNazev);
  if (!Session()) {
    W(kNotAnswering, f_.fmtChyba);
    return false;
  }
  NewLine();
  W("Reset", f_.fmtNazev);
  if (!ResetDevice(f_.ID)) {
    W(kNotReset, f_.fmtChyba);
    return false;
  }
  NewLine();
  Info("Inicializce po resetu ");
  // The phone needs time to start after the reset, hence two seconds before the session is opened
  // again.
  Dots(10, 200);
  if (!Session()) {
    W(kNotAnswering, f_.fmtChyba);
    return false;
  }
  W(kVerdictOK, f_.fmtOK);

  NewLine();
  // Taken before any output is switched on; PoweredGroup later compares the phone's own supply and
  // D readings with these values.
  conf_ = ReadConfigurator();
  W("Měření vypnutého stavu", f_.fmtNazev);
  for (FarelReadingId id : {frDspOff, frAmpOff, frLineOff, frLineStabOff}) Reading(id);

  NewLine();
  W("Textová zpráva na displej", f_.fmtNazev);
  NewLine();
  SendTextMessage(f_.ID, TextToDisplayBytes("Probíhá test"));
  Clock().SleepMs(200);
  // A restart drops the session, so opening it doubles as the check that the phone survived the
  // text. On failure it gets another second and one more try, and the run continues if that
  // succeeds.
  if (!Session()) {
    // The phone restarted while showing the text.
    W("Reset při zobrazení ", f_.fmtSelhalo);
    for (int i = 0; i < 10; ++i) {
      Clock().SleepMs(100);
      Info(".");
      Ui().ProcessMessages();
    }
    NewLine();
    if (!Session()) {
      W(kNotAnswering, f_.fmtChyba);
      return false;
    }
  }

  W("Měření", f_.fmtNazev);
  lineOpen_ = true;
  // A pulled configurator ends the test before its next group: its box has
  // said so, and no step or question is about a phone out of reach.
  const auto gone = [] { return !IsUsbConnected(); };
  if (!PoweredGroup() || gone()) return false;
  KeyTest();
  if (gone()) return false;
  NewLine();
  W("Měření", f_.fmtNazev);
  SecondGroup();
  if (gone()) return false;
  Acoustics();
  if (gone()) return false;
  Operator();
  if (gone()) return false;

  NewLine();
  // Reached only by a run that stayed under the supply limit and kept its configurator to the end.
  W("Reset", f_.fmtNazev);
  if (!ResetDevice(f_.ID)) {
    W(kNotReset, f_.fmtChyba);
    return false;
  }
  NewLine();
  return true;
}

// Returns false only for a supply above the limit. An unanswered supply reading does not stop the
// group, as there is no value to compare.
bool FarelSelfTest::PoweredGroup() {
  const std::optional<double> supply =
      Reading(frSupply, [this](double v) { return FarelSupplyVerdict(v, conf_.Supply()); });
  if (supply && *supply > kFarelSupplyLimit) {
    f_.setEnabled(true);
    Ui().MessageBoxTitled(MsgKind::Warning, kDangerTitle, kFarelSupplyWarning, mbAbort);
    return false;
  }
  const std::optional<double> d = Reading(frD);
  // The difference needs both sides, the configurator's D and the phone's. It is shown only for a
  // configurator whose name in the device list passes the V2 check.
  if (conf_.ok && MainForm && IsV2ConfiguratorText(MainForm->DeviceSelect->currentText().toStdString())) {
    NewLine();
    Info("Rozdíl D = ");
    if (!d) {
      W(kNotMeasuredText, f_.fmtChyba);
    } else {
      Info(VoltsText(conf_.d - *d));
      Judged(FarelLineDDifferenceVerdict(conf_.d - *d));
    }
  }
  NewLine();
  Info("Napětí na A = ");
  if (!conf_.ok) {
    W(kNotMeasuredText, f_.fmtChyba);
  } else {
    Info(VoltsText(conf_.a));
    Judged(FarelLineAVerdict(conf_.a, conf_.Supply()));
  }

  // The first parameter of the output commands grows from step to step and keeps the earlier bits:
  // 1, 9 (1+8), 25 (9+16), 29 (25+4), 61 (29+32). Changing one value means checking the ones after
  // it.
  if (!Switch(kSubOutputs, {1, 0}, 3)) {
    NewLine();
    // The reading is skipped when the switch fails, but its label is still written so that the
    // report keeps the row.
    Info(FarelReadingOf(frDsp).label);
    W(kFarelNoAnswerText, f_.fmtChyba);
  } else {
    Clock().SleepMs(100);
    Reading(frDsp);
  }

  Clock().SleepMs(100);
  NewLine();
  Info("I2C = ");
  TBuf f{};
  if (!Ask(kSubI2C, 150, f)) {
    W(kFarelNoAnswerText, f_.fmtChyba);
  } else {
    // An empty list is the pass; otherwise each fault is appended to the same line.
    const std::vector<std::string> faults = FarelI2CVerdicts(f[7]);
    if (faults.empty()) W(kVerdictOK, f_.fmtOK);
    for (const std::string& t : faults) W(t, f_.fmtSelhalo);
  }

  Clock().SleepMs(500);
  NewLine();
  Info("Verze DSP = ");
  if (!Ask(kSubDspVersion, 100, f)) {
    W(kVerdictSelhalo, f_.fmtSelhalo);
  } else {
    bool ok = false;
    const std::string text = FarelDspVersionText(f[7], f[8], f[9], ok);
    W(text, ok ? f_.fmtOK : f_.fmtSelhalo);
  }

  Reading(fr1V8);
  Reading(frMicAmp);
  NewLine();
  Info("Zapínám kodek ");
  // Written out instead of using SwitchOn, which sends its parameters with kSubOutputs, while the
  // codec is switched by kSubMode.
  if (Switch(kSubMode, {1}, 7)) {
    Dots(5, 200);
    W(kVerdictOK, f_.fmtOK);
  } else {
    W(kFarelNoAnswerText, f_.fmtChyba);
  }
  Reading(frCodecOut);
  SwitchOn("Zapínám obvody linky ", {9, 0}, 9, kNoAnswerSpaced);
  Reading(frLineStab);
  Reading(frLineOut);
  Reading(frAnalogInt);
  return true;
}

void FarelSelfTest::KeyTest() {
  NewLine();
  W("Test klávesnice", f_.fmtNazev);
  NewLine();
  Info("Stisk tlačítka 1 = ");
  Judged(FarelKeyVerdict(KeyPoll(true)));
  NewLine();
  Info("Čekání na pustění tlačítka");
  // The result is ignored: a key still held after the last poll does not fail the test.
  KeyPoll(false);
}

void FarelSelfTest::SecondGroup() {
  SwitchOn("Zapínám výstup linky ", {25, 0}, 13, kNoAnswerSpaced);
  Reading(frAnalogInt2);
  NewLine();
  // Read afresh, because the line output has been switched on since conf_ was taken.
  const ConfiguratorReadings again = ReadConfigurator();
  if (again.ok) {
    Info("Napětí na A 2 = ");
    Info(VoltsText(again.a));
    Judged(FarelLineA2Verdict(again.a));
  } else {
    // The line opened above is still empty, so the next item is put on it instead of leaving a
    // blank row.
    lineOpen_ = false;
  }
  SwitchOn("Zapínám zesilovač ", {29, 0}, 15, kNoAnswerSpaced);
  Reading(frAmpSupply);
  SwitchOn("Zapínám video ", {61, 0}, 15, kNoAnswerSpaced);
  NewLine();
  Info("Video obvod TW8819 ");
  {
    TBuf f = DspRequest(kSubVideo, {138});
    // The answer alone is the pass; its content is not examined.
    if (SendServiceRequestIndexed(f.data(), f_.ID, kSubVideo, 17, 150))
      W("[Odpovídá]", f_.fmtOK);
    else
      W("[Neodpovídá]", f_.fmtSelhalo);
  }
  Reading(frBell);
  Reading(frPir);
  NewLine();
  Info("Reproduktor ");
  {
    const int volume = FarelBeepVolume(f_.HlasitostAECEdit->text().toStdString());
    TBuf f = DspRequest(kSubBeep, {4, uint8_t(volume)});
    if (!SendServiceRequestIndexedAnswer(f.data(), f_.ID, ccService, 20, 100))
      Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    else
      Question("Pípnul reproduktor?");
  }
}

void FarelSelfTest::Acoustics() {
  NewLine();
  W("Test akustiky ", f_.fmtNazev);
  if (!Switch(kSubMode, {238}, 21)) {
    W(kNoAnswerSpaced, f_.fmtChyba);
    return;
  }
  // Two seconds pass between setting the mode and asking for the result. If either request fails,
  // the values are left out and Run goes on to the operator's part.
  Dots(10, 200);
  TBuf f = DspRequest(kSubAcoustics, {});
  if (!SendServiceRequestIndexed(f.data(), f_.ID, kSubAcoustics, 22, 150)) {
    W(kNoAnswerSpaced, f_.fmtChyba);
    return;
  }
  // Joins two bytes, high one first, into a signed 16-bit number and drops the sign: FF 38 is -200
  // and gives 200. Without that, values of opposite sign would cancel in the sums below: -200 and
  // 50 must add up to 250, not -150.
  auto word = [&f](size_t at) { return std::abs(int(int16_t(uint16_t(f[at] << 8 | f[at + 1])))); };
  const int klid = word(7) + word(9), zvuk = word(11) + word(13);
  NewLine();
  Info("Klid = " + std::to_string(klid));
  Judged(FarelKlidVerdict(klid));
  NewLine();
  Info("Zvuk = " + std::to_string(zvuk));
  Judged(FarelZvukVerdict(zvuk));
}

void FarelSelfTest::Operator() {
  NewLine();
  Info("Vypínám kodek");
  if (Switch(kSubMode, {7}, 7))
    W(kVerdictOK, f_.fmtOK);
  else
    W(kNoAnswerSpaced, f_.fmtChyba);

  NewLine();
  Info("LED ");
  const uint8_t leds[] = {1, 2, 4, 0};
  // Lights 1, 2 and 4 in turn for half a second each; the final 0 puts them out and needs no wait.
  // The operator's answer is what is judged, not the replies.
  for (int i = 0; i < 4; ++i) {
    Switch(kSubOutputs, {29, leds[i]}, uint8_t(20 + i));
    if (i < 3) Clock().SleepMs(500);
  }
  Question("Blikly LED");

  // The backlight is answered with command 5; the answer is not needed.
  auto backlight = [this](uint8_t level) {
    TBuf f = DspRequest(kSubBacklight, {level});
    SendServiceRequest(f.data(), f_.ID, kBacklightAnswer, 100);
  };
  // Levels run from 0 to 255, so 64 is the 25% step (64/255 ≈ 0.25).
  const struct {
    const char* label;
    uint8_t level;
    const char* question;
  } lights[] = {{"Podsvětlení 100% ", 255, "Svítí podsvětlení naplno?"},
                {"Podsvětlení 25% ", 64, "Svítí podsvětlení na 25%?"},
                {"Podsvětlení 0% ", 0, "Je podsvětlení vypnuto?"}};
  for (const auto& l : lights) {
    NewLine();
    Info(l.label);
    backlight(l.level);
    Question(l.question);
  }

  NewLine();
  // The loop above ended with the backlight at 0, so it is put back to full for the remaining
  // questions.
  backlight(255);
  Info("Info vypnuté ");
  Question("Je na Info 0V ?");
  NewLine();
  Info("Info zapnuté ");
  // Must follow the 0V question, which is about the state before this switch. 31 is the 29 used
  // for the LEDs plus 2.
  Switch(kSubOutputs, {31, 1}, 20);
  Question("Je na Info 15V ?");
}

}  // namespace

void TLorvinFarelServisForm::TestButtonClick() {
  // A disabled window means a test is already under way, so a second start is refused here.
  if (!CheckHardwareKind(hkConfigurator) || !isEnabled()) return;
  setEnabled(false);
  Servis.Hide();
  Vysledky->Clear();
  Servis.Command([this] {
    // The test has no stop: a window closed meanwhile waits until it has ended.
    testRun_.Run([this] {
      // Lives in the inner function, so the link is released before the window is enabled again,
      // whichever way Run returns.
      const LinkHold hold;
      FarelSelfTest(*this).Run();
    });
    setEnabled(true);
  });
}

}  // namespace vemo
