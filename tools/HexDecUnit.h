// "Hex/Dec translator": three linked fields showing one byte string as
// hexadecimal, decimal and text; a field that cannot be read turns red.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class THexDecForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit THexDecForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QLabel* HexLabel = nullptr;
  QLineEdit* HexEdit = nullptr;
  QLabel* DecLabel = nullptr;
  QLineEdit* DecEdit = nullptr;
  QLabel* TextLabel = nullptr;
  QLineEdit* TextEdit = nullptr;
  QPushButton* CloseBtn = nullptr;

  // The colour a field has: red when its text could not be read.
  static bool IsRed(const QLineEdit* edit);

 public slots:
  void HexEditChange();
  void DecEditChange();
  void TextEditChange();

 private:
  // Sets the other two fields with their change handlers detached.
  void ShowConversion(QLineEdit* from, bool ok, const std::string& a, const std::string& b);
  void BuildContent();
};

extern FormRef<THexDecForm> HexDecForm;

}  // namespace vemo
