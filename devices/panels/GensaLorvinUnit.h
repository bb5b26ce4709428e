// The configuration form of the Gensa Lorvin door panel (type 41), and the
// registration of its family with the main window.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/access/PristupSD.h"
#include "devices/common/CardFilesUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/common/PanelClockUnit.h"
#include "devices/panels/GensaLorvin.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vemo {

// The tab captions, in order.
inline constexpr std::array<const char*, 7> kGensaLorvinTabs = {
    "Základní nastavení", "Volání", "Klávesnice", "Vstup", "Soubory", "Záznamy", "Export"};
constexpr int kGensaLorvinSouboryPage = 4, kGensaLorvinZaznamyPage = 5, kGensaLorvinExportPage = 6;
inline constexpr const char* kGensaLorvinAkceHelp = "Help/Akce.html";
inline constexpr const char* kGensaLorvinPristupSDHelp = "GensaLorvin\\PristupSD.html";

class TGensaLorvinForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGensaLorvinForm(QWidget* parent = nullptr);

  // Fills the controls from `r` and stages its button map, actions and
  // access list in the dialogs that edit them; IDEdit is the caller's.
  void ShowRecord(const TGensaLorvin& r);
  // The entries' ID-conflict hook.
  static void FindItemUsingID(std::string& text, int32_t id, int32_t index);
  // Set when the last Změnit stored the record (the write command tests it).
  bool ChangeApplied() const { return Commands.ChangeAccepted(); }
  bool TimerOn() const { return Timer1 && Timer1->On(); }

  // The memory-card routines the SD list editor calls back, bound to this
  // form's password field.
  std::function<void(int32_t ID, std::string& Code)> ReadPresentedCard;
  std::function<void(int32_t ID, SDAccessGrid& Grid)> ReadCodesFromSD;
  std::function<void(int32_t ID, SDAccessGrid& Grid)> WriteCodesToSD;
  // And those of the nameplate editor.
  bool WriteFileToSD(int32_t ID, const std::string& FileName, const std::string& Data);
  bool ReadNamesFromSD(int32_t ID, std::string& FileName, std::string& Data);
  // Lists \CODES into CodeFiles; the size of every *.TXT there.
  uint32_t ListCodeFiles(int32_t ID);
  TFileInfos CodeFiles;

  // The file manager of the "Soubory" page.
  void ListPcFiles();
  void ListCardFiles();
  // Copies one PC file into the card's current directory under its 8.3 name.
  void UploadFileToCard(const std::string& PathName);
  // The PC folder ("." the working folder).
  std::string SelectDirectoryDialog1 = ".";
  enum class Pane { None, Card, Pc };
  Pane ActivePane() const { return activePane_; }

  DeviceFormCommands Commands{*this, kGensaLorvinFormKind};
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* IDEdit = nullptr;
  QLineEdit* ZamekEdit = nullptr;
  QLineEdit* CasDoVolbyEdit = nullptr;
  QLineEdit* ZakmitEdit = nullptr;
  QLineEdit* HovorEdit = nullptr;
  QLineEdit* VarovaniEdit = nullptr;
  QLineEdit* VyzvaneniEdit = nullptr;
  QLineEdit* MaxPresmerEdit = nullptr;
  QLineEdit* CasPriblizeniEdit = nullptr;
  QLineEdit* PriblizeniOnEdit = nullptr;
  QLineEdit* PriblizeniOffEdit = nullptr;
  QLineEdit* DobaPodsvetleniEdit = nullptr;
  QLineEdit* PocetTlacitekEdit = nullptr;
  QLineEdit* AdresaTlacitekEdit = nullptr;
  QLineEdit* KameraEdit = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* SkupinaHavarieEdit = nullptr;
  QLineEdit* HlasitostInfoEdit = nullptr;
  QLineEdit* VyberZamkuEdit = nullptr;
  QLineEdit* Brana1TLEdit = nullptr;
  QLineEdit* Brana2TLEdit = nullptr;
  QLineEdit* ZamekTLEdit = nullptr;
  QLineEdit* CasBranyEdit = nullptr;
  QLineEdit* ZruseniVolaniEdit = nullptr;
  QLineEdit* CasHeslaEdit = nullptr;
  QLineEdit* CasDisplejeEdit = nullptr;
  QLineEdit* MinNumberEdit = nullptr;
  QLineEdit* MaxNumberEdit = nullptr;
  QLineEdit* MonitorIDEdit = nullptr;
  QLineEdit* MinVirtualEdit = nullptr;
  QLineEdit* MaxVirtualEdit = nullptr;
  QLineEdit* VemoDeviceEdit = nullptr;
  QLineEdit* MinCallAsEdit = nullptr;
  QLineEdit* MaxCallAsEdit = nullptr;
  QLineEdit* CallAsDeviceEdit = nullptr;
  QLineEdit* VemoMinEdit = nullptr;
  QLineEdit* VemoMaxEdit = nullptr;
  QLineEdit* MaxJasEdit = nullptr;
  QLineEdit* PrioritaEdit = nullptr;
  QLineEdit* PrioritaZruseniEdit = nullptr;
  QLineEdit* B1IDEdit = nullptr;
  QLineEdit* B2IDEdit = nullptr;
  QComboBox* OtevreniKartouCB = nullptr;
  QLineEdit* ZmenaOteviraniEdit = nullptr;
  QLineEdit* AutoOpenEdit = nullptr;
  QLineEdit* AutoDoorsEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  QLineEdit* HavarieEdit = nullptr;
  QLineEdit* HesloCfgEdit = nullptr;
  QLabel* MonitorIDLabel = nullptr;

  // Volby1, bits 0-7.
  QCheckBox* VypinatKameruCB = nullptr;
  QCheckBox* VypinatLEDKamCB = nullptr;
  QCheckBox* SystemVemoCB = nullptr;
  QCheckBox* PouzitPristupSDCB = nullptr;
  QCheckBox* PovolitKonfiguraciSDCB = nullptr;
  QCheckBox* PowerSaveCB = nullptr;
  QCheckBox* AutoHangCB = nullptr;
  QCheckBox* VemoInfoCB = nullptr;
  // Volby2, bits 0-6.
  QCheckBox* RealneVyzvaneniCB = nullptr;
  QCheckBox* InverzniZamekCB = nullptr;
  QCheckBox* PresmerujJakoCB = nullptr;
  QCheckBox* PrepocitatKlavesniciCB = nullptr;
  QCheckBox* ZpozdeneZapnutiCB = nullptr;
  QCheckBox* OznamovatJenZamekCB = nullptr;
  QCheckBox* ZmenaOteviraniCipyCB = nullptr;
  // UkladaniKaret, bits 0-2.
  QCheckBox* SaveCardNumCB = nullptr;
  QCheckBox* SaveCardIDCB = nullptr;
  QCheckBox* SaveCardNameCB = nullptr;

  QPushButton* AkceBtn = nullptr;
  QPushButton* Klavesnice = nullptr;
  QPushButton* KodyBtn = nullptr;
  QPushButton* KodySDBtn = nullptr;
  QTableWidget* SDCardList = nullptr;  // the memory card's files
  QTableWidget* SDFileList = nullptr;  // the PC's files
  QPushButton* SDObnovitBtn = nullptr;
  QPushButton* SlozkaBtn = nullptr;
  QPushButton* SDCistBtn = nullptr;
  QPushButton* SDZapsatBtn = nullptr;
  QPushButton* SDPrejmenovatBtn = nullptr;
  QPushButton* SDUpravitBtn = nullptr;
  QPushButton* SDSmazatBtn = nullptr;
  QPushButton* ZobrazitZaznamyBtn = nullptr;
  QPushButton* SmazatZaznamyBtn = nullptr;
  QPushButton* UpravitJmenovkyBtn = nullptr;
  QLabel* Casvtable = nullptr;
  QPushButton* NastavitCasBtn = nullptr;
  PanelClockDisplay* Timer1 = nullptr;  // the clock label's timer
  PanelExportTime ExportTime;
  QPushButton* ExportBtn = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* VolatButton = nullptr;
  QPushButton* ZavesitButton = nullptr;
  QPushButton* ServisBtn = nullptr;
  QPushButton* HelpButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void VolatButtonClick();
  void ZavesitButtonClick();
  void ServisBtnClick();
  void KlavesniceClick();
  void AkceBtnClick();
  void KodyBtnClick();
  void KodySDBtnClick();
  void NastavitCasBtnClick();
  void SDObnovitBtnClick();
  void SlozkaBtnClick();
  void SDCardListEnter();
  void SDFileListEnter();
  void SDCardListDblClick();
  void SDFileListDblClick();
  void SDCistBtnClick();
  void SDZapsatBtnClick();
  void SDPrejmenovatBtnClick();
  void SDUpravitBtnClick();
  void SDSmazatBtnClick();
  void ZobrazitZaznamyBtnClick();
  void SmazatZaznamyBtnClick();
  void UpravitJmenovkyBtnClick();
  void CasvtableClick();
  void PageControl1PageChanged(int index);
  void AddMinEditChange();
  void ExportBtnClick();
  void HelpButtonClick();
  // Files dropped at `pos` (form coordinates).
  void FormDropFiles(const QStringList& files, const QPoint& pos);

 protected:
  void showEvent(QShowEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  void ShowControls(const TGensaLorvin& r);
  GensaLorvinSettings Settings() const;
  void SetSettings(const GensaLorvinSettings& s);
  QWidget* Control(const std::string& name) const;
  void BuildSoubory();
  // The card grid and Obnovit, for the listing.
  CardFilePage Page() const;
  // Configuration mode on the selected entry with HesloCfgEdit's password.
  bool OpenCard(int32_t& id);
  // The card open and a file row (no directory) selected in its grid.
  bool SelectedCardFile(int32_t& id, CardFileRow& row);
  void EditCardFile();
  // The clock off, purge, ping, card open and "\LOGS" current.
  bool OpenLogs(int32_t& id);

  Pane activePane_ = Pane::None;
};

extern FormRef<TGensaLorvinForm> GensaLorvinForm;

// Registers the type-41 family with the form's slots.
void RegisterGensaLorvinFamily();

}  // namespace vemo
