/*
 * Shows the live state, lamps and statistics of one power supply in a modal dialog. The exchange
 * with the device belongs to the Poller, which reports back through a view of lambdas that set
 * labels and lamps, tell whether the window is visible and close it. Open runs the checks and then
 * ShowModal, which starts the poll before entering the dialog's event loop. Those lambdas write
 * straight to the widgets, so BuildContent has to run before the poll reports anything.
 */
#include "devices/other/ZdrojStavUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"

namespace vemo {

FormRef<TZdrojStavForm> ZdrojStavForm;

namespace {

// The lamp belongs to its parent widget, so nobody here deletes it.
TLED* MakeLed(QWidget* parent, const char* name, TColor on, TColor off) {
  auto* led = new TLED(parent);
  led->setObjectName(name);
  led->SetOnColor(on);
  led->SetOffColor(off);
  led->setFixedSize(20, 20);
  return led;
}

}  // namespace

TZdrojStavForm::TZdrojStavForm(QWidget* parent)
    : QDialog(parent),
      Poller(ZdrojStavView{
          .setLabel = [this](
                          ZdrojStavLabel l,
                          const std::string& t) { Label(l)->setText(QString::fromStdString(t)); },
          .setLed =
              [this](ZdrojStavLed l, bool lit) {
                (l == ZdrojStavLed::Green    ? GreenLED
                 : l == ZdrojStavLed::Yellow ? YellowLED
                                             : RedLED)
                    ->SetLit(lit);
              },
          .showWarning = [this](bool shown) { VymenitAkuLabel->setVisible(shown); },
          .visible = [this] { return isVisible(); },
          .close = [this] { close(); }}) {
  setObjectName("ZdrojStavForm");
  setWindowTitle("Stav zdroje");
  resize(420, 380);
  // The left position is taken once, before the window is ever placed; showEvent passes this same
  // value at each showing.
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TZdrojStavForm::BuildContent() {
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    return l;
  };
  StavLabel = label("StavLabel");
  VystupLabel = label("VystupLabel");
  ProudLabel = label("ProudLabel");
  NapetiAkuLabel = label("NapetiAkuLabel");
  CasNapajeniLabel = label("CasNapajeniLabel");
  CasAkuLabel = label("CasAkuLabel");
  PocetZapnutiLabel = label("PocetZapnutiLabel");
  PrepnutiNaAkuLabel = label("PrepnutiNaAkuLabel");
  ZivotnostAkuLabel = label("ZivotnostAkuLabel");
  PocetNabijecichCykluLabel = label("PocetNabijecichCykluLabel");
  PoslednichCykluLabel = label("PoslednichCykluLabel");
  PosledniZapnutiLabel = label("PosledniZapnutiLabel");
  // Label looks up the pointers set above, so this loop has to follow their creation.
  for (int l = 0; l <= int(ZdrojStavLabel::PosledniZapnuti); ++l)
    Label(ZdrojStavLabel(l))->setText(QString::fromStdString(ZdrojUnknownText(ZdrojStavLabel(l))));
  VymenitAkuLabel = label("VymenitAkuLabel");
  VymenitAkuLabel->setText(QString::fromUtf8("Vyměnit akumuátor - je opotřebovaný"));
  VymenitAkuLabel->setStyleSheet("color: red; font-weight: bold;");
  // Stays hidden until the poller's showWarning callback turns it on.
  VymenitAkuLabel->setVisible(false);
  GreenLED = MakeLed(this, "GreenLED", clLime, clGreen);
  YellowLED = MakeLed(this, "YellowLED", clYellow, clOlive);
  RedLED = MakeLed(this, "RedLED", clRed, clMaroon);
  BitBtn1 = new QPushButton("Konec", this);
  BitBtn1->setObjectName("BitBtn1");
  connect(BitBtn1, &QPushButton::clicked, this, &TZdrojStavForm::BitBtn1Click);

  auto* leds = new QHBoxLayout;
  for (TLED* l : {GreenLED, YellowLED, RedLED}) leds->addWidget(l);
  leds->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addLayout(leds);
  for (QLabel* l :
       {StavLabel, VystupLabel, ProudLabel, NapetiAkuLabel, CasNapajeniLabel, CasAkuLabel,
        PocetZapnutiLabel, PrepnutiNaAkuLabel, ZivotnostAkuLabel, PocetNabijecichCykluLabel,
        PoslednichCykluLabel, PosledniZapnutiLabel, VymenitAkuLabel})
    v->addWidget(l);
  v->addWidget(BitBtn1, 0, Qt::AlignRight);
}

// The array order must match the ZdrojStavLabel enum: Stav is 0, CasNapajeni 4, PosledniZapnuti
// 11. The list is rebuilt from the current pointers at each call, so it yields null before
// BuildContent has run.
QLabel* TZdrojStavForm::Label(ZdrojStavLabel l) const {
  const std::array<QLabel*, 12> labels = {StavLabel,
                                          VystupLabel,
                                          ProudLabel,
                                          NapetiAkuLabel,
                                          CasNapajeniLabel,
                                          CasAkuLabel,
                                          PocetZapnutiLabel,
                                          PrepnutiNaAkuLabel,
                                          ZivotnostAkuLabel,
                                          PocetNabijecichCykluLabel,
                                          PoslednichCykluLabel,
                                          PosledniZapnutiLabel};
  return labels[size_t(l)];
}

bool TZdrojStavForm::Prepare(QWidget* owner, int32_t deviceId) {
  // The owner may be null, in which case the checks run with no window being disabled.
  return Poller.Prepare(deviceId, [owner](bool on) {
    if (owner) owner->setEnabled(on);
  });
}

void TZdrojStavForm::Open(QWidget* owner, int32_t deviceId) {
  // When the checks fail the dialog is never shown and no timer is started.
  if (!Prepare(owner, deviceId)) return;
  ShowModal();
}

int TZdrojStavForm::ShowModal() {
  // The poll has to start first because exec returns only once the dialog is closed. The Stop
  // after it does nothing if hideEvent has already ended the poll.
  Poller.Start();
  const int r = exec();
  Poller.Stop();
  return r;
}

void TZdrojStavForm::BitBtn1Click() {
  close();
}

// Takes the same way in as the poller's own timer, so a tick is skipped here too while the link is
// busy.
void TZdrojStavForm::Timer1Timer() {
  Poller.OnTimer();
}

void TZdrojStavForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
}

void TZdrojStavForm::hideEvent(QHideEvent* e) {
  // However the window closes, the poll ends with it.
  Poller.Stop();
  QDialog::hideEvent(e);
}

}  // namespace vemo
