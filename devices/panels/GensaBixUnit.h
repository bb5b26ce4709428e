// "Gensa Bix Diru": the configuration form of the two-wire door panel of
// type 6, the base of the type-51 form (GensaBixVovuUnit.h), and the
// registration of both types with the main window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/panels/GensaBix.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vemo {

inline constexpr DeviceFormKind kGensaBixFormKind{.typ = kGensaBixType,
                                                  .memorySize = kBixEepromSize,
                                                  .settingsExt = "gensa",
                                                  .settingsFilter = "Soubory gensa (*.gensa)",
                                                  .settingsSection = "Gensa",
                                                  .existText = "Gensa Bix",
                                                  .helpFolder = "GensaBix"};
inline constexpr DeviceFormKind kGensaBixVovuFormKind{.typ = kGensaBixDiruType,
                                                      .memorySize = kBixEepromSize,
                                                      .settingsExt = "gensa",
                                                      .settingsFilter = "Soubory gensa (*.gensa)",
                                                      .settingsSection = "Gensa",
                                                      .existText = "Gensa bix plus v.2",
                                                      .helpFolder = "GensaBixVovu"};

class TGensaBixForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGensaBixForm(QWidget* parent = nullptr);

  int32_t Typ() const { return typ_; }
  GensaBixFields Fields() const;
  void SetFields(const GensaBixFields& f);
  // The record into the fields and the three dialogs' tables.
  void ShowRecord(const TGensaBix& r);
  // The fields and the three dialogs' tables, as the settings file holds them.
  GensaBixSettings Settings() const;
  void SetSettings(const GensaBixSettings& s);

  DeviceFormCommands Commands;
  FormContent Content{*this};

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
  // Only in the type-51 form.
  QCheckBox* PrepocitatKlavesniciCB = nullptr;
  QLineEdit* HesloEINKEdit = nullptr;
  QLineEdit* OznamovatEdit = nullptr;
  QToolButton* ZvukZamkuSB = nullptr;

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
  void ServisBtnClick();
  void HelpButtonClick();
  void OpenButtonClick();
  void SaveButtonClick();

 protected:
  // The form of `typ` (6 or 51).
  TGensaBixForm(int32_t typ, QWidget* parent);
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  void EndBusWork();

  int32_t typ_;
};

extern FormRef<TGensaBixForm> GensaBixForm;

// The pages' captions, which name their help pages.
inline constexpr const char* kGensaBixPages[] = {"Volání", "Vstup", "Hardware"};

// Registers types 6 and 51 (one record, a form each): record, defaults, read
// and decode, the configure-all write, the project keys and the form.
void RegisterGensaBixFamily();

}  // namespace vemo
