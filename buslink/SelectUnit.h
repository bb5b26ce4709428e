// List chooser: the caller sets the question and the choices, shows it
// modally and reads the selected index.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vemo {

class TSelectForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Modal; mrOk or mrCancel (Cancel, Escape, any other close).
  int ShowModal();
  // Index of the selected choice, -1 when nothing is selected.
  int ItemIndex() const;

  QLabel* Label1 = nullptr;
  QListWidget* SelectListBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void LayOut();

  int designedLeft_ = 0;
};

// The program-wide instance, created at start-up.
extern FormRef<TSelectForm> SelectForm;

}  // namespace vemo
