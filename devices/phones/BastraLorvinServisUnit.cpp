/*
 * Builds the service dialog, connects its controls to the live side and runs the guided self-test.
 * SetDevice has to name the phone before the dialog is shown, because showing it opens the session
 * and starts the poll, and hiding it stops the poll. The live side reaches the controls through
 * the functions that View returns, installed once the controls exist. The self-test holds the link
 * from start to end and writes its verdicts to the results memo; the caption of the start button
 * doubles as its running flag, which the key steps check to notice a stop.
 */
#include "devices/phones/BastraLorvinServisUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "devices/phones/QtServisTrackBar.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TBastraLorvinServisForm> BastraLorvinServisForm;

namespace {

// Stopped and SpustitButtonClick compare the button's text with kStop, so these captions carry the
// test's state and must not be set to anything else while it runs.
constexpr const char* kStop = "Zastavit";
constexpr const char* kStart = "Spustit";
// A key step gives up after 100 polls with a 100 ms pause each, so it waits at least 10 s, plus
// the time of the requests.
constexpr int kKeyPolls = 100, kKeyPollMs = 100, kSupplySettleMs = 200;
// A supply step's exchanges are tried this often before an answer lost on
// the bus becomes the phone's verdict.
constexpr int kSupplyTries = 3;

// The Window colour shows on a label only if it fills its own background, which BuildContent turns
// on for the key shapes and their digits.
void Paint(QLabel* l, TColor c) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, ToQColor(c, l));
  l->setPalette(p);
}

}  // namespace

// The live side starts with an empty view, whose missing functions it tolerates, because the
// controls that View captures are made later in BuildContent.
TBastraLorvinServisForm::TBastraLorvinServisForm(QWidget* parent)
    : QDialog(parent), Servis(BastraLorvinServisView{}) {
  setObjectName("BastraLorvinServisForm");
  setWindowTitle("Bastra Lorvin Servis");
  resize(560, 480);
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TBastraLorvinServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  root->addWidget(PageControl1);
  // The tab index is used directly as a BastraLorvinPage value, by the poll too, so the captions
  // and the enum must keep the same order.
  std::array<QWidget*, 5> pages{};
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i] = new QWidget(PageControl1);
    PageControl1->addTab(pages[i], kBastraLorvinServisPages[i]);
  }

  {  // "I/O a napájení"
    QWidget* p = pages[bpIO];
    auto* g = new QGridLayout(p);
    // The row number is the bit number in the phone's output byte, for the lamps and the check
    // boxes alike: row 0 is 1, row 1 is 2, row 2 is 4, up to LED2 with 32. Reordering rows would
    // switch the wrong outputs.
    static constexpr const char* kOut[6][3] = {{"ZesilLED", "ZesilCheckBox", "Napájení zesilovače"},
                                               {"TEA1062LED", "AnalogCheckBox", "Napájení analog"},
                                               {"VystupLED", "VystupCheckBox", "Výstup"},
                                               {"VideoLED", "VideoCheckBox", "Video"},
                                               {"LED1", "LED1CheckBox", "LED1"},
                                               {"LED2", "LED2CheckBox", "LED2"}};
    for (int i = 0; i < 6; ++i) {
      auto* led = new TLED(p);
      led->setObjectName(kOut[i][0]);
      led->SetOnColor(clLime);
      led->SetOffColor(clGreen);
      led->setFixedSize(20, 20);
      OutputLEDs[size_t(i)] = led;
      OutputCBs[size_t(i)] = new QCheckBox(kOut[i][2], p);
      OutputCBs[size_t(i)]->setObjectName(kOut[i][1]);
      g->addWidget(led, i, 0);
      g->addWidget(OutputCBs[size_t(i)], i, 1);
    }
    ZvonekLEDLabel = ServisLamp(p, "ZvonekLEDLabel", "Zvonek");
    PIRLEDLabel = ServisLamp(p, "PIRLEDLabel", "PIR");
    for (TLEDLabel* l : {ZvonekLEDLabel, PIRLEDLabel}) {
      l->SetOnColor(clLime);
      l->SetOffColor(clGreen);
    }
    g->addWidget(ZvonekLEDLabel, 0, 2);
    g->addWidget(PIRLEDLabel, 1, 2);
    NastavButton = new QPushButton("Nastav", p);
    NastavButton->setObjectName("NastavButton");
    g->addWidget(NastavButton, 6, 1);
  }
  {  // "Klávesnice": three rows of two
    QWidget* p = pages[bpKlavesnice];
    auto* g = new QGridLayout(p);
    for (int i = 0; i < 6; ++i) {
      const QString n = QString::number(i + 1);
      auto* shape = new QLabel(p);
      shape->setObjectName("Shape" + n);
      shape->setFixedSize(60, 40);
      shape->setAutoFillBackground(true);
      shape->setStyleSheet("border: 1px solid black; border-radius: 20px;");
      auto* label = new QLabel(n, shape);
      label->setObjectName("LabelT" + n);
      label->setAlignment(Qt::AlignCenter);
      label->setGeometry(10, 8, 40, 24);
      label->setAutoFillBackground(true);
      label->setStyleSheet("border: none;");
      Shapes[size_t(i)] = shape;
      LabelT[size_t(i)] = label;
      // Keys fill the grid row by row: key 5 has i = 4 and lands in row 2, column 0.
      g->addWidget(shape, i / 2, i % 2);
    }
  }
  {  // "Reproduktor"
    QWidget* p = pages[bpReproduktor];
    auto* v = new QVBoxLayout(p);
    Label8 = new QLabel("Výška tónu", p);
    Label8->setObjectName("Label8");
    // Tone and length travel as single bytes, so the sliders stay within 1 to 255.
    TrackBar1 = TrackBar(p, "TrackBar1", 1, 255, 33);
    Label9 = new QLabel("Délka tónu", p);
    Label9->setObjectName("Label9");
    TrackBar2 = TrackBar(p, "TrackBar2", 1, 255, 50);
    BitBtn4 = new QPushButton("Píp", p);
    BitBtn4->setObjectName("BitBtn4");
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, TrackBar1, Label9, TrackBar2})
      v->addWidget(w);
    v->addWidget(BitBtn4, 0, Qt::AlignLeft);
    v->addStretch();
  }
  {  // "Hlasitost"
    QWidget* p = pages[bpHlasitost];
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel("Hlasitost reproduktoru", p));
    SpeakerVolumePB = new QProgressBar(p);
    SpeakerVolumePB->setObjectName("SpeakerVolumePB");
    SpeakerVolumePB->setRange(0, 255);
    SpeakerVolumePB->setValue(0);
    v->addWidget(SpeakerVolumePB);
    v->addWidget(new QLabel("Nastavit novou hlasitost", p));
    NovaHlasitostTB = TrackBar(p, "NovaHlasitostTB", 0, 255, 0);
    v->addWidget(NovaHlasitostTB);
    HlasitostLabel = new QLabel("Nová hlasitost = 0", p);
    HlasitostLabel->setObjectName("HlasitostLabel");
    v->addWidget(HlasitostLabel);
    v->addStretch();
  }
  {  // "Test"
    QWidget* p = pages[bpTest];
    auto* v = new QVBoxLayout(p);
    SpustitButton = new QPushButton(kStart, p);
    SpustitButton->setObjectName("SpustitButton");
    v->addWidget(SpustitButton, 0, Qt::AlignLeft);
    v->addWidget(new QLabel("Výsledky", p));
    Vysledky = ResultsMemo(p, *this);
    Vysledky->SetLastKind(fmtNazev);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
  }

  auto* bottom = new QHBoxLayout;
  StatusLED = ServisLamp(this, "StatusLED", "Error", 80);
  StatusLED->SetOnColor(clLime);
  StatusLED->SetOffColor(clRed);
  bottom->addWidget(StatusLED);
  bottom->addStretch();
  auto button = [this, bottom](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    bottom->addWidget(b);
    return b;
  };
  ResetBtn = button("Reset", "ResetBtn");
  HelpBtn = button("Nápověda", "HelpBtn");
  BitBtn1 = button("Konec", "BitBtn1");
  root->addLayout(bottom);

  // Signals are connected after the controls have their pages and start values, so building the
  // dialog triggers no handler. The tone and length captions therefore show no number until their
  // slider first moves.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          &TBastraLorvinServisForm::PageControl1PageChanged);
  connect(NastavButton, &QPushButton::clicked, this, &TBastraLorvinServisForm::NastavButtonClick);
  connect(BitBtn4, &QPushButton::clicked, this, &TBastraLorvinServisForm::BitBtn4Click);
  connect(TrackBar1, &QSlider::valueChanged, this, &TBastraLorvinServisForm::TrackBar1Change);
  connect(TrackBar2, &QSlider::valueChanged, this, &TBastraLorvinServisForm::TrackBar2Change);
  connect(NovaHlasitostTB, &QSlider::valueChanged, this,
          &TBastraLorvinServisForm::NovaHlasitostTBChange);
  connect(ResetBtn, &QPushButton::clicked, this, &TBastraLorvinServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TBastraLorvinServisForm::HelpBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TBastraLorvinServisForm::reject);
  connect(SpustitButton, &QPushButton::clicked, this, &TBastraLorvinServisForm::SpustitButtonClick);

  // Taking the slider's start position as the last volume sent keeps the first tick on the volume
  // page from changing the phone's volume; a setting goes out once the user moves the slider.
  Servis.LastVolume = NovaHlasitostTB->value();
  Servis.SetView(View());
}

// Must be called before the dialog is shown, since Servis.Show opens the session with these two
// values.
void TBastraLorvinServisForm::SetDevice(int32_t id, const std::string& password) {
  Servis.ID = id;
  Servis.Password = password;
}

BastraLorvinServisView TBastraLorvinServisForm::View() {
  BastraLorvinServisView v;
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.setStatus = [this](bool ok) {
    StatusLED->SetLit(ok);
    StatusLED->SetCaption(ok ? "OK" : "Error");
  };
  v.showIO = [this](uint8_t bits, uint8_t pir) {
    // Bits 0 to 5 are the outputs in row order, bit 6 is the bell and bit 7 the PIR. For example,
    // 0x41 lights the first output and the bell. The PIR's measured value comes in its own byte
    // and goes into the caption.
    for (int i = 0; i < 6; ++i) OutputLEDs[size_t(i)]->SetLit((bits >> i) & 1);
    ZvonekLEDLabel->SetLit(bits & 0x40);
    PIRLEDLabel->SetLit(bits & 0x80);
    PIRLEDLabel->SetCaption("PIR=" + std::to_string(pir));
  };
  v.showKey = [this](uint8_t key) { ShowKey(key); };
  v.showVolume = [this](uint8_t volume) { SpeakerVolumePB->setValue(volume); };
  v.outputs = [this] {
    // The reverse of showIO: with the first and third boxes checked the byte is 1 + 4 = 5.
    uint8_t bits = 0;
    for (int i = 0; i < 6; ++i)
      if (OutputCBs[size_t(i)]->isChecked()) bits |= uint8_t(1 << i);
    return bits;
  };
  v.tone = [this] { return TrackBar1->value(); };
  v.length = [this] { return TrackBar2->value(); };
  v.volume = [this] { return NovaHlasitostTB->value(); };
  return v;
}

// The phone reports a key as its ASCII digit, so '3' colours the shape at index 2. Any value
// outside '1' to '6', such as 0 for no key, turns the whole pad white.
void TBastraLorvinServisForm::ShowKey(uint8_t key) {
  for (int i = 0; i < 6; ++i) {
    const TColor c = key == uint8_t('1' + i) ? clLime : clWhite;
    Paint(Shapes[size_t(i)], c);
    Paint(LabelT[size_t(i)], c);
  }
}

// --- lifecycle

void TBastraLorvinServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. Skipping them keeps the window where the user put it and avoids opening the session
  // a second time.
  if (e->spontaneous()) return;
  PlaceForm(*this, designedLeft_);
  Servis.Show();
}

void TBastraLorvinServisForm::hideEvent(QHideEvent* e) {
  // Counterpart of showEvent: minimising the window leaves the poll running, while closing it
  // stops the timer.
  if (!e->spontaneous()) Servis.Hide();
  QDialog::hideEvent(e);
}

void TBastraLorvinServisForm::PageControl1PageChanged() {
  Servis.PageChanged();
}

// --- commands

void TBastraLorvinServisForm::NastavButtonClick() {
  Servis.Nastav();
}

void TBastraLorvinServisForm::BitBtn4Click() {
  Servis.Pip();
}

void TBastraLorvinServisForm::TrackBar1Change() {
  Label8->setText(QString::fromStdString(BastraToneText(TrackBar1->value())));
}

void TBastraLorvinServisForm::TrackBar2Change() {
  Label9->setText(QString::fromStdString(BastraLengthText(TrackBar2->value())));
}

void TBastraLorvinServisForm::NovaHlasitostTBChange() {
  HlasitostLabel->setText(QString::fromStdString(BastraVolumeText(NovaHlasitostTB->value())));
}

void TBastraLorvinServisForm::ResetBtnClick() {
  Servis.Reset();
}

void TBastraLorvinServisForm::HelpBtnClick() {
  OpenHelpFile(this, BastraLorvinPageHelp(
                         PageControl1->tabText(PageControl1->currentIndex()).toStdString()));
}

void TBastraLorvinServisForm::VysledkyClick() {
  // The caret line counts from 1 and the memo's lines from 0. A click with no line under the caret
  // opens no help.
  const int line = Vysledky->CaretLine();
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  OpenHelpFile(this, BastraLorvinResultHelp(Vysledky->Line(size_t(line - 1))));
}

// --- the self-test

void TBastraLorvinServisForm::Write(const std::string& text, LogKind kind) {
  Vysledky->Append(text, kind);
}

bool TBastraLorvinServisForm::Stopped() const {
  return SpustitButton->text() != kStop;
}

// Can run more than once for the same test, first where it breaks off and again when the run
// finishes, so it must do no more than restore the idle state.
void TBastraLorvinServisForm::EndTest() {
  SpustitButton->setText(kStart);
  BitBtn1->setEnabled(true);
  ResetBtn->setEnabled(true);
}

void TBastraLorvinServisForm::SpustitButtonClick() {
  // A second click merely puts the caption back; the test itself is still on the stack and notices
  // it in KeyPolls after the next message processing.
  if (SpustitButton->text() == kStop) {
    EndTest();
    return;
  }
  // After a stop the caption already reads Spustit while the old run may still be unwinding, so
  // the caption alone is not enough to let a new test start.
  if (run_.Running() || !isEnabled() || !CheckHardwareKind(hkConfigurator)) return;
  SpustitButton->setText(kStop);
  BitBtn1->setEnabled(true);
  ResetBtn->setEnabled(true);
  Vysledky->Clear();
  run_.Run(
      [this] {
        // The test has the bus from its first request to its end: Reset, Nastav
        // or Píp clicked meanwhile wait until it has ended.
        const LinkHold hold;
        RunSelfTest();
      },
      [this] { EndTest(); });
  // The test's hold on the link has ended by now, so commands clicked during it get their turn.
  Servis.RunPending();
}

void TBastraLorvinServisForm::RunSelfTest() {
  Write("Test klávesnice", fmtNazev);
  // A false step means the user stopped the test. A wrong or missing key is written as a failure
  // but returns true, so the remaining steps still run.
  if (!KeyStep('1') || !ReleaseStep() || !KeyStep('6') || !ReleaseStep()) return;

  Vysledky->NewLine();
  Write("Test napájení (zkraty)", fmtNazev);
  // Past the key steps only closing the window ends the test early, at the
  // next step, so that no question asks after the window has gone; so does
  // a pulled configurator, whose box has said so: no question asks about a
  // phone out of reach.
  const auto over = [this] {
    if (run_.StopAsked()) return true;
    if (IsUsbConnected()) return false;
    EndTest();
    return true;
  };
  SupplyStep("Napájení vypnout = ", 0);
  // Measured right after all outputs were switched off, which is the state the rest limits are
  // meant for.
  LineVoltage(false);
  if (over()) return;
  SupplyStep("Napájení zesilovače = ", 1);
  SupplyStep("Napájení audio linky = ", 2);
  if (over()) return;
  // 6 is bits 1 and 2, the analog supply together with the line output. On success SupplyStep
  // leaves the result line open, and the voltage and its verdict complete it; on failure no
  // voltage is measured and the verdict is written here.
  if (SupplyStep("Výstup audio linky = ", 6))
    LineVoltage(true);
  else
    Write(kVerdictSelhalo, fmtSelhalo);
  SupplyStep("Napájení videa = ", 8);
  if (over()) return;

  Vysledky->NewLine();
  Write("Zesilovač a reproduktor = ", fmtNazev);
  {
    const LinkHold hold;
    // Half volume, then the amplifier alone switched on, then a pause for its supply to settle
    // before a beep of half a second. The replies are not judged, because the user's answer to the
    // question is the verdict.
    Servis.Set(bsSetVolume, {128});
    Servis.Set(bsOutputs, {1});
    Clock().SleepMs(kSupplySettleMs);
    Servis.Set(bsBeep, {20, 50});
  }
  if (!Question("Pípnul reproduktor ?", nullptr, 0)) return;

  Vysledky->NewLine();
  Write("Kontrola LED", fmtNazev);
  // 16 and 32 are the bits of LED1 and LED2. Each value replaces the whole output byte, so the
  // amplifier goes off with the first question and LED1 with the second.
  if (!Question("Svítí bílá LED?", "LED1 = ", 16)) return;
  if (!Question("Svítí modrá LED?", "LED2 = ", 32)) return;

  Vysledky->NewLine();
  Write("Reset", fmtNazev);
  Servis.ResetNow();
  EndTest();
}

// Polls until a key is down, or up if untilPressed is false, and leaves the last reading in key.
// It returns false solely when the user stopped the test; reaching the poll limit also returns
// true, so the caller must look at key to tell a press from a timeout.
bool TBastraLorvinServisForm::KeyPolls(bool untilPressed, uint8_t& key) {
  Ui().ProcessMessages();
  for (int polls = 1;; ++polls) {
    {
      const LinkHold hold;
      TBuf a{};
      // A request without an answer counts as no key pressed.
      key = Servis.Read(bsKey, a.data()) ? a[7] : 0;
      Clock().SleepMs(kKeyPollMs);
    }
    if (polls % 10 == 0) Write(".", fmtInfo);
    // Delivers a waiting click on Zastavit, so the caption tested next is up to date. Without it
    // the window would freeze and the test could not be stopped.
    Ui().ProcessMessages();
    if (Stopped()) return false;
    if ((key != 0) == untilPressed || polls >= kKeyPolls) return true;
  }
}

bool TBastraLorvinServisForm::KeyStep(char expected) {
  Vysledky->NewLine();
  Write(std::string("Stisk tlačítka ") + expected + " = ", fmtInfo);
  // Stays 0 if no key came in time, which gives the plain failure text. A wrong key is shown by
  // its own digit: 3 pressed instead of 1 writes [3] as a failure.
  uint8_t key = 0;
  if (!KeyPolls(true, key)) return false;
  if (key == uint8_t(expected))
    Write(std::string(" [") + expected + "]", fmtOK);
  else if (key != 0)
    Write(std::string(" [") + char(key) + "]", fmtSelhalo);
  else
    Write(std::string(" ") + kVerdictSelhalo, fmtSelhalo);
  return true;
}

bool TBastraLorvinServisForm::ReleaseStep() {
  Vysledky->NewLine();
  Write("Čekání na pustění tlačítka", fmtInfo);
  uint8_t key = 0;
  if (!KeyPolls(false, key)) return false;
  // The phone is told that the release step is over whether the key went up or the wait ran out;
  // neither case gets a verdict.
  const LinkHold hold;
  Servis.Set(bsReleased, {});
  return true;
}

// Switches the outputs to exactly value and compares them with what the phone reads back. For 6 a
// success writes nothing and a failure is left to the caller, so the return value must not be
// ignored there.
bool TBastraLorvinServisForm::SupplyStep(const char* label, uint8_t value) {
  Vysledky->NewLine();
  Write(label, fmtInfo);
  bool ok = false;
  for (int attempt = 0; attempt < kSupplyTries; ++attempt) {
    const LinkHold hold;
    const bool set = Servis.Set(bsOutputs, {value});
    Clock().SleepMs(kSupplySettleMs);
    TBuf a{};
    // The mask drops bit 7, the PIR, so movement in front of the phone cannot spoil the step: 0x81
    // read back for value 1 still passes.
    const bool read = Servis.Read(bsIO, a.data());
    // Outputs read back wrong are the verdict at once.
    ok = set && read && (a[7] & 0x7F) == value;
    // Another try is made only if the setting or the reading got no answer; with the configurator
    // unplugged further tries would be pointless.
    if ((set && read) || !IsUsbConnected()) break;
  }
  // The output step's verdict waits for the line's voltage.
  if (value == 6 && ok) return true;
  if (value != 6) Write(ok ? kVerdictOK : kVerdictSelhalo, ok ? fmtOK : fmtSelhalo);
  return ok;
}

void TBastraLorvinServisForm::LineVoltage(bool withOutput) {
  // With the output on, SupplyStep has already begun the line with its label, so the voltage is
  // appended to it; the rest measurement starts a line of its own.
  if (!withOutput) {
    Vysledky->NewLine();
    Write("Klid audio linky = ", fmtInfo);
  }
  double lineD = 0, lineA = 0, supply = 0;
  bool read;
  {
    const LinkHold hold;
    read = ReadLineVoltages(lineD, lineA, supply);
  }
  // A failed measurement is blamed on the configurator, and no limits are applied to the zeros
  // left in the variables.
  if (!read) {
    Write("[Chyba konfigurátoru]", fmtSelhalo);
    return;
  }
  Write(FloatToStrFixed(lineA, 2) + " ", fmtInfo);
  const Verdict v = withOutput ? BastraOutputLineVerdict(lineA) : BastraRestLineVerdict(lineA);
  Write(v.text, v.ok ? fmtOK : fmtSelhalo);
}

// Shows a yes/no question and writes the answer as the verdict. With a label it first starts a
// result line and switches the given outputs; without one, outputs is ignored and the box also
// offers Abort. False tells the caller to leave the test.
bool TBastraLorvinServisForm::Question(const char* text, const char* label, uint8_t outputs) {
  if (run_.StopAsked()) return false;
  if (label) {
    Vysledky->NewLine();
    Write(label, fmtInfo);
    const LinkHold hold;
    Servis.Set(bsOutputs, {outputs});
  }
  const unsigned buttons = label ? mbYes | mbNo : mbYes | mbNo | mbAbort;
  const MsgButton answer = Ui().MessageBox(MsgKind::Confirmation, text, buttons);
  // Anything but yes or no, Abort included, ends the test with no verdict written.
  if (answer != mbYes && answer != mbNo) {
    EndTest();
    return false;
  }
  Write(answer == mbYes ? kVerdictOK : kVerdictSelhalo, answer == mbYes ? fmtOK : fmtSelhalo);
  return true;
}

}  // namespace vemo
