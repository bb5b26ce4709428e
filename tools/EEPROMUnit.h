// "Paměť EEPROM": the I2C EEPROM programmer's window, its hex editor holding
// the contents.
#pragma once

#include <memory>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/EEPROM.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vemo {

class THexEdit;

// The private base keeps the editor interface to the form itself, which hands it to the model;
// other code goes through Model() or the public controls.
class TEEPROMForm : public PlacedDialog, private EepromEditor {
  Q_OBJECT

 public:
  explicit TEEPROMForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TEEPROMForm() override;

  // The controls are children of the form, so Qt deletes them with it.
  QComboBox* VyberPameti = nullptr;
  QLineEdit* HWAdresaEdit = nullptr;
  THexEdit* HexEdit1 = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ReadBtn = nullptr;
  QPushButton* WriteBtn = nullptr;
  QPushButton* VerifyBtn = nullptr;
  QPushButton* SmazatBtn = nullptr;
  QPushButton* ExitBtn = nullptr;

  // Needs no null check, as the constructor creates the model; the reference ends with the form.
  EEPROMModel& Model() { return *model_; }

 public slots:
  void HWAdresaEditChange();
  void SmazatBtnClick();

 private:
  std::string Contents() const override;
  void SetContents(const std::string& bytes) override;
  void ShowByte(int32_t index) override;

  // Must not be replaced once the content is built: the button handlers hold a reference to this
  // object.
  std::unique_ptr<EEPROMModel> model_;
  void BuildContent();
};

extern FormRef<TEEPROMForm> EEPROMForm;

}  // namespace vemo
