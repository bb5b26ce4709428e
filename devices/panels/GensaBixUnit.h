// "Gensa Bix Diru": the configuration form of the two-wire door panel of
// type 6, and the registration of its family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/panels/GensaBix.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vemo {

inline constexpr DeviceFormKind kGensaBixFormKind{.typ = kGensaBixType,
                                                  .memorySize = kBixEepromSize,
                                                  .settingsExt = "gensa",
                                                  .settingsFilter = "Soubory gensa (*.gensa)",
                                                  .settingsSection = "Gensa",
                                                  .existText = "Gensa Bix",
                                                  .helpFolder = "GensaBix"};

class TGensaBixForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGensaBixForm(QWidget* parent = nullptr);

  GensaBixFields Fields() const;
  void SetFields(const GensaBixFields& f);
  // The record into the fields and the three dialogs' tables.
  void ShowRecord(const TGensaBix& r);

  DeviceFormCommands Commands{*this, kGensaBixFormKind};

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* IDEdit = nullptr;
  QLineEdit* HovorEdit = nullptr;
  QLineEdit* VarovaniEdit = nullptr;
  QLineEdit* CasDoVolbyEdit = nullptr;
  QLineEdit* ZruseniVolaniEdit = nullptr;
  QLineEdit* VyzvaneniEdit = nullptr;
  QCheckBox* ZrusitHovorCB = nullptr;
  QCheckBox* ZvoneniTlacitkemCB = nullptr;
  QPushButton* VyzvaneniBtn = nullptr;
  QLineEdit* ZamekEdit = nullptr;
  QLineEdit* CasHeslaEdit = nullptr;
  QSpinBox* ZvukZamkuEdit = nullptr;
  QPushButton* KodyBtn = nullptr;
  QLineEdit* PocetTlacitekEdit = nullptr;
  QLineEdit* AdresaTlacitekEdit = nullptr;
  QSpinBox* HlasitostReproduktoruEdit = nullptr;
  QSpinBox* HlasitostInfoEdit = nullptr;
  QLineEdit* PriblizeniOnEdit = nullptr;
  QLineEdit* PriblizeniOffEdit = nullptr;
  QLineEdit* DobaPodsvetleniEdit = nullptr;
  QLineEdit* JasPodsvetleniEdit = nullptr;
  QPushButton* Klavesnice = nullptr;

  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* ServisBtn = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* HelpButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void ExistButtonClick();
  void KlavesniceClick();
  void VyzvaneniBtnClick();
  void KodyBtnClick();
  void HelpButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormCreate();
  void EndBusWork();
};

extern TGensaBixForm* GensaBixForm;

// The pages' captions, which name their help pages.
inline constexpr const char* kGensaBixPages[] = {"Volání", "Vstup", "Hardware"};

// Registers type 6: record, defaults, read and decode, the configure-all
// write and the form.
void RegisterGensaBixFamily();

}  // namespace vemo
