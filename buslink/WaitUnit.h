// A small "please wait" window with one line of text.
#pragma once

#include <QWidget>

#include "buslink/FormContentUnit.h"

class QLabel;

namespace vemo {

class TWaitForm : public QWidget {
  Q_OBJECT

 public:
  explicit TWaitForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QLabel* Label1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormShow();
};

// The program-wide instance, created at start-up.
extern FormRef<TWaitForm> WaitForm;

}  // namespace vemo
