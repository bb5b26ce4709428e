/*
 * Builds the seven-tab service window in code and connects its controls to three workers: Servis
 * polls the device and sends the live commands, Spectra handles the spectra and Crosstalk the
 * crosstalk measurements and captures. Poll results come in through the callbacks of View(), which
 * paint lamps, labels and bars; clicks go out through Servis, which reads the controls back
 * through the same view. Measurements are passed to Servis.Command as closures, while calculations
 * on data already in memory run directly. The controls must exist before the view is bound, so
 * BuildContent binds it near its end.
 */
#include "devices/phones/NerdaRK14ServisUnit.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "buslink/Codecs.h"
#include "buslink/HelpUnit.h"
#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"
#include "buslink/VyberZvukuUnit.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "controls/GaugesUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "controls/QtScrollBody.h"
#include "devices/common/CrosstalkPageUnit.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "mainwindow/QtFormText.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TNerdaRK14ServisForm> NerdaRK14ServisForm;

namespace {

// The range is set before the position because a QSlider starts with a maximum of 99 and would
// clamp a start value such as 128. The limits 0..255 also keep each position within the one byte
// that a live command takes.
QSlider* TrackBar(QWidget* parent, const char* name, int position) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(name);
  t->setRange(0, 255);
  t->setValue(position);
  return t;
}

}  // namespace

// Servis starts with an empty view, since the real callbacks read controls that BuildContent has
// yet to create. Until SetView runs, Servis takes the current page to be npIO and its status
// updates do nothing.
TNerdaRK14ServisForm::TNerdaRK14ServisForm(QWidget* parent)
    : QDialog(parent), Servis(NerdaRK14ServisView{}) {
  setObjectName("NerdaRK14ServisForm");
  setWindowTitle("Nerda RK14 Servis");
  ResizeWithinScreen(this, 820, 560);
  // The left edge is kept here so that showEvent can hand the same value to PlaceForm each time
  // the window is opened.
  designedLeft_ = x();
  // Both workers get the same switch. Disabling the dialog disables all its child controls too, on
  // every tab.
  Spectra.enableWindow = Crosstalk.enableWindow = [this](bool on) { setEnabled(on); };
  Content.Start([this] { BuildContent(); });
}

// Each worker has its own ID and Password, so the three must change together; otherwise the poll
// and the measurements would address different devices.
void TNerdaRK14ServisForm::SetDevice(int32_t id, const std::string& password) {
  Servis.ID = Spectra.ID = Crosstalk.ID = id;
  Servis.Password = Spectra.Password = Crosstalk.Password = password;
}

// The order matters: controls are created with their start values, then most signals are
// connected, then the view is bound. Tab 3 must also come before BuildCrosstalkPages, which
// connects ZmeritSpektrumBtn.
void TNerdaRK14ServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  std::vector<QWidget*> pages;
  // The captions are passed in the order of NerdaRK14Page, so pages[npIO] and the other lookups
  // find the right tab. A new tab needs the same place in both the enum and the caption array.
  PageControl1 =
      ServisPages(this, root,
                  {kNerdaRK14ServisPages[0], kNerdaRK14ServisPages[1], kNerdaRK14ServisPages[2],
                   kNerdaRK14ServisPages[3], kNerdaRK14ServisPages[4], kNerdaRK14ServisPages[5],
                   kNerdaRK14ServisPages[6]},
                  pages);

  // 0 "IO a napětí"
  {
    QWidget* p = pages[npIO];
    auto* g = new QGridLayout(p);
    // The row number is the bit number on the bus: rows 0 to 7 are the bits of the first output
    // byte, rows 8 and 9 are bits 0 and 1 of the second. ShowIO and NastavBytes both rely on it,
    // so reordering rows would switch the wrong outputs.
    static constexpr const char* kOut[kOutputs][3] = {
        {"SystemResetLED", "SystemResetCB", "System reset"},
        {"VystupLED", "VystupCB", "Výstup"},
        {"DisplayLED", "DisplayCB", "Displej"},
        {"LineLED", "LineCB", "Linka"},
        {"VyzvaniLED", "VyzvaniCB", "Vyzvání"},
        {"PirEnableLED", "PirEnableCB", "PirEnableCB"},
        {"SpeakerLED", "SpeakerCB", "Reproduktor"},
        {"PodsvetleniLED", "PodsvetleniCB", "Podsvětlení LCD"},
        {"VideoLED", "VideoCB", "Video"},
        {"VideoRstLED", "VideoRstCB", "Video reset"}};
    for (int i = 0; i < kOutputs; ++i) {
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
    auto* rgbw = new QGroupBox("LED", p);
    auto* rv = new QVBoxLayout(rgbw);
    RCB = new QCheckBox("Červená", rgbw);
    RCB->setObjectName("RCB");
    GCB = new QCheckBox("Zelená", rgbw);
    GCB->setObjectName("GCB");
    BCB = new QCheckBox("Modrá", rgbw);
    BCB->setObjectName("BCB");
    WCB = new QCheckBox("Bílá", rgbw);
    WCB->setObjectName("WCB");
    RLED = new TLED(rgbw);
    RLED->setObjectName("RLED");
    // This lamp stays unlit here and in ShowIO; the mixed colour is painted as its off colour,
    // with grey until the first answer arrives.
    RLED->SetLit(false);
    RLED->SetOffColor(0x606060);
    RLED->setFixedSize(20, 20);
    // The list type is spelled out because the pointers are of different classes and a bare brace
    // list would not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{RLED, RCB, GCB, BCB, WCB}) rv->addWidget(w);
    g->addWidget(rgbw, 0, 2, 5, 1);
    auto* leds = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i + 1);
      LEDLabels[size_t(i)] = ServisLamp(p, ("LEDLabel" + n).c_str(), n.c_str(), 40);
      LEDRGs[size_t(i)] = new TRadioGroup(p);
      LEDRGs[size_t(i)]->setObjectName(Q("LEDRG" + n));
      // The item order is a contract with NerdaLedByte and LedShow::groupIndex, which both use 0
      // for Vyp, 1 for PWM and 2 for Zap.
      LEDRGs[size_t(i)]->SetItems({"Vyp", "PWM", "Zap"});
      LEDRGs[size_t(i)]->SetColumns(3);
      LEDRGs[size_t(i)]->SetItemIndex(0);
      leds->addWidget(LEDLabels[size_t(i)], i, 0);
      leds->addWidget(LEDRGs[size_t(i)], i, 1);
    }
    g->addLayout(leds, 5, 2, 5, 1);
    // Row i shows bit i of answer byte 14, so SCL1 is bit 0 and Narušení is bit 6.
    static constexpr const char* kIn[7][2] = {
        {"SCL1LEDLabel", "SCL1"},        {"SDA1LEDLabel", "SDA1"},     {"SCL2LEDLabel", "SCL2"},
        {"SDA2LEDLabel", "SDA2"},        {"I2CIntLEDLabel", "I2CInt"}, {"ZvonekLEDLabel", "Zvonek"},
        {"NaruseniLEDLabel", "Narušení"}};
    for (int i = 0; i < 7; ++i) {
      InputLEDs[size_t(i)] = ServisLamp(p, kIn[i][0], kIn[i][1], 90);
      g->addWidget(InputLEDs[size_t(i)], i, 3);
    }
    // These names follow the order of the array that NerdaVoltages returns; ShowVoltages pairs
    // label and value by index alone.
    static constexpr const char* kValues[kNerdaVoltages] = {
        "P3V3Label",    "NapajeniLabel",  "P5VLabel",    "P10VLabel", "LineStabLabel",
        "LineOutLabel", "AnalogIntLabel", "VemoRxLabel", "PIRLabel",  "BLDiagLabel"};
    for (int i = 0; i < kNerdaVoltages; ++i) {
      VoltageLabels[size_t(i)] = new QLabel("-", p);
      VoltageLabels[size_t(i)]->setObjectName(kValues[i]);
      VoltageLabels[size_t(i)]->setMinimumWidth(120);
      g->addWidget(VoltageLabels[size_t(i)], i, 4);
    }
    TempLabel = new QLabel("Teplota: ", p);
    TempLabel->setObjectName("TempLabel");
    g->addWidget(TempLabel, kNerdaVoltages, 4);
    NastavButton = new QPushButton("Nastav", p);
    NastavButton->setObjectName("NastavButton");
    KopirujBtn = new QPushButton("Kopíruj", p);
    KopirujBtn->setObjectName("KopirujBtn");
    g->addWidget(NastavButton, kOutputs, 0, 1, 2);
    g->addWidget(KopirujBtn, kOutputs + 1, 0, 1, 2);
    g->setColumnStretch(5, 1);
    g->setRowStretch(kOutputs + 2, 1);
  }
  // 1 "Tlačítka"
  {
    QWidget* p = pages[npTlacitka];
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
      auto* s = new QLabel(Q(std::to_string(i + 1)), p);
      s->setObjectName(Q("Shape" + std::to_string(i + 1)));
      s->setAlignment(Qt::AlignCenter);
      s->setFixedSize(48, 48);
      s->setFrameShape(QFrame::Box);
      SetBackgroundColor(s, clWhite);
      Shapes[size_t(i)] = s;
      h->addWidget(s);
    }
    h->addStretch();
    v->addLayout(h);
    v->addWidget(new QLabel("Podsvětlení tlačítek", p));
    // The start positions of the track bars are the window's own and are not read from the device.
    // They are set before valueChanged is connected, so opening the window sends nothing.
    PodsvetleniTlacitekTB = TrackBar(p, "PodsvetleniTlacitekTB", 0);
    v->addWidget(PodsvetleniTlacitekTB);
    v->addStretch();
  }
  // 2 "Hlasitosti"
  {
    QWidget* p = pages[npHlasitosti];
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel("Hlasitost reproduktoru", p));
    HlasitostReproduktoruPB = new QProgressBar(p);
    HlasitostReproduktoruPB->setObjectName("HlasitostReproduktoruPB");
    HlasitostReproduktoruPB->setRange(0, 255);
    HlasitostReproduktoruPB->setValue(0);
    v->addWidget(HlasitostReproduktoruPB);
    v->addWidget(new QLabel("Nastavit hlasitost reproduktoru", p));
    HlasitostReproduktoruTB = TrackBar(p, "HlasitostReproduktoruTB", 100);
    v->addWidget(HlasitostReproduktoruTB);
    auto* h = new QHBoxLayout;
    ZvukCB = new QComboBox(p);
    ZvukCB->setObjectName("ZvukCB");
    for (const std::string& name : SoundNames()) ZvukCB->addItem(Q(name));
    // The list index is what the sound callback returns for Píp, so the order of SoundNames
    // matters; index 5 preselects the sixth entry.
    ZvukCB->setCurrentIndex(5);
    h->addWidget(ZvukCB);
    PipButton = new QPushButton("Píp", p);
    PipButton->setObjectName("PipButton");
    h->addWidget(PipButton);
    h->addStretch();
    v->addLayout(h);
    v->addWidget(new QLabel("Nastavit citlivost mikrofonu", p));
    CitlivostMikrofonuTB = TrackBar(p, "CitlivostMikrofonuTB", 128);
    v->addWidget(CitlivostMikrofonuTB);
    v->addStretch();
  }
  // 3 "Spektrum"
  {
    auto* v = new QVBoxLayout(pages[npSpektrum]);
    SpectrumPage = new TSpectrumPage(Spectra, pages[npSpektrum]);
    // The spectrum page's own commands take the same path through Servis.Command as the
    // measurements started by this window, instead of running beside the poll.
    SpectrumPage->RunCommand = [this](std::function<void()> run) {
      Servis.Command(std::move(run));
    };
    v->addWidget(SpectrumPage);
    // Inserting at count() - 1 puts each widget just before the last item of the side column, so
    // the additions appear in call order and that item stays last.
    SpectrumPage->Side->insertWidget(SpectrumPage->Side->count() - 1,
                                     new QLabel("Hlasitost AEC", SpectrumPage));
    HlasitostAECEdit = new QLineEdit("100", SpectrumPage);
    HlasitostAECEdit->setObjectName("HlasitostAECEdit");
    HlasitostAECEdit->setMaximumWidth(80);
    SpectrumPage->Side->insertWidget(SpectrumPage->Side->count() - 1, HlasitostAECEdit);
    InvertCharBtn = new QPushButton("Invertovat", SpectrumPage);
    InvertCharBtn->setObjectName("InvertCharBtn");
    // Push buttons in a QDialog are auto-default, so without this Enter typed in HlasitostAECEdit
    // could click the button.
    InvertCharBtn->setAutoDefault(false);
    InvertCharBtn->setToolTip(
        "Změřené charakteristiky mikrofonu a reproduktoru je potřeba invertovat,\naby se touto "
        "vzniklou charakteristikou mohl násobit signál.");
    VypocetBtn = new QPushButton("Výpočet", SpectrumPage);
    VypocetBtn->setObjectName("VypocetBtn");
    VypocetBtn->setAutoDefault(false);
    SpectrumPage->Side->insertWidget(SpectrumPage->Side->count() - 1, InvertCharBtn);
    SpectrumPage->Side->insertWidget(SpectrumPage->Side->count() - 1, VypocetBtn);
    ZmeritSpektrumBtn = new QPushButton("Změřit", SpectrumPage);
    ZmeritSpektrumBtn->setObjectName("ZmeritSpektrumBtn");
    ZmeritSpektrumBtn->setAutoDefault(false);
    ZmeritSpektrumBtn->setToolTip("Změří vybrané spektrum bez uložení do FLASH mikropočítače");
    SpectrumPage->Side->insertWidget(SpectrumPage->Side->count() - 1, ZmeritSpektrumBtn);
    PreslechLabel = new QLabel("Přeslech:?", SpectrumPage);
    PreslechLabel->setObjectName("PreslechLabel");
    PreslechLabel->setToolTip("Poslední změřený maximální přeslech");
    SpectrumPage->Side->insertWidget(SpectrumPage->Side->count() - 1, PreslechLabel);
  }
  BuildCrosstalkPages(pages[npPreslechy], pages[npZiskat]);
  // 6 "Test"
  {
    QWidget* p = pages[npTest];
    auto* v = new QVBoxLayout(p);
    TestBtn = new QPushButton("Spustit", p);
    TestBtn->setObjectName("TestBtn");
    TestBtn->setAutoDefault(false);
    v->addWidget(TestBtn, 0, Qt::AlignLeft);
    connect(TestBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::TestBtnClick);
    v->addWidget(new QLabel("Výsledky", p));
    Vysledky = ResultsMemo(p, *this);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
  }
  // The frame
  {
    ServisFrame f;
    AddServisFrame(this, root, f);
    StatusLED = f.StatusLED;
    ResetPriUzavreniCB = f.ResetPriUzavreniCB;
    ResetBtn = f.ResetBtn;
    HelpBtn = f.HelpBtn;
    KonecBtn = f.KonecBtn;
  }

  // Connected after the start values are set, so neither filling the tabs nor positioning the
  // track bars reaches a handler during building.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          &TNerdaRK14ServisForm::PageControl1Change);
  connect(NastavButton, &QPushButton::clicked, this, &TNerdaRK14ServisForm::NastavButtonClick);
  connect(KopirujBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::KopirujBtnClick);
  connect(PodsvetleniTlacitekTB, &QSlider::valueChanged, this,
          &TNerdaRK14ServisForm::PodsvetleniTlacitekTBChange);
  connect(HlasitostReproduktoruTB, &QSlider::valueChanged, this,
          &TNerdaRK14ServisForm::HlasitostReproduktoruTBChange);
  // The microphone bar shares the speaker bar's handler on purpose: Servis has one command,
  // Volume, and the view offers it both positions.
  connect(CitlivostMikrofonuTB, &QSlider::valueChanged, this,
          &TNerdaRK14ServisForm::HlasitostReproduktoruTBChange);
  connect(PipButton, &QPushButton::clicked, this, &TNerdaRK14ServisForm::PipButtonClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::HelpBtnClick);
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::close);
  connect(InvertCharBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::InvertCharBtnClick);
  connect(VypocetBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::VypocetBtnClick);

  // Bound after all tabs and the frame are built, because the callbacks use the control pointers
  // without checking them.
  Servis.SetView(View());
  Spectra.showPreslech = [this](const std::string& t) { PreslechLabel->setText(Q(t)); };
}

// Fills the tabs Přeslechy (p) and Získat (z). The shared builder returns its controls in a
// struct, whose pointers are copied to members for the handlers. The caption order matters, as the
// radio index is passed to NerdaCrosstalkChart as the view number.
void TNerdaRK14ServisForm::BuildCrosstalkPages(QWidget* p, QWidget* z) {
  const CrosstalkControls c = BuildRangeCrosstalkPage(
      p, {"Frekvence", "Signál", "Spektrum", "Zákadní", "Získaný Re", "Získaný Im"});
  FrekvenceLabel = c.FrekvenceLabel;
  FrekvencePreslechuEdit = c.FrekvencePreslechuEdit;
  Frekvence2Edit = c.Frekvence2Edit;
  PreslechAmplitudaEdit = c.PreslechAmplitudaEdit;
  PreslechCasEdit = c.PreslechCasEdit;
  PotlaceniEdit = c.PotlaceniEdit;
  ZmeritFrekvenciBtn = c.ZmeritFrekvenciBtn;
  ZmeritOkolniSpektraBtn = c.ZmeritOkolniSpektraBtn;
  PreslechRG = c.PreslechRG;
  PreslechGraf = MakeCrosstalkChart(p, "PreslechGraf", "DataPreslechu", DataPreslechu);
  // Without tracking, Qt reports moves only while a button is held. The filter sits on the
  // viewport because a chart view is a scroll area and its mouse events arrive there.
  PreslechGraf->viewport()->setMouseTracking(true);
  PreslechGraf->viewport()->installEventFilter(this);
  c.chartColumn->insertWidget(0, PreslechGraf, 1);

  auto* v = new QVBoxLayout(z);
  auto* top = new QHBoxLayout;
  ZiskatVyberCB = new QComboBox(z);
  ZiskatVyberCB->setObjectName("ZiskatVyberCB");
  for (const char* name : kCaptureNames) ZiskatVyberCB->addItem(name);
  // The combo index is passed unchanged to Crosstalk.Capture, so the entries must keep the order
  // of kCaptureNames.
  ZiskatVyberCB->setCurrentIndex(0);
  top->addWidget(ZiskatVyberCB);
  ZiskatBtn = new QPushButton("Získat", z);
  ZiskatBtn->setObjectName("ZiskatBtn");
  FFTBtn = new QPushButton("FFT", z);
  FFTBtn->setObjectName("FFTBtn");
  for (QPushButton* b : {ZiskatBtn, FFTBtn}) {
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  top->addStretch();
  v->addLayout(top);
  ZiskanyGraf = MakeCrosstalkChart(z, "ZiskanyGraf", "ZiskanaData", ZiskanaData);
  ZiskanaData->setPen(QPen(Qt::blue, 2));
  if (auto axes = ZiskanyGraf->chart()->axes(Qt::Horizontal); !axes.isEmpty()) {
    axes.front()->setGridLineVisible(false);
    axes.front()->setLabelsVisible(false);
  }
  v->addWidget(ZiskanyGraf, 1);

  connect(ZmeritSpektrumBtn, &QPushButton::clicked, this,
          &TNerdaRK14ServisForm::ZmeritSpektrumBtnClick);
  connect(ZmeritFrekvenciBtn, &QPushButton::clicked, this,
          &TNerdaRK14ServisForm::ZmeritFrekvenciBtnClick);
  connect(ZmeritOkolniSpektraBtn, &QPushButton::clicked, this,
          &TNerdaRK14ServisForm::ZmeritOkolniSpektraBtnClick);
  // A new PotlaceniEdit value just redraws the chart from the data already measured; nothing is
  // sent.
  connect(PotlaceniEdit, &QSpinBox::valueChanged, this, &TNerdaRK14ServisForm::PreslechRGClick);
  connect(ZiskatBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::ZiskatBtnClick);
  connect(FFTBtn, &QPushButton::clicked, this, &TNerdaRK14ServisForm::FFTBtnClick);
  PreslechRG->OnClick = [this] { PreslechRGClick(); };
}

// The braces fill NerdaCrosstalkParams by position, so this order must match its members. The
// measuring handlers call this inside their command, so edits made before the command runs still
// count.
NerdaCrosstalkParams TNerdaRK14ServisForm::CrosstalkParams() const {
  return {FrekvencePreslechuEdit->value(), Frekvence2Edit->value(), PreslechAmplitudaEdit->value(),
          PreslechCasEdit->value(), PotlaceniEdit->value()};
}

// Just the two frequencies are written back after a measurement; the amplitude, time and
// PotlaceniEdit fields keep what the user entered.
void TNerdaRK14ServisForm::ShowCrosstalkParams(const NerdaCrosstalkParams& p) {
  FrekvencePreslechuEdit->setValue(p.f);
  Frekvence2Edit->setValue(p.f2);
}

// The chosen spectrum and the AEC volume are read at the click and captured by value, so later
// changes do not affect a waiting command. Text that is not a number counts as 0, and values
// 0..255 fit the byte that is passed on.
void TNerdaRK14ServisForm::ZmeritSpektrumBtnClick() {
  const std::optional<SpectrumKind> kind = SpectrumPage->Chosen();
  if (!kind) return;
  int32_t aec = 0;
  if (!TryStrToInt(HlasitostAECEdit->text().toStdString(), aec)) aec = 0;
  Servis.Command([this, k = *kind, aec] {
    Spectra.Measure(k, uint8_t(aec), [this] { SpectrumPage->SpectrumSelectClick(); });
  });
}

// The sensitivity comes from the edit field of NerdaRK14Form, not from this window's track bar. It
// is 0 when that form does not exist or its text is not a number.
void TNerdaRK14ServisForm::ZmeritFrekvenciBtnClick() {
  int32_t sensitivity = 0;
  if (NerdaRK14Form &&
      !TryStrToInt(NerdaRK14Form->CitlivostMikrofonuEdit->text().toStdString(), sensitivity))
    sensitivity = 0;
  Servis.Command([this, sensitivity] {
    // A local copy is handed to the measurement and its frequencies are shown after the call
    // returns, so the edit fields do not change midway through this code.
    NerdaCrosstalkParams p = CrosstalkParams();
    Crosstalk.ZmeritFrekvenci(p, uint8_t(sensitivity),
                              [this](int view) { ShowCrosstalkView(view); });
    ShowCrosstalkParams(p);
  });
}

void TNerdaRK14ServisForm::ZmeritOkolniSpektraBtnClick() {
  Servis.Command([this] {
    NerdaCrosstalkParams p = CrosstalkParams();
    Crosstalk.ZmeritOkolniSpektra(p, [this](int view) { ShowCrosstalkView(view); });
    ShowCrosstalkParams(p);
  });
}

// Selects a view and redraws it even if it was already selected, which is needed when the data
// behind it has changed.
void TNerdaRK14ServisForm::ShowCrosstalkView(int view) {
  PreslechRG->OnClick = nullptr;  // one redraw, below
  PreslechRG->SetItemIndex(view);
  PreslechRG->OnClick = [this] { PreslechRGClick(); };
  PreslechRGClick();
}

// Draws the selected view from Crosstalk.Data without measuring. A negative radio index is raised
// to 0, so the first view is drawn when none is selected.
void TNerdaRK14ServisForm::PreslechRGClick() {
  ShowCrosstalk(PreslechGraf, DataPreslechu,
                NerdaCrosstalkChart(Crosstalk.Data, std::max(0, PreslechRG->ItemIndex()),
                                    PotlaceniEdit->value()));
}

// Turns the mouse position into chart units using the axes of DataPreslechu; just the horizontal
// value goes into the frequency text.
void TNerdaRK14ServisForm::PreslechGrafMouseMove(int X, int Y) {
  const QPointF at = PreslechGraf->chart()->mapToValue(QPointF(X, Y), DataPreslechu);
  FrekvenceLabel->setText(Q(NerdaFrequencyText(Crosstalk.Data, PreslechRG->ItemIndex(), at.x())));
}

bool TNerdaRK14ServisForm::eventFilter(QObject* watched, QEvent* event) {
  if (PreslechGraf && watched == PreslechGraf->viewport() && event->type() == QEvent::MouseMove) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    PreslechGrafMouseMove(at.x(), at.y());
  }
  // The move is passed on to the base class and not swallowed here, so the chart still gets its
  // own mouse events.
  return QDialog::eventFilter(watched, event);
}

// The capture reports back in one of two ways: a spectrum is shown on the crosstalk tab, while a
// raw signal is drawn on this one.
void TNerdaRK14ServisForm::ZiskatBtnClick() {
  const int item = ZiskatVyberCB->currentIndex();
  Servis.Command([this, item] {
    Crosstalk.Capture(item, [this](bool spectrum) {
      if (spectrum) {
        ShowCrosstalkView(ncFrekvence);
        // If another tab is current, this calls PageControl1Change at once, so Servis learns of
        // the new page before this callback returns.
        PageControl1->setCurrentIndex(npPreslechy);
        return;
      }
      // 512 samples over the fixed 0..256 axis: two per unit.
      CrosstalkChart c;
      c.xMax = 256;
      // Sample 1 lands at 0.5 and sample 511 at 255.5, just inside the axis end of 256.
      for (int i = 0; i < 512; ++i)
        c.points.emplace_back(i * 0.5, Crosstalk.Data.CapturedSignal[size_t(i)]);
      ShowCrosstalk(ZiskanyGraf, ZiskanaData, c);
      // Set after ShowCrosstalk so that this range has the last word. It spans signed 16-bit
      // values, which keeps the scale the same from one capture to the next.
      if (auto left = ZiskanyGraf->chart()->axes(Qt::Vertical); !left.isEmpty())
        left.front()->setRange(-32768, 32768);
    });
  });
}

// Works on the signal already held in Crosstalk.Data, so it bypasses Servis.Command.
void TNerdaRK14ServisForm::FFTBtnClick() {
  CapturedSignalFft(Crosstalk.Data);
  ShowCrosstalkView(ncFrekvence);
  PageControl1->setCurrentIndex(npPreslechy);
}

// The callbacks capture this and look at the controls when called, not when the view is made. That
// suits a pending command, which must see the latest positions. Servis is a member of the window,
// so it does not outlive what the callbacks point to.
NerdaRK14ServisView TNerdaRK14ServisForm::View() {
  NerdaRK14ServisView v;
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.setStatus = [this](bool ok) {
    StatusLED->SetLit(ok);
    StatusLED->SetCaption(ok ? "OK" : "Chyba");
  };
  v.showIO = [this](const uint8_t* f) { ShowIO(f); };
  v.showVoltages = [this](const uint8_t* f) { ShowVoltages(f); };
  v.showKeys = [this](uint8_t keys) {
    // Bit i belongs to shape i + 1: keys = 5 turns shapes 1 and 3 lime and the others white.
    for (int i = 0; i < 5; ++i)
      SetBackgroundColor(Shapes[size_t(i)], (keys >> i) & 1 ? clLime : clWhite);
  };
  v.showVolume = [this](uint8_t vol) { HlasitostReproduktoruPB->setValue(vol); };
  v.resetOnHide = [this] { return ResetPriUzavreniCB->isChecked(); };
  v.nastavBytes = [this] { return NastavBytes(); };
  v.keyBacklight = [this] { return PodsvetleniTlacitekTB->value(); };
  v.volume = [this] { return HlasitostReproduktoruTB->value(); };
  v.sensitivity = [this] { return CitlivostMikrofonuTB->value(); };
  // An empty combo box reports index -1, which would not fit a sound number, so it becomes 0.
  v.sound = [this] { return std::max(0, ZvukCB->currentIndex()); };
  return v;
}

double TNerdaRK14ServisForm::SpectrumPointFrequency(int point) const {
  return SpectrumPage->SpectrumPointFrequency(point);
}

// Offsets count from the start of the bus frame, whose data begin at byte 7. Byte 8 is shared:
// bits 0 and 1 are the last two outputs, the upper four the RGBW lamp. With f[8] = 0x52, Video is
// off, Video reset is lit, and rgbwBits_ becomes 5, red and blue.
void TNerdaRK14ServisForm::ShowIO(const uint8_t* f) {
  for (int i = 0; i < 8; ++i) OutputLEDs[size_t(i)]->SetLit((f[7] >> i) & 1);
  OutputLEDs[8]->SetLit(f[8] & 1);
  OutputLEDs[9]->SetLit(f[8] & 2);
  // The raw bits are kept because KopirujBtnClick needs them for the four check boxes and the lamp
  // holds just the mixed colour.
  rgbwBits_ = uint8_t(f[8] >> 4);
  RLED->SetLit(false);
  RLED->SetOffColor(RgbwColor(rgbwBits_));
  for (int i = 0; i < 5; ++i) {
    LedShow show{};
    // A state that NerdaLedShow does not recognise leaves both the lamp and its stored group index
    // at the last known value.
    if (!NerdaLedShow(f[9 + i], show)) continue;
    TLEDLabel* lamp = LEDLabels[size_t(i)];
    if (show.lit) lamp->SetOnColor(show.color);
    lamp->SetLit(show.lit);
    ledIndexes_[size_t(i)] = show.groupIndex;
  }
  for (int i = 0; i < 7; ++i) InputLEDs[size_t(i)]->SetLit((f[14] >> i) & 1);
  // The temperature is the single-precision number in bytes 15..18, so the answer must reach byte
  // 18.
  TempLabel->setText(Q(NerdaTemperatureText(GetSingle(f + 15))));
}

void TNerdaRK14ServisForm::ShowVoltages(const uint8_t* f) {
  const auto shows = NerdaVoltages(f);
  for (int i = 0; i < kNerdaVoltages; ++i) {
    VoltageLabels[size_t(i)]->setText(Q(shows[size_t(i)].text));
    SetBackgroundColor(VoltageLabels[size_t(i)], shows[size_t(i)].color);
  }
}

// Mirrors the layout ShowIO reads: b[k] corresponds to answer byte 7 + k, for k from 0 to 6. With
// Výstup, Video reset and Zelená checked, b[0] is 0x02 and b[1] is 0x02 | 0x20 = 0x22. A change to
// one layout must be made in the other.
std::array<uint8_t, 7> TNerdaRK14ServisForm::NastavBytes() const {
  std::array<uint8_t, 7> b{};
  for (int i = 0; i < 8; ++i)
    if (OutputCBs[size_t(i)]->isChecked()) b[0] |= uint8_t(1 << i);
  if (OutputCBs[8]->isChecked()) b[1] |= 1;
  if (OutputCBs[9]->isChecked()) b[1] |= 2;
  // The order red, green, blue, white gives the bits 0x10 to 0x80, the same order RgbwColor uses
  // after the shift by four.
  const QCheckBox* rgbw[] = {RCB, GCB, BCB, WCB};
  for (int i = 0; i < 4; ++i)
    if (rgbw[i]->isChecked()) b[1] |= uint8_t(0x10 << i);
  for (int i = 0; i < 5; ++i) b[size_t(2 + i)] = NerdaLedByte(LEDRGs[size_t(i)]->ItemIndex());
  return b;
}

// --- lifecycle

void TNerdaRK14ServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // Skipping them keeps the window where the user left it and avoids a second Servis.Show.
  if (e->spontaneous()) return;
  PlaceForm(*this, designedLeft_);
  Servis.Show();
}

void TNerdaRK14ServisForm::hideEvent(QHideEvent* e) {
  // Minimising does not count as hiding, so it does not call Servis.Hide. A real hide does, while
  // ResetPriUzavreniCB can still be read through the view.
  if (!e->spontaneous()) Servis.Hide();
  QDialog::hideEvent(e);
}

void TNerdaRK14ServisForm::PageControl1Change() {
  Servis.PageChanged();
}

// --- commands

void TNerdaRK14ServisForm::NastavButtonClick() {
  Servis.Nastav();
}

void TNerdaRK14ServisForm::KopirujBtnClick() {
  // Copies the last state received into the controls and sends nothing; the device changes when
  // Nastav is clicked. It lets the user alter one output while the others keep their present
  // state.
  for (int i = 0; i < kOutputs; ++i) OutputCBs[size_t(i)]->setChecked(OutputLEDs[size_t(i)]->Lit());
  QCheckBox* rgbw[] = {RCB, GCB, BCB, WCB};
  for (int i = 0; i < 4; ++i) rgbw[i]->setChecked((rgbwBits_ >> i) & 1);
  // These indexes come from the last LED states ShowIO recognised, not from the lamps themselves.
  for (int i = 0; i < 5; ++i) LEDRGs[size_t(i)]->SetItemIndex(ledIndexes_[size_t(i)]);
}

void TNerdaRK14ServisForm::PodsvetleniTlacitekTBChange() {
  Servis.KeyBacklight();
}

void TNerdaRK14ServisForm::HlasitostReproduktoruTBChange() {
  Servis.Volume();
}

void TNerdaRK14ServisForm::PipButtonClick() {
  Servis.Pip();
}

void TNerdaRK14ServisForm::ResetBtnClick() {
  Servis.Reset();
}

void TNerdaRK14ServisForm::HelpBtnClick() {
  // The help page is looked up by the visible tab caption, so renaming a tab also affects
  // NerdaRK14PageHelp.
  OpenHelpFile(
      this, NerdaRK14PageHelp(PageControl1->tabText(PageControl1->currentIndex()).toStdString()));
}

void TNerdaRK14ServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  // CaretLine counts from 1 while Line takes an index from 0, hence the subtraction below. A caret
  // outside the text opens nothing, and neither does a line for which the lookup returns an empty
  // page.
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  const std::string page = NerdaRK14ResultHelp(Vysledky->Line(size_t(line - 1)), Servis.HwVersion);
  if (!page.empty()) OpenHelpFile(this, page);
}

// Gives TestBtn back the caption it was built with and makes closing and reset available again.
void TNerdaRK14ServisForm::ObnovTest() {
  TestBtn->setText("Spustit");
  KonecBtn->setEnabled(true);
  ResetBtn->setEnabled(true);
}

}  // namespace vemo

namespace vemo {

namespace {

// The curve the two commands work on: the microphone or the speaker spectrum.
SpectrumCurve* ChosenCurve(TSpectrumPage& page) {
  // The result points into the page's own spectra, so callers edit the curve in place. An empty
  // choice equals neither kind and ends in nullptr, as does any other spectrum.
  const std::optional<SpectrumKind> kind = page.Chosen();
  if (kind == SpectrumKind::Mikrofon) return &page.Tools.Spectra.Mic;
  if (kind == SpectrumKind::Reproduktor) return &page.Tools.Spectra.Speaker;
  return nullptr;
}

}  // namespace

// The curve is checked before the dialog opens, so nothing is asked when neither microphone nor
// speaker is chosen. Cancelling, or input that ReadInversion rejects, leaves the curve as it was.
void TNerdaRK14ServisForm::InvertCharBtnClick() {
  SpectrumCurve* curve = ChosenCurve(*SpectrumPage);
  if (!curve || !InvertovatSpektrumForm) return;
  if (InvertovatSpektrumForm->ShowModal() != mrOk) return;
  int32_t m = 0;
  double k = 0;
  if (!ReadInversion(InvertovatSpektrumForm->MaxEdit->text().toStdString(),
                     InvertovatSpektrumForm->NasobeniEdit->text().toStdString(), m, k))
    return;
  InvertCurve(*curve, m, k);
  // The curve was changed in place, so the page is told to select it again, as after a
  // measurement.
  SpectrumPage->SpectrumSelectClick();
}

// Unlike the inversion, this looks up the curve after the dialog closes, so with no suitable
// choice the expression is parsed and then dropped.
void TNerdaRK14ServisForm::VypocetBtnClick() {
  if (!ZadatVyrazSpektrumForm || ZadatVyrazSpektrumForm->ShowModal() != mrOk) return;
  TPrvek* tree = nullptr;
  const bool parsed =
      ParseExpression(ZadatVyrazSpektrumForm->VyrazEdit->text().toStdString(), tree) == 0;
  SpectrumCurve* curve = ChosenCurve(*SpectrumPage);
  // The chain stops at the first failure, so the expression is applied just when it parsed and a
  // curve is chosen.
  const bool done = parsed && curve && ApplyCurveExpression(*curve, tree, EvaluateCurvePoint);
  // Freed after the last use and before the result is examined, so success and failure share one
  // release of the tree.
  FreeExpression(tree);
  if (done) SpectrumPage->SpectrumSelectClick();
}

}  // namespace vemo
