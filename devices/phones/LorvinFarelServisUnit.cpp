/*
 * Builds the phone's service window with its ten tabs and ties the widgets to Servis, Spectra and
 * the crosstalk measurement. A click reads what it needs from the widgets and passes a lambda to
 * Servis.Command, which decides when it may run; polled values come back through the callbacks
 * made in View. The microphone response in Spectra is shared: the live poll writes it, and this
 * window draws, corrects and saves it. The widgets must exist before the view is set, and the
 * charts are built separately, so code that touches a series calls BuildCharts first.
 */
#include "devices/phones/LorvinFarelServisUnit.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>

#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/common/CrosstalkPageUnit.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/phones/DspService.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/SpektrumEditing.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TLorvinFarelServisForm> LorvinFarelServisForm;

namespace {

constexpr uint8_t kOnLineRepro = 34, kOnLineLinka = 35;
constexpr TColor kBlueLit = 0xFF9090, kBlueUnlit = 0xB00000;

QChartView* MakeChart(QWidget* page, const char* name) {
  auto* view = new QChartView(page);
  view->setObjectName(name);
  view->setMinimumSize(520, 300);
  return view;
}

}  // namespace

// Servis starts with an empty view, which it copes with because it tests a callback before calling
// it. The real view is set at the end of BuildContent, once the widgets behind it exist.
TLorvinFarelServisForm::TLorvinFarelServisForm(QWidget* parent)
    : QDialog(parent), Servis(LorvinFarelServisView{}) {
  setObjectName("LorvinFarelServisForm");
  setWindowTitle("Lorvin Farel Servis");
  setMinimumSize(600, 360);
  resize(760, 520);
  designedLeft_ = x();
  // The live poll now raises its peaks directly in the response that Spectra saves and the
  // microphone page draws, so nothing has to be copied between them.
  Servis.BindMicResponse(Spectra.Spectra.MicResponse);
  Servis.LiveMicrophone = false;
  Spectra.enableWindow = [this](bool on) { setEnabled(on); };
  Content.Start([this] { BuildContent(); });
}

void TLorvinFarelServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  root->addWidget(PageControl1);
  std::array<QWidget*, 10> pages{};
  // The tab index is what the page callback returns and Tick compares with LorvinFarelPage, so the
  // tabs must be added in the order of that enum.
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i] = new QWidget(PageControl1);
    PageControl1->addTab(pages[i], kLorvinFarelServisPages[i]);
  }

  // 0 "Vstupy"
  {
    auto* g = new QGridLayout(pages[lfpVstupy]);
    // The row number is the bit number in the first output byte, both in ShowInputs and in
    // NastavButtonClick: "Linka" in row 3 is bit 3, 0x08. Reordering the rows would switch the
    // wrong outputs.
    static constexpr const char* kOut[][3] = {{"AudioVideoLED", "AudioVideoCB", "Audio video"},
                                              {"InfoLED", "InfoCB", "Info"},
                                              {"SpeakerLED", "SpeakerCB", "Reproduktor"},
                                              {"LineLED", "LineCB", "Linka"},
                                              {"VystupLED", "VystupCB", "Výstup"},
                                              {"VideoLED", "VideoCB", "Video"},
                                              {"ResetLCDLED", "ResetLCDCB", "Reset LCD"}};
    // Rows 0 to 2 are bits 0 to 2 of the second byte, but rows 3 to 6 are bits 4 to 7, because bit
    // 3 has no row. "DM1" in row 3 is therefore 0x10.
    static constexpr const char* kLed[][3] = {
        {"LEDRLED", "LEDRCB", "Červená"}, {"LEDGLED", "LEDGCB", "Zelená"},
        {"LEDBLED", "LEDBCB", "Modrá"},   {"DM1LED", "DM1CB", "DM1"},
        {"DM2LED", "DM2CB", "DM2"},       {"DM1TLED", "DM1TCB", "DM1T"},
        {"DM2TLED", "DM2TCB", "DM2T"}};
    for (int i = 0; i < 7; ++i) {
      OutputLEDs[size_t(i)] = new TLED(pages[0]);
      OutputLEDs[size_t(i)]->setObjectName(kOut[i][0]);
      OutputCBs[size_t(i)] = new QCheckBox(kOut[i][2], pages[0]);
      OutputCBs[size_t(i)]->setObjectName(kOut[i][1]);
      g->addWidget(OutputLEDs[size_t(i)], i, 0);
      g->addWidget(OutputCBs[size_t(i)], i, 1);
      LedLEDs[size_t(i)] = new TLED(pages[0]);
      LedLEDs[size_t(i)]->setObjectName(kLed[i][0]);
      LedCBs[size_t(i)] = new QCheckBox(kLed[i][2], pages[0]);
      LedCBs[size_t(i)]->setObjectName(kLed[i][1]);
      g->addWidget(LedLEDs[size_t(i)], i, 2);
      g->addWidget(LedCBs[size_t(i)], i, 3);
    }
    LedLEDs[0]->SetOnColor(clRed);
    LedLEDs[0]->SetOffColor(clMaroon);
    LedLEDs[2]->SetOnColor(kBlueLit);
    LedLEDs[2]->SetOffColor(kBlueUnlit);
    U3V3LED = ServisLamp(pages[0], "U3V3LED", "3,3 V");
    ZvonekLED = ServisLamp(pages[0], "ZvonekLED", "Zvonek");
    SCLLED = ServisLamp(pages[0], "SCLLED", "SCL");
    SDALED = ServisLamp(pages[0], "SDALED", "SDA");
    DSPIntrLED = ServisLamp(pages[0], "DSPIntrLED", "DSP Intr");
    int row = 0;
    for (TLEDLabel* l : {U3V3LED, ZvonekLED, SCLLED, SDALED, DSPIntrLED}) g->addWidget(l, row++, 4);
    TlacLabel = new QLabel("Tlačítko = ?", pages[0]);
    TlacLabel->setObjectName("TlacLabel");
    QFont bold = TlacLabel->font();
    bold.setBold(true);
    TlacLabel->setFont(bold);
    g->addWidget(TlacLabel, row++, 4);
    NastavButton = new QPushButton("Nastav", pages[0]);
    NastavButton->setObjectName("NastavButton");
    g->addWidget(NastavButton, 7, 0, 1, 2);
    // The empty column 5 and row 8 take the spare space, which keeps the lamps and boxes together
    // at the top left when the window grows.
    g->setColumnStretch(5, 1);
    g->setRowStretch(8, 1);
  }
  // 1 "Napětí", the labels in the page's order
  {
    auto* v = new QVBoxLayout(pages[lfpNapeti]);
    // Labels are stored by position in kLorvinFarelVoltages, the same number the poll passes to
    // setVoltage. Until the first answer they show the prefix and "?".
    for (int i = 0; i < kVoltageChannels; ++i) {
      VoltageLabels[size_t(i)] =
          new QLabel(Q(std::string(kLorvinFarelVoltages[size_t(i)].prefix) + "?"), pages[1]);
      VoltageLabels[size_t(i)]->setObjectName(QString("NapetiLabel%1").arg(i));
    }
    // This changes only the order on the page, starting with row 6, "Linka D". The list must name
    // the numbers 0 to 10 once each, since a label left out would not be placed by the layout.
    for (int i : {6, 7, 1, 2, 3, 0, 4, 5, 8, 10, 9}) v->addWidget(VoltageLabels[size_t(i)]);
    v->addStretch();
  }
  // 2 "Reproduktor"
  {
    auto* v = new QVBoxLayout(pages[lfpReproduktor]);
    v->addWidget(new QLabel("Hlasitost reproduktoru", pages[2]));
    SpeakerVolumePB = new QProgressBar(pages[2]);
    SpeakerVolumePB->setObjectName("SpeakerVolumePB");
    SpeakerVolumePB->setRange(0, 255);
    SpeakerVolumePB->setValue(0);
    v->addWidget(SpeakerVolumePB);
    v->addWidget(new QLabel("Nastavit novou hlasitost", pages[2]));
    NovaHlasitostTB = new QSlider(Qt::Horizontal, pages[2]);
    NovaHlasitostTB->setObjectName("NovaHlasitostTB");
    // The range matches the single byte in which Servis sends the volume and the beep value, so
    // its casts cut nothing off.
    NovaHlasitostTB->setRange(0, 255);
    NovaHlasitostTB->setTickInterval(5);
    NovaHlasitostTB->setTickPosition(QSlider::TicksBelow);
    v->addWidget(NovaHlasitostTB);
    HlasitostLabel = new QLabel("Nová hlasitost = 0", pages[2]);
    HlasitostLabel->setObjectName("HlasitostLabel");
    v->addWidget(HlasitostLabel);
    PipButton = new QPushButton("Píp", pages[2]);
    PipButton->setObjectName("PipButton");
    v->addWidget(PipButton, 0, Qt::AlignLeft);
    v->addStretch();
  }
  // 3 "Spektrum": the spectra, the AEC volume the phone form hands over and
  // the speaker multiplier
  {
    auto* v = new QVBoxLayout(pages[lfpSpektrum]);
    SpectrumPage = new TSpectrumPage(Spectra, pages[3]);
    // Commands of the spectrum page go through the same Command call as the other buttons, so they
    // too wait for a running poll exchange.
    SpectrumPage->RunCommand = [this](std::function<void()> run) {
      Servis.Command(std::move(run));
    };
    v->addWidget(SpectrumPage);
    QVBoxLayout* side = SpectrumPage->Side;
    // Inserting at the stretch's index pushes the stretch down. With six items there, the five new
    // widgets take places 5 to 9 and the stretch ends up at 10, still last.
    const int at = side->count() - 1;  // before the stretch
    side->insertWidget(at, new QLabel("Hlasitost AEC", SpectrumPage));
    HlasitostAECEdit = new QLineEdit(SpectrumPage);
    HlasitostAECEdit->setObjectName("HlasitostAECEdit");
    HlasitostAECEdit->setMaximumWidth(80);
    side->insertWidget(at + 1, HlasitostAECEdit);
    side->insertWidget(at + 2, new QLabel("Repro násobitel", SpectrumPage));
    ReproNasobitelEdit = new QDoubleSpinBox(SpectrumPage);
    ReproNasobitelEdit->setObjectName("ReproNasobitelEdit");
    // The value is later handed on as text, and the C locale fixes the decimal point, so it reads
    // "2.5" whatever the system's language.
    ReproNasobitelEdit->setLocale(QLocale::c());
    ReproNasobitelEdit->setDecimals(1);
    ReproNasobitelEdit->setRange(0.1, 512);
    ReproNasobitelEdit->setSingleStep(0.1);
    ReproNasobitelEdit->setValue(2.5);
    side->insertWidget(at + 3, ReproNasobitelEdit);
    ZmeritSpektrumBtn = new QPushButton("Změřit", SpectrumPage);
    ZmeritSpektrumBtn->setObjectName("ZmeritSpektrumBtn");
    // In a QDialog push buttons are auto-default, so Enter in an edit field could press one of
    // them; this keeps Enter from starting a measurement.
    ZmeritSpektrumBtn->setAutoDefault(false);
    side->insertWidget(at + 4, ZmeritSpektrumBtn);
  }
  // 4 "Test": the self-test and its results memo
  {
    auto* v = new QVBoxLayout(pages[lfpTest]);
    TestButton = new QPushButton("Spustit", pages[4]);
    TestButton->setObjectName("TestButton");
    TestButton->setAutoDefault(false);
    v->addWidget(TestButton, 0, Qt::AlignLeft);
    connect(TestButton, &QPushButton::clicked, this, &TLorvinFarelServisForm::TestButtonClick);
    v->addWidget(new QLabel("Výsledky", pages[4]));
    Vysledky = ResultsMemo(pages[4], *this);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
  }
  // 5 "DSP"
  {
    auto* g = new QGridLayout(pages[lfpDSP]);
    g->addWidget(new QLabel("Příkaz", pages[5]), 0, 0);
    PrikazEdit = new QLineEdit(pages[5]);
    PrikazEdit->setObjectName("PrikazEdit");
    g->addWidget(PrikazEdit, 0, 1);
    OdeslatDSPButton = new QPushButton("Odeslat", pages[5]);
    OdeslatDSPButton->setObjectName("OdeslatDSPButton");
    g->addWidget(OdeslatDSPButton, 0, 2);
    g->addWidget(new QLabel("I2C", pages[5]), 1, 0);
    I2CDSPEdit = new QLineEdit(pages[5]);
    I2CDSPEdit->setObjectName("I2CDSPEdit");
    g->addWidget(I2CDSPEdit, 1, 1);
    OdeslatI2CButton = new QPushButton("Odeslat", pages[5]);
    OdeslatI2CButton->setObjectName("OdeslatI2CButton");
    g->addWidget(OdeslatI2CButton, 1, 2);
    ZiskatI2CButton = new QPushButton("Získat", pages[5]);
    ZiskatI2CButton->setObjectName("ZiskatI2CButton");
    g->addWidget(ZiskatI2CButton, 1, 3);
    I2CMemo = new QPlainTextEdit(pages[5]);
    I2CMemo->setObjectName("I2CMemo");
    g->addWidget(I2CMemo, 2, 0, 1, 4);
  }
  // 6 "Mikrofon": the live values
  {
    auto* v = new QVBoxLayout(pages[lfpMikrofon]);
    GrafMikrofonu = MakeChart(pages[6], "GrafMikrofonu");
    v->addWidget(GrafMikrofonu);
    MicGauge = new TGauge(pages[6]);
    MicGauge->setObjectName("MicGauge");
    MicGauge->SetMinValue(0);
    MicGauge->SetMaxValue(162);
    MicGauge->setMinimumHeight(20);
    v->addWidget(MicGauge);
    auto* h = new QHBoxLayout;
    // The helper also adds the button to the row, so the order of the calls is the order on
    // screen; MicMax is added by hand between two of them.
    auto button = [&](const char* text, const char* name) {
      auto* b = new QPushButton(text, pages[6]);
      b->setObjectName(name);
      b->setAutoDefault(false);
      h->addWidget(b);
      return b;
    };
    StartMicBtn = button("Start", "StartMicBtn");
    StopMicBtn = button("Stop", "StopMicBtn");
    UlozitMicButton = button("Uložit", "UlozitMicButton");
    SpojitVrcholy = button("Spojit vrcholy", "SpojitVrcholy");
    NaMikrofonButton = button("Na mikrofon", "NaMikrofonButton");
    MicMax = new QSpinBox(pages[6]);
    MicMax->setObjectName("MicMax");
    MicMax->setRange(0, 600000);
    MicMax->setSingleStep(100);
    MicMax->setValue(10000);
    h->addWidget(MicMax);
    CitlivostMikrofonuBtn = button("Citlivost", "CitlivostMikrofonuBtn");
    CitlivostMikrofonuBtn->setToolTip(
        "Kalibrace citlivosti mikrofonu - vyžaduje kalibrační zařízení");
    h->addStretch();
    v->addLayout(h);
    // The filter lets the window notice when the mouse or the focus leaves the box, which ends the
    // preview of the correction.
    MicMax->installEventFilter(this);
  }
  // 7 "Přeslechy"
  {
    QWidget* p = pages[lfpPreslechy];
    auto* h = new QHBoxLayout(p);
    PreslechGraf = MakeCrosstalkChart(p, "PreslechGraf", "DataPreslechu", DataPreslechu);
    h->addWidget(PreslechGraf, 1);
    auto* side = new QGridLayout;
    FrekvencePreslechuEdit = CrosstalkEdit(p, "FrekvencePreslechuEdit", 0, 100000, 1000);
    PreslechAmplitudaEdit = CrosstalkEdit(p, "PreslechAmplitudaEdit", 0, 255, 125);
    PreslechCasEdit = CrosstalkEdit(p, "PreslechCasEdit", 5, 200, 10);
    PreslechDAEdit = CrosstalkEdit(p, "PreslechDAEdit", 0, 255, 16);
    int row = 0;
    for (auto [label, edit] : {std::pair{"f", FrekvencePreslechuEdit},
                               {"A", PreslechAmplitudaEdit},
                               {"t", PreslechCasEdit},
                               {"DA", PreslechDAEdit}}) {
      side->addWidget(new QLabel(label, p), row, 0);
      side->addWidget(edit, row++, 1);
    }
    ZmeritPreslechBtn = new QPushButton("Změřit", p);
    ZmeritPreslechBtn->setObjectName("ZmeritPreslechBtn");
    ZmeritPreslechBtn->setAutoDefault(false);
    side->addWidget(ZmeritPreslechBtn, row++, 0, 1, 2);
    PreslechRG = new TRadioGroup(p);
    PreslechRG->setObjectName("PreslechRG");
    PreslechRG->setTitle("Zobrazení");
    // The index of the chosen item goes straight to FarelCrosstalkChart, so the order of the items
    // must follow that function's numbering.
    PreslechRG->SetItems({"Spektrum", "Signál"});
    PreslechRG->SetItemIndex(fcSpektrum);
    side->addWidget(PreslechRG, row++, 0, 1, 2);
    side->setRowStretch(row, 1);
    h->addLayout(side);
  }
  // 8 "LCD"
  {
    auto* g = new QGridLayout(pages[lfpLCD]);
    g->addWidget(new QLabel("Adresa", pages[8]), 0, 0);
    AdresaLCDEdit = new QLineEdit(pages[8]);
    AdresaLCDEdit->setObjectName("AdresaLCDEdit");
    g->addWidget(AdresaLCDEdit, 0, 1);
    g->addWidget(new QLabel("Data", pages[8]), 1, 0);
    DataLCDEdit = new QLineEdit(pages[8]);
    DataLCDEdit->setObjectName("DataLCDEdit");
    g->addWidget(DataLCDEdit, 1, 1);
    OdeslatLCDButton = new QPushButton("Odeslat", pages[8]);
    OdeslatLCDButton->setObjectName("OdeslatLCDButton");
    g->addWidget(OdeslatLCDButton, 2, 1, Qt::AlignLeft);
    g->setRowStretch(3, 1);
  }
  // 9 "OnLine"
  {
    auto* v = new QVBoxLayout(pages[lfpOnLine]);
    OnLineGraf = MakeChart(pages[9], "OnLineGraf");
    v->addWidget(OnLineGraf);
    auto* h = new QHBoxLayout;
    OnLineReproBtn = new QPushButton("Reproduktor", pages[9]);
    OnLineReproBtn->setObjectName("OnLineReproBtn");
    OnLineLinkaBtn = new QPushButton("Linka", pages[9]);
    OnLineLinkaBtn->setObjectName("OnLineLinkaBtn");
    OnLineSmazatBtn = new QPushButton("Smazat", pages[9]);
    OnLineSmazatBtn->setObjectName("OnLineSmazatBtn");
    OnLineHovorBtn = new QPushButton("Obnovit hovor", pages[9]);
    OnLineHovorBtn->setObjectName("OnLineHovorBtn");
    for (QPushButton* b : {OnLineReproBtn, OnLineLinkaBtn, OnLineSmazatBtn, OnLineHovorBtn})
      h->addWidget(b);
    h->addStretch();
    v->addLayout(h);
    // The clicked signal answers the left button; the filter catches the release of the right one,
    // which shows or hides the curve.
    OnLineReproBtn->installEventFilter(this);
    OnLineLinkaBtn->installEventFilter(this);
  }
  // The bottom row
  {
    auto* h = new QHBoxLayout;
    StatusLED = ServisLamp(this, "StatusLED", "Error");
    StatusLED->SetOnColor(clLime);
    StatusLED->SetOffColor(clRed);
    h->addWidget(StatusLED);
    h->addStretch();
    ResetBtn = new QPushButton("Reset", this);
    ResetBtn->setObjectName("ResetBtn");
    InitBtn = new QPushButton("Inicializovat", this);
    InitBtn->setObjectName("InitBtn");
    HelpBtn = new QPushButton("Nápověda", this);
    HelpBtn->setObjectName("HelpBtn");
    KonecBtn = new QPushButton("Konec", this);
    KonecBtn->setObjectName("KonecBtn");
    for (QPushButton* b : {ResetBtn, InitBtn, HelpBtn, KonecBtn}) {
      b->setAutoDefault(false);
      h->addWidget(b);
    }
    root->addLayout(h);
  }

  connect(NastavButton, &QPushButton::clicked, this, &TLorvinFarelServisForm::NastavButtonClick);
  connect(PipButton, &QPushButton::clicked, this, &TLorvinFarelServisForm::PipButtonClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TLorvinFarelServisForm::ResetBtnClick);
  connect(InitBtn, &QPushButton::clicked, this, &TLorvinFarelServisForm::InitBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TLorvinFarelServisForm::HelpBtnClick);
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::close);
  connect(OnLineReproBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OnLineReproBtnClick);
  connect(OnLineLinkaBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OnLineLinkaBtnClick);
  connect(OnLineSmazatBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OnLineSmazatBtnClick);
  connect(OnLineHovorBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OnLineHovorBtnClick);
  connect(OdeslatDSPButton, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OdeslatDSPButtonClick);
  connect(OdeslatI2CButton, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OdeslatI2CButtonClick);
  connect(ZiskatI2CButton, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::ZiskatI2CButtonClick);
  connect(OdeslatLCDButton, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::OdeslatLCDButtonClick);
  connect(UlozitMicButton, &QPushButton::clicked, this, &TLorvinFarelServisForm::UlozitMicClick);
  connect(StartMicBtn, &QPushButton::clicked, this, &TLorvinFarelServisForm::StartMicBtnClick);
  connect(StopMicBtn, &QPushButton::clicked, this, &TLorvinFarelServisForm::StopMicBtnClick);
  connect(SpojitVrcholy, &QPushButton::clicked, this, &TLorvinFarelServisForm::SpojitVrcholyClick);
  connect(NaMikrofonButton, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::NaMikrofonButtonClick);
  connect(CitlivostMikrofonuBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::CitlivostMikrofonuBtnClick);
  // Connected only after the box got its starting value, so building the page does not draw a
  // correction. The same holds for ReproNasobitelEdit below.
  connect(MicMax, &QSpinBox::valueChanged, this, &TLorvinFarelServisForm::MicMaxChange);
  SpectrumPage->EditWith(GrafMikrofonu);
  connect(ReproNasobitelEdit, &QDoubleSpinBox::valueChanged, this,
          &TLorvinFarelServisForm::ReproNasobitelEditChange);
  connect(ZmeritSpektrumBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::ZmeritSpektrumBtnClick);
  connect(ZmeritPreslechBtn, &QPushButton::clicked, this,
          &TLorvinFarelServisForm::ZmeritPreslechBtnClick);
  PreslechRG->OnClick = [this] { PreslechRGClick(); };

  // Comes after the widgets are made, because the callbacks use their pointers without a check.
  Servis.SetView(View());
  // Servis takes the slider's starting position as already sent, so opening the speaker page does
  // not change the phone's volume until the user moves the slider.
  Servis.SetLastVolume(NovaHlasitostTB->value());
}

// The lambdas keep a plain pointer to this window. That holds because Servis, which stores them,
// is a member of the window.
LorvinFarelServisView TLorvinFarelServisForm::View() {
  LorvinFarelServisView v;
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.showInputs = [this](uint8_t b7, uint8_t b8, uint8_t b9) { ShowInputs(b7, b8, b9); };
  v.setVoltage = [this](int i, const std::string& t) { VoltageLabels[size_t(i)]->setText(Q(t)); };
  v.sliderPosition = [this] { return NovaHlasitostTB->value(); };
  v.setSpeakerVolume = [this](int vol) { SpeakerVolumePB->setValue(vol); };
  v.setStatus = [this](bool ok) {
    StatusLED->SetLit(ok);
    StatusLED->SetCaption(ok ? "OK" : "Error");
  };
  v.drawMicrophone = [this](const SpectrumValues& m) { DrawMicrophone(m); };
  v.setMicGauge = [this](int level) { MicGauge->SetProgress(level); };
  v.enableWindow = [this](bool on) { setEnabled(on); };
  return v;
}

// Takes answer bytes 7, 8 and 9 of the inputs page and spreads their bits over the lamps. For
// example b8 = 0x21 lights "Červená" by bit 0 and "DM2" by bit 5, which is lamp 4 because the DM
// lamps sit one bit higher than their number.
void TLorvinFarelServisForm::ShowInputs(uint8_t b7, uint8_t b8, uint8_t b9) {
  for (int i = 0; i < 7; ++i) OutputLEDs[size_t(i)]->SetLit(b7 & (1 << i));
  // Bit 7 is a lamp of its own with no check box, and Nastav masks it out of what is sent.
  DSPIntrLED->SetLit(b7 & 0x80);
  // Byte 8: bits 0..2 the LEDs, 4..7 the DM outputs.
  for (int i = 0; i < 3; ++i) LedLEDs[size_t(i)]->SetLit(b8 & (1 << i));
  for (int i = 3; i < 7; ++i) LedLEDs[size_t(i)]->SetLit(b8 & (1 << (i + 1)));
  // The low four bits have lamps here; the high four are the buttons, which ButtonsText turns into
  // digits.
  U3V3LED->SetLit(b9 & 1);
  ZvonekLED->SetLit(b9 & 2);
  SCLLED->SetLit(b9 & 4);
  SDALED->SetLit(b9 & 8);
  TlacLabel->setText(Q(ButtonsText(b9)));
}

void TLorvinFarelServisForm::WriteResult(const std::string& text, LogKind format) {
  Vysledky->Append(text, format);
}

// --- charts

void TLorvinFarelServisForm::BuildCharts() {
  // Both charts are made in the same run, so this one pointer also tells that the microphone chart
  // and its series exist. Calling again is harmless, and callers rely on that.
  if (onLineChart_) return;
  auto axes = [](QChart* chart, QLineSeries* series, int maxY) {
    auto* x = new QValueAxis(chart);
    x->setRange(34, 8714);
    x->setLabelFormat("%d");
    auto* y = new QValueAxis(chart);
    y->setRange(0, maxY);
    y->setLabelFormat("%d");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The live chart passes no series here, because its two curves share the axes and are attached
    // to them in the loop further down.
    if (series) {
      series->attachAxis(x);
      series->attachAxis(y);
    }
  };
  auto* mic = new QChart;
  mic->legend()->hide();
  DataMikrofonu = new QLineSeries(mic);
  DataMikrofonu->setName("DataMikrofonu");
  // A series has to belong to the chart before axes can be attached to it, so this must stay ahead
  // of the axes call.
  mic->addSeries(DataMikrofonu);
  axes(mic, DataMikrofonu, 65535);
  GrafMikrofonu->setChart(mic);

  onLineChart_ = new QChart;
  onLineChart_->legend()->hide();
  ROnLine = new QLineSeries(onLineChart_);
  ROnLine->setName("ROnLine");
  ROnLine->setColor(Qt::red);
  LOnLine = new QLineSeries(onLineChart_);
  LOnLine->setName("LOnLine");
  LOnLine->setColor(Qt::blue);
  onLineChart_->addSeries(ROnLine);
  onLineChart_->addSeries(LOnLine);
  axes(onLineChart_, nullptr, 65535);
  for (QLineSeries* s : {ROnLine, LOnLine})
    for (QAbstractAxis* a : onLineChart_->axes()) s->attachAxis(a);
  OnLineGraf->setChart(onLineChart_);
}

bool TLorvinFarelServisForm::ChartShows(QLineSeries* series) const {
  // False also while the charts are not built yet.
  return onLineChart_ && onLineChart_->series().contains(series);
}

void TLorvinFarelServisForm::ToggleSeries(QLineSeries* series) {
  if (ChartShows(series)) {
    // Removing a series detaches its axes and hands its ownership to the caller, but keeps its
    // points. Making the chart its parent again means a hidden curve is still deleted with the
    // chart, and adding it back needs the axes attached anew.
    onLineChart_->removeSeries(series);  // the chart gives it back to us
    series->setParent(onLineChart_);
    return;
  }
  onLineChart_->addSeries(series);
  for (QAbstractAxis* a : onLineChart_->axes()) series->attachAxis(a);
}

// Draws either the measured response or a correction curve into the same series, so the last call
// decides what the page shows. It does not change the stored response.
void TLorvinFarelServisForm::DrawMicrophone(const SpectrumValues& maxima) {
  BuildCharts();
  QList<QPointF> points;
  points.reserve(kSpectrumPoints);
  for (int k = 0; k < kSpectrumPoints; ++k)
    points.append(QPointF(SpectrumPointHz(k), maxima[size_t(k)]));
  DataMikrofonu->replace(points);
  // The response and its correction curve differ by orders of magnitude.
  const int32_t top = *std::max_element(maxima.begin(), maxima.end());
  const auto vertical = GrafMikrofonu->chart()->axes(Qt::Vertical);
  // The scale leaves 5 % above the highest point: a top of 2000 gives 0 to 2100. A response of
  // zeros, as after a start, gets 0 to 1 so that the range is not empty.
  if (!vertical.isEmpty()) vertical.front()->setRange(0, top > 0 ? top * 1.05 : 1);
}

// --- lifecycle

void TLorvinFarelServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. They must not place the window or open the session again; hideEvent makes the same
  // distinction, so minimising does not stop the poll.
  if (e->spontaneous()) return;
  BuildCharts();
  PlaceForm(*this, designedLeft_);
  // ID must be set before the window is shown, since Spectra takes it over here, ahead of the
  // first exchange.
  Spectra.ID = ID;
  Servis.Show();
}

void TLorvinFarelServisForm::hideEvent(QHideEvent* e) {
  if (!e->spontaneous()) Servis.Hide();
  QDialog::hideEvent(e);
}

// --- commands

void TLorvinFarelServisForm::NastavButtonClick() {
  // The reverse of ShowInputs: "Info" and "Linka" ticked give a = 0x0A, and "Modrá" with "DM1"
  // gives b = 0x14, as the DM boxes move up one bit.
  uint8_t a = 0, b = 0;
  for (int i = 0; i < 7; ++i)
    if (OutputCBs[size_t(i)]->isChecked()) a |= uint8_t(1 << i);
  for (int i = 0; i < 3; ++i)
    if (LedCBs[size_t(i)]->isChecked()) b |= uint8_t(1 << i);
  for (int i = 3; i < 7; ++i)
    if (LedCBs[size_t(i)]->isChecked()) b |= uint8_t(1 << (i + 1));
  // The bytes are captured by value, so a command that has to wait sends the boxes as they stood
  // at the click.
  Servis.Command([this, a, b] { Servis.Nastav(a, b); });
}

void TLorvinFarelServisForm::PipButtonClick() {
  Servis.Command([this] { Servis.Pip(); });
}

void TLorvinFarelServisForm::ResetBtnClick() {
  Servis.Command([this] { Servis.Reset(); });
}

void TLorvinFarelServisForm::InitBtnClick() {
  Servis.Command([this] { Servis.Init(); });
}

void TLorvinFarelServisForm::HelpBtnClick() {
  // The tab's caption picks the help page, so renaming a tab also changes which page is looked up.
  OpenHelpFile(
      this, LorvinFarelPageHelp(PageControl1->tabText(PageControl1->currentIndex()).toStdString()));
}

void TLorvinFarelServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  OpenHelpFile(this, LorvinFarelResultHelp(Vysledky->Line(size_t(line - 1))));
}

void TLorvinFarelServisForm::OnLineRead(uint8_t dspCommand, QLineSeries* series) {
  Servis.Command([this, dspCommand, series] {
    const std::optional<SpectrumValues> values = Servis.OnLine(dspCommand);
    // After a failed or stopped read the curve from the previous one stays in the chart.
    if (!values) return;
    BuildCharts();
    QList<QPointF> points;
    points.reserve(kSpectrumPoints);
    for (int k = 0; k < kSpectrumPoints; ++k)
      points.append(QPointF(SpectrumPointHz(k), (*values)[size_t(k)]));
    series->replace(points);
    // A curve hidden earlier with the right button is shown again once it has new values.
    if (!ChartShows(series)) ToggleSeries(series);
  });
}

void TLorvinFarelServisForm::OnLineReproBtnClick() {
  OnLineRead(kOnLineRepro, ROnLine);
}

void TLorvinFarelServisForm::OnLineLinkaBtnClick() {
  OnLineRead(kOnLineLinka, LOnLine);
}

void TLorvinFarelServisForm::OnLineReproBtnMouseUp(Qt::MouseButton button) {
  if (button == Qt::RightButton) ToggleSeries(ROnLine);
}

void TLorvinFarelServisForm::OnLineLinkaBtnMouseUp(Qt::MouseButton button) {
  if (button == Qt::RightButton) ToggleSeries(LOnLine);
}

bool TLorvinFarelServisForm::eventFilter(QObject* watched, QEvent* event) {
  // While the value changes, the chart previews the correction; leaving the box brings the
  // measured response back.
  if (watched == MicMax && (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut))
    MicMaxMouseLeave();
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* me = static_cast<QMouseEvent*>(event);
    // The handlers below pass on the series pointers, which are set only once the charts are
    // built.
    BuildCharts();
    if (watched == OnLineReproBtn) OnLineReproBtnMouseUp(me->button());
    if (watched == OnLineLinkaBtn) OnLineLinkaBtnMouseUp(me->button());
  }
  // The event is passed on, so the buttons still see their own mouse releases and the left click
  // keeps working.
  return QDialog::eventFilter(watched, event);
}

void TLorvinFarelServisForm::OnLineSmazatBtnClick() {
  BuildCharts();
  // Only the points go; a curve that was shown stays in the chart, empty, and a hidden one stays
  // hidden.
  ROnLine->clear();
  LOnLine->clear();
}

void TLorvinFarelServisForm::OnLineHovorBtnClick() {
  Servis.Command([this] { Servis.ObnovitHovor(); });
}

void TLorvinFarelServisForm::OdeslatDSPButtonClick() {
  const std::string text = S(PrikazEdit);
  Servis.Command([this, text] { Servis.OdeslatDSP(text); });
}

void TLorvinFarelServisForm::OdeslatI2CButtonClick() {
  const std::string text = S(I2CDSPEdit);
  Servis.Command([this, text] { Servis.OdeslatI2C(text); });
}

void TLorvinFarelServisForm::ZiskatI2CButtonClick() {
  const std::string text = S(I2CDSPEdit);
  Servis.Command([this, text] {
    // When the read fails the memo keeps its earlier text.
    if (const auto result = Servis.ZiskatI2C(text)) I2CMemo->setPlainText(Q(*result));
  });
}

void TLorvinFarelServisForm::OdeslatLCDButtonClick() {
  const std::string address = S(AdresaLCDEdit), data = S(DataLCDEdit);
  Servis.Command([this, address, data] { Servis.OdeslatLCD(address, data); });
}

void TLorvinFarelServisForm::UlozitMicClick() {
  Spectra.SaveMicResponse();
}

void TLorvinFarelServisForm::ReproNasobitelEditChange() {
  // The multiplier acts at once only while the speaker spectrum is chosen. Otherwise the new value
  // takes effect when that spectrum is next measured, since ZmeritSpektrumBtnClick recomputes with
  // it.
  if (SpectrumPage->Chosen() != SpectrumKind::Reproduktor) return;
  RecomputeSpeakerSpectrum(Spectra.Spectra, ReproNasobitelEdit->cleanText().toStdString());
  SpectrumPage->SpectrumSelectClick();
}

}  // namespace vemo

namespace vemo {

// --- the microphone page

void TLorvinFarelServisForm::StartMicBtnClick() {
  Servis.Command([this] { Servis.StartMicrophone(); });
}

void TLorvinFarelServisForm::StopMicBtnClick() {
  Servis.Command([this] { Servis.StopMicrophone(); });
}

void TLorvinFarelServisForm::MicMaxChange() {
  // The correction is only drawn here; NaMikrofonButtonClick is the step that stores it.
  DrawMicrophone(MicrophoneCorrection(Spectra.Spectra.MicResponse, MicMax->value()));
}

void TLorvinFarelServisForm::MicMaxMouseLeave() {
  DrawMicrophone(Spectra.Spectra.MicResponse);
}

void TLorvinFarelServisForm::NaMikrofonButtonClick() {
  const SpectrumCurve c = MicrophoneCorrection(Spectra.Spectra.MicResponse, MicMax->value());
  DrawMicrophone(c);
  // Stores the correction as the microphone spectrum, then selects that kind and refreshes the
  // page, so the user sees the curve that was just taken over.
  Spectra.Spectra.Mic = c;
  SpectrumPage->ChooseQuietly(SpectrumKind::Mikrofon);
  SpectrumPage->SpectrumSelectClick();
}

void TLorvinFarelServisForm::SpojitVrcholyClick() {
  // Works on the shared response itself, so later corrections and a save start from the joined
  // curve. Measuring again replaces it.
  JoinMicrophonePeaks(Spectra.Spectra.MicResponse);
  DrawMicrophone(Spectra.Spectra.MicResponse);
}

void TLorvinFarelServisForm::CitlivostMikrofonuBtnClick() {
  Servis.Command([this] {
    // The list entry is looked up when the command runs, not at the click. Without a main window,
    // or with no valid choice, null is passed, and the calibration then reports that there is no
    // record to update.
    const int index = MainForm ? MainForm->VypisItemIndex() : -1;
    TZarizeni* selected =
        index >= 0 && index < int(Devices().size()) ? &Devices()[size_t(index)] : nullptr;
    Servis.CalibrateMicrophone(selected, [](int c) {
      // The phone's form may not be open; its field is updated only if it is.
      if (LorvinFarelForm) LorvinFarelForm->CitlivostMikrofonuEdit->setText(QString::number(c));
    });
  });
}

// --- the measurements

void TLorvinFarelServisForm::ZmeritSpektrumBtnClick() {
  const std::optional<SpectrumKind> kind = SpectrumPage->Chosen();
  if (!kind) return;
  int32_t aec = 0;
  // An empty or unreadable volume counts as 0 instead of stopping the measurement.
  if (!TryStrToInt(S(HlasitostAECEdit), aec)) aec = 0;
  Servis.Command([this, k = *kind, aec] {
    Spectra.Measure(k, uint8_t(aec), [this, k] {
      if (k == SpectrumKind::Mikrofon) {
        DrawMicrophone(Spectra.Spectra.MicResponse);
        // Setting a spin box to the value it already has emits no signal, so the correction is
        // then drawn by a direct call; otherwise setValue leads to MicMaxChange by itself.
        if (MicMax->value() == Spectra.MicMax)
          MicMaxChange();
        else
          MicMax->setValue(Spectra.MicMax);
      }
      if (k == SpectrumKind::Reproduktor)
        RecomputeSpeakerSpectrum(Spectra.Spectra, ReproNasobitelEdit->cleanText().toStdString());
      SpectrumPage->SpectrumSelectClick();
    });
  });
}

void TLorvinFarelServisForm::ZmeritPreslechBtnClick() {
  FarelCrosstalkParams p{FrekvencePreslechuEdit->value(), PreslechAmplitudaEdit->value(),
                         PreslechCasEdit->value(), PreslechDAEdit->value()};
  // The lambda is mutable because the measurement may change its copy of the parameters; the
  // frequency it leaves there is written back to the edit box afterwards.
  Servis.Command([this, p]() mutable {
    const auto enable = [this](bool on) { setEnabled(on); };
    MeasureFarelCrosstalk(ID, p, Preslechy, enable, [this] { PreslechRGClick(); });
    FrekvencePreslechuEdit->setValue(p.f);
  });
}

void TLorvinFarelServisForm::PreslechRGClick() {
  // The chart is made from the results kept in Preslechy, so switching between spectrum and signal
  // needs no new measurement. With nothing chosen, an index of -1 becomes 0, the first item.
  ShowCrosstalk(PreslechGraf, DataPreslechu,
                FarelCrosstalkChart(Preslechy, std::max(0, PreslechRG->ItemIndex())));
}

}  // namespace vemo
