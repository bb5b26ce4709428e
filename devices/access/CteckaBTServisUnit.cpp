/*
 * Builds the reader's service dialog: a log of messages, a command line for the Bluetooth module
 * and a row of common service buttons. The work behind it is done by the Servis member, which
 * reaches the widgets only through a ReaderServisView of callbacks. Construction starts with an
 * empty view; BuildContent creates the widgets, installs the real view and only then connects the
 * buttons. Each showing places the window and then notifies Servis.
 */
#include "devices/access/CteckaBTServisUnit.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/common/ServisWindowUnit.h"

namespace vemo {

FormRef<TCteckaBTServisForm> CteckaBTServisForm;

TCteckaBTServisForm::TCteckaBTServisForm(QWidget* parent)
    : QDialog(parent), Servis(ReaderServisView{}) {
  setObjectName("CteckaBTServisForm");
  setWindowTitle("CteckaBTServisForm");
  // Taken before any placement; showEvent hands it to PlaceForm.
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TCteckaBTServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  std::vector<QWidget*> pages;
  PageControl1 = ServisPages(this, root, {"Debug"}, pages);
  auto* page = new QVBoxLayout(pages[0]);
  DebugResults = new TLogView(pages[0]);
  DebugResults->setObjectName("DebugResults");
  DebugResults->SetFontFamilies({"DejaVu Sans Mono"}, 0, 13);
  DebugResults->setMinimumSize(560, 360);
  // Message formats other than Tx and Rx stay plain. The array must be complete before
  // BindReaderLog receives it below.
  kinds_.fill(kPlainKind);
  kinds_[size_t(ReaderFmt::Tx)] = DebugResults->AddKind("fmtTx", clRed, clDefault, fsBold);
  kinds_[size_t(ReaderFmt::Rx)] = DebugResults->AddKind("fmtRx", clBlue, clDefault, fsBold);
  page->addWidget(DebugResults, 1);
  BTCommandEdit = new QLineEdit(pages[0]);
  BTCommandEdit->setObjectName("BTCommandEdit");
  auto* command = new QHBoxLayout;
  OdeslatBTBtn = ServisButton(pages[0], "OdeslatBTBtn", "Odeslat", "Odeslat příkaz do BT modulu");
  command->addWidget(BTCommandEdit, 1);
  command->addWidget(OdeslatBTBtn);
  page->addLayout(command);
  auto* buttons = new QHBoxLayout;
  StartBtn = ServisButton(pages[0], "StartBtn", "Start",
                          "Zahájit zobrazování zpráv mezi BT modulem a systémem Vemo");
  StopBtn = ServisButton(pages[0], "StopBtn", "Stop",
                         "Ukončit zobrazování zpráv mezi BT modulem a systémem Vemo");
  ClearDebugBtn = ServisButton(pages[0], "ClearDebugBtn", "Vyčistit");
  OtevritBtn = ServisButton(pages[0], "OtevritBtn", "Otevřít", "Spene relé");
  for (QPushButton* b : {StartBtn, StopBtn, ClearDebugBtn}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(OtevritBtn);
  page->addLayout(buttons);

  // `row` is a local carrier, so its pointers are copied to members that outlive this method.
  ReaderServisRow row;
  AddReaderServisRow(this, root, "KonecBtn", row);
  StatusLED = row.StatusLED;
  KonecBtn = row.KonecBtn;
  HelpBtn = row.HelpBtn;
  ResetBtn = row.ResetBtn;

  // The view needs the log, the tabs and the status light to exist already. Its lambdas capture
  // `this` and look up visibility and the current tab when called, not now.
  ReaderServisView view;
  BindReaderLog(view, DebugResults, kinds_);
  view.visible = [this] { return isVisible(); };
  view.firstPage = [this] { return PageControl1->currentIndex() == 0; };
  BindReaderStatus(view, StatusLED);
  Servis.SetView(std::move(view));

  connect(StartBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::StartBtnClick);
  connect(StopBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::StopBtnClick);
  connect(ClearDebugBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::ClearDebugBtnClick);
  connect(OdeslatBTBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::OdeslatBTBtnClick);
  // Enter in the command field sends it and goes no further.
  connect(BTCommandEdit, &QLineEdit::returnPressed, this, &TCteckaBTServisForm::OdeslatBTBtnClick);
  connect(OtevritBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::OtevritBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCteckaBTServisForm::HelpBtnClick);
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCteckaBTServisForm::showEvent(QShowEvent* e) {
  // Runs at every showing, not just the first, so the placement is repeated each time.
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
  Servis.Shown();
}

void TCteckaBTServisForm::ClearDebugBtnClick() {
  DebugResults->Clear();
}

void TCteckaBTServisForm::OdeslatBTBtnClick() {
  // Sends the text as typed, in UTF-8 and without trimming, and leaves it in the field for another
  // try.
  Servis.Odeslat(BTCommandEdit->text().toStdString());
}

void TCteckaBTServisForm::HelpBtnClick() {
  // The tab caption is part of the path: "Debug" gives CteckaBT/Servis/Debug.html, so renaming the
  // tab also changes which help file is opened.
  OpenHelpFile(this, "CteckaBT/Servis/" +
                         PageControl1->tabText(PageControl1->currentIndex()).toStdString() +
                         ".html");
}

}  // namespace vemo
