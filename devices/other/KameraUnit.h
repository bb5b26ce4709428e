// The camera switch's configuration form, and the registration of the
// type-33 family with the main window.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/Kamera.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vemo {

class TKameraForm : public QWidget {
  Q_OBJECT

 public:
  explicit TKameraForm(QWidget* parent = nullptr);

  KameraFields Fields() const;
  void SetFields(const KameraFields& f);
  // Every field but the ID from `r`.
  void ShowRecord(const TKamera& r);

  DeviceFormCommands Commands{*this, kKameraFormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QLineEdit* CasKameryEdit = nullptr;
  QLineEdit* DalsiKameraEdit = nullptr;
  QLineEdit* ParametrDalsiEdit = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QCheckBox* NapajeniCB = nullptr;
  QCheckBox* ZapnutiCB = nullptr;
  QCheckBox* SystemVemoCB = nullptr;
  std::array<QLineEdit*, kKameraButtons> KamEdits{};
  QLineEdit* PopisEdit = nullptr;
  QLineEdit* HesloCfgEdit = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* UlozitButton = nullptr;
  QPushButton* OtevritButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* NapovedaBtn = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void UlozitButtonClick();
  void OtevritButtonClick();
  void ExistButtonClick();
  void NapovedaBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TKameraForm> KameraForm;

// Registers the type-33 family: record, defaults, read and decode (which
// also take the description and password into the entry), the configure-all
// write, project keys and the form.
void RegisterKameraFamily();

}  // namespace vemo
