/*
 * Builds the service window from Qt widgets and ties it to the model that talks to the panel. One
 * base form serves all three kinds: BuildContent leaves out or adds widgets by kind, then hands
 * Servis and Test views made of callbacks into the form. Clicks and page changes go from the form
 * to Servis, and answers come back through those callbacks to the lamps, labels and memo. The link
 * between output rows, lamp names and request bits rests on the order and the names in the tables
 * below.
 */
#include "devices/panels/GensaBixServisUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>

#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/common/ServisResults.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/QtPanelWidgets.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TGensaBixServisForm> GensaBixServisForm;

namespace {

// The check and lamp texts are object names, by which Check and Lamp find the widgets, so they are
// not translated or shown. A null hint means no tooltip.
struct OutputRow {
  const char *check, *lamp, *caption, *hint;
};
// The row order is the bit order of the request: rows 0 to 5 become bits 0 to 5 of the mask, and
// the last three rows are LED1 to LED3. OutputParams counts on both.
constexpr OutputRow kBixOutputs[] = {
    {"KlidCB", "KlidLED", "Klid na lince", nullptr},
    {"MikrofonCB", "MikrofonLED", "Mikrofon", "Výstup obvodu TEA1062"},
    {"VyzvaneniCB", "VyzvaneniLED", "Vyzvánění", nullptr},
    {"PrijemCB", "PrijemLED", "Příjem z linky", nullptr},
    {"ReproCB", "ReproLED", "Vyzvánění do repro", nullptr},
    {"ZamekCB", "ZamekLED", "Zámek", nullptr},
    {"LED1CB", "LED1", "LED1", nullptr},
    {"LED2CB", "LED2", "LED2", nullptr},
    {"LED3CB", "LED3", "LED3", nullptr},
};
// Here rows 0 to 7 are the mask and rows 8 to 10 the LEDs. The lamp names must match those
// StateLamps gives for the Diru, or a lamp would stay dark.
constexpr OutputRow kDiruOutputs[] = {
    {"KlidCB", "KlidLED", "Klid na lince", nullptr},
    {"ZapnutiLinkyCB", "LinkaLED", "Zapnutí linky", "Výstup obvodu TEA1062"},
    {"VyzvaneniCB", "VyzvaneniLED", "Vyzvánění", nullptr},
    {"PrijemCB", "PrijemLED", "Příjem z linky", nullptr},
    {"ReproCB", "ReproLED", "Vyzvánění do repro", nullptr},
    {"ZamekCB", "ZamekLED", "Zámek", nullptr},
    {"SLNCB", "SLNLED", "SLN", "Snížení napětí linky"},
    {"AktivaceZvukuCB", "AktivaceZvukuLED", "Aktivace zvuku", nullptr},
    {"LED1CB", "LED1", "LED1", nullptr},
    {"LED2CB", "LED2", "LED2", nullptr},
    {"LED3CB", "LED3", "LED3", nullptr},
};
// All the rows are mask bits, 0 to 3. The other four lamps of the ZR have no check box and are
// added by BuildContent.
constexpr OutputRow kZROutputs[] = {
    {"ZesilovacCB", "ZesilovacLED", "Napájení zesilovače", nullptr},
    {"AnalogCB", "AnalogLED", "Napájení analogové části", "Výstup obvodu TEA1062"},
    {"LinkaCB", "LinkaLED", "Zapnutí linky", nullptr},
    {"ZamekCB", "ZamekLED", "Zámek", nullptr},
};

// The copies hold pointers to string literals, so they stay valid after the vector is gone.
std::vector<OutputRow> OutputRows(BixKind kind) {
  if (kind == BixKind::ZR) return {std::begin(kZROutputs), std::end(kZROutputs)};
  if (kind == BixKind::Diru) return {std::begin(kDiruOutputs), std::end(kDiruOutputs)};
  return {std::begin(kBixOutputs), std::end(kBixOutputs)};
}

}  // namespace

// Servis and Test start with empty views, because the widgets their callbacks use do not exist
// yet; BuildContent supplies the real views at its end.
TBixServisForm::TBixServisForm(BixKind kind, const char* name, const char* caption)
    : Servis(kind, {}), Test(Servis, {}) {
  setObjectName(name);
  setWindowTitle(Q(caption));
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TBixServisForm::BuildContent() {
  const BixKind kind = Servis.Kind();
  const bool zr = kind == BixKind::ZR, diru = kind == BixKind::Diru;
  auto* top = new QVBoxLayout(this);
  std::vector<QWidget*> pages;
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  top->addWidget(Scrolling(PageControl1), 1);
  // The index of a tab is the page number Servis works with, so the tabs must follow the order of
  // GensaBixServisPage. The ZR stops before the Test page and gets five tabs, the others six.
  for (int i = 0; i < (zr ? bpTestBix : bpTestBix + 1); ++i) {
    pages.push_back(new QWidget(PageControl1));
    PageControl1->addTab(pages.back(), Q(kGensaBixServisPages[i]));
  }

  {  // I/O a napájení
    QWidget* p = pages[bpIOBix];
    auto* grid = new QGridLayout(p);
    int row = 0;
    for (const OutputRow& o : OutputRows(kind)) {
      auto* c = new QCheckBox(Q(o.caption), p);
      c->setObjectName(o.check);
      if (o.hint) c->setToolTip(Q(o.hint));
      TLEDLabel* l = ServisLamp(p, o.lamp, "", 22);
      Lamps[o.lamp] = l;
      // OutputParams reads these pairs by index, so they must go in strictly in row order.
      Outputs.push_back({c, l});
      grid->addWidget(l, row, 0);
      grid->addWidget(c, row++, 1);
    }
    auto lamp = [&](const char* lampName, const char* text) {
      TLEDLabel* l = ServisLamp(p, lampName, text, 160);
      Lamps[lampName] = l;
      grid->addWidget(l, row++, 0, 1, 2);
    };
    // Lamps added this way only show a state. They stay out of Outputs, where they would shift the
    // bits of the request.
    lamp("PriblizeniLED", "Přiblížení modulu");
    if (zr) {
      lamp("I2CLED", "I2C");
      lamp("Cfg1LED", "Cfg1");
      lamp("Cfg2LED", "Cfg2");
    } else {
      auto label = [&](const char* labelName, const char* text) {
        auto* l = new QLabel(Q(text), p);
        l->setObjectName(labelName);
        grid->addWidget(l, row++, 0, 1, 2);
        return l;
      };
      // The ZR has none of these labels, nor the volume slider, so code that uses them has to test
      // the pointer or the kind first.
      NapetiLabel = label("NapetiLabel", "Napětí linky: ");
      NapajeniLabel = label("NapajeniLabel", "Napájení: ");
      if (diru) MenicLabel = label("MenicLabel", "Měnič:");
      HlasitostLabel = label("HlasitostLabel", "Hlasitost: ");
      // The Bix's 0 to 8 fits the four bits BixVolumeByte has for it. The Diru's 31 would not, and
      // travels in a byte of its own.
      HlasitostTB = diru ? ServisSlider(p, "HlasitostTB", 0, 31, 26)
                         : ServisSlider(p, "HlasitostTB", 0, 8, 0);
      grid->addWidget(HlasitostTB, row++, 0, 1, 2);
    }
    NastavButton = Button(p, "NastavButton", "Nastav");
    grid->addWidget(NastavButton, row++, 0, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(row, 1);
    connect(NastavButton, &QPushButton::clicked, this, &TBixServisForm::NastavButtonClick);
  }

  {  // Klávesnice
    auto* v = new QVBoxLayout(pages[bpKlavesniceBix]);
    TlacitkoLabel = new QLabel(Q("Nestisknuto"), pages[bpKlavesniceBix]);
    TlacitkoLabel->setObjectName("TlacitkoLabel");
    QFont f = TlacitkoLabel->font();
    f.setPointSize(f.pointSize() + 6);
    TlacitkoLabel->setFont(f);
    v->addWidget(TlacitkoLabel);
    I2CTlacitkaBtn = Button(pages[bpKlavesniceBix], "I2CTlacitkaBtn", "Konfigurovat I2C tlačítka");
    v->addWidget(I2CTlacitkaBtn, 0, Qt::AlignLeft);
    v->addStretch();
    connect(I2CTlacitkaBtn, &QPushButton::clicked, this, &TBixServisForm::I2CTlacitkaBtnClick);
  }

  {  // Reproduktor
    QWidget* p = pages[bpReproduktorBix];
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel(Q("Výška tónu"), p));
    // Both sliders stay within 1 to 255 because Pip sends each value as a single byte.
    TrackBar1 = ServisSlider(p, "TrackBar1", 1, 255, 33);
    v->addWidget(TrackBar1);
    v->addWidget(new QLabel(Q("Délka tónu"), p));
    TrackBar2 = ServisSlider(p, "TrackBar2", 1, 255, 50);
    v->addWidget(TrackBar2);
    BitBtn4 = Button(p, "BitBtn4", "Píp");
    v->addWidget(BitBtn4, 0, Qt::AlignLeft);
    v->addStretch();
    connect(BitBtn4, &QPushButton::clicked, this, &TBixServisForm::BitBtn4Click);
  }

  {  // Podsvětlení
    auto* v = new QVBoxLayout(pages[bpPodsvetleniBix]);
    TrackBar3 = ServisSlider(pages[bpPodsvetleniBix], "TrackBar3", 0, zr ? 128 : 255, 0);
    v->addWidget(TrackBar3);
    v->addStretch();
    // Connected after the slider has its starting value, so building the window sends no request
    // to the panel.
    connect(TrackBar3, &QSlider::valueChanged, this, &TBixServisForm::TrackBar3Change);
  }

  {  // Sériová linka
    QWidget* p = pages[bpSeriovaBix];
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel(Q("Vstup"), p));
    SerialMemo = new QPlainTextEdit(p);
    SerialMemo->setObjectName("SerialMemo");
    SerialMemo->setReadOnly(true);
    v->addWidget(SerialMemo);
    // The ZR can only clear what was received; the other kinds get a line to send from instead.
    // SerialOut is therefore created for them alone.
    if (zr) {
      SmazatSerialBtn = Button(p, "SmazatSerialBtn", "Smazat");
      v->addWidget(SmazatSerialBtn, 0, Qt::AlignLeft);
      connect(SmazatSerialBtn, &QPushButton::clicked, this, &TBixServisForm::SmazatSerialBtnClick);
    } else {
      v->addWidget(new QLabel(Q("Výstup"), p));
      SerialOut = new QLineEdit(p);
      SerialOut->setObjectName("SerialOut");
      SerialOut->setMaxLength(255);
      v->addWidget(SerialOut);
      connect(SerialOut, &QLineEdit::returnPressed, this, &TBixServisForm::SerialOutKeyPress);
    }
  }

  // TestBtn and Vysledky exist only with this page, so the ZR has neither.
  if (!zr) {  // Test
    QWidget* p = pages[bpTestBix];
    auto* v = new QVBoxLayout(p);
    TestBtn = Button(p, "TestBtn", "Spustit");
    v->addWidget(TestBtn, 0, Qt::AlignLeft);
    Vysledky = ResultsMemo(p, *this);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
    connect(TestBtn, &QPushButton::clicked, this, &TBixServisForm::TestBtnClick);
  }

  auto* bottom = new QHBoxLayout;
  StatusLED = ServisLamp(this, "StatusLED", "Error", 90);
  StatusLED->SetOnColor(clGreen);
  // The lite panel's window goes red, the others dark red.
  StatusLED->SetOffColor(zr ? clRed : clMaroon);
  bottom->addWidget(StatusLED);
  bottom->addStretch();
  ResetBtn = Button(this, "ResetBtn", "Reset");
  HelpBtn = Button(this, "HelpBtn", "Nápověda");
  BitBtn1 = Button(this, "BitBtn1", "Konec");
  for (QPushButton* b : {ResetBtn, HelpBtn, BitBtn1}) bottom->addWidget(b);
  top->addLayout(bottom);
  connect(ResetBtn, &QPushButton::clicked, this, &TBixServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TBixServisForm::HelpBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the tabs are in: QTabWidget emits currentChanged when it gets its first tab,
  // which would start a page change before the widgets and the view are ready.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TBixServisForm::PageControl1Change);

  // The views come last, when the widgets that their callbacks reach through the form have been
  // created.
  Servis.SetView(View());
  Test.SetView(TestView());
}

// The callbacks read the widgets at the time of the call, so Servis sees the current page and
// check boxes. Servis is a member of the form, so the captured pointer does not outlive its
// target.
GensaBixServisView TBixServisForm::View() {
  GensaBixServisView v;
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.enabled = [this] { return isEnabled(); };
  v.setStatus = [this](bool ok) { SetStatus(ok); };
  v.outputs = [this] { return OutputParams(); };
  v.showState = [this](const uint8_t* a) { ShowState(a); };
  v.showVoltages = [this](double line, double supply, double third) {
    // Only the Diru has a label for the third voltage; for the Bix that value is dropped.
    if (!NapetiLabel) return;
    NapetiLabel->setText(Q("Napětí linky: " + FloatToStrFixed(line, 2) + " V"));
    NapajeniLabel->setText(Q("Napájení: " + FloatToStrFixed(supply, 2) + " V"));
    if (MenicLabel) MenicLabel->setText(Q("Měnič: " + FloatToStrFixed(third, 2) + " V"));
  };
  v.showKey = [this](const std::string& t) { TlacitkoLabel->setText(Q(t)); };
  v.addSerialLine = [this](const std::string& line) { SerialMemo->appendPlainText(Q(line)); };
  return v;
}

// The callbacks use Vysledky without a null test. That holds because the run starts from TestBtn,
// which the ZR's window does not have.
GensaBixTestView TBixServisForm::TestView() {
  GensaBixTestView v;
  v.enabled = [this] { return isEnabled(); };
  v.enableWindow = [this](bool on) { setEnabled(on); };
  v.clearResults = [this] { Vysledky->Clear(); };
  v.append = [this](const std::string& text, GensaFormat f) {
    // GensaFormat is the index here, so the order must follow its values. Index 0 means going on
    // in the kind of the last line, which is why the array is built anew for each call.
    const LogKind kinds[] = {Vysledky->LastKind(), fmtNazev, fmtChyba, fmtInfo, fmtSelhalo, fmtOK};
    Vysledky->Append(text, kinds[int(f)]);
    // One past the last line, a position that VysledkyClick ignores.
    Vysledky->SetCaretLine(int(Vysledky->LineCount()) + 1);
  };
  v.appendText = [this](const std::string& text) { Vysledky->AppendPlain(text); };
  v.newLine = [this] { Vysledky->NewLine(); };
  return v;
}

// An unknown name gives null and adds nothing to the map, so ShowState can pass over lamps this
// window does not have.
TLEDLabel* TBixServisForm::Lamp(const std::string& name) const {
  const auto it = Lamps.find(name);
  return it == Lamps.end() ? nullptr : it->second;
}

// Searches the output rows only; lamps without a check box are not found here, and the result is
// then null.
QCheckBox* TBixServisForm::Check(const std::string& name) const {
  for (const auto& [c, l] : Outputs)
    if (c->objectName().toStdString() == name) return c;
  return nullptr;
}

// The length of the result depends on the kind: one byte for the ZR, two for the Bix, three for
// the Diru. On a Bix, KlidCB, ZamekCB and LED2CB checked with volume 5 give 0x21 and 0x52.
std::vector<uint8_t> TBixServisForm::OutputParams() const {
  const BixKind kind = Servis.Kind();
  uint8_t mask = 0;
  // The number of rows that go into the mask. For the Bix and the Diru the three LED rows must
  // follow directly, as they are read at bits to bits + 2: rows 6 to 8 of nine, or 8 to 10 of
  // eleven.
  const size_t bits = kind == BixKind::ZR ? Outputs.size() : kind == BixKind::Diru ? 8 : 6;
  for (size_t i = 0; i < bits; ++i)
    if (Outputs[i].first->isChecked()) mask |= uint8_t(1 << i);
  if (kind == BixKind::ZR) return {mask};
  const bool led1 = Outputs[bits].first->isChecked(), led2 = Outputs[bits + 1].first->isChecked(),
             led3 = Outputs[bits + 2].first->isChecked();
  // The Diru takes its volume 0-31 in a byte of its own.
  if (kind == BixKind::Diru)
    return {mask, BixVolumeByte(0, led1, led2, led3), uint8_t(HlasitostTB->value())};
  return {mask, BixVolumeByte(HlasitostTB->value(), led1, led2, led3)};
}

// Takes the answer from its first byte and needs it up to byte 9 for the Diru's volume. Only lamps
// and the label change: the check boxes keep what the user has set for the next Nastav.
void TBixServisForm::ShowState(const uint8_t* a) {
  for (const LampState& s : StateLamps(Servis.Kind(), a[7], a[8]))
    if (TLEDLabel* l = Lamp(s.lamp)) l->SetLit(s.lit);
  if (HlasitostLabel)
    HlasitostLabel->setText(Q("Hlasitost: " + std::to_string(StateVolume(Servis.Kind(), a))));
}

void TBixServisForm::SetStatus(bool ok) {
  StatusLED->SetCaption(ok ? "OK" : "Error");
  StatusLED->SetLit(ok);
}

void TBixServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimized window is
  // restored; placing the form then would undo where the user had moved it.
  if (!e->spontaneous()) PlaceForm(*this, designedLeft_);
}

void TBixServisForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Minimizing must not reset the panel, so spontaneous events are left out here too. The other
  // kinds need no call: OnTimer finds the window invisible and stops the poll itself.
  if (!e->spontaneous() && Servis.IsZR()) Servis.Hide();
}

void TBixServisForm::PageControl1Change() {
  // Copied at each page change and before PageChanged, whose login uses the ID, so the exchange
  // goes to the panel the form holds now.
  Servis.ID = ID;
  Test.Record = Record;
  Servis.PageChanged();
}

void TBixServisForm::NastavButtonClick() {
  Servis.Nastav();
}

void TBixServisForm::BitBtn4Click() {
  Servis.Pip(TrackBar1->value(), TrackBar2->value());
}

void TBixServisForm::TrackBar3Change() {
  Servis.Backlight(TrackBar3->value());
}

// The line is emptied as soon as its text is copied, without waiting for the send to succeed.
// SerialOut is tested because the ZR has none.
void TBixServisForm::SerialOutKeyPress() {
  if (!SerialOut) return;
  const std::string text = SerialOut->text().left(255).toStdString();
  SerialOut->clear();
  Servis.SendSerial(text);
}

void TBixServisForm::SmazatSerialBtnClick() {
  SerialMemo->clear();
}

void TBixServisForm::ResetBtnClick() {
  Servis.Reset();
}

void TBixServisForm::HelpBtnClick() {
  // The help page is chosen by the visible title of the tab, so renaming a page in
  // kGensaBixServisPages also changes what is looked up.
  const std::string caption = PageControl1->tabText(PageControl1->currentIndex()).toStdString();
  OpenHelpFile(
      this, ServisPageHelp(Servis.IsZR() ? "Gensa7Y" : BixPlan(Servis.Kind()).helpFolder, caption));
}

void TBixServisForm::TestBtnClick() {
  // A second click during a run is ignored. ID and Record are copied again below, as they may have
  // changed since the last page change.
  if (testRun_.Running()) return;
  Servis.ID = ID;
  Test.Record = Record;
  // The test has no stop: a window closed meanwhile waits until it has ended.
  testRun_.Run([this] { Test.Run(); });
}

void TBixServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  const std::string page = BixResultHelp(Servis.Kind(), Vysledky->Line(size_t(line - 1)));
  if (!page.empty()) OpenHelpFile(this, page);
}

// Lends the link to the button dialog and takes back the number of boards and their first address
// into the edits of the configuration window. Either edit may be null, in which case its value is
// dropped.
void TBixServisForm::I2CTlacitkaBtnClick() {
  if (!I2CTlacitkaForm) return;
  // Stopped only after the early return above, so that each Pause is followed by the Resume at the
  // end.
  Servis.Pause();
  const auto [count, address] = ConfigI2CEdits();
  I2CTlacitkaForm->Prepare(ID, address ? address->text().toStdString() : "");
  I2CTlacitkaForm->ShowModal();
  const int32_t set = I2CTlacitkaForm->Model.ModulesSet();
  // Written even when it is 0, unlike the address below.
  if (count) count->setText(Q(std::to_string(set)));
  // With no board configured the dialog's address is not where boards start.
  if (address && set > 0)
    address->setText(Q(IntToHex(I2CTlacitkaForm->Model.FirstAddress() & 0xFF, 2)));
  Servis.Resume();
}

TGensaBixServisForm::TGensaBixServisForm()
    : TBixServisForm(BixKind::Bix, "GensaBixServisForm", "Gensa Bix+ Servis") {}

// Gives the edits that the I2C dialog fills in. While the configuration window does not exist both
// are null, and the dialog then starts with an empty address.
std::pair<QLineEdit*, QLineEdit*> TGensaBixServisForm::ConfigI2CEdits() const {
  if (!GensaBixForm) return {nullptr, nullptr};
  return {GensaBixForm->PocetTlacitekEdit, GensaBixForm->AdresaTlacitekEdit};
}

}  // namespace vemo
