/*
 * Builds the cipher bench window in code and handles its two buttons. One loads a code table from
 * a chosen file; the other checks the pass count, hands the key, data and direction to
 * RunCipherBench and shows either its error or the resulting bytes. The constructor prepares the
 * file request and leaves the controls to BuildContent, so the control pointers are null until
 * that has run.
 */
#include "tools/CryptUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "buslink/CodeTable.h"
#include "buslink/FieldsUnit.h"
#include "buslink/QtFormControls.h"
#include "controls/EditsUnit.h"
#include "controls/HexControlsUnit.h"
#include "tools/Crypt.h"

namespace vemo {

FormRef<TEncryptForm> EncryptForm;

namespace {

QLabel* Caption(QWidget* parent, const char* name, const char* text, QRect r) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  l->setGeometry(r);
  return l;
}

// Returns the pointer with its own type, so a control can be created, named, positioned and stored
// in its member in one expression.
template <class W>
W* Placed(W* w, const char* name, QRect r) {
  w->setObjectName(name);
  w->setGeometry(r);
  return w;
}

}  // namespace

TEncryptForm::TEncryptForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("EncryptForm");
  setWindowTitle(QString::fromUtf8("Šifrování"));
  setFixedSize(520, 330);
  OpenDialog1.title = "Načíst šifrovací tabulku";
  OpenDialog1.filter = "Šifrovací tabulka (*.CodeTable)";
  OpenDialog1.defaultExt = "CodeTable";
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TEncryptForm::BuildContent() {
  KlicLabel = Caption(this, "KlicLabel", "Klíč HEX", QRect(8, 8, 200, 18));
  KlicEdit = Placed(new QLineEdit(this), "KlicEdit", QRect(8, 28, 260, 24));
  PruchodLabel = Caption(this, "PruchodLabel", "Počet průchodů", QRect(284, 8, 120, 18));
  PruchodEdit = Placed(new TRangeEdit(this), "PruchodEdit", QRect(284, 28, 80, 24));
  PruchodEdit->SetMinRange(1);
  PruchodEdit->SetMaxRange(255);
  PruchodEdit->SetValue(3);
  SifrovatRB = Placed(new QRadioButton(QString::fromUtf8("Šifrovat"), this), "SifrovatRB",
                      QRect(8, 62, 110, 22));
  DesifrovatRB = Placed(new QRadioButton(QString::fromUtf8("Dešifrovat"), this), "DesifrovatRB",
                        QRect(124, 62, 110, 22));
  // Both radio buttons have the same parent, so Qt keeps them exclusive and ProvestBtnClick needs
  // to ask only this one for the direction.
  SifrovatRB->setChecked(true);
  ProvestBtn = PlacedButton(this, "ProvestBtn", "Provést", QRect(284, 58, 100, 30));
  TabulkaBtn = PlacedButton(this, "TabulkaBtn", "Šifrovací tabulka", QRect(392, 58, 120, 30));
  VstupLabel = Caption(this, "VstupLabel", "Vstupní HEX data", QRect(8, 96, 200, 18));
  VstupEdit = Placed(new QLineEdit(this), "VstupEdit", QRect(8, 116, 504, 24));
  VystupData = Placed(new THexLine(this), "VystupData", QRect(8, 150, 504, 140));
  VystupData->setTitle(QString::fromUtf8("Výstupní data"));

  connect(ProvestBtn, &QPushButton::clicked, this, &TEncryptForm::ProvestBtnClick);
  connect(TabulkaBtn, &QPushButton::clicked, this, &TEncryptForm::TabulkaBtnClick);
}

void TEncryptForm::TabulkaBtnClick() {
  std::string path;
  if (!Ui().OpenFileDialog(OpenDialog1, path)) return;
  std::error_code ec;
  // The error_code overload returns false instead of throwing when the path can't be examined. A
  // cancelled dialog or a missing file leaves the table as it is.
  if (!std::filesystem::exists(path, ec)) return;
  LoadCodeTable(path);
}

void TEncryptForm::ProvestBtnClick() {
  // Checked first: a refused count leaves the session key as it was.
  int32_t passes = 0;
  if (!CheckRangeEdit(PruchodEdit, "Počet průchodů", passes)) return;
  const CryptResult r =
      RunCipherBench(KlicEdit->text().toStdString(), VstupEdit->text().toStdString(), passes,
                     SifrovatRB->isChecked());
  // On an error the output of the previous run stays on display.
  if (!r.error.empty()) {
    Ui().MessageBox(MsgKind::Error, r.error, mbAbort);
    return;
  }
  // Built from a range and not from a C string, so a zero byte in the result doesn't cut the text
  // short.
  VystupData->SetText(std::string(r.output.begin(), r.output.end()));
}

}  // namespace vemo
