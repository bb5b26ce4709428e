/*
 * Builds the service dialog of a card reader and ties it to Servis, which does the work behind the
 * buttons. The constructor sets the name and title and hands the making of the widgets to Content;
 * BuildContent then creates the pin page, the test page and the bottom row. After that it gives
 * Servis a view, a set of callbacks through which Servis reads the output boxes, lights the lamps
 * and disables the window. Clicks, page changes and hiding are passed on to Servis.
 */
#include "devices/access/CteckaPN512ServisUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QPushButton>
#include <QTabWidget>

#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/access/CteckaMifareKXServisUnit.h"
#include "devices/common/ServisWindowUnit.h"

namespace vemo {

FormRef<TCteckaPN512ServisForm> CteckaPN512ServisForm;

// Servis starts with an empty view because no widget exists yet; BuildContent replaces it through
// SetView.
TCteckaPN512ServisForm::TCteckaPN512ServisForm(int32_t typ, QWidget* parent)
    : QDialog(parent), Servis(typ, ReaderServisView{}) {
  const bool kx = typ == 69;
  setObjectName(kx ? "CteckaMifareKXServisForm" : "CteckaPN512ServisForm");
  setWindowTitle(kx ? "Čtečka Mifare KX servis" : "Čtečka PN512 servis");
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TCteckaPN512ServisForm::BuildContent() {
  const int32_t typ = Servis.Typ();
  auto* root = new QVBoxLayout(this);
  std::vector<QWidget*> pages;
  PageControl1 = ServisPages(this, root, {kPinPageCaption, kTestPageCaption}, pages);

  // Page "Vstupy a výstupy": a box and a lamp per output, a captioned lamp
  // per input.
  auto* io = new QHBoxLayout(pages[0]);
  auto* outs = new QGroupBox("Výstupy", pages[0]);
  auto* ins = new QGroupBox("Vstupy", pages[0]);
  auto* og = new QGridLayout(outs);
  auto* ig = new QVBoxLayout(ins);
  int row = 0;
  // The pin table decides the layout: an entry with a check box name is an output, the others are
  // inputs. Both kinds put their lamp into Lamps, so showPins can treat them alike.
  for (const ReaderPin& p : ReaderPins(typ)) {
    if (p.checkBox) {
      auto* cb = new QCheckBox(p.caption, outs);
      cb->setObjectName(p.checkBox);
      CheckBoxes[p.checkBox] = cb;
      auto* led = new TLED(outs);
      led->setFixedSize(20, 20);
      led->setObjectName(p.lamp);
      led->SetOnColor(clLime);
      led->SetOffColor(clGreen);
      Lamps[p.lamp] = led;
      og->addWidget(led, row, 0);
      og->addWidget(cb, row, 1);
      ++row;
    } else {
      TLEDLabel* led = ServisLamp(ins, p.lamp, p.caption, 90);
      led->SetOnColor(clLime);
      led->SetOffColor(clGreen);
      Lamps[p.lamp] = led;
      ig->addWidget(led);
    }
  }
  ig->addStretch();
  auto* buttons = new QVBoxLayout;
  InitButton = ServisButton(pages[0], "InitButton", "Řízení povolit",
                            "Vypne běžný provoz a umožní řídít jednotlivé vývody");
  NastavButton = ServisButton(pages[0], "NastavButton", "Nastav");
  DeInitBtn = ServisButton(pages[0], "DeInitBtn", "Provoz", "Aktivuje funkci normálního provozu");
  BeepButton = ServisButton(pages[0], "BeepButton", "Pípnout");
  for (QPushButton* b : {InitButton, NastavButton, DeInitBtn, BeepButton}) buttons->addWidget(b);
  buttons->addStretch();
  io->addWidget(outs);
  io->addWidget(ins);
  io->addLayout(buttons);

  // Page "Test".
  auto* test = new QVBoxLayout(pages[1]);
  TestBtn = ServisButton(pages[1], "TestBtn", "Spustit");
  Vysledky = ReaderResultsMemo(pages[1], kinds_);
  Vysledky->setMinimumSize(560, 380);
  test->addWidget(TestBtn, 0, Qt::AlignLeft);
  test->addWidget(Vysledky, 1);

  ReaderServisRow frame;
  AddReaderServisRow(this, root, "BitBtn1", frame);
  StatusLED = frame.StatusLED;
  BitBtn1 = frame.KonecBtn;
  HelpBtn = frame.HelpBtn;
  ResetBtn = frame.ResetBtn;

  ReaderServisView view;
  BindReaderLog(view, Vysledky, kinds_);
  view.enableWindow = [this](bool on) { setEnabled(on); };
  view.visible = [this] { return isVisible(); };
  view.firstPage = [this] { return PageControl1->currentIndex() == 0; };
  BindReaderStatus(view, StatusLED);
  // Packs the ticked outputs into two bytes. A ticked pin with byte 1 and bit 3 gives {0, 8};
  // p.byte of an output must therefore be 0 or 1.
  view.outputs = [this, typ] {
    std::array<uint8_t, 2> o{};
    for (const ReaderPin& p : ReaderPins(typ))
      if (p.checkBox && CheckBoxes[p.checkBox]->isChecked())
        o[size_t(p.byte)] |= uint8_t(1 << p.bit);
    return o;
  };
  // The reverse direction, for inputs and outputs alike: with second equal to 8, the lamp of the
  // pin at byte 1, bit 3 lights and the others of that byte go dark.
  view.showPins = [this, typ](uint8_t first, uint8_t second) {
    for (const ReaderPin& p : ReaderPins(typ))
      Lamps[p.lamp]->SetLit(((p.byte == 0 ? first : second) >> p.bit) & 1);
  };
  Servis.SetView(std::move(view));

  connect(InitButton, &QPushButton::clicked, this, &TCteckaPN512ServisForm::InitButtonClick);
  connect(NastavButton, &QPushButton::clicked, this, &TCteckaPN512ServisForm::NastavButtonClick);
  connect(DeInitBtn, &QPushButton::clicked, this, &TCteckaPN512ServisForm::DeInitBtnClick);
  connect(BeepButton, &QPushButton::clicked, this, &TCteckaPN512ServisForm::BeepButtonClick);
  connect(TestBtn, &QPushButton::clicked, this, &TCteckaPN512ServisForm::TestBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TCteckaPN512ServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCteckaPN512ServisForm::HelpBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the pages were added, so adding them does not run PageControl1Change.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          &TCteckaPN512ServisForm::PageControl1Change);
  Vysledky->OnClick = [this] { VysledkyClick(); };
}

void TCteckaPN512ServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
}

void TCteckaPN512ServisForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // A spontaneous hide comes from the window system, for example on minimising, and must not end
  // the service work. Without built content Servis still has its empty view.
  if (!e->spontaneous() && Content.Built()) Servis.Hide();
}

void TCteckaPN512ServisForm::TestBtnClick() {
  // Servis can disable the dialog through enableWindow; a call that arrives meanwhile starts no
  // test.
  if (!isEnabled()) return;
  Servis.Test();
}

void TCteckaPN512ServisForm::HelpBtnClick() {
  // The caption of the open tab is the file name: a tab "Test" opens Test.html in the type's
  // folder. Renaming a tab therefore needs a renamed help file.
  OpenHelpFile(this, PN512HelpFolder(Servis.Typ()) +
                         PageControl1->tabText(PageControl1->currentIndex()).toStdString() +
                         ".html");
}

void TCteckaPN512ServisForm::VysledkyClick() {
  OpenReaderLineHelp(this, Vysledky, PN512HelpFolder(Servis.Typ()));
}

}  // namespace vemo
