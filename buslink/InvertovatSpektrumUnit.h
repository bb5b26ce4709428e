// Asks for the two parameters of a spectrum inversion: the level below which
// the curve counts as maximal and the multiplier applied after the shift. The
// caller reads and checks both texts after OK.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class TInvertovatSpektrumForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TInvertovatSpektrumForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  // ShowModal gives mrOk (OK, Enter) whatever the texts, or mrCancel.

  QLabel* Label1 = nullptr;
  QLineEdit* MaxEdit = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* NasobeniEdit = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 private:
  void BuildContent();
};

// The program-wide instance, created at start-up.
extern FormRef<TInvertovatSpektrumForm> InvertovatSpektrumForm;

}  // namespace vemo
