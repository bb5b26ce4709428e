/*
 * Puts a dialog of four tabs in front of Servis, which does the device work behind the buttons.
 * BuildContent creates the widgets and then hands Servis a set of callbacks made by View(),
 * through which Servis reads the sliders and check boxes and sets lamps, labels and result lines.
 * Button slots pass clicks on to Servis, and showing or hiding the window calls its Show and Hide.
 * The device ID and password have to be set through SetDevice before that. Lamps, labels and check
 * boxes are tied to bits and channels by array index alone, so the order of the tables in this
 * code matters.
 */
#include "devices/phones/CorselLorvinServisUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/QtServisTrackBar.h"

namespace vemo {

FormRef<TCorselLorvinServisForm> CorselLorvinServisForm;

namespace {

// Object names by channel index. BuildContent uses the same index for the prefix from
// kCorselLorvinChannels and for the slot in ValueLabels, so a channel that is moved or added has
// to change in both tables.
constexpr const char* kValueLabelNames[kCorselChannels] = {
    "UZesilLabel",    "UAudioLabel",  "ULineStabLabel", "ULineOutLabel",     "TeplotaLabel",
    "UVidlicakLabel", "UZvonekLabel", "UVolHovorLabel", "UVolVyzvaneniLabel"};

}  // namespace

TCorselLorvinServisForm::TCorselLorvinServisForm(QWidget* parent)
    : QDialog(parent), Servis(CorselLorvinServisView{}) {
  // Servis starts with an empty view because no widget exists yet at this point; BuildContent
  // replaces it.
  setObjectName("CorselLorvinServisForm");
  setWindowTitle("Corsel Lorvin Servis");
  resize(600, 520);
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TCorselLorvinServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  root->addWidget(PageControl1);
  std::array<QWidget*, 4> pages{};
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i] = new QWidget(PageControl1);
    PageControl1->addTab(pages[i], kCorselLorvinServisPages[i]);
  }

  {  // "I/O a napájení"
    QWidget* p = pages[cpIO];
    auto* g = new QGridLayout(p);
    // Each row holds the lamp's object name, the check box's object name and the caption. The row
    // number is the output bit: row 2, "Výstup", is lit by mask 4 and sets mask 4 when ticked.
    static constexpr const char* kOut[7][3] = {{"ZesilLED", "ZesilCB", "Napájení zesilovače"},
                                               {"AudioLED", "AudioCB", "Napájení audio"},
                                               {"VystupLED", "VystupCB", "Výstup"},
                                               {"VideoLED", "VideoCB", "Video"},
                                               {"LED1", "LED1CB", "LED1"},
                                               {"LED2", "LED2CB", "LED2"},
                                               {"InfoLED", "InfoCB", "Info"}};
    for (int i = 0; i < 7; ++i) {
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
    static constexpr const char* kIn[6][2] = {
        {"VidlicakLEDLabel", "Vidlicák"}, {"ZvonekLEDLabel", "Zvonek"},
        {"TlacitkoLEDLabel", "Tlačítko"}, {"I2CLEDLabel", "I2CInt"},
        {"SCLLedLabel", "SCL"},           {"SDALEDLabel", "SDA"}};
    // As with the outputs, the row number is the input bit, so "I2CInt" in row 3 stands for mask
    // 8. These lamps have no check box, since inputs are shown and not set.
    for (int i = 0; i < 6; ++i) {
      TLEDLabel* l = ServisLamp(p, kIn[i][0], kIn[i][1]);
      l->SetOnColor(clLime);
      l->SetOffColor(clGreen);
      InputLEDs[size_t(i)] = l;
      g->addWidget(l, i, 2);
    }
    NastavButton = new QPushButton("Nastav", p);
    NastavButton->setObjectName("NastavButton");
    // The outputs fill rows 0 to 6, so row 7 puts the button right under their check boxes.
    g->addWidget(NastavButton, 7, 1);
    // Column 3 is empty and takes the spare width, which keeps lamps and captions together on the
    // left.
    g->setColumnStretch(3, 1);
  }
  {  // "Napětí"
    QWidget* p = pages[cpNapeti];
    auto* v = new QVBoxLayout(p);
    for (int i = 0; i < kCorselChannels; ++i) {
      // The "?" stands until the first value arrives. setValue then replaces the whole text,
      // prefix included, so the text it is given must carry the prefix itself.
      auto* l = new QLabel(QString::fromUtf8(kCorselLorvinChannels[size_t(i)].prefix) + "?", p);
      l->setObjectName(kValueLabelNames[i]);
      ValueLabels[size_t(i)] = l;
      v->addWidget(l);
    }
    v->addStretch();
  }
  {  // "Reproduktor"
    QWidget* p = pages[cpReproduktor];
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel("Výška tónu", p));
    VyskaTonuTB = TrackBar(p, "VyskaTonuTB", 1, 255, 223);
    v->addWidget(VyskaTonuTB);
    v->addWidget(new QLabel("Délka tónu", p));
    DelkaTonuTB = TrackBar(p, "DelkaTonuTB", 1, 255, 50);
    v->addWidget(DelkaTonuTB);
    v->addWidget(new QLabel("Hlasitost", p));
    HlasitostTonuTB = TrackBar(p, "HlasitostTonuTB", 0, 63, 32);
    v->addWidget(HlasitostTonuTB);
    BitBtn4 = new QPushButton("Píp", p);
    BitBtn4->setObjectName("BitBtn4");
    v->addWidget(BitBtn4, 0, Qt::AlignLeft);
    v->addStretch();
  }
  {  // "Test"
    QWidget* p = pages[cpTest];
    auto* v = new QVBoxLayout(p);
    auto* buttons = new QHBoxLayout;
    SpustitTestBtn = new QPushButton("Spustit", p);
    SpustitTestBtn->setObjectName("SpustitTestBtn");
    BitBtn1 = new QPushButton("Displej", p);
    BitBtn1->setObjectName("BitBtn1");
    buttons->addWidget(SpustitTestBtn);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addWidget(new QLabel("Výsledky", p));
    Vysledky = ResultsMemo(p, *this);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
  }
  // Set while building and not in showEvent, so showing the same window again keeps the tab that
  // was selected last.
  PageControl1->setCurrentIndex(cpTest);

  auto* bottom = new QHBoxLayout;
  StatusLED = ServisLamp(this, "StatusLED", "Error", 80);
  // The colours mean something else here than on the I/O page: there green is the unlit state,
  // here green is lit for "OK" and red is unlit for "Error".
  StatusLED->SetOnColor(clGreen);
  StatusLED->SetOffColor(clRed);
  bottom->addWidget(StatusLED);
  bottom->addStretch();
  // Buttons are added after the stretch, so they sit at the right edge in the order of the calls
  // below.
  auto button = [this, bottom](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    bottom->addWidget(b);
    return b;
  };
  InitBtn = button("Inicializovat", "InitBtn");
  ResetBtn = button("Reset", "ResetBtn");
  HelpBtn = button("Nápověda", "HelpBtn");
  KonecBtn = button("Konec", "KonecBtn");
  root->addLayout(bottom);

  connect(NastavButton, &QPushButton::clicked, this, &TCorselLorvinServisForm::NastavButtonClick);
  connect(BitBtn4, &QPushButton::clicked, this, &TCorselLorvinServisForm::BitBtn4Click);
  connect(InitBtn, &QPushButton::clicked, this, &TCorselLorvinServisForm::InitBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TCorselLorvinServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCorselLorvinServisForm::HelpBtnClick);
  // reject() hides the dialog, which leads to hideEvent and so to Servis.Hide().
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn1, &QPushButton::clicked, this, &TCorselLorvinServisForm::BitBtn1Click);
  connect(SpustitTestBtn, &QPushButton::clicked, this,
          &TCorselLorvinServisForm::SpustitTestBtnClick);

  // Has to come last: the callbacks use the widget pointers without a null check, and those are
  // set only by the code above.
  Servis.SetView(View());
}

void TCorselLorvinServisForm::SetDevice(int32_t id, const std::string& password) {
  Servis.ID = id;
  Servis.Password = password;
}

void TCorselLorvinServisForm::AddResult(const std::string& text, LogKind format) {
  Vysledky->Append(text, format);
  // The caret counts lines from 1, so LineCount() is the last line. It keeps the newest result in
  // place for the caret as text arrives.
  Vysledky->SetCaretLine(int(Vysledky->LineCount()));
}

// The callbacks capture this and look up the widgets when called, not when created. They must not
// be used after the form is gone.
CorselLorvinServisView TCorselLorvinServisForm::View() {
  CorselLorvinServisView v;
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.setStatus = [this](bool ok) {
    StatusLED->SetLit(ok);
    StatusLED->SetCaption(ok ? "OK" : "Error");
  };
  v.showIO = [this](uint8_t outputs, uint8_t inputs) {
    // Bit i drives lamp i. An outputs value of 5 lights lamps 0 and 2 and turns the other five
    // off; bit 7 has no lamp and is ignored, as are input bits 6 and 7.
    for (size_t i = 0; i < OutputLEDs.size(); ++i) OutputLEDs[i]->SetLit((outputs >> i) & 1);
    for (size_t i = 0; i < InputLEDs.size(); ++i) InputLEDs[i]->SetLit((inputs >> i) & 1);
  };
  v.setValue = [this](int label, const std::string& text) {
    ValueLabels[size_t(label)]->setText(QString::fromStdString(text));
  };
  // Collects what the user has ticked, not what the lamps show. Boxes 0 and 6 give 1 + 64 = 65;
  // with seven boxes bit 7 stays 0.
  v.outputs = [this] {
    uint8_t bits = 0;
    for (size_t i = 0; i < OutputCBs.size(); ++i)
      if (OutputCBs[i]->isChecked()) bits |= uint8_t(1 << i);
    return bits;
  };
  v.tone = [this] { return VyskaTonuTB->value(); };
  v.length = [this] { return DelkaTonuTB->value(); };
  v.volume = [this] { return HlasitostTonuTB->value(); };
  v.formats = *this;
  v.addResult = [this](const std::string& text, LogKind format) { AddResult(text, format); };
  v.newLine = [this] {
    Vysledky->NewLine();
    Vysledky->SetCaretLine(int(Vysledky->LineCount()));
  };
  v.clearResults = [this] { Vysledky->Clear(); };
  v.enabled = [this] { return isEnabled(); };
  // Disabling the dialog disables its child widgets too, Konec among them.
  v.enable = [this](bool on) { setEnabled(on); };
  return v;
}

// --- lifecycle

void TCorselLorvinServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous event comes from the window system, for example on restoring a minimised window.
  // Going on would move the window again and call Servis.Show() a second time without a Hide()
  // between.
  if (e->spontaneous()) return;
  PlaceForm(*this, designedLeft_);
  Servis.Show();
}

void TCorselLorvinServisForm::hideEvent(QHideEvent* e) {
  // The counterpart of showEvent: minimising does not call Servis.Hide(), so the Show and Hide
  // calls stay paired.
  if (!e->spontaneous()) Servis.Hide();
  QDialog::hideEvent(e);
}

// --- commands

void TCorselLorvinServisForm::NastavButtonClick() {
  Servis.Nastav();
}

void TCorselLorvinServisForm::BitBtn4Click() {
  Servis.Pip();
}

void TCorselLorvinServisForm::InitBtnClick() {
  Servis.Init();
}

void TCorselLorvinServisForm::ResetBtnClick() {
  Servis.Reset();
}

void TCorselLorvinServisForm::HelpBtnClick() {
  // The tab's caption is the key to the help page, so renaming a tab also changes the page that is
  // asked for.
  OpenHelpFile(this, CorselLorvinPageHelp(
                         PageControl1->tabText(PageControl1->currentIndex()).toStdString()));
}

void TCorselLorvinServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  // The caret counts from 1 and Line() from 0: with five lines, caret 5 reads Line(4), while 0 or
  // 6 opens nothing. An empty memo ends here as well.
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  OpenHelpFile(this, CorselLorvinResultHelp(Vysledky->Line(size_t(line - 1))));
}

void TCorselLorvinServisForm::BitBtn1Click() {
  Servis.DisplayTest();
}

void TCorselLorvinServisForm::SpustitTestBtnClick() {
  // A click during a run is dropped, so a second self-test is not started on top of the first.
  if (testRun_.Running()) return;
  // The test has no stop: a window closed meanwhile waits until it has ended.
  testRun_.Run([this] { Servis.SelfTest(); });
}

}  // namespace vemo
