// Password prompt shown when a device asks for a password. The text typed
// stays in the edit and is offered again the next time.
#pragma once

#include <QDialog>
#include <QString>

#include "buslink/FormContentUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class THesloForm : public QDialog {
  Q_OBJECT

 public:
  // `defaultPassword` is the default device password from the settings.
  explicit THesloForm(const QString& defaultPassword = QString(), QWidget* parent = nullptr);

  FormContent Content{*this};

  // Modal; mrOk (OK, Enter) or mrCancel (Cancel, Escape, any other close).
  int ShowModal();

  QLabel* Label1 = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormShow();

  // The settings' default password, which the field offers.
  QString defaultPassword_;
};

// The program-wide instance, created at start-up.
extern FormRef<THesloForm> HesloForm;

}  // namespace vemo
