// "Vybrat příkaz": the list of a message's commands the message grid offers
// when its first parameter's cell is clicked.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"

class QListWidget;
class QPushButton;

namespace vemo {

class TTesterCommandSelectForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTesterCommandSelectForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QListWidget* CommadLB = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  int designedLeft_ = 0;
};

extern FormRef<TTesterCommandSelectForm> TesterCommandSelectForm;

}  // namespace vemo
