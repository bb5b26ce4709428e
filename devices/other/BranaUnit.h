// The gate controller's configuration form, and the registration of the
// type-19 family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/Brana.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vemo {

class TBranaForm : public QWidget {
  Q_OBJECT

 public:
  explicit TBranaForm(QWidget* parent = nullptr);

  BranaFields Fields() const;
  void SetFields(const BranaFields& f);
  // Every field but the ID from `r`.
  void ShowRecord(const TBrana& r);

  DeviceFormCommands Commands{*this, kBranaFormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QLineEdit* CasZakmituEdit = nullptr;
  QLineEdit* CasReleEdit = nullptr;
  QLineEdit* CasLEDEdit = nullptr;
  QComboBox* LEDOtevrenoCB = nullptr;
  QComboBox* LEDZavrenoCB = nullptr;
  QComboBox* LEDZmenaCB = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* PevneDvereEdit = nullptr;
  QLineEdit* OznameniEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* PovolenaIDEdit = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* ExistButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TBranaForm> BranaForm;

// Registers the type-19 family: record (new gates get a random code),
// read and decode, the configure-all write, project keys and the form.
void RegisterBranaFamily();

}  // namespace vemo
