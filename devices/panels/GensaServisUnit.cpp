/*
 * Builds the tabbed service window for two panel types and connects its widgets to the Servis
 * member, which does the bus work. Control runs both ways: button, slider and lamp handlers read
 * the widgets and call Servis, while Servis reads and updates the widgets only through the
 * callbacks made in View(). The type given to the constructor decides which widgets exist, and
 * those of the other type stay null, so shared code tests the pointers. The content must be built
 * before the view is bound, and the bus ID must be copied before Servis.Show() starts the work.
 */
#include "devices/panels/GensaServisUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>

#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "controls/QtScrollBody.h"
#include "devices/panels/Dvere.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/QtPanelWidgets.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(Q(caption), parent);
  c->setObjectName(name);
  return c;
}

// QColor::name() gives the "#rrggbb" form, which a Qt style sheet accepts as it stands.
QString ColorName(TColor c) {
  return ToQColor(c).name();
}

}  // namespace

// Servis starts with an empty view because no widget exists yet; BuildContent binds the real one
// as its last step. The left edge is noted here, before the window is first placed, and every
// later placement starts from it.
TGensaServisForm::TGensaServisForm(int32_t typ, const char* name, const char* caption)
    : Servis(typ, {}) {
  setObjectName(name);
  setWindowTitle(Q(caption));
  resize(560, 480);
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

// Creates the widgets page by page, with the window or a page as parent, so Qt deletes them with
// the window. Each slider is connected only after it has been created with its start value, so
// building the window triggers no handler by itself.
void TGensaServisForm::BuildContent() {
  const bool is6P = Servis.Typ() == kGensa6PType;
  auto* top = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  top->addWidget(Scrolling(PageControl1), 1);
  std::array<QWidget*, 6> pages{};
  // Tabs are added in index order so that a tab's index equals its GensaServisPage value. The view
  // reports currentIndex() as the page, so moving a tab without the enum would make Servis work
  // for the wrong page.
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i] = new QWidget(PageControl1);
    PageControl1->addTab(pages[i], Q(kGensaServisPages[i]));
  }

  {  // I/O a napájení
    auto* v = new QVBoxLayout(pages[gpIO]);
    ZesilCheckBox = Check(pages[gpIO], "ZesilCheckBox", "Napájení zesilovače");
    TEA1062CheckBox = Check(pages[gpIO], "TEA1062CheckBox", "Napájení TEA1062");
    ZamekCheckBox = Check(pages[gpIO], "ZamekCheckBox", "Sepnutí zámku");
    for (QCheckBox* c : {ZesilCheckBox, TEA1062CheckBox, ZamekCheckBox}) v->addWidget(c);
    if (is6P) {
      SvetloCheckBox = Check(pages[gpIO], "SvetloCheckBox", "Světlo");
      iButtonCheckBox = Check(pages[gpIO], "iButtonCheckBox", "iButton");
      v->addWidget(SvetloCheckBox);
      v->addWidget(iButtonCheckBox);
      auto* grid = new QGridLayout;
      // Adds one caption and value row to the grid and returns the value label, which shows "-"
      // until the first readings arrive.
      auto readout = [&](int row, const char* caption, const char* objectName) {
        grid->addWidget(new QLabel(Q(caption), pages[gpIO]), row, 0);
        auto* l = new QLabel("-", pages[gpIO]);
        l->setObjectName(objectName);
        grid->addWidget(l, row, 1);
        return l;
      };
      ZesilLabel = readout(0, "Napájení zesilovače", "ZesilLabel");
      TEA1062Label = readout(1, "Napájení TEA1062", "TEA1062Label");
      iButtonLabel = readout(2, "iButton", "iButtonLabel");
      LinkaLabel = readout(3, "Napětí linky", "LinkaLabel");
      v->addLayout(grid);
    } else {
      // Has the same place in the output mask as SvetloCheckBox on the 6P; only one of the two
      // ever exists.
      VystupCheckBox = Check(pages[gpIO], "VystupCheckBox", "Výstup TEA1062");
      v->addWidget(VystupCheckBox);
    }
    NastavButton = new QPushButton(Q("Nastav"), pages[gpIO]);
    NastavButton->setObjectName("NastavButton");
    v->addWidget(NastavButton, 0, Qt::AlignLeft);
    v->addStretch();
    connect(NastavButton, &QPushButton::clicked, this, &TGensaServisForm::NastavButtonClick);
  }

  {  // Klávesnice
    auto* v = new QVBoxLayout(pages[gpKlavesnice]);
    if (is6P) {
      TlacitkoLabel = new QLabel(Q("Nestisknuto"), pages[gpKlavesnice]);
      TlacitkoLabel->setObjectName("TlacitkoLabel");
      QFont f = TlacitkoLabel->font();
      f.setPointSize(f.pointSize() + 6);
      TlacitkoLabel->setFont(f);
      v->addWidget(TlacitkoLabel);
      I2CButton = new QPushButton(Q("Konfigurovat I2C tlačítka"), pages[gpKlavesnice]);
      I2CButton->setObjectName("I2CButton");
      v->addWidget(I2CButton, 0, Qt::AlignLeft);
      connect(I2CButton, &QPushButton::clicked, this, &TGensaServisForm::I2CButtonClick);
    } else {
      auto* grid = new QGridLayout;
      for (int i = 0; i < 8; ++i) {
        auto* s = new QLabel(Q(std::to_string(i + 1)), pages[gpKlavesnice]);
        s->setObjectName(Q("Shape" + std::to_string(i + 1)));
        s->setFixedSize(40, 40);
        s->setAlignment(Qt::AlignCenter);
        Shapes[size_t(i)] = s;
        // Two rows of four: i = 5, the circle labelled 6, lands in row 1, column 1.
        grid->addWidget(s, i / 4, i % 4);
      }
      Ellipse = new QLabel("?", pages[gpKlavesnice]);
      Ellipse->setObjectName("Ellipse");
      Ellipse->setFixedSize(100, 40);
      Ellipse->setAlignment(Qt::AlignCenter);
      grid->addWidget(Ellipse, 2, 0, 1, 4, Qt::AlignCenter);
      v->addLayout(grid);
      // Index 8 is the ellipse, so this must follow its creation: Paint styles nothing while the
      // label is null.
      for (int i = 0; i < 9; ++i) Paint(i, clWhite);
    }
    v->addStretch();
  }

  {  // Reproduktor
    auto* v = new QVBoxLayout(pages[gpReproduktor]);
    VyskaLabel = new QLabel(pages[gpReproduktor]);
    TrackBar1 = ServisSlider(pages[gpReproduktor], "TrackBar1", 1, 255, 33);
    DelkaLabel = new QLabel(pages[gpReproduktor]);
    TrackBar2 = ServisSlider(pages[gpReproduktor], "TrackBar2", 1, 255, 50);
    BitBtn4 = new QPushButton(Q("Píp"), pages[gpReproduktor]);
    BitBtn4->setObjectName("BitBtn4");
    for (QWidget* w : std::initializer_list<QWidget*>{VyskaLabel, TrackBar1, DelkaLabel, TrackBar2})
      v->addWidget(w);
    v->addWidget(BitBtn4, 0, Qt::AlignLeft);
    v->addStretch();
    connect(TrackBar1, &QSlider::valueChanged, this, &TGensaServisForm::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TGensaServisForm::TrackBar2Change);
    connect(BitBtn4, &QPushButton::clicked, this, &TGensaServisForm::BitBtn4Click);
    // The sliders got their values before the signals were connected, so the two captions are
    // filled by hand here.
    TrackBar1Change();
    TrackBar2Change();
  }

  {  // Podsvětlení
    auto* v = new QVBoxLayout(pages[gpPodsvetleni]);
    auto* row = new QHBoxLayout;
    // The number of lamps also sets the width of the LED mask: bits 0-3 on the 6P, bits 0-7
    // otherwise.
    const int count = is6P ? 4 : 8;
    for (int i = 0; i < count; ++i) {
      const std::string n = "LED" + std::to_string(i + 1);
      TLEDLabel* led = ServisLamp(pages[gpPodsvetleni], n.c_str(), n.c_str(), 70);
      if (is6P) {
        led->SetOnColor(clRed);
        led->SetOffColor(clMaroon);
      }
      // The index is captured by value, so each lamp keeps its own number after the loop has
      // ended.
      led->OnClick = [this, i] { LEDClick(i); };
      LEDs.push_back(led);
      row->addWidget(led);
    }
    row->addStretch();
    v->addLayout(row);
    // The upper limit depends on the type. Unlike the other sliders' handlers, this one is not
    // called during building, because it would send a backlight command and not just set a
    // caption.
    TrackBar3 = ServisSlider(pages[gpPodsvetleni], "TrackBar3", 0, is6P ? 127 : 48, 0);
    v->addWidget(TrackBar3);
    v->addStretch();
    connect(TrackBar3, &QSlider::valueChanged, this, &TGensaServisForm::TrackBar3Change);
  }

  {  // Přiblížení
    auto* v = new QVBoxLayout(pages[gpPriblizeni]);
    DobaLabel = new QLabel(pages[gpPriblizeni]);
    TrackBar4 = ServisSlider(pages[gpPriblizeni], "TrackBar4", 1, 255, 20);
    Gauge = new TGauge(pages[gpPriblizeni]);
    Gauge->setObjectName("Gauge");
    Gauge->SetMinValue(0);
    Gauge->SetMaxValue(255);
    Gauge->SetForeColor(clLime);
    Gauge->SetBackColor(clRed);
    Gauge->setMinimumHeight(24);
    v->addWidget(DobaLabel);
    v->addWidget(TrackBar4);
    v->addWidget(Gauge);
    v->addStretch();
    connect(TrackBar4, &QSlider::valueChanged, this, &TGensaServisForm::TrackBar4Change);
    TrackBar4Change();
  }

  {  // Test
    auto* v = new QVBoxLayout(pages[gpTest]);
    BitBtn2 = new QPushButton(Q("Spustit"), pages[gpTest]);
    BitBtn2->setObjectName("BitBtn2");
    v->addWidget(BitBtn2, 0, Qt::AlignLeft);
    v->addWidget(new QLabel(Q("Výsledky"), pages[gpTest]));
    Vysledky = ResultsMemo(pages[gpTest], *this);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
    connect(BitBtn2, &QPushButton::clicked, this, &TGensaServisForm::BitBtn2Click);
  }

  KonecButton = new QPushButton(Q("Konec"), this);
  KonecButton->setObjectName("KonecButton");
  top->addWidget(KonecButton, 0, Qt::AlignRight);
  connect(KonecButton, &QPushButton::clicked, this, &QDialog::reject);

  // Bound last because most callbacks use their widgets without a null test.
  Servis.SetView(View());
}

// The callbacks capture the window and read the widgets at the moment of the call, so Servis gets
// the current state and not a copy from binding time.
GensaServisView TGensaServisForm::View() {
  GensaServisView v;
  v.page = [this] { return PageControl1->currentIndex(); };
  v.visible = [this] { return isVisible(); };
  v.enabled = [this] { return isEnabled(); };
  v.enableWindow = [this](bool on) { setEnabled(on); };
  v.outputMask = [this] { return OutputMask(); };
  v.measuringTime = [this] { return TrackBar4->value(); };
  v.showButton = [this](uint8_t code) { ShowButton(code); };
  v.showButtonText = [this](const std::string& t) {
    if (TlacitkoLabel) TlacitkoLabel->setText(Q(t));
  };
  v.showProximity = [this](int level) { Gauge->SetProgress(level); };
  v.showReadings = [this](const GensaReadings& r) {
    // The four readout labels are created together, so testing one covers them all.
    if (!ZesilLabel) return;
    ZesilLabel->setText(Q(r.amplifier));
    TEA1062Label->setText(Q(r.tea1062));
    LinkaLabel->setText(Q(r.line));
    iButtonLabel->setText(r.iButton ? "1" : "0");
  };
  v.clearResults = [this] {
    Vysledky->Clear();
    // Without this, a Keep append after clearing would continue in the format of the last erased
    // text.
    Vysledky->SetLastKind(kPlainKind);
  };
  v.append = [this](const std::string& text, GensaFormat f) {
    // Indexed by GensaFormat, so the order must match the enum: Chyba is 2 and picks fmtChyba.
    // Keep is 0 and picks the memo's last kind, which is why the array is built anew on each call.
    const LogKind kinds[] = {Vysledky->LastKind(), fmtNazev, fmtChyba, fmtInfo, fmtSelhalo, fmtOK};
    Vysledky->Append(text, kinds[int(f)]);
  };
  v.newLine = [this] { Vysledky->NewLine(); };
  return v;
}

// Packs the check boxes into one byte: amplifier and lock give 1 + 4 = 5, and iButton on top of
// them gives 21. The first three boxes exist for both types; the others are tested for null.
uint8_t TGensaServisForm::OutputMask() const {
  uint8_t m = 0;
  if (ZesilCheckBox->isChecked()) m |= 1;
  if (TEA1062CheckBox->isChecked()) m |= 2;
  if (ZamekCheckBox->isChecked()) m |= 4;
  if ((VystupCheckBox && VystupCheckBox->isChecked()) ||
      (SvetloCheckBox && SvetloCheckBox->isChecked()))
    m |= 8;
  if (iButtonCheckBox && iButtonCheckBox->isChecked()) m |= 16;
  return m;
}

// Lamp i gives bit i, so LED1 and LED3 lit give 1 + 4 = 5. A byte has room for at most eight
// lamps.
uint8_t TGensaServisForm::LedMask() const {
  uint8_t m = 0;
  for (size_t i = 0; i < LEDs.size(); ++i)
    if (LEDs[i]->Lit()) m |= uint8_t(1 << i);
  return m;
}

// Takes 0-7 for the circles and 8 for the ellipse, without a range check. The radius of 20 is half
// of a circle label's 40 pixels, which makes the square round.
void TGensaServisForm::Paint(int shape, TColor c) {
  shapeColors_[size_t(shape)] = c;
  QLabel* l = shape < 8 ? Shapes[size_t(shape)] : Ellipse;
  if (!l) return;
  const int radius = shape < 8 ? 20 : 50;
  l->setStyleSheet(QString("background-color: %1; border: 1px solid black; border-radius: %2px;")
                       .arg(ColorName(c))
                       .arg(radius));
  // A style's corner radius cannot pass half the height: the ellipse is cut.
  if (shape == 8) l->setMask(QRegion(l->rect(), QRegion::Ellipse));
}

// Shows a single key code and first resets all shapes, so the previous key does not stay lit. Code
// 0 leaves "Nic", code 3 lights the third circle, and code 12 lights the ellipse with "12" in it.
// Does nothing when the window has no ellipse.
void TGensaServisForm::ShowButton(uint8_t code) {
  if (!Ellipse) return;
  for (int i = 0; i < 9; ++i) Paint(i, clWhite);
  Ellipse->setText(Q("Nic"));
  if (code == 0) return;
  if (code <= 8) {
    Paint(code - 1, clLime);
    return;
  }
  Paint(8, clLime);
  Ellipse->setText(Q(std::to_string(code)));
}

void TGensaServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // They must neither move the window nor start the service again.
  if (e->spontaneous()) return;
  PlaceForm(*this, designedLeft_);
  // Copied on each showing, since the ID may have been set after construction, and before Show()
  // so that the service addresses the right panel.
  Servis.ID = ID;
  Servis.Show();
}

void TGensaServisForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Minimising the window arrives as a spontaneous event and leaves the service running; only a
  // real hide ends it.
  if (!e->spontaneous()) Servis.Hide();
}

void TGensaServisForm::NastavButtonClick() {
  Servis.Nastav();
}

void TGensaServisForm::BitBtn4Click() {
  Servis.Pip(TrackBar1->value(), TrackBar2->value());
}

void TGensaServisForm::TrackBar1Change() {
  VyskaLabel->setText(Q(ToneHeightText(TrackBar1->value())));
}

void TGensaServisForm::TrackBar2Change() {
  DelkaLabel->setText(Q(ToneLengthText(TrackBar2->value())));
}

void TGensaServisForm::TrackBar3Change() {
  Servis.Backlight(TrackBar3->value());
}

void TGensaServisForm::TrackBar4Change() {
  DobaLabel->setText(Q("Doba měření " + std::to_string(TrackBar4->value()) + " ms"));
}

// The lamp is flipped first because LedMask() reads the lamps. The whole mask is sent, not just
// the changed bit: with LED1 lit, a click on LED2 sends 3.
void TGensaServisForm::LEDClick(int led) {
  TLEDLabel* l = LEDs[size_t(led)];
  l->SetLit(!l->Lit());
  Servis.Leds(LedMask());
}

void TGensaServisForm::BitBtn2Click() {
  Servis.RunTest();
}

void TGensaServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  // Caret lines count from 1 and Line() from 0, hence the check here and the - 1 below. A caret
  // outside the text opens nothing.
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  const std::string page = GensaResultHelp(Servis.Typ(), Vysledky->Line(size_t(line - 1)));
  if (!page.empty()) OpenHelpFile(this, page);
}

void TGensaServisForm::I2CButtonClick() {
  // Tested before the poll is paused, so this early return cannot leave it stopped.
  if (!I2CTlacitkaForm || !Gensa6PForm) return;
  Servis.Pause();
  QLineEdit* address = Gensa6PForm->Edit("AdresaTlacitekEdit");
  QLineEdit* count = Gensa6PForm->Edit("PocetTlacitekEdit");
  // A missing address field is passed on as an empty string, and the dialog still opens.
  I2CTlacitkaForm->Prepare(ID, address ? address->text().toStdString() : "");
  I2CTlacitkaForm->ShowModal();
  // Only when a module was set: otherwise the count would become 0.
  if (I2CTlacitkaForm->Model.ModulesSet() > 0 && address && count) {
    count->setText(Q(std::to_string(I2CTlacitkaForm->Model.ModulesSet())));
    // Only the low byte is kept, written as two hex digits: 10 becomes "0A".
    address->setText(Q(IntToHex(I2CTlacitkaForm->Model.FirstAddress() & 0xFF, 2)));
  }
  // BusFree is false until configuration mode has opened, and the poll must not be started by this
  // dialog before then.
  if (Servis.BusFree) Servis.Resume();
}

}  // namespace vemo
