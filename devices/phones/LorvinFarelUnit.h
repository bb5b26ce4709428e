// The hands-free video phone Lorvin Farel's configuration form (type 26), and
// the registration of its family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/LorvinFarel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace vemo {

class IniFile;

// Existuje names the type as the device-type table does.
inline constexpr DeviceFormKind kLorvinFarelFormKind{
    .typ = kLorvinFarelType,
    .memorySize = kLorvinFarelEepromSize,
    .settingsExt = "telefon",
    .settingsFilter = "Soubory telefonu (*.telefon)",
    .helpFolder = "LorvinFarel"};

inline constexpr const char* kLorvinFarelTabs[] = {"Základní", "Skupiny", "Melodie", "Pokročilé",
                                                   "Alarm",    "Video",   "Seznam",  "Kamery"};
inline constexpr const char* kModTelefonuItems[] = {"Normální", "Krátký", "Tichý", "Přesměrovat",
                                                    "Odmítnout"};

class TLorvinFarelForm : public QWidget {
  Q_OBJECT

 public:
  explicit TLorvinFarelForm(QWidget* parent = nullptr);

  // The codec the main window uses as well.
  static std::string DecodeMemory(TLorvinFarel& r, const uint8_t* image);
  static LorvinFarelImage EncodeMemory(const TLorvinFarel& r);
  // Every control but the ID field.
  void ShowRecord(const TLorvinFarel& r);

  // True with `value` when the edit holds an integer in min..max; otherwise
  // its page comes to the front, it takes the focus and "Chyba - label
  // (min-max)" is shown.
  bool CheckEditRange(QLineEdit* edit, int32_t min, int32_t max, const char* label, int32_t& value);

  // The settings file "*.telefon"; the ID field is left out.
  void SaveSettings(IniFile& ini) const;
  void LoadSettings(const IniFile& ini);

  DeviceFormCommands Commands{*this, kLorvinFarelFormKind};
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  QLineEdit *IDEdit = nullptr, *HesloEdit = nullptr, *DobaVyzvaneniEdit = nullptr,
            *DobaHovoruEdit = nullptr, *PopisEdit = nullptr;
  QComboBox* ModTelefonuCB = nullptr;
  QCheckBox *InfoOVstupuCB = nullptr, *PovolitGlobalniVolaniCB = nullptr,
            *PovolitRedirediCB = nullptr, *ZrusitHovorCB = nullptr;
  QLineEdit *SkupinaEdit = nullptr, *PridelenyVchodEdit = nullptr, *CisloPresmerovaniEdit = nullptr,
            *PocetPresmerovaniEdit = nullptr, *SoucasneVolaniEdit = nullptr,
            *PrioritaEdit = nullptr, *PrioritaAEdit = nullptr, *CisloPAEdit = nullptr,
            *VirtualPAEdit = nullptr, *PrioritaBEdit = nullptr, *MinNumPBEdit = nullptr,
            *MaxNumPBEdit = nullptr;
  QCheckBox* PovolitPresmerovaniCB = nullptr;
  QSpinBox *MelodieTelefonuEdit = nullptr, *MelodieDveriEdit = nullptr,
           *melodieZvonkuEdit = nullptr, *MelodieIDEdit = nullptr;
  QLineEdit *IDMelodieEdit = nullptr, *HlasitostVyzvaneniEdit = nullptr,
            *HlasitostInfoEdit = nullptr;
  QCheckBox* RealneVyzvaneniCB = nullptr;
  QLineEdit *CasZakmituEdit = nullptr, *DobaVarovaniEdit = nullptr, *HlasitostHovoruEdit = nullptr,
            *VirtualniCisloEdit = nullptr, *MinDeviceEdit = nullptr, *MaxDeviceEdit = nullptr,
            *UserLevelEdit = nullptr, *CitlivostMikrofonuEdit = nullptr,
            *HlasitostAECEdit = nullptr, *MaxBlizkyPreslechEdit = nullptr,
            *MaxVzdalenyPreslechEdit = nullptr, *CasRizeniHlasitostiEdit = nullptr,
            *HesloServisEdit = nullptr;
  QSpinBox* RizeniHlasitostiEdit = nullptr;
  QCheckBox *SystemVemoCB = nullptr, *FirstInstallCB = nullptr, *BlizkeAECCB = nullptr,
            *VzdaleneAECCB = nullptr, *EkvalizerReproCB = nullptr;
  QLineEdit *AktivaceAlarmuEdit = nullptr, *CasSirenyEdit = nullptr, *HlasitostESEdit = nullptr,
            *HesloAlarmuEdit = nullptr, *ZapomenoutSirenuEdit = nullptr, *IDSireny1Edit = nullptr,
            *IDSireny2Edit = nullptr, *PocetAlarmuEdit = nullptr;
  QCheckBox *PouzitSirenuCB = nullptr, *PristupRusiAlarmCB = nullptr, *TichyAlarmCB = nullptr;
  QLineEdit *JasEdit = nullptr, *KontrastEdit = nullptr, *SytostEdit = nullptr,
            *PodsvetleniEdit = nullptr;
  QTableWidget *SeznamSG = nullptr, *KamerySG = nullptr;

  QPushButton *OtevritButton = nullptr, *UlozitButton = nullptr, *PrecistButton = nullptr,
              *ZapsatButton = nullptr, *ExistButton = nullptr, *VolatButton = nullptr,
              *ZavesitButton = nullptr, *ZmenitButton = nullptr, *HWIDButton = nullptr,
              *ZvonekButton = nullptr, *ServisBtn = nullptr, *NapovedaButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void PrecistButtonClick();
  void ZapsatButtonClick();
  void UlozitButtonClick();
  void OtevritButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void NapovedaButtonClick();
  void ServisBtnClick();
  void VolatButtonClick();
  void ZavesitButtonClick();
  void ZvonekButtonMouseDown();
  void ZvonekButtonMouseUp();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TLorvinFarelForm> LorvinFarelForm;

// Registers type 26: record, new-entry values, read, decode, configure-all
// write, project keys and the form.
void RegisterLorvinFarelFamily();

}  // namespace vemo
