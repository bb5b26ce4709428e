/*
 * Builds the six-page service window in Qt and ties it to Servis, which does the talking to the
 * panel. BuildContent creates the widgets and lastly gives Servis the callbacks made by View. From
 * then on the slots pass clicks and slider values down to Servis, and Servis sends lamp states,
 * texts, meter values and log lines back through the callbacks. Showing the window copies the
 * device's identity into Servis and starts it; hiding it stops the poll. Pages, output rows and
 * mask bits are matched by index, so their order must agree with the constants in the Servis
 * header.
 */
#include "devices/panels/GensaLorvinServisUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/MetersUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/common/ServisResults.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/QtPanelWidgets.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TGensaLorvinServisForm> GensaLorvinServisForm;

namespace {

// The range is set before the value, since QSlider clamps a value to its current range. No slot is
// connected yet, so the starting value triggers nothing.
QSlider* Slider(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

// One row of the I/O page: object names of the check box and its lamp, and the caption between
// them. The row's index is also its mask bit, so reordering rows changes what gets switched:
// Brana1CB is row 7, bit 1 of mask B, the value 2 that the relay test sends for gate 1.
struct LorvinOutputRow {
  const char *check, *caption, *led;
};
// Mask A bits 0..5, then mask B bits 0..5.
constexpr LorvinOutputRow kOutputRows[12] = {
    {"ZesilCB", "Napájení zesilovače", "AnalogLED"},
    {"LinePwrCB", "Napájení analogové části", "TeaLED"},
    {"VystupCB", "Zapnutí linky", "VystupLED"},
    {"VideoCB", "Video", "VideoLED"},
    {"NapajeniKameryCB", "Napájení kamery", "KameraLED"},
    {"PrisvitKameryCB", "Přísvit kamery", "PrisvitLED"},
    {"ZamekCB", "Zámek", "ZamekLED"},
    {"Brana1CB", "Brána 1", "Brana1LED"},
    {"Brana2CB", "Brána 2", "Brana2LED"},
    {"MikrofonCB", "Mikrofon", "MikrofonLED"},
    {"VLorvinCB", "Vyzváněcí melodie", "VLorvinLED"},
    {"AMeasCB", "Zatížení linky pro měření", "AMeasLED"},
};
// Half of the 42-pixel slot, and the height of a lever, so a dropped lever exactly fills the lower
// half.
constexpr int kLeverDrop = 21;

}  // namespace

TGensaLorvinServisForm::TGensaLorvinServisForm() {
  setObjectName("GensaLorvinServisForm");
  setWindowTitle(Q("Gensa Lorvin Servis"));
  ResizeWithinScreen(this, 640, 560);
  // Taken after the resize and kept for PlaceForm, which needs it at each showing.
  designedLeft_ = x();
  // The widget pointers are set in BuildContent, not here, so nothing in the constructor may use
  // them.
  Content.Start([this] { BuildContent(); });
}

void TGensaLorvinServisForm::BuildContent() {
  auto* top = new QVBoxLayout(this);
  // Filled by ServisPages in caption order, which must be the order of LorvinServisPage: the
  // blocks below index it by that enum, and Servis compares the current tab index with it.
  std::vector<QWidget*> pages;
  PageControl1 = ServisPages(this, top,
                             {kLorvinServisPages[0], kLorvinServisPages[1], kLorvinServisPages[2],
                              kLorvinServisPages[3], kLorvinServisPages[4], kLorvinServisPages[5]},
                             pages);

  {  // I/O a napájení
    QWidget* p = pages[lpIO];
    auto* h = new QHBoxLayout(p);
    auto* grid = new QGridLayout;
    // Row i fills Outputs[i] and OutputLEDs[i] alike; View and ShowIO later reach them by bit
    // number.
    for (int i = 0; i < 12; ++i) {
      auto* c = new QCheckBox(Q(kOutputRows[i].caption), p);
      c->setObjectName(kOutputRows[i].check);
      auto* led = new TLED(p);
      led->setObjectName(kOutputRows[i].led);
      led->setFixedSize(18, 18);
      Outputs[size_t(i)] = c;
      OutputLEDs[size_t(i)] = led;
      grid->addWidget(led, i, 0);
      grid->addWidget(c, i, 1);
    }
    Outputs[1]->setToolTip(Q("Výstup obvodu TEA1062"));
    NastavButton = Button(p, "NastavButton", "Nastav");
    grid->addWidget(NastavButton, 12, 1, Qt::AlignLeft);
    h->addLayout(grid);

    auto* v = new QVBoxLayout;
    auto* volts = new QGridLayout;
    auto readout = [&](int row, const char* caption, const char* name) {
      volts->addWidget(new QLabel(Q(caption), p), row, 0);
      auto* l = new QLabel("-", p);
      l->setObjectName(name);
      volts->addWidget(l, row, 1);
      return l;
    };
    LinkaText = readout(0, "Linka", "LinkaText");
    U12VText = readout(1, "Napájení 12V", "U12VText");
    LineOutText = readout(2, "Výstup analogové části", "LineOutText");
    v->addLayout(volts);
    TLDveriLED = ServisLamp(p, "TLDveriLED", "Tlačítko dveří", 150);
    PriblizeniLED = ServisLamp(p, "PriblizeniLED", "Přiblížení modulu", 150);
    SDALED = ServisLamp(p, "SDALED", "SDA", 150);
    SCLLED = ServisLamp(p, "SCLLED", "SCL", 150);
    I2CIntrLED = ServisLamp(p, "I2CIntrLED", "I2CIntr", 150);
    I2CErrorLED = ServisLamp(p, "I2CErrorLED", "Chyba I2C", 150);
    for (TLEDLabel* l : {TLDveriLED, PriblizeniLED, SDALED, SCLLED, I2CIntrLED, I2CErrorLED})
      v->addWidget(l);
    // The other three I2C lamps are good when lit; this one reports a fault when lit, hence red.
    I2CErrorLED->SetOnColor(clRed);

    // The DIP switch: eight levers in slots whose top is Shape2's.
    v->addWidget(new QLabel(Q("DIP switch"), p));
    // The switch has no layout: levers are placed by hand so that ShowIO can move them. Slots
    // stand 20 pixels apart, the last at 4 + 20 * 7 = 144, within the width of 164.
    auto* dip = new QWidget(p);
    dip->setFixedSize(8 * 20 + 4, 50);
    dip->setStyleSheet("background-color: #C00000;");
    Shape2 = new QFrame(dip);
    Shape2->setObjectName("Shape2");
    Shape2->setGeometry(4, 4, 14, 42);
    for (int i = 0; i < 8; ++i) {
      // Shape2 is itself the first slot; the other seven take their top from it.
      auto* slot = i == 0 ? Shape2 : new QFrame(dip);
      slot->setGeometry(4 + 20 * i, Shape2->y(), 14, 42);
      slot->setStyleSheet("background-color: white;");
      auto* lever = new QFrame(dip);
      lever->setObjectName(Q("DS" + std::to_string(i + 1)));
      // Starts in the upper half of its slot, the position ShowIO uses for a clear bit.
      lever->setGeometry(4 + 20 * i, Shape2->y(), 14, 21);
      lever->setStyleSheet("background-color: #404040;");
      DS[size_t(i)] = lever;
    }
    v->addWidget(dip);
    v->addStretch();
    h->addLayout(v);
    connect(NastavButton, &QPushButton::clicked, this, &TGensaLorvinServisForm::NastavButtonClick);
  }

  {  // Klávesnice
    QWidget* p = pages[lpKlavesnice];
    auto* v = new QVBoxLayout(p);
    TlacitkoLabel = new QLabel(Q("Nestisknuto"), p);
    TlacitkoLabel->setObjectName("TlacitkoLabel");
    QFont f = TlacitkoLabel->font();
    f.setPointSize(f.pointSize() + 6);
    TlacitkoLabel->setFont(f);
    v->addWidget(TlacitkoLabel);
    BitBtn3 = Button(p, "BitBtn3", "Konfigurovat I2C tlačítka");
    v->addWidget(BitBtn3, 0, Qt::AlignLeft);
    v->addStretch();
    connect(BitBtn3, &QPushButton::clicked, this, &TGensaLorvinServisForm::BitBtn3Click);
  }

  {  // Reproduktor
    QWidget* p = pages[lpReproduktor];
    auto* v = new QVBoxLayout(p);
    VyskaLabel = new QLabel(p);
    TrackBar1 = Slider(p, "TrackBar1", 1, 255, 33);
    DelkaLabel = new QLabel(p);
    TrackBar2 = Slider(p, "TrackBar2", 1, 255, 50);
    BitBtn4 = Button(p, "BitBtn4", "Píp");
    // The list type is spelled out because the pointers are of different classes, and a bare
    // braced list would not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{VyskaLabel, TrackBar1, DelkaLabel, TrackBar2})
      v->addWidget(w);
    v->addWidget(BitBtn4, 0, Qt::AlignLeft);
    v->addStretch();
    connect(TrackBar1, &QSlider::valueChanged, this, &TGensaLorvinServisForm::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TGensaLorvinServisForm::TrackBar2Change);
    connect(BitBtn4, &QPushButton::clicked, this, &TGensaLorvinServisForm::BitBtn4Click);
    // The labels were created empty; these calls write their first texts from the starting slider
    // values, which setValue could not do before the connection.
    TrackBar1Change();
    TrackBar2Change();
  }

  {  // Podsvětlení
    QWidget* p = pages[lpPodsvetleni];
    auto* v = new QVBoxLayout(p);
    TrackBar3 = Slider(p, "TrackBar3", 0, 255, 0);
    v->addWidget(TrackBar3);
    v->addStretch();
    // Connected after the slider got its value, so building the page sends no brightness to the
    // panel.
    connect(TrackBar3, &QSlider::valueChanged, this, &TGensaLorvinServisForm::TrackBar3Change);
  }

  {  // Test
    QWidget* p = pages[lpTest];
    auto* v = new QVBoxLayout(p);
    auto* row = new QHBoxLayout;
    TestBtn = Button(p, "TestBtn", "Spustit");
    TestZkratuBtn = Button(p, "TestZkratuBtn", "Test zkratů");
    row->addWidget(TestBtn);
    row->addWidget(TestZkratuBtn);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(new QLabel(Q("Výsledky"), p));
    Vysledky = ResultsMemo(p, *this);
    // A click on a result line can open its help page; see VysledkyClick.
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
    connect(TestBtn, &QPushButton::clicked, this, &TGensaLorvinServisForm::TestBtnClick);
    connect(TestZkratuBtn, &QPushButton::clicked, this,
            &TGensaLorvinServisForm::TestZkratuBtnClick);
  }

  {  // Vyvážení
    QWidget* p = pages[lpVyvazeni];
    auto* v = new QVBoxLayout(p);
    auto* hint =
        new QLabel(Q("Odpojte mikrofon a nastavte trimr citlivosti mikrofonu R55 na polovinu"), p);
    hint->setWordWrap(true);
    v->addWidget(hint);
    v->addWidget(new QLabel(Q("Frekvence"), p));
    // Sets the frequency for the balance page only; the production test sends a fixed value of its
    // own.
    TrackBar4 = Slider(p, "TrackBar4", 0, 255, 50);
    v->addWidget(TrackBar4);
    auto* row = new QHBoxLayout;
    StartVBtn = Button(p, "StartVBtn", "Start");
    StopVBtn = Button(p, "StopVBtn", "Stop");
    row->addWidget(StartVBtn);
    row->addWidget(StopVBtn);
    row->addStretch();
    v->addLayout(row);
    AnalogMeter1 = new TAnalogMeter(p);
    AnalogMeter1->setObjectName("AnalogMeter1");
    AnalogMeter1->SetCaption("Přeslech");
    // The scale matches LorvinCrosstalk, which caps the meter's value at 100.
    AnalogMeter1->SetMin(0);
    AnalogMeter1->SetMax(100);
    AnalogMeter1->SetAngle(120);
    AnalogMeter1->setMinimumSize(220, 140);
    v->addWidget(AnalogMeter1, 0, Qt::AlignHCenter);
    v->addStretch();
    connect(TrackBar4, &QSlider::valueChanged, this, &TGensaLorvinServisForm::TrackBar4Change);
    connect(StartVBtn, &QPushButton::clicked, this, &TGensaLorvinServisForm::StartVBtnClick);
    connect(StopVBtn, &QPushButton::clicked, this, &TGensaLorvinServisForm::StopVBtnClick);
  }

  auto* bottom = new QHBoxLayout;
  // Unlit means error: the off colour is red and the caption starts as "Error", so the lamp shows
  // a fault until the first successful status.
  StatusLED = ServisLamp(this, "StatusLED", "Error", 90);
  StatusLED->SetOnColor(clGreen);
  StatusLED->SetOffColor(clRed);
  bottom->addWidget(StatusLED);
  bottom->addStretch();
  ResetBtn = Button(this, "ResetBtn", "Reset");
  HelpBtn = Button(this, "HelpBtn", "Nápověda");
  KonecBtn = Button(this, "KonecBtn", "Konec");
  for (QPushButton* b : {ResetBtn, HelpBtn, KonecBtn}) bottom->addWidget(b);
  top->addLayout(bottom);
  connect(ResetBtn, &QPushButton::clicked, this, &TGensaLorvinServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TGensaLorvinServisForm::HelpBtnClick);
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::reject);

  // Designed with the "Test" page active.
  PageControl1->setCurrentIndex(lpTest);
  // Connected after the start page is chosen, so that choice does not reach Servis as a page
  // change.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          &TGensaLorvinServisForm::PageControl1Change);
  // Comes last, when every widget the callbacks touch exists. Until then Servis has an empty view
  // and skips its calls to the window.
  Servis.SetView(View());
}

// Makes the callbacks through which Servis sees the window. They capture a bare this, so they must
// not be called after the form is gone.
LorvinServisView TGensaLorvinServisForm::View() {
  LorvinServisView v;
  // The tab index is used directly as a LorvinServisPage value.
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.enabled = [this] { return isEnabled(); };
  v.enableWindow = [this](bool on) { setEnabled(on); };
  v.status = [this](bool ok) {
    StatusLED->SetLit(ok);
    StatusLED->SetCaption(ok ? "OK" : "Error");
  };
  // Packs the check boxes into two masks of six bits, rows 0 to 5 into a and 6 to 11 into b. With
  // "Zapnutí linky" (row 2) and "Zámek" (row 6) ticked, a is 4 and b is 1.
  v.outputMasks = [this](uint8_t& a, uint8_t& b) {
    a = b = 0;
    for (int i = 0; i < 6; ++i) {
      if (Outputs[size_t(i)]->isChecked()) a |= uint8_t(1 << i);
      if (Outputs[size_t(i + 6)]->isChecked()) b |= uint8_t(1 << i);
    }
  };
  v.frequency = [this] { return TrackBar4->value(); };
  v.showIO = [this](const LorvinIO& io) { ShowIO(io); };
  v.showVoltages = [this](const std::string& line, const std::string& supply,
                          const std::string& analog) {
    LinkaText->setText(Q(line));
    U12VText->setText(Q(supply));
    LineOutText->setText(Q(analog));
  };
  v.showKey = [this](const std::string& t) { TlacitkoLabel->setText(Q(t)); };
  v.showMeter = [this](int value) { AnalogMeter1->SetPosition(value); };
  v.clearResults = [this] { Vysledky->Clear(); };
  v.append = [this](const std::string& text, GensaFormat f) {
    // Indexed by the GensaFormat value, so the order must follow that enum. Entry 0 takes the kind
    // the log used last, which continues the format of the text before it.
    const LogKind kinds[] = {Vysledky->LastKind(), fmtNazev, fmtChyba, fmtInfo, fmtSelhalo, fmtOK};
    AppendResult(text, kinds[int(f)]);
  };
  v.appendText = [this](const std::string& text) { AppendResultText(text); };
  v.newLine = [this] { Vysledky->NewLine(); };
  return v;
}

// Leaves the caret one past the line count, a position that VysledkyClick does not treat as a
// result line.
void TGensaLorvinServisForm::AppendResult(const std::string& text, LogKind format) {
  Vysledky->Append(text, format);
  Vysledky->SetCaretLine(int(Vysledky->LineCount()) + 1);
}

void TGensaLorvinServisForm::AppendResultText(const std::string& text) {
  Vysledky->AppendPlain(text);
}

// Shows one state answer. It reads all twelve lamps from the panel's reply, not from the check
// boxes, so a lamp can differ from its box until the masks are sent.
void TGensaLorvinServisForm::ShowIO(const LorvinIO& io) {
  for (int i = 0; i < 6; ++i) {
    OutputLEDs[size_t(i)]->SetLit(io.outputsA & (1 << i));
    OutputLEDs[size_t(i + 6)]->SetLit(io.outputsB & (1 << i));
  }
  TLDveriLED->SetLit(io.doorButton);
  PriblizeniLED->SetLit(io.proximity);
  for (int i = 0; i < 8; ++i) {
    QFrame* lever = DS[size_t(i)];
    // Bit i moves lever i + 1: dip = 5 drops levers 1 and 3 and lifts the rest. The position is
    // computed from Shape2, not from the lever's last place, so repeated polls do not add up.
    lever->move(lever->x(), Shape2->y() + ((io.dip >> i) & 1 ? kLeverDrop : 0));
  }
  TLEDLabel* i2c[] = {SDALED, SCLLED, I2CIntrLED, I2CErrorLED};
  for (int i = 0; i < 4; ++i) {
    // Too short an answer says nothing about the bus, so the lamps go grey instead of showing a
    // fault.
    if (!io.i2cKnown) {
      i2c[i]->SetOffColor(clGray);
      i2c[i]->SetLit(false);
      continue;
    }
    // Set again each time, because an earlier unknown state may have left the lamp grey. For the
    // error lamp unlit is the good state, so its off colour is green.
    i2c[i]->SetOffColor(i < 3 ? TColor(0x0000CB) : clGreen);
    i2c[i]->SetLit(io.i2c & (1 << i));
  }
}

void TGensaLorvinServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for instance on restoring a minimized window;
  // they must not place the window and log in again.
  if (e->spontaneous()) return;
  PlaceForm(*this, designedLeft_);
  // Copied before Show, whose login already uses the number and the password.
  Servis.DeviceID = DeviceID;
  Servis.DeviceRecord = DeviceRecord;
  Servis.DevicePassword = DevicePassword;
  Servis.Show();
}

void TGensaLorvinServisForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Minimizing is spontaneous too and leaves the session alone; a real hide stops the poll and
  // resets the panel.
  if (!e->spontaneous()) Servis.Hide();
}

void TGensaLorvinServisForm::PageControl1Change() {
  Servis.PageChanged();
}

void TGensaLorvinServisForm::NastavButtonClick() {
  Servis.Nastav();
}

void TGensaLorvinServisForm::BitBtn3Click() {
  // The dialog talks to the same panel, so the poll must be off while it is open.
  Servis.Pause();
  if (!CheckHardwareKind(hkConfigurator) || !I2CTlacitkaForm || !GensaLorvinForm) return;
  QLineEdit* address = GensaLorvinForm->AdresaTlacitekEdit;
  QLineEdit* count = GensaLorvinForm->PocetTlacitekEdit;
  I2CTlacitkaForm->Prepare(DeviceID, address->text().toStdString());
  I2CTlacitkaForm->ShowModal();
  // ShowModal returns once the dialog is closed, so the model holds its final state here. The
  // results go into the settings window's edit fields; this method sends nothing.
  const int32_t set = I2CTlacitkaForm->Model.ModulesSet();
  count->setText(Q(std::to_string(set)));
  // Without a board configured the first address stays as it was.
  if (set > 0) address->setText(Q(IntToHex(I2CTlacitkaForm->Model.FirstAddress() & 0xFF, 2)));
  Servis.Resume();
}

void TGensaLorvinServisForm::BitBtn4Click() {
  Servis.Pip(TrackBar1->value(), TrackBar2->value());
}

void TGensaLorvinServisForm::TrackBar1Change() {
  VyskaLabel->setText(Q(ToneHeightText(TrackBar1->value())));
}

void TGensaLorvinServisForm::TrackBar2Change() {
  DelkaLabel->setText(Q(ToneLengthText(TrackBar2->value())));
}

// Fires for each slider step, and Backlight sends a level for each.
void TGensaLorvinServisForm::TrackBar3Change() {
  Servis.Backlight(TrackBar3->value());
}

// Sends nothing itself; the balance page's next tick picks the new value up through the frequency
// callback.
void TGensaLorvinServisForm::TrackBar4Change() {
  Servis.FrequencyMoved();
}

void TGensaLorvinServisForm::StartVBtnClick() {
  Servis.StartBalance();
}

void TGensaLorvinServisForm::StopVBtnClick() {
  Servis.StopBalance();
}

void TGensaLorvinServisForm::ResetBtnClick() {
  Servis.Reset();
}

void TGensaLorvinServisForm::HelpBtnClick() {
  // The help page is found by the tab's visible caption, so renaming a tab also changes the topic
  // looked up.
  const std::string caption = PageControl1->tabText(PageControl1->currentIndex()).toStdString();
  OpenHelpFile(this, ServisPageHelp(kLorvinHelpFolder, caption));
}

void TGensaLorvinServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  const std::string page = LorvinResultHelp(Vysledky->Line(size_t(line - 1)));
  // A line that names no topic gives an empty page, and the click does nothing.
  if (!page.empty()) OpenHelpFile(this, page);
}

void TGensaLorvinServisForm::TestZkratuBtnClick() {
  // Both test buttons share testRun_, so neither test can start while the other runs.
  if (testRun_.Running()) return;
  // The tests have no stop: a window closed meanwhile waits until they end.
  testRun_.Run([this] { Servis.ShortTest(); });
}

void TGensaLorvinServisForm::TestBtnClick() {
  if (testRun_.Running()) return;
  testRun_.Run([this] { Servis.RunTest(); });
}

}  // namespace vemo
