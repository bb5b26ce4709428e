// The configuration window of the newer-generation door panel Gensa Lorvin
// KX (type 65): nine pages of settings, Změnit, Přečíst, Zapsat, the panel
// clock, and the registration of the type with its form.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/common/PanelClockUnit.h"
#include "devices/kxpanel/GensaLorvinKX.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vemo {

class FormPage;
class KXSDAccessGrid;
class TRangeEdit;
struct TPristupKX;

inline constexpr DeviceFormKind kGensaLorvinKXFormKind{.typ = kGensaLorvinKXType,
                                                       .memorySize = kKXImageSize,
                                                       .formPassword = true,
                                                       .settingsExt = "gensa",
                                                       .settingsFilter = "Soubory gensa (*.gensa)",
                                                       .helpFolder = "GensaLorvinKX",
                                                       .readCaption = "Čtu konfiguraci",
                                                       .writeCaption = "Zapisuji konfiguraci"};

inline constexpr const char* kGensaLorvinKXTabs[] = {
    "Základní nastavení", "Volání",  "Klávesnice", "Vstup", "Definované brány",
    "Hardware",           "Soubory", "Záznamy",    "Export"};
constexpr int kKXSouboryPage = 6, kKXZaznamyPage = 7, kKXExportPage = 8;
constexpr int kKXBitCount = 21;

class TGensaLorvinKXForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGensaLorvinKXForm(QWidget* parent = nullptr);
  ~TGensaLorvinKXForm() override;

  // Record -> controls and the three dialogs; IDEdit is the caller's.
  void ShowRecord(const TGensaLorvinKX& r);
  static void DecodeMemory(TGensaLorvinKX& r, const KXImage& image) {
    std::string popis;
    vemo::DecodeMemory(r, image, popis);
  }
  bool ReadConfiguration(int32_t id, bool interactive, KXImage& image);
  bool WriteMemory(int32_t busId, int32_t newId, bool interactive, const TGensaLorvinKX& r);
  static bool SendPcTime(int32_t id);
  static void FindItemUsingID(std::string& text, int32_t id, int32_t index);
  bool ChangeAccepted() const { return Commands.ChangeAccepted(); }
  bool TimerOn() const { return Clock1 && Clock1->On(); }

  // A value control of the table by its name (null when there is none).
  QWidget* Control(const std::string& name) const;

  DeviceFormCommands Commands{*this, kGensaLorvinKXFormKind};
  FormContent Content{*this};

  // The memory card ("Soubory"): the card's current directory as the last
  // listing gave it, that listing, and the PC folder ("." the working folder).
  void ListPcFiles();
  void ListCardFiles();
  // One PC file into the card's current directory under its own name, then
  // checked by CRC.
  void UploadFileToCard(const std::string& PathName);
  static bool WriteBytesToSD(int32_t ID, const std::string& FileName, const uint8_t* Data,
                             int32_t Size);
  static bool ReadBytesFromSD(int32_t ID, const std::string& FileName, uint8_t* Buffer,
                              int32_t Size);
  std::string CardDir;
  TFileInfos CardFiles;
  std::string SelectDirectoryDialog1 = ".";
  // Both panes count as active until one of them is entered.
  bool CardPaneActive() const { return cardActive_; }
  bool PcPaneActive() const { return pcActive_; }
  QTableWidget *SDCardList = nullptr, *SDFileList = nullptr;
  QPushButton *SDObnovitBtn = nullptr, *SlozkaBtn = nullptr, *SDCistBtn = nullptr,
              *SDZapsatBtn = nullptr, *SDPrejmenovatBtn = nullptr, *SDUpravitBtn = nullptr,
              *SDSmazatBtn = nullptr;

  // The card's access list and nameplate list for their editors, and its
  // logs for the log viewer ("Záznamy" page).
  void ReadPresentedCard(TPristupKX& Card, int32_t ID);
  void WriteCodesToSD(int32_t ID, KXSDAccessGrid& Grid);
  void ReadCodesFromSD(int32_t ID, KXSDAccessGrid& Grid);
  bool WriteFileToSD(int32_t ID, const std::string& FileName, const std::string& Text);
  bool ReadNamesFromSD(int32_t ID, std::string& FileName, std::string& Text);
  int32_t SumCodeFileSizes(int32_t ID);
  void AddLogFileHeader(const std::string& FileName);
  void AddLogLines(const std::string& Text);
  QPushButton *ZobrazitZaznamyBtn = nullptr, *SmazatZaznamyBtn = nullptr,
              *UpravitJmenovkyBtn = nullptr;

  QTabWidget* PageControl1 = nullptr;
  TRangeEdit* IDEdit = nullptr;
  QLineEdit *HesloCfgEdit = nullptr, *PopisEdit = nullptr, *TextHavarieEdit = nullptr;
  QComboBox *JazykCB = nullptr, *PrikazNeplatneKartyCB = nullptr, *PrikazVnejsiCB = nullptr;
  std::array<QComboBox*, 4> DefBranaPrikazCB{};
  std::array<QCheckBox*, kKXBitCount> BitCB{};  // by bit of BitConfig1

  QMenu* DvereKXPopupMenu = nullptr;
  // Dveře, Brána, Definovaná brána 1-4, Vnější čtečka; each item's bit is its data.
  std::array<QAction*, 7> DvereKXPopupItems{};
  QToolButton *ZmenaOteviraniSel = nullptr, *ZmenaOdchozihoTlacitkaSel = nullptr,
              *DvereHavarieSel = nullptr;

  // Záznamy and Export
  QLabel* Casvtable = nullptr;
  QPushButton* NastavitCasBtn = nullptr;
  PanelClockDisplay* Clock1 = nullptr;  // Casvtable with its timer
  PanelExportTime ExportTime;
  QPushButton* ExportBtn = nullptr;
  // The export's dialog; its proposed name is set on each export.
  FileDialogRequest SaveDialog2;

  QPushButton *OtevritButton = nullptr, *UlozitButton = nullptr, *PrecistButton = nullptr,
              *ZapsatButton = nullptr, *ExistujeButton = nullptr, *ZmenitButton = nullptr,
              *HWIDButton = nullptr, *ServisBtn = nullptr, *NapovedaButton = nullptr,
              *Klavesnice = nullptr, *AkceBtn = nullptr, *KodyBtn = nullptr, *KodySDBtn = nullptr;

 public slots:
  void ZmenitButtonClick();
  // The settings file "*.gensa": the controls, the button map, the actions
  // and the in-panel access list as the dialogs hold them.
  void UlozitButtonClick();
  void OtevritButtonClick();
  // The selected entry's record as accepted by Změnit, to a file for the
  // panel's memory card.
  void ExportBtnClick();
  void PrecistButtonClick();
  void ZapsatButtonClick();
  void ExistujeButtonClick();
  void HWIDButtonClick();
  void NapovedaButtonClick();
  void KlavesniceClick();
  void AkceBtnClick();
  void KodyBtnClick();
  void KodySDBtnClick();
  void UpravitJmenovkyBtnClick();
  void ZobrazitZaznamyBtnClick();
  void SmazatZaznamyBtnClick();
  void ServisBtnClick();
  // Opens the door pop-up for `target` at the mouse.
  void DvereSelClick(TRangeEdit* target);
  void DvereKXPopupClick();
  void Timer1Timer();
  void CasvtableClick();
  void NastavitCasBtnClick();
  void SetTimeCBClick();
  void AddMinEditChange();
  void SDObnovitBtnClick();
  void SlozkaBtnClick();
  void SDCardListDblClick();
  void SDFileListDblClick();
  void SDCardListEnter();
  void SDFileListEnter();
  void SDCistBtnClick();
  void SDZapsatBtnClick();
  void SDPrejmenovatBtnClick();
  void SDSmazatBtnClick();
  void SDUpravitBtnClick();
  // Files dropped at `pos` (form coordinates).
  void FormDropFiles(const QStringList& files, const QPoint& pos);
  void TabSheet6ContextPopup();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  void FormCreate();
  void Finish();
  // The controls of ShowRecord, and what it gives the dialogs (the key map,
  // the actions and the access list).
  void ShowFields(const TGensaLorvinKX& r);
  static void ShareWithDialogs(const TGensaLorvinKX& r);

  TRangeEdit* popupTarget_ = nullptr;

  // The card list buttons: "Přístupy na SD kartě" and the "Záznamy" page's.
  void BuildCardLists(FormPage& zaznamy);
  // Configuration mode for the log buttons: the selected entry's ID.
  bool OpenLogs(int32_t& id);

  // The "Soubory" page.
  void BuildSoubory(QWidget* page);
  bool OpenCard(int32_t& id);
  void EditCardFile();
  bool cardActive_ = true, pcActive_ = true;
};

extern FormRef<TGensaLorvinKXForm> GensaLorvinKXForm;

}  // namespace vemo
