// Recommendation to save an installation that has just been read.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"

class QLabel;
class QPushButton;

namespace vemo {

class TUlozitKonfiguraciForm : public QDialog {
  Q_OBJECT

 public:
  explicit TUlozitKonfiguraciForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Modal; mrYes ("Uložit", Enter) tells the caller to save, mrCancel
  // ("Neukládat", Escape, any other close) not to.
  int ShowModal();

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormShow();
};

// The program-wide instance, created at start-up.
extern FormRef<TUlozitKonfiguraciForm> UlozitKonfiguraciForm;

}  // namespace vemo
