// The bus tester window "Tester Vemo": the coloured listing of what the
// configurator reports, with the monitor's buttons, filters and the output
// setting, and the input grid that composes a frame from the message
// definitions, with the commands that send it, set the configurator and open
// the tools of the menu.
#pragma once

#include <QDialog>
#include <memory>

#include "buslink/FormContentUnit.h"
#include "tools/MessageEncoder.h"
#include "tools/Tester.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vemo {

class TAutoSendForm;
class TEncryptForm;
class THexDecForm;
class TLogView;
class TTesterCommandSelectForm;
class TRadioGroup;

// The listing drawn by a TLogView, its attributes created as kinds.
class LogViewListing : public TesterListing {
 public:
  explicit LogViewListing(TLogView& view);
  void Append(const std::string& text, int attr) override;
  void NewLine() override;
  void Clear() override;
  void DropFirstLines(size_t n) override;
  void BeginUpdate() override;
  void EndUpdate() override;

 private:
  TLogView& view_;
  std::vector<LogKind> kinds_;
};

class TTesterForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTesterForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TTesterForm() override;

  int ShowModal();

  // The listing's HTML export as Ctrl+C and Uložit write it.
  LogHtmlOptions HtmlExportOptions(bool fragment) const;

  QMenuBar* MainMenu1 = nullptr;
  QMenu* SouborMenu = nullptr;
  QMenu* HardwareMenu = nullptr;
  QMenu* NastrojeMenu = nullptr;
  QAction* UlozitMI = nullptr;
  QAction* PrijimatMI = nullptr;
  QAction* ZastavitMI = nullptr;
  QAction* FirmwareMI = nullptr;
  QAction* NastaveniHWMI = nullptr;
  QAction* OpakovatMI = nullptr;
  QAction* RychleHledatMI = nullptr;
  QAction* HexDecMI = nullptr;
  QAction* BytyNaDoubleMI = nullptr;
  QAction* SifrovaniMI = nullptr;
  QAction* AutoSendItem = nullptr;

  TLogView* Vypis = nullptr;
  QListWidget* PrikazLB = nullptr;
  QLabel* VystupLabel = nullptr;
  QComboBox* TypVystupuCB = nullptr;
  QLabel* VstupLabel = nullptr;
  QComboBox* TypVstupuCB = nullptr;
  QLabel* TypLabel = nullptr;
  QComboBox* TypZarizeniCB = nullptr;
  QPushButton* VysliButton = nullptr;
  QPushButton* PrijimatButton = nullptr;
  QPushButton* ZastavitButton = nullptr;
  QPushButton* SmazatButton = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* IDEdit = nullptr;
  QCheckBox* CasyCheckBox = nullptr;
  QCheckBox* PotvrzeniCheckBox = nullptr;
  TRadioGroup* ModeRG = nullptr;
  QLabel* LimitLabel = nullptr;
  QSpinBox* LimitEdit = nullptr;    // the records kept
  QLabel* ZahozenoLabel = nullptr;  // the records dropped over it
  QComboBox* PoslanoComboBox = nullptr;
  QPushButton* CopyBackBtn = nullptr;
  QMenu* PoslanoMenu = nullptr;
  QAction* Odstranit = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* OpenBtn = nullptr;
  QLabel* GoodImage = nullptr;
  QLabel* BadImage = nullptr;
  QCheckBox* FiltrCheckBox = nullptr;
  QLineEdit* FiltrEdit = nullptr;
  QTableWidget* VstupSG = nullptr;
  QMenu* VyberPrikazuMenu = nullptr;
  FileDialogRequest SaveDialog1;
  FileDialogRequest OpenDialog1;
  FileDialogRequest SaveDialog2;
  FileDialogRequest OpenDialog2;

  // PrikazLB's entries, line for line.
  CommandList Prikazy;
  TAktivniPrikaz AktivniPrikaz;
  std::string ListFile;  // the file the list was last filled from
  std::string GridFile;  // the list file when the grid was built
  std::vector<TVyberPrikaz> VyberPrikazy;

  // The grid as the encoder reads it, and back.
  EncoderGrid GridFromTable() const;
  void TableFromGrid(const EncoderGrid& grid);
  EncoderContext EncoderSettings() const;
  // The dialog the message grid's command choice shows.
  TTesterCommandSelectForm& CommandSelectForm();
  // The windows of the "Nástroje" menu: the program's, else the tester's own.
  THexDecForm& HexDecWindow();
  TEncryptForm& EncryptWindow();
  TAutoSendForm& AutoSendWindow();

  std::unique_ptr<LogViewListing> Listing;
  std::unique_ptr<Tester> Model;

 public slots:
  void PrijimatButtonClick();
  void ZastavitButtonClick();
  void SmazatButtonClick();
  void FiltrCheckBoxChange();
  void CasyCheckBoxChange();
  void PotvrzeniCheckBoxChange();
  void TypVystupuCBChange();
  void UlozitMIClick();

  void TypVstupuCBCloseUp();
  void TypZarizeniCBCloseUp();
  void PrikazLBSelectionChange();
  void VstupSGClick(int row, int column);
  void VstupSGContextPopup(const QPoint& pos);
  void VstupSGEditingDone(int row, int column);
  void CopyBackBtnClick();
  void ChoiceMenuClick(QAction* item);
  void FillDeviceTypeList();
  void CheckSendText();
  void EncodeMessageGrid(int edited);
  void EncodeCommandGrid(int edited);
  // The value menu of a command grid column at a screen point.
  void ShowChoiceMenu(const FoundCommand& command, int column, const QPoint& at);

  // --- commands and tools (TesterUnitCommands.cpp)
  void VysliButtonClick();
  void OdstranitClick();
  void SaveBtnClick();
  void OpenBtnClick();
  void ModeRGClick();
  // Leaving IDEdit or Enter in it.
  void IDEditExit();
  void OpakovatMIClick();
  void RychleHledatMIClick();
  void FirmwareMIClick();
  // "Nahrát firmware" once the monitor's pass has ended.
  void UpdateFirmware();
  void NastaveniHWMIClick();
  void HexDecMIClick();
  void BytyNaDoubleMIClick();
  void SifrovaniMIClick();
  void AutoSendItemClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  // The listing and its model, on the controls built.
  void ConnectModel();
  void FormShow();
  void FormClose();
  void OptionsFromControls();
  void ShowDropped();

  void FillInputList();
  void ShowEncoding(const EncodeResult& r);
  void ConnectCommands();
  // A tool window over the modal tester: its child, so that it takes input.
  void ShowTool(QWidget& window);

  int designedLeft_ = 0;
  bool updatingGrid_ = false;
  std::unique_ptr<TTesterCommandSelectForm> ownSelectForm_;
  std::unique_ptr<THexDecForm> ownHexDec_;
  std::unique_ptr<TEncryptForm> ownEncrypt_;
  std::unique_ptr<TAutoSendForm> ownAutoSend_;
};

extern FormRef<TTesterForm> TesterForm;

}  // namespace vemo
