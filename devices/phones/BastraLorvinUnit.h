// The configuration form of the Bastra Lorvin indoor phone (type 32).
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/LorvinPhones.h"

// Forward declarations are enough because the form names these widgets only as pointers. Code that
// calls into a control has to include that control's Qt header itself.
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vemo {

class IniFile;
class TRangeEdit;
struct DeviceFamily;

// Inline, so every file that includes the header shares one array instead of getting its own copy.
inline constexpr const char* kBastraLorvinTabs[] = {"Základní", "Skupiny", "Melodie", "Pokročilé",
                                                    "Alarm"};

// The static memory functions touch no form state and can be called without an instance; the rest
// works on one window's controls. No destructor is declared here, so this header deletes none of
// the controls it points to.
class TBastraLorvinForm : public QWidget {
  Q_OBJECT

 public:
  // With a null parent the form is a top-level window; with a parent, Qt deletes the form together
  // with that parent.
  explicit TBastraLorvinForm(QWidget* parent = nullptr);

  // Every control but IDEdit from `r`, and the form's tunes.
  void ShowRecord(const TTelefon& r);
  // Only swaps the arguments for the decoder and passes its string on. The image comes without a
  // length, so the caller must supply as many bytes as the decoder reads.
  static std::string DecodeMemory(TTelefon& r, const uint8_t* image) {
    return DecodeBastraLorvin(image, r);
  }
  static void EncodeMemory(const TTelefon& r, uint8_t* image) { EncodeBastraLorvin(r, image); }

  void SaveSettings(IniFile& ini) const;
  void LoadSettings(const IniFile& ini);

  // Members are initialised in declaration order, so Commands and Content receive the form while
  // the control pointers below are still unset. Their constructors must not reach for controls.
  // They are also destroyed before the QWidget base deletes its child widgets.
  DeviceFormCommands Commands{*this, kBastraLorvinFormKind};
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  QLineEdit *IDEdit = nullptr, *HesloEdit = nullptr, *VyzvaneniEdit = nullptr,
            *DelkaHovoruEdit = nullptr, *PopisEdit = nullptr, *HesloCfgEdit = nullptr;
  // Indexes 0 to 5; the empty braces make all six pointers null.
  QLineEdit* TLNum[6] = {};
  QSpinBox *VyzvednoutEdit = nullptr, *ZamekEdit = nullptr, *PocetCislicEdit = nullptr;
  QCheckBox *InfoOHesle = nullptr, *PovolitGlobalniVolani = nullptr, *SpojeniTlacitkem = nullptr,
            *PovolitRedirediCB = nullptr, *AutoHangCB = nullptr;
  QLineEdit *GroupEdit = nullptr, *PevneGensaEdit = nullptr, *PresmerovaniEdit = nullptr,
            *PocetPresmerovaniEdit = nullptr, *NextCallEdit = nullptr, *CisloVsemEdit = nullptr,
            *PrioritaEdit = nullptr, *PrioritaAEdit = nullptr, *CisloPAEdit = nullptr,
            *VirtualPAEdit = nullptr, *PrioritaBEdit = nullptr, *MinNumPBEdit = nullptr,
            *MaxNumPBEdit = nullptr;
  QCheckBox* PovolitPresmerovaniCB = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr;
  QLineEdit* IDMelodieEdit = nullptr;
  QSpinBox *SelMTelefonuEdit = nullptr, *SelMDveriEdit = nullptr, *SelMZvonkuEdit = nullptr,
           *SelMIDEdit = nullptr;
  QCheckBox *TicheVyzvaneniCB = nullptr, *RealneVyzvaneniCB = nullptr;
  QLineEdit *ZakmitEdit = nullptr, *VarovaniEdit = nullptr, *CasDoVolbyEdit = nullptr,
            *HlasitostVyzvaneniEdit = nullptr, *HlasitostHovoruEdit = nullptr,
            *VirtualNumberEdit = nullptr, *VirtualMinEdit = nullptr, *VirtualMaxEdit = nullptr;
  QCheckBox *SystemVemoCB = nullptr, *SnizeniHlasitostiCB = nullptr, *SystemOrlaCB = nullptr;
  QLineEdit *AktivaceAlarmuEdit = nullptr, *CasSirenyEdit = nullptr, *KodAlarmuEdit = nullptr,
            *ZapomenoutSirenuEdit = nullptr, *AlarmIDEdit = nullptr, *AlarmID2Edit = nullptr,
            *PocetAlarmuEdit = nullptr, *HlasitostOdpoctuEdit = nullptr, *TextPozaruEdit = nullptr;
  TRangeEdit* MaxTeplotaEdit = nullptr;
  QCheckBox *PouzitSirenuCB = nullptr, *TichyAlarmCB = nullptr, *PristupRusiAlarmCB = nullptr,
            *SkupinaAlarmuCB = nullptr;

  QPushButton *ZmenitButton = nullptr, *ReadButton = nullptr, *WriteButton = nullptr,
              *OpenButton = nullptr, *SaveButton = nullptr, *ExistButton = nullptr,
              *HWIDButton = nullptr, *VolatButton = nullptr, *ZavesitButton = nullptr,
              *BitBtn4 = nullptr, *ServisBtn = nullptr, *HelpButton = nullptr;

  TuneBytes MelodieTelefonu{}, MelodieDveri{}, MelodieZvonku{}, MelodieID{};

 public slots:
  // These names do not follow Qt's on_object_signal pattern, so connectSlotsByName would not find
  // them; each needs an explicit connect.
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
  // Press and release arrive separately, so this button can act for as long as it is held, unlike
  // the single-click slots.
  void BitBtn4MouseDown();
  void BitBtn4MouseUp();
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void BitBtn5Click();

 protected:
  // Qt calls this each time the window is shown, not just the first time, so whatever runs here
  // must bear repeating.
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TBastraLorvinForm> BastraLorvinForm;

// The type-32 form's show and help pages (RegisterTelefonFamily registers
// the rest of the type).
void RegisterBastraLorvinForm(DeviceFamily& family);

}  // namespace vemo
