// The configuration form of the alarm I/O module RU6, and the registration
// of the type-61 family with the main window.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/RU6.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vemo {

class IniFile;

class TCheckGroup;
class TFloatRangeEdit;
class TRangeEdit;

// A relay reaction pair: relay A in the low nibble, B in the high one.
struct RU6RelayPair {
  QComboBox* A = nullptr;
  QComboBox* B = nullptr;
};

class TRU6Form : public QWidget {
  Q_OBJECT

 public:
  explicit TRU6Form(QWidget* parent = nullptr);

  // Fills every control but the ID field and makes the record's table the
  // program's code table.
  void ShowRecord(const TRU6& r);
  ModuleAccess& Access() { return RU6Access(); }

  // The module routines the main window and the family use, by their form's
  // names (the login state is RU6Access()).
  bool Login(int32_t id) { return ModuleLogin(RU6Access(), id); }
  bool ReadMemory(int32_t id, bool fromForm, TDevMemory& image);
  bool WriteMemory(int32_t id, int32_t newId, bool fromForm, const TRU6& record);
  void DecodeMemory(TRU6& record, const TDevMemory& image, std::string& popis) {
    DecodeRU6(record, image, popis);
  }
  TDevMemory EncodeMemory(const TRU6& record, int32_t id) const { return EncodeRU6(record, id); }
  static void FindItemUsingID(std::string& text, int32_t id, int32_t index) {
    RU6FindItemUsingID(text, id, index);
  }

  DeviceFormCommands Commands{*this, kRU6FormKind};
  FormContent Content{*this};

  QTabWidget* PageControl = nullptr;
  // Základní
  QLineEdit* IDEdit = nullptr;
  TRangeEdit* OznamovatEdit = nullptr;
  QComboBox* SifrovaniCB = nullptr;
  QComboBox* PristupZamkuCB = nullptr;
  TFloatRangeEdit* CasReleAEdit = nullptr;
  TFloatRangeEdit* CasReleBEdit = nullptr;
  TRangeEdit* PrideleniKoduEdit = nullptr;
  TRangeEdit* GroupEdit = nullptr;
  TRangeEdit* HavarieDeviceEdit = nullptr;
  TRangeEdit* SirenaEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  std::array<QCheckBox*, 10> ConfigCB{};
  // Vstupy
  TRangeEdit* CasZakmituEdit = nullptr;
  TRangeEdit* PocetAlarmuEdit = nullptr;
  TRangeEdit* IDRusiAlarmEdit = nullptr;
  TRangeEdit* AktivaceAlarmuEdit = nullptr;
  TFloatRangeEdit* CasZmenyEdit = nullptr;
  TRangeEdit* PocetOpakovaniEdit = nullptr;
  TRangeEdit* DobaOpakovaniEdit = nullptr;
  TRangeEdit* ZapomenoutSirenuEdit = nullptr;
  // Bit 0 input A, bit 1 input B of NegaceVstupu, AlarmInputs, EnterInputs,
  // Z1Inputs1, Z1Inputs0, Z2Inputs1, Z2Inputs0.
  std::array<std::array<QCheckBox*, 2>, 7> InputCB{};
  // Výstupy: ReleCode, ReleCodeOK, ReleTelefon, ReleCall, ReleAlarm,
  // ReleAlarmDis, ReleOpen.
  std::array<RU6RelayPair, 7> Relay{};
  // Akce
  TRangeEdit* AkceAKomuEdit = nullptr;
  TRangeEdit* AkceBKomuEdit = nullptr;
  QComboBox* AkceACB = nullptr;
  QComboBox* AkceBCB = nullptr;
  QComboBox* AkceAOffCB = nullptr;
  QComboBox* AkceBOffCB = nullptr;
  TRangeEdit* CasovacAEdit = nullptr;
  TRangeEdit* CasovacBEdit = nullptr;
  TCheckGroup* ParamCasovaceACG = nullptr;
  TCheckGroup* ParamCasovaceBCG = nullptr;
  QLineEdit* Zprava1Edit = nullptr;
  QLineEdit* Zprava2Edit = nullptr;
  TRangeEdit* AkceByteIDEdit = nullptr;
  TRangeEdit* AkceByteValueEdit = nullptr;
  QComboBox* AkceHavarie1CB = nullptr;
  QComboBox* AkceHavarie0CB = nullptr;
  TRangeEdit* SkupinaHavarieEdit = nullptr;
  QLineEdit* TextAlarmuEdit = nullptr;
  // Volání
  QLineEdit* PovolenaIDEdit = nullptr;
  std::array<TRangeEdit*, 4> DIDEdit{};
  std::array<TRangeEdit*, 4> DVirtEdit{};
  std::array<RU6RelayPair, 4> DRele{};
  QLineEdit* CodeEdit = nullptr;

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
  void showEvent(QShowEvent* e) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  // The checks of Změnit in the form's order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TRU6& r, int32_t& newId);
  void Enable(bool on);
};

extern FormRef<TRU6Form> RU6Form;

// Registers the type-61 family: record, defaults, the conflict hook, the
// read with the persistent login, the configure-all write, project keys and
// the form.
void RegisterRU6Family();

}  // namespace vemo
