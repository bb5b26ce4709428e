// The form of the 125 kHz RFID reader (type 60) and, through
// CteckaRFIDKXUnit.h, of its newer twin (type 68): one implementation, the
// type decides the differences. Also the registration of both families.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/access/CteckaRFID.h"
#include "devices/common/DeviceFormCommandsUnit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vemo {

class IniFile;

class TFloatRangeEdit;
class TRangeEdit;

class TCteckaRFIDForm : public QWidget {
  Q_OBJECT

 public:
  explicit TCteckaRFIDForm(QWidget* parent = nullptr) : TCteckaRFIDForm(kCteckaRFIDType, parent) {}

  int32_t Type() const { return type_; }
  ModuleAccess& Access() { return CteckaAccess(type_); }

  // Fills every control but the ID field and makes the record's table the
  // program's code table.
  void ShowRecord(const TCteckaRFID& r);

  // The routines the main window and the family use, by their form's names.
  bool Login(int32_t id) { return ModuleLogin(Access(), id); }
  bool ReadMemory(int32_t id, bool fromForm, TDevMemory& image);
  bool WriteMemory(int32_t id, int32_t newId, bool fromForm, const TCteckaRFID& record);
  void DecodeMemory(TCteckaRFID& record, const TDevMemory& image, std::string& popis) {
    DecodeCteckaRFID(type_, record, image, popis);
  }
  TDevMemory EncodeMemory(const TCteckaRFID& record) const {
    return EncodeCteckaRFID(type_, record, 0);
  }

  DeviceFormCommands Commands;
  FormContent Content{*this};

  QTabWidget* PageControl = nullptr;
  // Konfigurace
  QLineEdit* IDEdit = nullptr;
  TRangeEdit* OznamovatEdit = nullptr;
  TFloatRangeEdit* ZapomenutiKartyEdit = nullptr;
  TFloatRangeEdit* CasReleEdit = nullptr;
  QComboBox* DefaultLEDCB = nullptr;
  TFloatRangeEdit* AutoOpenEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  TRangeEdit* sndOpenEdit = nullptr;
  TRangeEdit* sndDeniedEdit = nullptr;
  TRangeEdit* sndAutoOpenEdit = nullptr;
  TRangeEdit* PeriodaCteckyEdit = nullptr;
  TRangeEdit* JasModreLEDEdit = nullptr;
  TRangeEdit* HavarieDeviceEdit = nullptr;
  QComboBox* NahradaCB = nullptr;
  TRangeEdit* ZmenaDelkyEdit = nullptr;
  QComboBox* SifrovaniCB = nullptr;
  QComboBox* PristupZamkuCB = nullptr;
  QComboBox* ZpravaZJednotkyCB = nullptr;
  QLineEdit* UsporadaniEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  // Config bits, each box's Tag its bit value (type 60 has the first seven).
  std::vector<QCheckBox*> ConfigCB;
  // Otevírání
  QLineEdit* ZpravaOtevreniEdit = nullptr;
  QLineEdit* ZpravaZavreniEdit = nullptr;
  std::array<TRangeEdit*, 8> ZarizeniEdit{};
  std::array<QComboBox*, 8> PrikazCB{};
  TRangeEdit* OpenByteIDEdit = nullptr;
  TRangeEdit* OpenByteValueEdit = nullptr;
  TRangeEdit* SifrovaneOtevreniEdit = nullptr;
  QLineEdit* ZmenaLEDEdit = nullptr;

  // The sound pickers beside sndOpenEdit, sndDeniedEdit, sndAutoOpenEdit.
  std::array<QToolButton*, 3> SoundButton{};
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
  QPushButton* ServisBtn = nullptr;  // type 68 only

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
  // Type 68: the self-test window for the selected entry, modally.
  void ServisBtnClick();
  void SoundButtonClick(int which);

 protected:
  TCteckaRFIDForm(int32_t type, QWidget* parent);
  void showEvent(QShowEvent* e) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  // The checks of Změnit in the form's order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TCteckaRFID& r, int32_t& newId);
  void Enable(bool on);
  bool kx() const { return type_ == kCteckaRFIDKXType; }

  int32_t type_;
  bool shown_ = false;
};

extern FormRef<TCteckaRFIDForm> CteckaRFIDForm;

// Registers the families of types 60 and 68: record, defaults, the read with
// the persistent login, the configure-all write, project keys and the forms.
void RegisterCteckaRFIDFamily();

}  // namespace vemo
