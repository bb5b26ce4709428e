// The form of the MIFARE/DESFire reader (type 57) and, through
// CteckaMifareKXUnit.h, of its newer twin (type 69): one implementation, the
// type decides the differences. Also the registration of both families.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/access/CardProtocol.h"
#include "devices/access/CteckaPN512.h"
#include "devices/common/DeviceFormCommandsUnit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vemo {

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
class TRadioGroup;
class TRangeEdit;

class TCteckaPN512Form : public QWidget {
  Q_OBJECT

 public:
  explicit TCteckaPN512Form(QWidget* parent = nullptr) : TCteckaPN512Form(kCteckaPN512Type, parent) {}

  int32_t Type() const { return type_; }
  ModuleAccess& Access() { return CteckaPN512Access(type_); }
  bool Validated() const { return Commands.ChangeAccepted(); }

  // Fills every control but the ID field; the program's code table stays.
  void ShowRecord(const TCteckaPN512& r);
  // The login of this form's type (Part of every read and write).
  int32_t Authenticate(int32_t id, const std::string& password, bool showErrors);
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
  static void ToggleKeyMemoMode(QPlainTextEdit* memo, const TRadioGroup* mode);

  // Permission r (1..120) of a permission grid.
  static bool GridPermission(const QTableWidget* grid, int32_t r);
  static void SetGridPermission(QTableWidget* grid, int32_t r, bool on);

  DeviceFormCommands Commands;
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
  // The chip page's permission grid; the page itself comes with card
  // programming.
  QTableWidget* MaskaSG = nullptr;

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
  QPushButton* ServisBtn = nullptr;  // disabled: no service window yet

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

 protected:
  TCteckaPN512Form(int32_t type, QWidget* parent);
  void showEvent(QShowEvent* e) override;

 private:
  // The checks of Změnit in the form's order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TCteckaPN512& r, int32_t& newId);
  bool Refuse(QWidget* field, const std::string& text);
  void Enable(bool on) { setEnabled(on); }
  bool kx() const { return type_ == kCteckaMifareKXType; }

  int32_t type_;
};

extern TCteckaPN512Form* CteckaPN512Form;

// Registers the families of types 57 and 69: record, defaults, the read
// after the login with the record's password, the configure-all write,
// project keys and the forms.
void RegisterCteckaPN512Family();

}  // namespace vemo
