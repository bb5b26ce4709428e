// Access dialog: shown by the reader and module logins when a device refuses
// the stored passwords. OK sets AccessPassword and, when a code-table file is
// named, the code table; the callers then try the login again.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class TOpravneniForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOpravneniForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Modal; mrOk (OK, Enter) or mrCancel (Cancel, Escape, any other close).
  int ShowModal();

  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLabel* STLabel = nullptr;
  QLineEdit* CodeTableEdit = nullptr;
  QPushButton* SelectBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QLabel* Image1 = nullptr;

 public slots:
  void SelectBtnClick();
  void OKBtnClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();

  int designedLeft_ = 0;
};

// The program-wide instance, created at start-up.
extern FormRef<TOpravneniForm> OpravneniForm;

}  // namespace vemo
