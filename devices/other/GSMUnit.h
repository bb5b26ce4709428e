// The form of the first-generation GSM gateway ("GSM modul"): routing IDs,
// times, two phone numbers, the alarm SMS, the SIM PIN, the options, the
// number list and the dial-in tune; and the type-8 family with its form
// slots.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/GSM.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vemo {

inline constexpr DeviceFormKind kGSMFormKind{.typ = kGSMType,
                                             .memorySize = kGSMEepromSize,
                                             .settings = DeviceFormKind::Settings::Older,
                                             .settingsExt = "GSM",
                                             .settingsFilter = "Soubory GSM (*.GSM)",
                                             .settingsSection = "GSM",
                                             .existText = kGSMCaption,
                                             .helpPage = "GSM\\GSM.html",
                                             .readCaption = "Čtu data",
                                             .writeCaption = "Zapisuji data"};

class TGSMForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGSMForm(QWidget* parent = nullptr);

  // Every control but the ID field, and the working tune and list.
  void ShowRecord(const TGSM& r);

  // The working copies Změnit takes.
  TGSMList Seznam;
  GsmTune Melodie{};

  DeviceFormCommands Commands{*this, kGSMFormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QLineEdit* NeznameHovoryEdit = nullptr;
  QLineEdit* ZnameHovoryEdit = nullptr;
  QLineEdit* RizeniEdit = nullptr;
  QLineEdit* SirenaEdit = nullptr;
  QLineEdit* TimeEdit = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* VirtualNumberEdit = nullptr;
  QLineEdit* ProvolbaEdit = nullptr;
  QLineEdit* DobaZvukuEdit = nullptr;
  QLineEdit* CasProvolbyEdit = nullptr;
  QLineEdit* DobaVyzvaneniEdit = nullptr;
  QLineEdit* MinimalniCisloEdit = nullptr;
  QLineEdit* MaximalniCisloEdit = nullptr;
  QLineEdit* CisloHovoruEdit = nullptr;
  QLineEdit* CisloAlarmuEdit = nullptr;
  QLineEdit* PINEdit = nullptr;
  QLineEdit* AlarmTextEdit = nullptr;
  // Konfigurace bits 0..6: HlasitNeznamaCB .. AcceptATCB.
  std::array<QCheckBox*, 7> ConfigCB{};

  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* PrirazeniBtn = nullptr;
  QPushButton* MelodieBtn = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void OpenButtonClick();
  void SaveButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void PrirazeniBtnClick();
  void MelodieBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  // The checks of Změnit in their order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TGSM& r, int32_t& newId);
  void SaveSettings(IniFile& ini) const;
  void LoadSettings(IniFile& ini);
};

extern FormRef<TGSMForm> GSMForm;

// Registers the type-8 family with the form's slots.
void RegisterGSMFormFamily();

}  // namespace vemo
