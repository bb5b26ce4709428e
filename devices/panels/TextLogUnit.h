// The viewer of the logs collected from a panel's memory card: one memo,
// Uložit as a text file and Zavřít.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"

class QPlainTextEdit;
class QPushButton;

namespace vemo {

class TTextLogForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTextLogForm(QWidget* parent = nullptr);

  int ShowModal();

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  FileDialogRequest SaveDialog1;
  FormContent Content{*this};

 public slots:
  void SaveBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void FormResize();

  int designedLeft_ = 0;
};

extern FormRef<TTextLogForm> TextLogForm;

}  // namespace vemo
