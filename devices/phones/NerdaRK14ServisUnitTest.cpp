// The production self-test of the Nerda RK14 service window: without
// questions it measures the handset at rest, probes its chips, switches its
// circuits on stage by stage, measures the line balance and the acoustic
// loop, switches everything on and resets it. "Zastavit" stops it at the
// next stop check, without a reset. The test holds the link for its whole
// run, so the poll makes no exchange meanwhile.
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <optional>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/DspService.h"
#include "devices/phones/HandsFreeSelfTests.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/SeznamVolani.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// The button's caption is also the run state. TestBtnClick sets this text to start, and Stopped(),
// the measurement wait, the queued start and reject() compare against it, so any other caption on
// TestBtn counts as a stop.
constexpr const char* kNerdaStop = "Zastavit";
constexpr const char* kNoSetting = "<Nepodařilo se odeslat požadavek nastavení>";
constexpr const char* kNoMeasurement = "<Nepodařilo se odeslat požadavek měření>";
constexpr const char* kNoStatus = "<Nepodařilo se odeslat požadavek stavu>";
constexpr uint8_t kNerdaSubOutputs = 1, kSubStatus = 2, kSubSound = 4, kSubMeasure = 6,
                  kSubBalance = 15, kSubLevels = 27, kSubTone = 38, kSubTime = 39, kSubProbe = 44,
                  kSubBalanceResult = 48, kNerdaSubVideo = 49, kSubFlash = 50;
// kSettingAnswer goes with the requests that set something or start a measurement. Requests that
// bring data back name their own sub-command instead.
constexpr uint8_t kSettingAnswer = 7, kToneMode = 14;
constexpr uint8_t kLoopTone = 16;

// The output stages: switch bits, video and colour bits, the five LEDs.
struct Stage {
  // One LED value serves all five LEDs; Outputs repeats it in the request.
  uint8_t s, v, leds;
};
// The switch bits mostly add up: 0x08 to 0x0A adds bit 1, and 0xCE to 0xDE adds bit 4 to the
// amplifier stage. kFinal has the amplifier's switch bits but 0x01 in the second byte.
constexpr Stage kRest{0x20, 0x02, 0}, kAnalog{0x08, 0x02, 0}, kOutput{0x0A, 0x02, 0},
    kAmplifier{0xCE, 0x00, 0}, kAllOn{0xDE, 0xF1, 1}, kFinal{0xCE, 0x01, 0};

// Runs the whole test in one blocking call and writes its results into the form's log. A failed
// exchange usually costs its own log line and the test goes on; a stop makes the helpers return
// false so that Run can leave.
class NerdaSelfTest {
 public:
  explicit NerdaSelfTest(TNerdaRK14ServisForm& form) : f_(form) {}
  void Run();

 private:
  int32_t Id() const { return f_.Servis.ID; }
  void W(const std::string& text, LogKind kind) { f_.WriteResult(text, kind); }
  void Info(const std::string& text) { W(text, f_.fmtInfo); }
  void Fail(const std::string& text) { W(text, f_.fmtChyba); }
  void Judged(const Verdict& v) { W(v.text, v.ok ? f_.fmtOK : f_.fmtSelhalo); }
  void NewLine() { f_.Vysledky->NewLine(); }
  // Events are processed first, so a click on the button during the blocking run is handled here
  // and its new caption is seen at once. Code that waits long without calling this cannot be
  // stopped.
  bool Stopped() {
    Ui().ProcessMessages();
    return f_.TestBtn->text() != kNerdaStop;
  }
  // Five dots, each with a stop check and a wait, then a new line unless
  // `closing` is false; false when stopped.
  bool Dots(int ms, bool closing = true);

  bool Outputs(const Stage& st);
  // The outputs, then dots; or the failure line instead of the dots.
  bool StageOn(const Stage& st);
  // Empty when the request failed; the failure line is then already written, so callers just skip
  // their checks.
  std::optional<std::array<double, kNerdaVoltages>> Measure();
  void Check(NerdaCheckId id, const std::array<double, kNerdaVoltages>& m);
  void Checks(const std::vector<NerdaCheckId>& ids);
  bool Status(const std::vector<NerdaStatusLine>& lines, bool temperature);
  // The acoustic measurement at `volume`; false, after its failure line,
  // when it did not get its data; `stopped` when the test was stopped.
  bool Acoustic(uint8_t volume, bool& overload, bool& stopped);

  TNerdaRK14ServisForm& f_;
  // NaN marks a value that was not measured. Both are filled in the rest stage and used by later
  // ones, which test them with isnan before judging.
  double lineA_ = NAN, restSupply_ = NAN;
};

// With ms = 200 the five rounds take about a second. The stop check comes before each wait, so a
// stop during the last wait is noticed at the next check elsewhere.
bool NerdaSelfTest::Dots(int ms, bool closing) {
  for (int i = 0; i < 5; ++i) {
    f_.WriteText(".");
    if (Stopped()) return false;
    Clock().SleepMs(ms);
  }
  if (closing) NewLine();
  return true;
}

bool NerdaSelfTest::Outputs(const Stage& st) {
  // kAllOn, for example, sends 0xDE, 0xF1 and then 1 five times.
  TBuf f = DspRequest(kNerdaSubOutputs, {st.s, st.v, st.leds, st.leds, st.leds, st.leds, st.leds});
  return SendServiceRequest(f.data(), Id(), kSettingAnswer, 100);
}

bool NerdaSelfTest::StageOn(const Stage& st) {
  // A refused setting still returns true: the test continues with the next step, and false is kept
  // for a stop.
  if (!Outputs(st)) {
    Fail(kNoSetting);
    NewLine();
    return true;
  }
  return Dots(200);
}

std::optional<std::array<double, kNerdaVoltages>> NerdaSelfTest::Measure() {
  TBuf f = DspRequest(kSubMeasure, {});
  if (!SendServiceRequestSub(f.data(), Id(), kSubMeasure, 100)) {
    Fail(kNoMeasurement);
    NewLine();
    return std::nullopt;
  }
  std::array<double, kNerdaVoltages> m{};
  // The voltages are four-byte singles in a row from byte 7: voltage 0 at 7, voltage 1 at 11,
  // voltage 2 at 15.
  for (int i = 0; i < kNerdaVoltages; ++i) m[size_t(i)] = GetSingle(f.data() + 7 + 4 * i);
  return m;
}

void NerdaSelfTest::Check(NerdaCheckId id, const std::array<double, kNerdaVoltages>& m) {
  const NerdaCheck& c = NerdaCheckOf(id);
  // A negative voltage index marks a check of the line voltage kept in lineA_, which does not come
  // from this measurement. Without it there is nothing to judge, so the label gets the
  // not-measured text.
  if (c.voltage < 0 && std::isnan(lineA_)) {
    Info(c.label);
    Fail(kNotMeasuredText);
  } else {
    const double v = c.voltage < 0 ? lineA_ : m[size_t(c.voltage)];
    Info(c.label + VoltsText(v));
    Judged(NerdaCheckVerdict(id, v, lineA_, m[nvSupply]));
  }
  NewLine();
}

void NerdaSelfTest::Checks(const std::vector<NerdaCheckId>& ids) {
  // One measurement serves all the ids, so their verdicts describe the same moment.
  if (const auto m = Measure())
    for (NerdaCheckId id : ids) Check(id, *m);
}

bool NerdaSelfTest::Status(const std::vector<NerdaStatusLine>& lines, bool temperature) {
  TBuf f = DspRequest(kSubStatus, {});
  if (!SendServiceRequestSub(f.data(), Id(), kSubStatus, 50)) {
    Fail(kNoStatus);
    NewLine();
    return false;
  }
  for (const NerdaStatusLine& l : lines) {
    Info(l.label);
    // Every line is judged from the same status byte; the line itself tells the verdict what to
    // look for.
    Judged(NerdaStatusVerdict(l, f[14]));
    NewLine();
  }
  if (temperature) {
    const double t = GetSingle(f.data() + 15);
    Info("Teplota = " + FloatToStrFixed(t, 2) + "°C ");
    Judged(NerdaTemperatureVerdict(t));
    NewLine();
  }
  return true;
}

// The order matters: levels, then tone, then measuring time, then the wait for the end and the
// reading of the data. The number in a failure line tells which of the five steps failed.
bool NerdaSelfTest::Acoustic(uint8_t volume, bool& overload, bool& stopped) {
  stopped = false;
  auto failed = [this](int n) {
    NewLine();
    Fail("<Nepodařilo se odeslat požadavek " + std::to_string(n) + ">");
    NewLine();
    return false;
  };
  TBuf f = DspRequest(kSubLevels, {volume, 128});
  if (!SendServiceRequest(f.data(), Id(), kSettingAnswer, 100)) return failed(1);
  f = DspRequest(kSubTone, {0, kLoopTone});
  if (!SendServiceRequestIndexedExact(f.data(), Id(), kSubTone, 1, 200)) return failed(2);
  // The line stays open so that the dots of WaitMeasurement continue on it.
  if (!Dots(100, false)) {
    stopped = true;
    return false;
  }
  // High byte first: 1 * 256 + 242 = 498.
  f = DspRequest(kSubTime, {1, 242});  // 498 ms
  if (!SendServiceRequestSubValue(f.data(), Id(), kSubTime, 1, 200)) return failed(3);
  MeasurementWait how;
  // Nobody answers questions during the test, so the wait reports through the log and watches the
  // button's caption instead.
  how.interactive = false;
  how.appendDot = [this] { f_.WriteText("."); };
  how.testRunning = [this] { return f_.TestBtn->text() == kNerdaStop; };
  if (!WaitMeasurement(Id(), kToneMode, overload, how)) return failed(4);
  if (!f_.Crosstalk.ReadCrosstalkData(how)) return failed(5);
  Progress().Hide();
  NerdaCrosstalk& d = f_.Crosstalk.Data;
  ScaleCrosstalk(d.R, d.H[0], d.R[0]);
  NewLine();
  return true;
}

// After a stop Run simply returns, because the click that stopped it has already called ObnovTest.
// The exits Run decides on itself call ObnovTest first.
void NerdaSelfTest::Run() {
  if (OpenConfigSessionPassword(Id(), f_.Servis.Password) != stOk) {
    Fail("Nelze inicializovat jednotku - konec");
    f_.ObnovTest();
    return;
  }
  const int32_t hw = ReadHardwareVersion(Id());
  f_.Servis.HwVersion = hw;
  // A negative version is a failed reading: the text stays empty and the failure follows on the
  // same line. The test goes on.
  Info("VerzeHW = " + (hw >= 0 ? std::to_string(hw) : std::string()));
  if (hw < 0) Fail("<Nepodařilo se odeslat požadavek>");
  NewLine();

  // At rest.
  W("Napětí v klidu", f_.fmtNazev);
  if (!StageOn(kRest)) return;
  double d = 0, a = 0, supply = 0;
  // Only the second of the three values is kept, and only after a successful reading, so that a
  // failure leaves lineA_ NaN.
  if (ReadLineVoltages(d, a, supply)) lineA_ = a;
  if (const auto m = Measure()) {
    restSupply_ = (*m)[nvSupply];
    for (NerdaCheckId id : kNerdaRestChecks) {
      Check(id, *m);
      // Too high a supply ends the test here, before any further circuit is switched on. A value
      // equal to the limit still passes.
      if (id == nkSupply && restSupply_ > kNerdaSupplyLimit) {
        Ui().MessageBox(MsgKind::Warning, kNerdaSupplyWarning, mbAbort);
        f_.ObnovTest();
        return;
      }
    }
  }

  // Status and peripherals.
  Status(kNerdaRestStatus, true);
  W("Periférie", f_.fmtNazev);
  NewLine();
  const struct {
    const char* label;
    uint8_t address;
  } chips[] = {{"EEPROM ", 160}, {"Teplotní čidlo ", 144}, {"Kodek ", 48}, {"Zesilovač ", 146}};
  for (int i = 0; i < 4; ++i) {
    TBuf f = DspRequest(kSubProbe, {chips[i].address});
    if (!SendServiceRequestSub(f.data(), Id(), kSubProbe, 50)) {
      Fail("<Nepodařilo se odeslat požadavek I2C " + std::to_string(i + 1) + ">");
    } else {
      Info(chips[i].label);
      Judged(f[7] == 1 ? Verdict{kVerdictOK, true} : Verdict{"[Chyba]", false});
    }
    NewLine();
  }
  {
    TBuf f = DspRequest(kSubFlash, {});
    if (!SendServiceRequestSub(f.data(), Id(), kSubFlash, 50)) {
      Fail("<Nepodařilo se odeslat požadavek NVM>");
    } else {
      Info("SPI FLASH ");
      // Any nonzero answer passes here, while the chip probes above accept only 1.
      Judged(f[7] != 0 ? Verdict{kVerdictOK, true} : Verdict{"[Chyba]", false});
    }
    NewLine();
  }

  // Switching on step by step.
  W("Zapínám analogové obvody", f_.fmtNazev);
  if (!StageOn(kAnalog)) return;
  Checks(kNerdaAnalogChecks);

  W("Zapínám výstup", f_.fmtNazev);
  // This stage waits a fixed 100 ms without dots, so it calls Outputs itself; the one new line
  // below closes both outcomes.
  if (!Outputs(kOutput)) {
    Fail(kNoSetting);
  } else {
    Clock().SleepMs(100);
  }
  NewLine();
  Checks({nkAnalogIntOn});

  W("Zapínám displej", f_.fmtNazev);
  if (!SendTextMessage(Id(), TextToDisplayBytes("Test zařízení"))) {
    Fail(kNoSetting);
    NewLine();
  } else if (!Dots(200)) {
    return;
  }
  Status(kNerdaDisplayStatus, false);
  {
    TBuf f = DspRequest(kNerdaSubVideo, {});
    if (!SendServiceRequestSub(f.data(), Id(), kNerdaSubVideo, 50)) {
      Fail("<Nepodařilo se odeslat požadavek videa>");
    } else {
      Info("TW8819 = ");
      // Byte 8 is read as the chip's identification only in the ready state; otherwise the state's
      // text is shown as a failure.
      if (f[7] == kNerdaVideoReady) {
        char id[8];
        std::snprintf(id, sizeof id, "0x%02X ", unsigned(f[8]));
        Info(id);
        Judged(f[8] == kNerdaVideoChip ? Verdict{kVerdictOK, true} : Verdict{"[Chyba]", false});
      } else {
        W("[" + NerdaVideoStateText(f[7]) + "]", f_.fmtSelhalo);
      }
    }
    NewLine();
  }
  Checks({nkBLDiag});

  W("Zapínám zesilovač", f_.fmtNazev);
  if (!StageOn(kAmplifier)) return;
  Checks({nk10V});
  if (Stopped()) return;

  // The line balance.
  W("Test vyvážení linky ", f_.fmtNazev);
  {
    TBuf f = DspRequest(kSubBalance, {});
    if (!SendServiceRequest(f.data(), Id(), kSettingAnswer, 100)) {
      Fail(kNoMeasurement);
      NewLine();
    } else {
      if (!Dots(200)) return;
      // The first request only starts the measurement. Its result is fetched by a second one after
      // the dots have given it about a second.
      f = DspRequest(kSubBalanceResult, {});
      if (!SendServiceRequestSub(f.data(), Id(), kSubBalanceResult, 100)) {
        Fail("<Nepodařilo se odeslat požadavek čtení>");
        NewLine();
      } else {
        // Bytes 7 and 8 form one number, high byte first: 1 and 44 give 300.
        const double x = NerdaCrosstalkPercent(f[7] << 8 | f[8]);
        Info("Přeslech = " + FloatToStrFixed(x, 2) + "% ");
        Judged(NerdaBalanceVerdict(x));
        NewLine();
      }
    }
  }

  // The acoustics: the microphone at rest, then the loop from the speaker.
  bool stopped = false;
  bool overload = false;
  W("Mikrofon bez signálu ", f_.fmtNazev);
  if (Acoustic(0, overload, stopped)) {
    // The levels are taken before the next Acoustic call, which reads its data into the same
    // Crosstalk.Data. The loop is measured only when the microphone at rest was.
    const NerdaLoopLevels l = NerdaLoopLevelsOf(f_.Crosstalk.Data.R);
    Info("Klid mikrofonu = " + std::to_string(l.total) + " ");
    Judged(NerdaRestMicVerdict(overload, l.total));
    NewLine();
    W("Mikrofon + reproduktor ", f_.fmtNazev);
    if (Acoustic(150, overload, stopped)) {
      const NerdaLoopLevels k = NerdaLoopLevelsOf(f_.Crosstalk.Data.R);
      Info("Celkem = " + std::to_string(k.total));
      NewLine();
      Info("Hlavní f = " + std::to_string(k.main));
      NewLine();
      Info("Vedlejší f = " + std::to_string(k.side));
      NewLine();
      Info("Výsledek akustiky ");
      Judged(NerdaLoopVerdict(overload, k.total, k.main, k.side));
      NewLine();
    }
  }
  if (stopped) return;

  // Everything on, then the final stage and the reset.
  W("Zapínám všechno", f_.fmtNazev);
  if (!Outputs(kAllOn)) {
    NewLine();
    Fail(kNoSetting);
    NewLine();
  } else {
    Clock().SleepMs(200);
    TBuf f = DspRequest(kSubSound, {14, 160});
    if (!SendServiceRequest(f.data(), Id(), kSettingAnswer, 100)) {
      NewLine();
      Fail("<Nepodařilo se odeslat požadavek zvuku>");
      NewLine();
    } else {
      if (!Dots(200)) return;
      if (const auto m = Measure()) {
        Info("Rozdíl napájení = ");
        if (std::isnan(restSupply_)) {
          Fail(kNotMeasuredText);
        } else {
          // Positive when the supply sinks under load: 15.0 V at rest and 14.2 V now give 0.8 V.
          const double drop = restSupply_ - (*m)[nvSupply];
          Info(VoltsText(drop));
          Judged(NerdaSupplyDropVerdict(drop));
        }
        NewLine();
        const double pir = (*m)[nvPIR];
        Info("P = " + NerdaPirText(pir) + "V ");
        Judged(NerdaPirVerdict(pir));
        NewLine();
      }
      f = DspRequest(kSubSound, {0, 0});
      if (!SendServiceRequest(f.data(), Id(), kSettingAnswer, 100)) {
        Fail("<Nepodařilo se odeslat požadavek konce zvuku>");
        NewLine();
      }
    }
  }
  // Reached even when the stage above failed, so a test that was not stopped ends with the final
  // outputs and a reset.
  if (!Outputs(kFinal)) {
    Fail(kNoSetting);
    NewLine();
  }
  Clock().SleepMs(200);
  ResetDevice(Id());
  f_.ObnovTest();
}

}  // namespace

void TNerdaRK14ServisForm::WriteResult(const std::string& text, LogKind format) {
  // LastFormat links consecutive calls: the line's kind is set from the previous call before the
  // new text is added, and only then is the new format remembered.
  Vysledky->SetLastKind(LastFormat);
  Vysledky->Append(text, format);
  LastFormat = format;
  Vysledky->SetCaretLine(int(Vysledky->LineCount()));
}

void TNerdaRK14ServisForm::WriteText(const std::string& text) {
  Vysledky->AppendPlain(text);
}

void TNerdaRK14ServisForm::TestBtnClick() {
  if (TestBtn->text() == kNerdaStop) {
    ObnovTest();
    return;
  }
  if (!CheckHardwareKind(hkConfigurator) || !isEnabled()) return;
  TestBtn->setText(kNerdaStop);
  KonecBtn->setEnabled(false);
  ResetBtn->setEnabled(false);
  Vysledky->Clear();
  // The command may wait behind the poll, and the user can click stop meanwhile; hence the caption
  // is set before queuing and checked again when the command runs.
  Servis.Command([this] {
    if (TestBtn->text() != kNerdaStop) return;  // stopped before it could start
    testRun_.Run(
        [this] {
          // The hold lives until the end of this block, so the link is released however Run
          // returns.
          const LinkHold hold;
          NerdaSelfTest(*this).Run();
        },
        [this] { ObnovTest(); });
  });
}

void TNerdaRK14ServisForm::reject() {
  // A test still waiting behind the poll never starts on a closed window.
  if (TestBtn->text() == kNerdaStop) ObnovTest();
  QDialog::reject();
}

}  // namespace vemo
