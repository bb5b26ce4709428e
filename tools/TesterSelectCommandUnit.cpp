/*
 * Shows a modal list from which one line is picked: the caller fills CommadLB, runs the dialog and
 * reads the current item after it was accepted. OK and a double click accept, the cancel button
 * rejects.
 */
#include "tools/TesterSelectCommandUnit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<TTesterCommandSelectForm> TesterCommandSelectForm;

TTesterCommandSelectForm::TTesterCommandSelectForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TesterCommandSelectForm");
  setWindowTitle("Vybrat příkaz");
  resize(300, 360);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TTesterCommandSelectForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  CommadLB = new QListWidget(this);
  CommadLB->setObjectName("CommadLB");
  root->addWidget(CommadLB, 1);
  auto* buttons = new QHBoxLayout;
  root->addLayout(buttons);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Zrušit", this);
  CancelBtn->setObjectName("CancelBtn");
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(CommadLB, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Keeps the left edge from before the first show, which PlaceForm needs at each later one.
void TTesterCommandSelectForm::FormCreate() { designedLeft_ = x(); }

void TTesterCommandSelectForm::FormShow() { PlaceForm(*this, designedLeft_); }

void TTesterCommandSelectForm::showEvent(QShowEvent* e) {
  // The base class may centre the dialog here, so the form is placed after it; a spontaneous show,
  // such as a restore from minimised, leaves the position alone.
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

}  // namespace vemo
