// The time source's configuration form with its two clock buttons, and the
// registration of the type-28 family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/ZdrojCasu.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class TZdrojCasuForm : public QWidget {
  Q_OBJECT

 public:
  explicit TZdrojCasuForm(QWidget* parent = nullptr);

  // The image codec the main window also uses: bytes 1 and 2.
  static void DecodeMemory(TZdrojCasu& r, const uint8_t* image);
  static void EncodeMemory(const TZdrojCasu& r, uint8_t* image);
  // The interval and the box from `r`; the ID field stays.
  void ShowRecord(const TZdrojCasu& r);

  DeviceFormCommands Commands{*this, kZdrojCasuFormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QLineEdit* VysilaniCasuEdit = nullptr;
  QCheckBox* ZmenaLZCB = nullptr;
  QLabel* CasLabel = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Zjistit čas
  QPushButton* BitBtn2 = nullptr;  // Nastavit čas

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void ExistButtonClick();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TZdrojCasuForm> ZdrojCasuForm;

// Registers the type-28 family: record, defaults, read and decode, the
// configure-all write, project keys and the form.
void RegisterZdrojCasuFamily();

}  // namespace vemo
