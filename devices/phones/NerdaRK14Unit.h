// The hands-free handset Nerda RK14's configuration form (type 72), and the
// registration of its family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/NerdaRK14.h"

// Declared before the namespace opens, so these names mean Qt's own classes; inside vemo they
// would declare new, unrelated types.
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace vemo {

class IniFile;

// Přečíst and Zapsat move both memories themselves (NerdaRK14.h).
inline constexpr DeviceFormKind kNerdaRK14FormKind{.typ = kNerdaRK14Type,
                                                   .memorySize = kNerdaRK14FlashSize,
                                                   .settingsExt = "telefon",
                                                   .settingsFilter = "Soubory telefonu (*.telefon)",
                                                   .helpFolder = "NerdaRK14",
                                                   .readCaption = "Čtu konfiguraci",
                                                   .writeCaption = "Zapisuji konfiguraci"};

// The captions follow the same order as the widget groups in the class below, from index 0 for
// Základní to index 7 for Kamery.
inline constexpr const char* kNerdaRK14Tabs[] = {"Základní", "Skupiny", "Melodie", "Pokročilé",
                                                 "Alarm",    "Video",   "Seznam",  "Kamery"};

// A TNerdaRK14 record links the handset and the controls: ReadMemory yields an image, DecodeMemory
// turns it into a record, and ShowRecord displays that. WriteMemory starts from a record.
class TNerdaRK14Form : public QWidget {
  Q_OBJECT

 public:
  // Without a parent the form is a top-level window and its creator must delete it; with one, Qt
  // deletes it along with the parent.
  explicit TNerdaRK14Form(QWidget* parent = nullptr);

  // The record routines the main window uses as well.
  static void SetDefaults(TNerdaRK14& r) { NerdaRK14SetDefaults(r); }
  // Static, so it works without a form. The string from DecodeNerdaRK14 is handed on as it is, and
  // r is changed in place.
  static std::string DecodeMemory(TNerdaRK14& r, const TDevMemory& image) {
    return DecodeNerdaRK14(r, image);
  }
  static TDevMemory EncodeMemory(const TNerdaRK14& r) { return EncodeNerdaRK14(r); }
  // Gives back the raw image, not a record, so the caller still has to decode it.
  bool ReadMemory(int32_t id, bool showProgress, TDevMemory& image);
  // Both IDs are plain int32_t, so swapping id and newId would still compile; check their order at
  // each call.
  bool WriteMemory(int32_t id, int32_t newId, bool showProgress, const TNerdaRK14& r);
  // Every control but the ID field.
  void ShowRecord(const TNerdaRK14& r);

  // The settings file "*.telefon"; the ID field is left out.
  void SaveSettings(IniFile& ini) const;
  void LoadSettings(const IniFile& ini);

  // Built after the QWidget base but before the widget pointers below are set to null, so its
  // constructor must not use those pointers through the form it is given.
  DeviceFormCommands Commands{*this, kNerdaRK14FormKind};
  // Members are destroyed in reverse order, so Content goes before Commands, and both go before
  // the QWidget base deletes its child widgets.
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  // Základní
  QLineEdit* IDEdit = nullptr;
  // Each name needs its own star and its own nullptr; without the initializer a pointer would hold
  // an indeterminate value until assigned.
  QComboBox *JazykCB = nullptr, *ModTelefonuCB = nullptr;
  QLineEdit *DobaVyzvaneniEdit = nullptr, *DobaHovoruEdit = nullptr, *HesloEdit = nullptr,
            *PopisEdit = nullptr, *KonfiguracniHesloEdit = nullptr;
  QCheckBox *InfoOVstupuCB = nullptr, *PovolitGlobalniVolaniCB = nullptr,
            *PovolitRedirediCB = nullptr, *ZrusitHovorCB = nullptr;
  // Skupiny
  QLineEdit *SkupinaEdit = nullptr, *PridelenyVchodEdit = nullptr, *PresmerovaniEdit = nullptr,
            *PocetPresmerovaniEdit = nullptr, *SoucasneVolaniEdit = nullptr,
            *PrioritaEdit = nullptr, *PrioritaAEdit = nullptr, *CisloPAEdit = nullptr,
            *VirtualPAEdit = nullptr, *PrioritaBEdit = nullptr, *MinNumPBEdit = nullptr,
            *MaxNumPBEdit = nullptr;
  QCheckBox* PovolitPresmerovaniCB = nullptr;
  // Melodie
  QSpinBox *MelodieTelefonuEdit = nullptr, *MelodieGensaEdit = nullptr,
           *MelodieZvonkuEdit = nullptr, *MelodieIDEdit = nullptr;
  QLineEdit *IDMelodieEdit = nullptr, *HlasitostVyzvaneniEdit = nullptr,
            *HlasitostInfoEdit = nullptr, *HlasitostSlabehoVyzvaneniEdit = nullptr;
  QCheckBox* RealneVyzvaneniCB = nullptr;
  // Pokročilé
  QLineEdit *DobaVarovaniEdit = nullptr, *HlasitostHovoruEdit = nullptr,
            *VirtualniCisloEdit = nullptr, *CasRizeniHlasitostiEdit = nullptr,
            *MinDeviceEdit = nullptr, *MaxDeviceEdit = nullptr, *CitlivostMikrofonuEdit = nullptr,
            *UserLevelEdit = nullptr, *HlasitostAECEdit = nullptr, *MaxBlizkyPreslechEdit = nullptr,
            *MaxVzdalenyPreslechEdit = nullptr, *PodsvetleniTlacitekEdit = nullptr,
            *TouchTouchedEdit = nullptr;
  QSpinBox* RizeniHlasitostiEdit = nullptr;
  QCheckBox *FirstInstallCB = nullptr, *BlizkeAECCB = nullptr, *VzdaleneAECCB = nullptr,
            *EkvalizerReproCB = nullptr, *EkvalizerMikrofonuCB = nullptr,
            *ZakazatAktualizaceCB = nullptr;
  // Alarm
  QLineEdit *AktivaceAlarmuEdit = nullptr, *CasSirenyEdit = nullptr, *HesloAlarmuEdit = nullptr,
            *PocetAlarmuEdit = nullptr, *HlasitostESEdit = nullptr, *ZapomenoutSirenuEdit = nullptr,
            *IDSirenyEdit1 = nullptr, *IDSirenyEdit2 = nullptr, *IDSirenyEdit3 = nullptr,
            *IDSirenyEdit4 = nullptr, *SkupinaHavarieEdit = nullptr, *MaxTeplotaEdit = nullptr,
            *TextPozaruEdit = nullptr;
  QCheckBox *TelefonJeSirenaCB = nullptr, *TichyAlarmCB = nullptr, *PristupRusiAlarmCB = nullptr,
            *PIR_nHVCB = nullptr;
  // With nothing selected, a combo box reports index -1, which must not be stored as a state.
  QComboBox* StavAlarmuCB = nullptr;
  // Video, Seznam, Kamery
  QLineEdit *JasEdit = nullptr, *KontrastEdit = nullptr, *SytostEdit = nullptr;
  // A table cell that was never given an item returns null from item(), so code reading the rows
  // must test for that.
  QTableWidget *SeznamSG = nullptr, *KamerySG = nullptr;

  QPushButton *OpenButton = nullptr, *SaveButton = nullptr, *ReadButton = nullptr,
              *WriteButton = nullptr, *VolatButton = nullptr, *ZavesitButton = nullptr,
              *ExistButton = nullptr, *ZmenitButton = nullptr, *BitBtn4 = nullptr,
              *HWIDButton = nullptr, *ServisBtn = nullptr, *HelpButton = nullptr;

 public slots:
  // These names don't follow Qt's on_object_signal pattern, so automatic connection by name skips
  // them and each needs an explicit connect.
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void OpenButtonClick();
  void SaveButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void ServisBtnClick();
  void VolatButtonClick();
  void ZavesitButtonClick();
  // The press needs its own slot because clicked() comes only after the button is released.
  void BitBtn4MouseDown();
  void BitBtn4MouseUp();

 protected:
  // Runs at each showing of the form, not just the first, so work done here must bear repeating.
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  void Finish();
};

// Only a declaration; exactly one source file must define the object.
extern FormRef<TNerdaRK14Form> NerdaRK14Form;

// Registers type 72: record, new-entry values, read, decode, project keys and
// the form. No configure-all writer: the handset is written from its form only.
void RegisterNerdaRK14Family();

}  // namespace vemo
