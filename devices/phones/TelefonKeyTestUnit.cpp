/*
 * Polls the selected phone for its key state and mirrors it in a label and seven coloured boxes.
 * Showing the window starts the poll and hiding it stops it; each tick that finds the link free
 * runs Timer1Timer, which prepares the configurator, sends one request, waits for the answer and
 * repaints. A silent configurator or phone ends the poll and closes the window, while an answer of
 * another kind only changes the label text.
 */
#include "devices/phones/TelefonKeyTestUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/QtPlacement.h"
#include "controls/QtGraphics.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"

namespace vemo {

FormRef<TTelefonKeyForm> TelefonKeyForm;

// 0xC3 gives lifted, bell and button 3; 0x07 gives button 0, since 7 is outside 1..6.
KeyState DecodeKeyState(uint8_t state) {
  const int n = state & 0x3F;
  return {(state & 0x80) != 0, (state & 0x40) != 0, n >= 1 && n <= 6 ? n : 0};
}

TTelefonKeyForm::TTelefonKeyForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TelefonKeyForm");
  setWindowTitle("Test klávesnice");
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TTelefonKeyForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  SluchLabel = new QLabel("Sluchátko:", this);
  SluchLabel->setObjectName("SluchLabel");
  QFont bold = SluchLabel->font();
  bold.setBold(true);
  SluchLabel->setFont(bold);
  root->addWidget(SluchLabel);
  auto* grid = new QGridLayout;
  QFont big = bold;
  big.setPointSize(20);
  auto box = [&](const QString& caption, const QString& name) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(big);
    l->setFrameShape(QFrame::Box);
    l->setMinimumSize(70, 50);
    // A QLabel does not fill its background by default, and Paint works only through the palette's
    // window colour.
    l->setAutoFillBackground(true);
    return l;
  };
  for (int i = 0; i < 6; ++i) {
    StaticText[size_t(i)] = box(QString::number(i + 1), QString("StaticText%1").arg(i + 1));
    // Two boxes to a row: button 4 has i = 3 and lands in row 1, column 1. The bell follows in row
    // 3.
    grid->addWidget(StaticText[size_t(i)], i / 2, i % 2);
  }
  Zvonek = box("Zvonek", "Zvonek");
  Zvonek->setFont(bold);
  grid->addWidget(Zvonek, 3, 0);
  root->addLayout(grid);
  BitBtn1 = new QPushButton("Zavřít", this);
  BitBtn1->setObjectName("BitBtn1");
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  root->addWidget(BitBtn1, 0, Qt::AlignRight);
  for (QLabel* l : StaticText) Paint(l, false);
  Paint(Zvonek, false);
}

void TTelefonKeyForm::Paint(QLabel* box, bool lit) {
  QPalette p = box->palette();
  p.setColor(QPalette::Window, ToQColor(lit ? clLime : clBtnFace, box));
  box->setPalette(p);
}

void TTelefonKeyForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  PlaceForm(*this, designedLeft_);
  poll_.Start();
}

void TTelefonKeyForm::hideEvent(QHideEvent* e) {
  poll_.Stop();
  QDialog::hideEvent(e);
}

void TTelefonKeyForm::Fail(const char* text) {
  // The message box runs its own event loop, so a poll left running could fire behind it and open
  // another box.
  poll_.Stop();
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
  reject();
}

void TTelefonKeyForm::Timer1Timer() {
  // A link of another kind shows its message once: the poll stops with it.
  if (!CheckHardwareKind(hkConfigurator)) {
    poll_.Stop();
    return;
  }
  // An unplugged link or a missing selection just skips this tick; the poll goes on and tries
  // again.
  if (!IsUsbConnected()) return;
  // Read afresh on each tick, so the request goes to whichever device is selected at that moment.
  const int32_t index = MainForm ? MainForm->VypisItemIndex() : -1;
  if (index < 0 || index >= int32_t(Devices().size())) return;
  const int32_t id = Devices()[size_t(index)].ID;
  TBuf a{};
  // The box of a failed poll comes once the link is free again.
  const char* failure = nullptr;
  {
    const LinkHold hold;
    PurgeUsb();
    if (SetConfiguratorAddress(255) != stOk) failure = kConfiguratorSilentText;
  }
  if (!failure) {
    const LinkHold hold;
    TBuf f{};
    f[4] = 1;  // configuration request
    // The frame has one byte for the device number, so only the low 8 bits of id are sent.
    f[5] = uint8_t(id);
    f[6] = 255;
    f[8] = 0;
    f[9] = ccService;
    f[10] = 1;  // the key state
    BuildBusFrame(f.data(), 0, 8);
    SendConfiguratorFrame(f.data());
    if (!WaitBusFrame(7, id, kAnswerMs, a.data())) failure = kKeyTestSilentText;
  }
  if (failure) return Fail(failure);
  // The boxes keep the colours of the last good answer here.
  if (a[5] != ccService || a[6] != 2) {
    SluchLabel->setText(kKeyTestNoDataText);
    return;
  }
  const KeyState s = DecodeKeyState(a[7]);
  SluchLabel->setText(s.lifted ? "Sluchátko: Vyzvednuto" : "Sluchátko: Zavěšeno");
  Paint(Zvonek, s.bell);
  // Button 0 matches no i + 1, so with nothing pressed all six boxes go dark.
  for (int i = 0; i < 6; ++i) Paint(StaticText[size_t(i)], s.button == i + 1);
}

}  // namespace vemo
