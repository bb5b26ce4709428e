// The form of the MIFARE/DESFire reader (type 57) and, through
// CteckaMifareKXUnit.h, of its newer twin (type 69): one implementation, the
// type decides the differences. Also the registration of both families.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "devices/access/CardProtocol.h"
#include "devices/access/CteckaPN512.h"
#include "devices/common/DeviceFormCommandsUnit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vemo {

class IniFile;

// The MIFARE/DESFire readers: their 480-byte FLASH image moves through
// devices/common/ModuleAccess.h; the help page is the type's folder + the
// active tab.
inline constexpr DeviceFormKind kCteckaPN512FormKind{
    .typ = 57,
    .memorySize = 480,
    .settings = DeviceFormKind::Settings::Newer,
    .settingsExt = "Ctecka",
    .settingsFilter = "Soubory čtečky (*.Ctecka)",
    .settingsSection = "Ctecka",
    .helpFolder = "CteckaPN512"};
inline constexpr DeviceFormKind kCteckaMifareKXFormKind{
    .typ = 69,
    .memorySize = 480,
    .settings = DeviceFormKind::Settings::Newer,
    .settingsExt = "Ctecka",
    .settingsFilter = "Soubory čtečky (*.Ctecka)",
    .settingsSection = "Ctecka",
    .helpFolder = "CteckaMifareKX"};

class TFloatRangeEdit;
class TPruvodceVytvorenimKartyForm;
class TRadioGroup;
class TRangeEdit;

class TCteckaPN512Form : public QWidget {
  Q_OBJECT

 public:
  explicit TCteckaPN512Form(QWidget* parent = nullptr) : TCteckaPN512Form(kCteckaPN512Type, parent) {}
  ~TCteckaPN512Form() override;

  int32_t Type() const { return type_; }
  ModuleAccess& Access() { return CteckaPN512Access(type_); }
  bool Validated() const { return Commands.ChangeAccepted(); }

  // Fills every control but the ID field; the program's code table stays.
  void ShowRecord(const TCteckaPN512& r);
  // The login of this form's type (a step of every read and write).
  int32_t Authenticate(int32_t id, const std::string& password, bool showErrors);
  // A card upload's new login with the typed password, quiet: AccessLevel
  // and LoginKey follow it. The level granted.
  int32_t RenewCardLogin(int32_t id);
  static void DecodeMemory(int32_t type, TCteckaPN512& record, const uint8_t* image,
                           std::string& popis) {
    DecodeCteckaPN512(type, record, image, popis);
  }
  static void EncodeMemory(int32_t type, const TCteckaPN512& record, uint8_t* image) {
    EncodeCteckaPN512(type, record, image);
  }

  // Field routines the card pages share: each reports a refused field
  // ("Chyba - <label> (...)", error box), brings it into view and returns
  // false. Integers decimal or "$" hexadecimal; decimals with `places`
  // places, a point as separator, the range in scaled units.
  bool ReadIntField(QLineEdit* edit, const std::string& label, int32_t min, int32_t max,
                    int32_t& value);
  bool ReadDecimalField(QLineEdit* edit, const std::string& label, int32_t places, int32_t min,
                        int32_t max, int32_t& value);
  bool ReadHexField(QLineEdit* edit, const std::string& label, int32_t min, int32_t max,
                    int32_t& value);
  // A key memo into `key` (zero-filled): "Text" byte for byte, "Hex" pairs
  // with blanks and line breaks ignored.
  bool KeyFromMemo(QPlainTextEdit* memo, const TRadioGroup* mode, const std::string& label,
                   std::span<uint8_t> key);
  // Shows key bytes as text when they are printable UTF-8 up to the first
  // zero, else as hex pairs; the radio group follows without converting.
  static void ShowKeyBytes(QPlainTextEdit* memo, TRadioGroup* mode, std::span<const uint8_t> key);
  // The radio group's click: the memo's content into the other notation.
  static void ToggleKeyMemoMode(QPlainTextEdit* memo, TRadioGroup* mode);

  // A key memo takes another's text and mode: emptied first, so the mode
  // change converts nothing.
  static void CopyMemo(QPlainTextEdit* to, TRadioGroup* toMode, const QPlainTextEdit* from,
                       const TRadioGroup* fromMode);
  // A key memo with its "Text"/"Hex" group, which converts it on a click.
  static QPlainTextEdit* NewKeyMemo(QWidget* parent, const char* memoName, const char* groupName,
                                    TRadioGroup*& group, int height);
  // The ticks of a permission grid into a 120-bit mask; a longer grid is
  // reported (warning) and cut.
  static void GridToPermissions(const QTableWidget* grid, std::array<uint8_t, 15>& mask);
  // A permission grid of 120 rows, columns "Jméno" and "Povolit".
  static QTableWidget* NewPermissionGrid(QWidget* parent, const char* name);
  // Permission r (1..120) of a permission grid.
  static bool GridPermission(const QTableWidget* grid, int32_t r);
  static void SetGridPermission(QTableWidget* grid, int32_t r, bool on);

  DeviceFormCommands Commands;
  FormContent Content{*this};
  // The parameter block of the next card operation; the chip list reads
  // holder names with it.
  CardParameterBlock Params;

  QTabWidget* PageControl1 = nullptr;
  // Konfigurace
  QLineEdit* IDEdit = nullptr;
  QLineEdit* OznamovatEdit = nullptr;
  QComboBox* TypOznameniCB = nullptr;
  QLineEdit* CasReleEdit = nullptr;
  QComboBox* DefaultLEDCB = nullptr;
  QLineEdit* UsporadaniEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* sndOpenEdit = nullptr;
  QLineEdit* sndDeniedEdit = nullptr;
  QLineEdit* sndAutoOpenEdit = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* sndAutoOpenSB = nullptr;
  QLineEdit* HlasitostEdit = nullptr;
  QLineEdit* AutoBeepEdit = nullptr;
  QLineEdit* ZmenaLEDEdit = nullptr;
  QComboBox* NahradaCB = nullptr;
  QLineEdit* ZmenaDelkyEdit = nullptr;
  QComboBox* SifrovaniCB = nullptr;
  QComboBox* PristupZamkuCB = nullptr;
  QComboBox* ZpravaZJednotkyCB = nullptr;
  QLineEdit* PopisEdit = nullptr;
  TRangeEdit* HavarieIDEdit = nullptr;  // type 69
  // Konfigurace bits: byte, bit.
  struct ConfigBox {
    QCheckBox* box;
    int byte, bit;
  };
  std::vector<ConfigBox> ConfigCB;
  QCheckBox* JednoduchyCipCB = nullptr;
  // Otevírání
  std::array<QLineEdit*, 8> ZarizeniEdit{};
  std::array<QComboBox*, 8> PrikazCB{};
  QLineEdit* ZpravaOtevreniEdit = nullptr;
  QLineEdit* ZpravaZavreniEdit = nullptr;
  QLineEdit* OpenByteIDEdit = nullptr;
  QLineEdit* OpenByteValueEdit = nullptr;
  QLineEdit* SifrovaneOtevreniEdit = nullptr;
  TFloatRangeEdit* AutoOpenEdit = nullptr;
  // Porovnávání
  QLineEdit* CardAddressEdit = nullptr;
  QLineEdit* DesfireAppIDEdit = nullptr;
  QLineEdit* DesfireFileNoEdit = nullptr;
  QComboBox* AuthenticationSchemeCB = nullptr;
  QComboBox* AuthenticationKeyCB = nullptr;
  QLineEdit* KeyNoEdit = nullptr;
  QLineEdit* DelkaDatEdit = nullptr;
  QPlainTextEdit* CardKeyMemo = nullptr;
  TRadioGroup* CardKeyType = nullptr;
  QPlainTextEdit* PevnaCastMemo = nullptr;
  TRadioGroup* PevnaCastType = nullptr;
  QLineEdit* O_CisloEdit = nullptr;
  QTableWidget* PovoleniSG = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // Přístupový čip
  QPlainTextEdit* PevnaCipMemo = nullptr;
  TRadioGroup* PevnaCipGroup = nullptr;
  QTableWidget* MaskaSG = nullptr;
  QLineEdit* RozsahOdEdit = nullptr;
  QLineEdit* RozsahDoEdit = nullptr;
  QLineEdit* PovoleneDnyEdit = nullptr;
  QToolButton* NastavOtevDnyBtn = nullptr;
  QLineEdit* OdHodEdit = nullptr;
  QLineEdit* OdMinEdit = nullptr;
  QLineEdit* DoHodEdit = nullptr;
  QLineEdit* DoMinEdit = nullptr;
  QLineEdit* JmenoUzivateleEdit = nullptr;
  QToolButton* Zmenti = nullptr;
  QPlainTextEdit* CipKlicMemo = nullptr;
  TRadioGroup* CipKlicGroup = nullptr;
  QPlainTextEdit* AppKlicMemo = nullptr;
  TRadioGroup* AppKlicGroup = nullptr;
  QPlainTextEdit* NovyKlicMemo = nullptr;
  TRadioGroup* NovyKlicGroup = nullptr;
  QComboBox* AuthenticationSchemeCipCB = nullptr;
  QComboBox* AuthenticationKeyCipCB = nullptr;
  QLineEdit* MeneneCisloKliceEdit = nullptr;
  QComboBox* AuthenticationKeyNewCB = nullptr;
  QLineEdit* CipAddressEdit = nullptr;
  QComboBox* TypCipuCB = nullptr;
  QLineEdit* CisloAplikaceEdit = nullptr;
  QLineEdit* FileCipEdit = nullptr;
  QLineEdit* KeyCipEdit = nullptr;
  QLineEdit* PocetKlicuCipEdit = nullptr;
  QCheckBox* VytvoritAplikaciCB = nullptr;
  QCheckBox* VytvoritSouborCB = nullptr;
  QCheckBox* ZmenitKlicCB = nullptr;
  QCheckBox* Cfg3CB = nullptr;
  QCheckBox* Cfg2CB = nullptr;
  QCheckBox* Cfg1CB = nullptr;
  QCheckBox* Cfg0CB = nullptr;
  // Jednoduchý čip
  QWidget* JednoduchyCipSheet = nullptr;
  QPushButton* JednoduchyBtn = nullptr;
  QLabel* ZaznamVytvorenLabel = nullptr;
  QCheckBox* PridatDoSeznamuCB = nullptr;
  QPushButton* SeznamCipuBtn1 = nullptr;
  QLineEdit* JCCardNameEdit = nullptr;
  QPushButton* OveritCipBtn = nullptr;
  // Příkazy čipu
  QPushButton* FormatCipuBtn = nullptr;
  QPushButton* VymazatAppBtn = nullptr;
  QPushButton* VymazatSouborBtn = nullptr;
  QPushButton* ZmenitKlicKartyBtn = nullptr;
  QPushButton* PosledniIDBtn = nullptr;
  QPushButton* PrecitstCip2Btn = nullptr;
  QPushButton* PrecitstJmenoBtn = nullptr;
  QPushButton* VytvoritZaznam2Btn = nullptr;
  QPushButton* NacitstPovoleniBtn = nullptr;
  QPushButton* UlozitPovoleniBtn = nullptr;
  QPushButton* Pruvodce2Btn = nullptr;
  QPushButton* SeznamCipuBtn = nullptr;
  QPushButton* ZmenitZaznamBtn = nullptr;
  QPushButton* ZmenitJmenoBtn = nullptr;
  // Under the tabs
  QPushButton* VytvoritZaznamBtn = nullptr;
  QPushButton* PrecistCipBtn = nullptr;
  QPushButton* PruvodceBtn = nullptr;
  QPushButton* PorvovnavaniCipBtn = nullptr;

  // --- card operations. One at a time: the form is disabled while one is
  // pending, and a timer polls for its result.
  int32_t PendingID = 0;
  int32_t PendingOperation = 0;
  int64_t OperationStart = 0;  // ms of the clock port
  int32_t AccessLevel = 0;
  TSessionKey LoginKey{};
  TCardKey CardKey{}, AppKey{}, NewKey{};
  std::array<uint8_t, kCardRecordSize> RecordData{};
  THolderName NameData{};
  int32_t ChangedKeyNumber = 0;
  int32_t NewKeyType = 0;
  int32_t ChipType = 0;
  std::string ChipIdText;
  bool Timer1On() const { return timer1_ != 0; }
  bool Timer2On() const { return timer2_ != 0; }

  // Parts of the chip tab read into the buffers (masks of the commands).
  enum : int { bcRead = 1, bcFormat = 2, bcRecord = 4, bcDelete = 8, bcCardKey = 16, bcAll = 31 };
  bool BuildCardOperation(int mask);
  // Colours a key memo whose content is no key of at most `maxBytes`.
  void MarkKeyMemo(QPlainTextEdit* memo, const TRadioGroup* mode, size_t maxBytes);
  // Ends the pending operation: 1 error box, 2 information, 4 nothing.
  void FinishCardOperation(int kind, const std::string& text = {});
  bool Mifare() const;
  // The card wizard gets the chip tab (false: grids of different lengths,
  // after the warning) and gives it back after its last page.
  bool HandOverToWizard(TPruvodceVytvorenimKartyForm& w, int32_t id);
  void TakeBackFromWizard(const TPruvodceVytvorenimKartyForm& w);

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* LoadSTBtn = nullptr;
  QPushButton* SaveSTBtn = nullptr;
  QPushButton* PristupBtn = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* ServisBtn = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void HWIDButtonClick();
  void ExistButtonClick();
  void LoadSTBtnClick();
  void SaveSTBtnClick();
  void PristupBtnClick();
  void HelpButtonClick();
  // The type's service window for the selected entry, modally.
  void ServisBtnClick();

  void PrecistCipBtnClick();
  void PrecitstJmenoBtnClick();
  void FormatCipuBtnClick();
  void VymazatAppBtnClick();
  void VymazatSouborBtnClick();
  void VytvoritZaznamBtnClick();
  void ZmenitJmenoBtnClick();
  void ZmenitZaznamBtnClick();
  void ZmenitKlicKartyBtnClick();
  void JednoduchyBtnClick();
  void OveritCipBtnClick();
  void PosledniIDBtnClick();
  void SeznamCipuBtnClick();
  void PorvovnavaniCipBtnClick();
  void NacitstPovoleniBtnClick();
  void UlozitPovoleniBtnClick();
  void NastavOtevDnyBtnClick();
  void Pruvodce2BtnClick();
  void JednoduchyCipCBChange();
  void JmenoUzivateleEditChange();
  void Timer1Timer();
  void Timer2Timer();

 protected:
  TCteckaPN512Form(int32_t type, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  // The checks of Změnit in the form's order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TCteckaPN512& r, int32_t& newId);
  bool Refuse(QWidget* field, const std::string& text);
  void Enable(bool on) { setEnabled(on); }
  bool kx() const { return type_ == kCteckaMifareKXType; }

  // The chip pages and their wiring (CteckaPN512CardUnit.cpp).
  void CreateCardPages(QWidget* underTabs);
  // Hardware check, selected entry and the login; the reader's ID or 0.
  int32_t CardLogin();
  // One upload of the key, parameter or name buffers (or of the record
  // part at `offset`); the record in two.
  bool Upload(int32_t id, uint8_t buffer, std::span<const uint8_t> data, uint8_t offset = 0);
  bool UploadRecord(int32_t id);
  // Sends the card command and starts polling it; else the error box.
  bool StartCardOperation(int32_t id, uint8_t operation, bool sequence, const char* notTaken);
  // The simple chip's steps after the reader's answers.
  // False when the tick has ended the operation (no time check then).
  void Tick(bool sequence);
  bool HandleResult(const CardResult& r, bool sequence);
  bool SimpleChipReported(const CardResult& r);
  bool SimpleChipSecondStep();
  void SimpleChipDone();
  void ChipCheckResult(const CardResult& r);
  void ReadRecordResult(const CardResult& r);
  // A single-step command: the mask, the login, then `run` with the ID.
  template <class Run>
  void CardCommand(int mask, Run run);
  bool RefuseMemoEmpty();
  void TimeCheck(bool sequence);
  void StartTimer(bool sequence);
  void StopTimers();
  // The wizard's time, range and days edits beside this form's.
  std::vector<std::pair<QLineEdit*, QLineEdit*>> WizardEdits(TPruvodceVytvorenimKartyForm& w) const;
  static void CopyGrid(QTableWidget* to, const QTableWidget* from);
  QTableWidget* popupGrid_ = nullptr;
  int32_t listenId_ = 0;  // the reader of the last operation started

  int32_t type_;
  TimerId timer1_ = 0, timer2_ = 0;
};

extern FormRef<TCteckaPN512Form> CteckaPN512Form;

// Registers the families of types 57 and 69: record, defaults, the read
// after the login with the record's password, the configure-all write,
// project keys and the forms.
void RegisterCteckaPN512Family();

}  // namespace vemo
