/*
 * Shows the self-test window and leaves the test itself to the Servis member. Button clicks are
 * passed on to Servis, which reaches the window through a view of callbacks bound to the results
 * log. Servis starts with an empty view, and BuildContent replaces it once the log exists.
 */
#include "devices/access/CteckaRFIDKXServisUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "buslink/QtPlacement.h"
#include "controls/LogViewUnit.h"
#include "devices/common/ServisWindowUnit.h"

namespace vemo {

FormRef<TCteckaRFIDKXServisForm> CteckaRFIDKXServisForm;

TCteckaRFIDKXServisForm::TCteckaRFIDKXServisForm(QWidget* parent)
    : QDialog(parent), Servis(ReaderServisView{}) {
  setObjectName("CteckaRFIDKXServisForm");
  setWindowTitle("CteckaRFIDKXServisForm");
  // Taken before the window is first shown, as showEvent passes this position to PlaceForm on each
  // showing.
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TCteckaRFIDKXServisForm::BuildContent() {
  Label1 = new QLabel("Výsledky", this);
  Vysledky = ReaderResultsMemo(this, kinds_);
  Vysledky->setMinimumSize(520, 420);
  TestBtn = ServisButton(this, "TestBtn", "Spustit");
  KonecBtn = ServisButton(this, "KonecBtn", "Konec");
  ResetBtn = ServisButton(this, "ResetBtn", "Reset");
  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addWidget(Vysledky, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(TestBtn);
  row->addWidget(ResetBtn);
  row->addStretch();
  row->addWidget(KonecBtn);
  root->addLayout(row);

  ReaderServisView view;
  // Takes the same kinds_ the log was created with, so both work on one set.
  BindReaderLog(view, Vysledky, kinds_);
  view.enableWindow = [this](bool on) { setEnabled(on); };
  // The view is moved away, so its callbacks must be complete by now. They capture this, which is
  // sound because Servis is a member of the form.
  Servis.SetView(std::move(view));

  connect(TestBtn, &QPushButton::clicked, this, &TCteckaRFIDKXServisForm::TestBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TCteckaRFIDKXServisForm::ResetBtnClick);
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::reject);
  Vysledky->OnClick = [this] { VysledkyClick(); };
}

void TCteckaRFIDKXServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
}

void TCteckaRFIDKXServisForm::TestBtnClick() {
  Servis.Test();
}

void TCteckaRFIDKXServisForm::ResetBtnClick() {
  Servis.Reset();
}

void TCteckaRFIDKXServisForm::VysledkyClick() {
  OpenReaderLineHelp(this, Vysledky, "CteckaRFIDKX/Servis/");
}

}  // namespace vemo
