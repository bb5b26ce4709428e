// The KX service window's self-test: one run of its steps on the window
// thread, with the report written as it goes. The window stays alive at the
// run's check points, where "Zastavit" ends it at once (the outputs stay as
// the running step set them).
#include <QPushButton>

#include "buslink/Hardware.h"
#include "controls/LogViewUnit.h"
#include "devices/kxpanel/GensaLorvinKXCodec.h"
#include "devices/kxpanel/GensaLorvinKXSelfTest.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {
namespace {

constexpr const char* kRunningCaption = "Zastavit";
constexpr int kPresetMs = 50, kVoltsMs = 100, kStateMs = 50, kModulesMs = 500, kClockMs = 100,
              kCodecTypeMs = 300, kPinsMs = 500, kBalanceMs = 50, kBoardMs = 50, kBoardReadMs = 150;

// One object serves one run, so the flags and reference voltages below start fresh with each start
// of the test. Run calls the steps in order; an earlier step leaves results in the members, and
// later ones use them as limits or as the condition for running at all. A step that cannot reach
// the device reports that and lets the run go on, so a false result from a step means that the run
// has ended, not that a test failed.
class KXSelfTestRun {
 public:
  explicit KXSelfTestRun(TGensaLorvinKXServisForm& form) : f_(form) {}
  // False when the run ended before its last step.
  bool Run();

 private:
  using F = TGensaLorvinKXServisForm;

  // The check point: pending messages, then whether the run goes on. A close
  // meanwhile has stopped it and waits for it; a window hidden otherwise
  // ends the run too.
  bool Going() {
    // The button caption is the run flag. A click on "Zastavit" is handled inside this call, so
    // the caption may have changed by the time it is read below.
    Ui().ProcessMessages();
    if (!f_.isVisible() && f_.TestBtn->text() == kRunningCaption) f_.EndTest();
    return f_.TestBtn->text() == kRunningCaption;
  }
  // Takes about count times ms: Dots(10, 400) waits four seconds. The check comes before each
  // sleep, so a stop during the last sleep is seen only at the caller's next check point.
  bool Dots(int count, int ms) {
    for (int i = 0; i < count; ++i) {
      f_.AppendResultText(".");
      if (!Going()) return false;
      Clock().SleepMs(ms);
    }
    return true;
  }
  LogKind Kind(KXFmt fmt) const {
    switch (fmt) {
      case KXFmt::Nazev:
        return f_.fmtNazev;
      case KXFmt::Chyba:
        return f_.fmtChyba;
      case KXFmt::Selhalo:
        return f_.fmtSelhalo;
      case KXFmt::OK:
        return f_.fmtOK;
      default:
        return f_.fmtInfo;
    }
  }
  // Line spans carry no text to print; they are taken out here, before Kind would map them to the
  // plain format.
  void Put(const KXSpans& spans) {
    for (const KXSpan& p : spans) {
      if (p.fmt == KXFmt::Line)
        f_.Vysledky->NewLine();
      else
        f_.AppendResult(p.text, Kind(p.fmt));
    }
  }
  void Info(const std::string& text) { f_.AppendResult(text, f_.fmtInfo); }
  void NewLine() { f_.Vysledky->NewLine(); }
  void Heading(const char* text) { f_.AppendResult(text, f_.fmtNazev); }
  // A failure text on a line of its own.
  void Failed(const std::string& text) {
    // Headings and dots often leave the current line open. It is closed first only if it holds
    // text, so no blank line appears when the step has already broken the line.
    const size_t lines = f_.Vysledky->LineCount();
    if (lines > 0 && !f_.Vysledky->Line(lines - 1).empty()) NewLine();
    f_.AppendResult(text, f_.fmtChyba);
    NewLine();
  }
  // The text must come with its opening bracket and a trailing space: "<... čtení " with n = 3
  // ends as "čtení 3>".
  void Failed(const std::string& text, int n) { Failed(text + std::to_string(n) + ">"); }
  // Unlike Failed, the verdict stays on the current line, right behind the heading it belongs to.
  void Selhalo(const char* verdict) {
    f_.AppendResult(verdict, f_.fmtSelhalo);
    NewLine();
  }

  // The one buffer is both request and reply: it goes out as built by DspRequest, and after a true
  // result the callers read the answer's bytes from it. After false its content must not be
  // judged.
  bool Echo(uint8_t sub, const std::vector<uint8_t>& params, int ms, TBuf& answer) {
    answer = DspRequest(sub, params);
    return SendServiceRequestSub(answer.data(), f_.DeviceID, sub, ms);
  }
  // For requests that are only confirmed. The frame is dropped on return, so the caller learns
  // nothing but whether the acknowledgement came.
  bool Ack(uint8_t sub, const std::vector<uint8_t>& params, int ms) {
    TBuf frame = DspRequest(sub, params);
    return SendServiceRequest(frame.data(), f_.DeviceID, kKXAcknowledge, ms);
  }
  bool Preset(KXPreset preset, uint8_t balance = 0) {
    return Ack(kKXSubOutputs, KXPresetBytes(preset, balance), kPresetMs);
  }
  // On failure rails keeps what the caller put there, which is why the steps start from a zeroed
  // KXRails and leave before judging it.
  bool Volts(KXRails& rails) {
    TBuf f;
    if (!Echo(kKXSubSupply, {}, kVoltsMs, f)) return false;
    rails = KXRailsOf(f.data());
    return true;
  }

  bool Start();
  bool Rest();
  bool LineOn();
  // Steps 3 and 4: the heading, the preset, 100 ms and the voltages.
  bool LineAfter(const char* heading, KXPreset preset, KXRails& r);
  void LineIn();
  void LineMeasure();
  bool PullUp();
  bool Peripherals();
  void I2CTest();
  void ModuleList();
  bool CodecType();
  bool BalancePins();
  bool CodecEeprom();
  bool Balance();
  // Steps 13 and 14: false when a request failed (reported).
  bool Microphone(uint8_t speaker, int measureMs, bool& overload);
  void Acoustics();
  bool Clock15();
  // The board's measurement: register 10 with `start`, `pauseMs`, register
  // 11, then `item` into `f`; the writes' failure texts number from
  // `firstWrite`.
  enum class BoardRead { Done, Failed, Stopped };
  BoardRead ReadBoard(uint8_t start, int pauseMs, uint8_t item, int firstWrite, TBuf& f);
  bool Video();
  bool AudioBoard();

  F& f_;
  // i2cIntOk_ opens the module list and both board tests, and codecBusOk_ the codec type test.
  // codecKnown_ opens the codec's EEPROM, balance and acoustic tests. boardsSafe_ passes from the
  // video test to the audio board test.
  bool rtcAnswered_ = false, i2cIntOk_ = false, codecBusOk_ = false, codecKnown_ = false,
       boardsSafe_ = true;
  uint8_t rtcSample_ = 0;
  // The references: Rest sets the first two, LineIn the third. They stay 0 when their measurement
  // failed, and the later steps then judge against 0.
  double restSupply_ = 0, restLineD_ = 0, inputLineA_ = 0;
};

bool KXSelfTestRun::Start() {
  // The session must be open before any other request, so a refused password ends the run here,
  // with no later step tried.
  if (OpenConfigSessionPassword(f_.DeviceID, f_.DevicePassword) != stOk) {
    f_.AppendResult(kKXLoginFailed, f_.fmtChyba);
    f_.EndTest();
    return false;
  }
  NewLine();
  TBuf f;
  // The clock is sampled this early to give it the whole run to move on; Clock15 compares the same
  // byte near the end.
  if (Echo(kKXSubRtc, {}, kClockMs, f)) {
    rtcAnswered_ = true;
    rtcSample_ = f[12];
  }
  f_.HardwareVersion = ReadHardwareVersion(f_.DeviceID);
  // A negative version means that the reading failed. It is reported and kept in the form, and the
  // run continues.
  if (f_.HardwareVersion < 0) {
    Info("VerzeHW = ");
    f_.AppendResult(kKXNoRequest, f_.fmtChyba);
  } else {
    Info("VerzeHW = " + std::to_string(f_.HardwareVersion));
  }
  NewLine();
  return true;
}

bool KXSelfTestRun::Rest() {
  Heading("Napájení v klidu");
  // A refused preset does not end the step: the voltages are still measured and judged.
  if (!Preset(KXPreset::Rest)) Failed(kKXNoRequest);
  if (!Dots(10, 400)) return false;
  NewLine();
  KXRails r{};
  if (!Volts(r)) {
    // Nothing arrived: nothing to judge, and no reference for later steps.
    Failed(kKXNoRequest);
    return true;
  }
  // The references are stored before anything is judged, so they hold the measured values whatever
  // the verdicts are.
  restSupply_ = r[krSupply];
  restLineD_ = r[krD];
  const std::vector<KXItem> items = KXRestItems(r);
  KXSpans spans;
  // The first item is judged and printed alone, so that its verdict is already in the report when
  // the message box below stops the run. The other items follow only if the supply is not above
  // the limit.
  KXJudgeItem(items[0], spans);
  Put(spans);
  // Too high a supply is the one measured value that ends the run. EndTest is called before false
  // is returned, because Run does no closing work for a step that returns false.
  if (r[krSupply] > kKXSupplyDanger) {
    Ui().MessageBox(MsgKind::Warning, kSupplyDangerText, mbAbort);
    f_.EndTest();
    return false;
  }
  spans.clear();
  KXJudgeItems({items.begin() + 1, items.end()}, spans);
  Put(spans);
  return true;
}

bool KXSelfTestRun::LineOn() {
  Heading("Zapínám analogovou linku A");
  // Without the preset there is no point in measuring, so the step is left, but with true: the
  // remaining steps still run.
  if (!Preset(KXPreset::LineOn)) {
    Failed(kKXNoWrite);
    return true;
  }
  if (!Dots(5, 200)) return false;
  NewLine();
  KXRails r{};
  if (!Volts(r)) {
    Failed(kKXNoRead);
    return true;
  }
  KXSpans spans;
  KXJudgeItems(KXLineOnItems(r, restSupply_), spans);
  Put(spans);
  return true;
}

bool KXSelfTestRun::LineAfter(const char* heading, KXPreset preset, KXRails& r) {
  Heading(heading);
  NewLine();
  if (!Preset(preset)) {
    Failed(kKXNoWrite);
    return false;
  }
  Clock().SleepMs(100);
  if (!Volts(r)) {
    Failed(kKXNoRead);
    return false;
  }
  return true;
}

void KXSelfTestRun::LineIn() {
  // Cleared first, so that a failed measurement leaves 0 for LineMeasure, which judges its own
  // reading of line A against this value.
  inputLineA_ = 0;
  KXRails r{};
  if (!LineAfter("Vstupní analogová linka A", KXPreset::LineIn, r)) return;
  inputLineA_ = r[krA];
  KXSpans spans;
  KXJudgeItem(KXInputLineItem(r[krA], restSupply_), spans);
  Put(spans);
}

// Must come after LineIn in the run, since it needs the line A voltage taken there.
void KXSelfTestRun::LineMeasure() {
  KXRails r{};
  if (!LineAfter("Měření linky A pro vyvážení", KXPreset::LineMeasure, r)) return;
  KXSpans spans;
  KXJudgeItem(KXMeasureLineItem(r[krA], inputLineA_), spans);
  Put(spans);
}

bool KXSelfTestRun::PullUp() {
  Heading("Test PULL-UP");
  if (!Preset(KXPreset::NoPullUp)) {
    Failed(kKXNoWrite);
  } else {
    if (!Dots(5, 200)) return false;
    NewLine();
    KXRails r{};
    if (!Volts(r)) {
      Failed(kKXNoRead);
    } else {
      KXSpans spans;
      KXJudgeItems(KXPullUpItems(r, restSupply_, restLineD_), spans);
      Put(spans);
    }
  }
  // Puts the outputs back for the steps that follow, also when a request above failed. A stop
  // during the dots leaves the method earlier and skips it.
  Preset(KXPreset::Rest);
  return true;
}

bool KXSelfTestRun::Peripherals() {
  Heading("Stav periférií");
  NewLine();
  TBuf f;
  if (!Echo(kKXSubInputs, {}, kStateMs, f)) {
    Failed(kKXNoWrite);
    return true;
  }
  KXSpans spans;
  KXPeripheralLines(f[8], spans);
  Put(spans);
  // The first half of the report is already printed, so a stop here loses only the volumes, which
  // come from the same answer and need no new request.
  if (!Going()) return false;
  spans.clear();
  KXPeripheralVolumes(f[12], f[13], spans);
  Put(spans);
  return Going();
}

void KXSelfTestRun::I2CTest() {
  Heading("Test I2C");
  NewLine();
  TBuf f;
  if (!Echo(kKXSubI2CTest, {}, kStateMs, f)) {
    Failed(kKXNoWrite);
    codecBusOk_ = false;
    return;
  }
  // The four answer bytes are judged together, since the result holds both the report lines and
  // the two bus flags that decide which later steps Run may start.
  const KXI2CResult r = KXI2CTestSpans(f[7], f[8], f[9], f[10]);
  Put(r.spans);
  i2cIntOk_ = r.intOk;
  codecBusOk_ = r.codecBusOk;
}

void KXSelfTestRun::ModuleList() {
  Heading("Seznam I2C");
  NewLine();
  TBuf f;
  if (!Echo(kKXSubI2C, {}, kModulesMs, f)) {
    Failed(kKXNoWrite);
    return;
  }
  Put(KXModuleListSpans(f.data()));
}

bool KXSelfTestRun::CodecType() {
  Heading("Typ CX2070x ");
  TBuf f;
  if (!Echo(kKXSubCodecRead, {5, 16, 1}, kCodecTypeMs, f)) {
    // No answer is no recognised codec.
    Failed(kKXNoWrite);
    codecKnown_ = false;
  } else {
    // codecKnown_ is filled in by this call, and nothing else in the run can make it true. It has
    // to be settled before Run decides on the steps that need a recognised codec.
    const KXSpan verdict = KXCodecTypeSpan(f[9], codecKnown_);
    Put({verdict});
    NewLine();
  }
  return Going();
}

bool KXSelfTestRun::BalancePins() {
  Heading("Vývody vyvážení linky A");
  NewLine();
  TBuf f;
  if (!Echo(kKXSubBalancePins, {}, kPinsMs, f)) {
    Failed(kKXNoWrite);
  } else {
    KXSpans spans;
    KXPinSpans(f[7], f[8], f[9], spans);
    Put(spans);
  }
  return Going();
}

bool KXSelfTestRun::CodecEeprom() {
  Heading("CX EEPROM ");
  // Zeroed so that block[0] has a defined value even if the read fails; the verdict gets the read
  // result beside it and can tell the two cases apart.
  uint8_t block[kCodecBlock] = {};
  const bool read = ReadCodecEepromBlock(f_.DeviceID, 0, block);
  KXSpans spans;
  KXVerdict(KXCodecEepromVerdict(read, block[0]), spans);
  Put(spans);
  return Going();
}

// Measures the feedback once with balance 0, then with one balance bit at a time, and judges each
// value against both the base and the one before. A failed request breaks off the measuring, but
// the end request is still sent. Only a failed first preset returns without it, as no measurement
// has been started by then.
bool KXSelfTestRun::Balance() {
  Heading("Test vyvážení linky ");
  if (!Preset(KXPreset::Balance, 0)) {
    Failed("<Nepodařilo se odeslat požadavek zápisu 2>");
    return true;
  }
  // Low byte first, without sign: bytes 0x34 and 0x12 give 0x1234, which is 4660. The range is 0
  // to 65535.
  auto feedback = [](const TBuf& f) { return int32_t(f[7] | f[8] << 8); };
  TBuf f;
  bool measured = false;
  if (!Dots(5, 200)) return false;
  if (!Ack(kKXSubBalanceStart, {}, kBalanceMs)) {
    Failed("<Nepodařilo se odeslat požadavek zápisu 1>");
  } else {
    if (!Dots(5, 200)) return false;
    if (!Echo(kKXSubBalanceRead, {}, kBalanceMs, f))
      Failed("<Nepodařilo se odeslat požadavek čtení 1>");
    else
      measured = true;
  }
  if (measured) {
    NewLine();
    const int32_t base = feedback(f);
    Info("Zpětná vazba bez vyvážení = " + std::to_string(base));
    NewLine();
    // The first bit has no predecessor, so its previous value is the base itself.
    int32_t prev = base;
    for (int n = 0; n < 5; ++n) {
      // One bit per pass: n = 0 to 4 sets 1, 2, 4, 8 and 16.
      if (!Preset(KXPreset::Balance, uint8_t(1 << n))) {
        Failed("<Nepodařilo se odeslat požadavek nastavení ", n);
        break;
      }
      if (!Ack(kKXSubBalanceStart, {}, kBalanceMs)) {
        Failed("<Nepodařilo se odeslat požadavek generování ", n);
        break;
      }
      Clock().SleepMs(200);
      if (!Going()) return false;
      if (!Echo(kKXSubBalanceRead, {}, kBalanceMs, f)) {
        Failed("<Nepodařilo se odeslat požadavek čtení ", n);
        break;
      }
      const int32_t x = feedback(f);
      Info("Měření vyvážení " + std::to_string(n) + " = " + std::to_string(x) + " ");
      KXSpans spans;
      KXVerdict(KXBalanceVerdict(base, prev, x), spans);
      Put(spans);
      prev = x;
    }
  }
  if (!Ack(kKXSubBalanceEnd, {}, kBalanceMs)) Failed("<Nepodařilo se odeslat požadavek ukončení>");
  return true;
}

// Sets the volume, starts the tone, measures and fetches the spectrum, in that order; the number
// in a failure text tells which of the five requests went wrong. It also returns false, with no
// text, when the run is stopped during the dots. On success CrosstalkSpectrum in the form holds
// the scaled bins, and the next call overwrites them.
bool KXSelfTestRun::Microphone(uint8_t speaker, int measureMs, bool& overload) {
  auto failed = [this](int n) {
    Failed("<Nepodařilo se odeslat požadavek ", n);
    return false;
  };
  if (!Ack(kKXSubSetVolumes, {speaker, 128}, kKXVolumeMs)) return failed(1);
  TBuf f = DspRequest(kKXSubTone, {0, kKXToneStep});
  if (!SendServiceRequestIndexedExact(f.data(), f_.DeviceID, kKXSubTone, 1, kKXToneMs))
    return failed(2);
  if (!Dots(5, 100)) return false;
  // The time goes out high byte first: 500 ms is sent as 1 and 244, 1000 ms as 3 and 232.
  f = DspRequest(kKXSubMeasure, {uint8_t(measureMs >> 8), uint8_t(measureMs)});
  if (!SendServiceRequestSubValue(f.data(), f_.DeviceID, kKXSubMeasure, 1, kKXMeasureMs))
    return failed(3);
  if (!f_.WaitMeasurement(kKXModeFrequency, overload, false)) return failed(4);
  if (!f_.ReadCrosstalkData(false)) return failed(5);
  Progress().Hide();
  // Scaling is done in place, so it must happen exactly once per reading and before the levels are
  // taken.
  ScaleBins(f_.CrosstalkSpectrum, f_.MeasurementScale());
  return true;
}

void KXSelfTestRun::Acoustics() {
  bool overload = false;
  Heading("Mikrofon bez signálu ");
  // A failure and a stop both just leave the step; the check point in Run that follows tells them
  // apart.
  if (!Microphone(0, 500, overload)) return;
  // The levels are taken out now, because the second measurement reuses the same spectrum.
  const KXMicLevels quiet = KXMicLevelsOf(f_.CrosstalkSpectrum);
  NewLine();
  Info("Klid mikrofonu = " + std::to_string(quiet.total) + " ");
  KXSpans spans;
  KXVerdict(KXQuietVerdict(overload, quiet.total), spans);
  Put(spans);

  if (!Going()) return;
  Heading("Mikrofon + reproduktor ");
  if (!Microphone(150, 1000, overload)) return;
  const KXMicLevels l = KXMicLevelsOf(f_.CrosstalkSpectrum);
  NewLine();
  for (const auto& [label, v] : {std::pair{"Celkem = ", l.total}, std::pair{"Hlavní f = ", l.main},
                                 std::pair{"Vedlejší f = ", l.side}}) {
    Info(label + std::to_string(v));
    NewLine();
  }
  Info("Výsledek akustiky ");
  spans.clear();
  KXVerdict(KXAcousticVerdict(overload, l), spans);
  Put(spans);
}

bool KXSelfTestRun::Clock15() {
  Heading("RTC ");
  TBuf f;
  // Without the sample from Start there is nothing to compare with, so the clock is not asked
  // again.
  if (!rtcAnswered_) {
    Failed(kKXNoRequest);
    return Going();
  }
  if (!Echo(kKXSubRtc, {}, kClockMs, f)) {
    Failed(kKXNoRequest);
    return true;
  }
  KXSpans spans;
  // The clock must have moved during the run.
  KXVerdict(f[12] == rtcSample_ ? Verdict{"[Chyba]", false} : Verdict{kVerdictOK, true}, spans);
  Put(spans);
  return true;
}

// The three requests share f, so after Done it holds only the last answer, the one the caller
// evaluates. Failed means that the reason is already in the report and the run may go on; Stopped
// means that the caller must end its step with false.
KXSelfTestRun::BoardRead KXSelfTestRun::ReadBoard(uint8_t start, int pauseMs, uint8_t item,
                                                  int firstWrite, TBuf& f) {
  auto writeFailed = [this](int n) {
    Failed("<Nepodařilo se odeslat požadavek zápisu ", n);
    return BoardRead::Failed;
  };
  auto silent = [this](const char* verdict) {
    Selhalo(verdict);
    return BoardRead::Failed;
  };
  if (!Echo(kKXSubBoardWrite, {kKXBoardAddress, 10, start}, kBoardMs, f))
    return writeFailed(firstWrite);
  // The expected answer equals the number of parameter bytes sent: 3 here, and 2 for the shorter
  // write of register 11.
  if (f[7] != 3) return silent("[DPS neodpovídá 1]");
  Clock().SleepMs(pauseMs);
  if (!Going()) return BoardRead::Stopped;
  if (!Echo(kKXSubBoardWrite, {kKXBoardAddress, 11}, kBoardMs, f))
    return writeFailed(firstWrite + 1);
  if (f[7] != 2) return silent("[DPS neodpovídá 2]");
  if (!Echo(kKXSubBoardRead, {kKXBoardAddress, item}, kBoardReadMs, f)) {
    Failed(kKXNoRead);
    return BoardRead::Failed;
  }
  if (f[7] != 0) return silent("[DPS neodpovídá 3]");
  // Closes the heading's line, so the caller's results start on a new one.
  NewLine();
  return BoardRead::Done;
}

bool KXSelfTestRun::Video() {
  Heading("Test video výstupů ");
  boardsSafe_ = true;
  TBuf f;
  // Failure texts number the writes from 1. The audio board test passes 2, because its own preset
  // is already write 1 there.
  const BoardRead read = ReadBoard(4, 300, 2, 1, f);
  if (read == BoardRead::Stopped) return false;
  if (read == BoardRead::Done) {
    KXSpans spans;
    // May clear boardsSafe_, which makes AudioBoard refuse to switch its outputs on.
    KXVideoSpans(f[8], f[9], spans, boardsSafe_);
    Put(spans);
  }
  return true;
}

bool KXSelfTestRun::AudioBoard() {
  Heading("Test audio DPS ");
  // Has to be tested before the preset, as the preset is what would put the outputs on the board.
  if (!boardsSafe_) {
    Selhalo("[Nemohu otestovat, hrozí poškození]");
    return true;
  }
  if (!Preset(KXPreset::Boards)) {
    Failed("<Nepodařilo se odeslat požadavek zápisu 1>");
  } else {
    Clock().SleepMs(500);
    if (!Going()) return false;
    TBuf f;
    const BoardRead read = ReadBoard(1, 200, 18, 2, f);
    if (read == BoardRead::Stopped) return false;
    if (read == BoardRead::Done) {
      Info("Verze HW = " + std::to_string(f[8]));
      NewLine();
      KXSpans spans;
      KXAudioBoardSpans(f.data(), spans);
      Put(spans);
    }
  }
  // Takes the board outputs back to rest after a failed reading as well as a good one; only a stop
  // leaves them as set.
  Preset(KXPreset::Rest);
  return true;
}

// The order matters: Rest supplies the reference voltages, I2CTest and CodecType the conditions,
// and Video the permission for AudioBoard. A check point stands between steps, so a stop never
// starts another one. EndTest is called here only after the last step; wherever false is returned,
// the run has already been ended.
bool KXSelfTestRun::Run() {
  if (!Start()) return false;
  if (!Going() || !Rest()) return false;
  if (!Going() || !LineOn()) return false;
  if (!Going()) return false;
  LineIn();
  if (!Going()) return false;
  LineMeasure();
  if (!Going() || !PullUp()) return false;
  if (!Going() || !Peripherals()) return false;
  if (!Going()) return false;
  I2CTest();
  if (i2cIntOk_) {
    if (!Going()) return false;
    ModuleList();
  }
  if (!Going()) return false;
  if (codecBusOk_) {
    if (!CodecType()) return false;
  } else {
    // With the codec's bus failing, its type is not even asked for, and this keeps the codec tests
    // below from running.
    codecKnown_ = false;
  }
  if (!Going() || !BalancePins()) return false;
  if (codecKnown_) {
    if (!Going() || !CodecEeprom()) return false;
    if (!Going() || !Balance()) return false;
    if (!Going()) return false;
    Acoustics();
  }
  if (!Going() || !Clock15()) return false;
  if (i2cIntOk_) {
    if (!Going() || !Video()) return false;
    if (!Going() || !AudioBoard()) return false;
  }
  f_.EndTest();
  return true;
}

}  // namespace

void TGensaLorvinKXServisForm::TestBtnClick() {
  // The same button starts and stops. This branch is reached from within the running test, when a
  // check point handles the click.
  if (TestBtn->text() == kRunningCaption) {
    EndTest();  // the run stops at its next check point
    return;
  }
  if (!CheckHardwareKind(hkConfigurator) || !isEnabled()) return;
  // Must be set before the run begins, because the first check point would otherwise take the run
  // for stopped.
  TestBtn->setText(kRunningCaption);
  KonecBtn->setEnabled(false);
  ResetBtn->setEnabled(false);
  Vysledky->Clear();
  testRun_.Run(
      [this] {
        // Lives until Run returns, so the hold covers the whole run, however it ends.
        const LinkHold hold;
        KXSelfTestRun(*this).Run();
      },
      [this] { EndTest(); });
}

}  // namespace vemo
