// "Šifrování": the test bench of the code-table cipher. Bytes typed in hex
// are enciphered or deciphered with a typed key and pass count; the key
// becomes the session key and a code table may be loaded from a file.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vemo {

class THexLine;
class TRangeEdit;

class TEncryptForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TEncryptForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QLabel* KlicLabel = nullptr;
  QLineEdit* KlicEdit = nullptr;
  QLabel* PruchodLabel = nullptr;
  TRangeEdit* PruchodEdit = nullptr;
  QRadioButton* SifrovatRB = nullptr;
  QRadioButton* DesifrovatRB = nullptr;
  QPushButton* ProvestBtn = nullptr;
  QPushButton* TabulkaBtn = nullptr;
  QLabel* VstupLabel = nullptr;
  QLineEdit* VstupEdit = nullptr;
  THexLine* VystupData = nullptr;
  FileDialogRequest OpenDialog1;

 public slots:
  void TabulkaBtnClick();
  void ProvestBtnClick();

 private:
  void BuildContent();
};

extern FormRef<TEncryptForm> EncryptForm;

}  // namespace vemo
