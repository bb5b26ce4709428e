// The power supply's configuration form, and the registration of the type-31
// family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/Zdroj.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class TZdrojForm : public QWidget {
  Q_OBJECT

 public:
  explicit TZdrojForm(QWidget* parent = nullptr);

  // The fields as texts, and back.
  ZdrojFields Fields() const;
  void SetFields(const ZdrojFields& f);
  // Fills the form from the entry's record, the ID field from the entry.
  void ShowRecord(const TZdroj& r, int32_t id);

  DeviceFormCommands Commands{*this, kZdrojFormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QLineEdit* InfoEdit = nullptr;
  QLineEdit* MaxProudEdit = nullptr;
  QLineEdit* ZapinaciProudEdit = nullptr;
  QLineEdit* CasZkratuEdit = nullptr;
  QLineEdit* CasZapinaniEdit = nullptr;
  QLineEdit* PovolenePretizeniEdit = nullptr;
  QLineEdit* MinAkuEdit = nullptr;
  QLineEdit* PocatekAkuEdit = nullptr;
  QLineEdit* KonecAkuEdit = nullptr;
  QLineEdit* ObnoveniAkuEdit = nullptr;
  QLineEdit* ProudAkuEdit = nullptr;
  QCheckBox* GlobalInfoCB = nullptr;
  QLineEdit* CasovacVypnutiEdit = nullptr;
  QLineEdit* HlaseniAkuEdit = nullptr;
  QComboBox* ReakceNaZkratCB = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* NapovedaBtn = nullptr;
  QPushButton* StavButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void NapovedaBtnClick();
  void StavButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TZdrojForm> ZdrojForm;

// Registers the type-31 family: record, defaults, read and decode, the
// configure-all write, project keys and the form.
void RegisterZdrojFamily();

}  // namespace vemo
