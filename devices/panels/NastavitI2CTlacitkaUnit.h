// The dialog "Nastavení I2C tlačítek": the button modules behind a panel
// get their addresses one at a time. The caller sets IDZarizeni, the
// counter and both fields, shows it modally and reads Adresa and CisloPanelu.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"
#include "devices/panels/NastavitI2CTlacitka.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace vemo {

class TI2CTlacitkaForm : public QDialog {
  Q_OBJECT

 public:
  explicit TI2CTlacitkaForm(QWidget* parent = nullptr);

  I2CTlacitka Model;
  int32_t& Adresa = Model.Adresa;
  int32_t& PrvniTlacitko = Model.PrvniTlacitko;
  int32_t& IDZarizeni = Model.IDZarizeni;
  int32_t& CisloPanelu = Model.CisloPanelu;

  QPlainTextEdit* Memo1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit *AdresaEdit = nullptr, *TlacitkoEdit = nullptr;
  QSpinBox* ZvetseniSpin = nullptr;
  QPushButton *KonecButton = nullptr, *BitBtn2 = nullptr;
  FormContent Content{*this};

  // The caller's preparation: empty log, counter 1, the panel, the fields.
  void Prepare(int32_t id, const std::string& addressText);
  int ShowModal();

 public slots:
  void BitBtn2Click();  // "Pokračovat"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  int designedLeft_ = 0;
};

extern FormRef<TI2CTlacitkaForm> I2CTlacitkaForm;

}  // namespace vemo
