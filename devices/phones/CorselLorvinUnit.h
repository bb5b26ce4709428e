// The configuration form of the Corsel Lorvin indoor phone (type 56).
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/LorvinPhones.h"

// Forward declarations are enough here because the header uses these types just as pointers or
// references; a member held by value would need the full header.
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vemo {

class IniFile;
class TRangeEdit;
struct DeviceFamily;

inline constexpr const char* kCorselLorvinTabs[] = {"Základní", "Skupiny", "Melodie", "Pokročilé"};

// The widget pointers, the tunes and the slots are public, so code outside the form can reach them
// directly. Q_OBJECT is required for the slots, and it means the header has to go through moc.
class TCorselLorvinForm : public QWidget {
  Q_OBJECT

 public:
  explicit TCorselLorvinForm(QWidget* parent = nullptr);

  // Takes the record as const, so showing it cannot alter the caller's copy.
  void ShowRecord(const TTelefon& r);
  // Static, so a memory image can be decoded without a form. The arguments swap places on the way
  // to DecodeCorselLorvin, and its string comes back unchanged.
  static std::string DecodeMemory(TTelefon& r, const uint8_t* image) {
    return DecodeCorselLorvin(image, r);
  }
  // The counterpart of DecodeMemory: the record is read and the bytes go into the caller's
  // `image`, which has to be large enough beforehand.
  static void EncodeMemory(const TTelefon& r, uint8_t* image) { EncodeCorselLorvin(r, image); }
  // Změnit's range check of a plain field.
  bool ReadEditInRange(QLineEdit* edit, int32_t min, int32_t max, const char* label,
                       int32_t& value);

  void SaveSettings(IniFile& ini) const;
  void LoadSettings(const IniFile& ini);

  // Members are initialised in declaration order, so Commands and Content receive `*this` before
  // the widget pointers below have a value. Their constructors must not read those pointers.
  DeviceFormCommands Commands{*this, kCorselLorvinFormKind};
  FormContent Content{*this};

  // From here the widget pointers start as null and are usable once the widgets have been created;
  // code that runs earlier has to test them.
  QTabWidget* PageControl1 = nullptr;
  QLineEdit *IDEdit = nullptr, *HesloEdit = nullptr, *VyzvaneniEdit = nullptr,
            *DelkaHovoruEdit = nullptr, *TlacitkoEdit = nullptr, *PopisEdit = nullptr,
            *HesloCfgEdit = nullptr;
  QCheckBox *InfoOHesleCB = nullptr, *PovolitGlobalniVolaniCB = nullptr,
            *SpojeniTlacitkemCB = nullptr, *PovolitRedirediCB = nullptr, *AutoHangCB = nullptr;
  QLineEdit *GroupEdit = nullptr, *PevneGensaEdit = nullptr, *PresmerovaniEdit = nullptr,
            *PocetPresmerovaniEdit = nullptr, *NextCallEdit = nullptr, *PrioritaEdit = nullptr;
  QCheckBox* PovolitPresmerovaniCB = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr;
  QLineEdit* IDMelodieEdit = nullptr;
  QSpinBox *SelMTelefonuEdit = nullptr, *SelMDveriEdit = nullptr, *SelMZvonkuEdit = nullptr,
           *SelMIDEdit = nullptr;
  QCheckBox *TicheVyzvaneniCB = nullptr, *RealneVyzvaneniCB = nullptr, *SlabeVyzvaneniCB = nullptr;
  QLineEdit *VarovaniEdit = nullptr, *CasSirenyEdit = nullptr, *VirtualNumberEdit = nullptr,
            *TextPozaruEdit = nullptr;
  TRangeEdit *IDSirenyEdit = nullptr, *IDSireny2Edit = nullptr, *PocetAlarmuEdit = nullptr,
             *MaxTeplotaEdit = nullptr;
  QCheckBox *SystemVemoCB = nullptr, *SnizeniHlasitostiCB = nullptr, *SystemOrlaCB = nullptr,
            *VolatPosledniCB = nullptr, *TlacitkoProdluzujeCB = nullptr, *OSDDisplejCB = nullptr,
            *SkupinaAlarmuCB = nullptr, *SirenaAlarmuCB = nullptr;

  QPushButton *ZmenitButton = nullptr, *ReadButton = nullptr, *WriteButton = nullptr,
              *OpenButton = nullptr, *SaveButton = nullptr, *ExistButton = nullptr,
              *HWIDButton = nullptr, *VolatButton = nullptr, *ZavesitButton = nullptr,
              *BitBtn4 = nullptr, *ServisBtn = nullptr, *HelpButton = nullptr;

  // The braces zero or default-initialise the tunes, so they hold defined bytes before any record
  // is shown.
  TuneBytes MelodieTelefonu{}, MelodieDveri{}, MelodieZvonku{}, MelodieID{};

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void ServisBtnClick();
  void VolatButtonClick();
  void ZavesitButtonClick();
  // This button has separate press and release handlers instead of a click, so the two must be
  // kept as a pair.
  void BitBtn4MouseDown();
  void BitBtn4MouseUp();
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void BitBtn5Click();

 protected:
  // Qt calls this each time the widget is shown, also when a minimised window is restored, so work
  // done here must bear repeating.
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
};

// Just a declaration; the one definition belongs in a single source file.
extern FormRef<TCorselLorvinForm> CorselLorvinForm;

// The type-56 form's show and help pages.
void RegisterCorselLorvinForm(DeviceFamily& family);

}  // namespace vemo
