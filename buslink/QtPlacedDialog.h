// What every shared modal dialog does alike: it remembers its designed left
// edge when created, is placed like every form when shown, and gives mrCancel
// on Escape or any other close.
#pragma once

#include <QDialog>

namespace vemo {

class PlacedDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PlacedDialog(QWidget* parent = nullptr);

  int ShowModal();

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Called by the dialog's constructor once its controls exist.
  void FormCreate();
  virtual void FormShow();

 private:
  int designedLeft_ = 0;
};

}  // namespace vemo
