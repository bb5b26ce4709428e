// The GXL bridge's configuration form, and the registration of the type-52
// family with the main window.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/GXL.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vemo {

class TGXLForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGXLForm(QWidget* parent = nullptr);

  GXLFields Fields() const;
  void SetFields(const GXLFields& f);
  // Every field but the ID from `r`; the timer labels follow the kinds.
  void ShowRecord(const TGXL& r);

  // The codec as the main window calls it; `popis` gets the description.
  static void DecodeMemory(TGXL& r, const uint8_t* image, std::string& popis) {
    r = DecodeGXL(image);
    popis = r.Popis;
  }
  static void EncodeMemory(const TGXL& r, uint8_t* image) { EncodeGXLInto(r, image); }

  DeviceFormCommands Commands{*this, kGXLFormKind};
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* IDEdit = nullptr;
  QLineEdit* OznamEdit = nullptr;
  QLineEdit* CasZakmituEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  // Per interface A, B, C.
  std::array<QLineEdit*, kGXLInterfaces> RychlostEdit{};
  std::array<QComboBox*, kGXLInterfaces> TypCB{};
  std::array<QLineEdit*, kGXLInterfaces> ModeEdit{};
  std::array<QLineEdit*, kGXLInterfaces> TimeoutEdit{};
  std::array<QLabel*, kGXLInterfaces> TimeoutLabel{};
  // A and B only.
  std::array<QCheckBox*, 2> LoopCheckCB{};
  std::array<QCheckBox*, 2> AutoDECB{};

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* ResetButton = nullptr;
  QPushButton* HelpButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void ResetButtonClick();
  void HelpButtonClick();
  // The kind combos' change: the timer labels by kind.
  void TypACBChange();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TGXLForm> GXLForm;

// The tab pages of the form, in order; their captions name the help pages.
extern const std::array<const char*, 4> kGXLTabs;

// Registers the type-52 family: record, FLASH read and decode (the entry's
// description is the device's), the configure-all write with its commit,
// project keys and the form.
void RegisterGXLFamily();

}  // namespace vemo
