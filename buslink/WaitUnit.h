// A small "please wait" window with one line of text.
#pragma once

#include <QWidget>

class QLabel;

namespace vemo {

class TWaitForm : public QWidget {
  Q_OBJECT

 public:
  explicit TWaitForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();

  int designedLeft_ = 0;
};

// The program-wide instance, created at start-up.
extern TWaitForm* WaitForm;

}  // namespace vemo
