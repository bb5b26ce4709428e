// Asks for an expression that the calling window applies to every point of a
// spectrum curve. OK closes only when the text parses; the caller parses it
// again and evaluates it per point.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class TZadatVyrazSpektrumForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TZadatVyrazSpektrumForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  // ShowModal gives mrOk once OK finds the expression valid, or mrCancel.

  QLabel* Label1 = nullptr;
  QLineEdit* VyrazEdit = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* BitBtn3 = nullptr;

 public slots:
  // Parses the expression; an error is shown and the dialog stays open.
  void OKBtnClick();
  void HelpBtnClick();

 private:
  void BuildContent();
};

// The program-wide instance, created at start-up.
extern FormRef<TZadatVyrazSpektrumForm> ZadatVyrazSpektrumForm;

}  // namespace vemo
