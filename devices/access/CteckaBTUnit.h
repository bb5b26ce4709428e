// The form of the Bluetooth reader (type 58): its configuration, the targets
// of its messages, the list of authorised devices, the pairing page, the
// settings file; and the registration of the family with the form.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "devices/access/CteckaBT.h"
#include "devices/common/DeviceFormCommandsUnit.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vemo {

class IniFile;

inline constexpr DeviceFormKind kCteckaBTFormKind{
    .typ = kCteckaBTType,
    .memorySize = kCteckaBTEepromSize,
    .settings = DeviceFormKind::Settings::Newer,
    .settingsExt = "CteckaBT",
    .settingsFilter = "Soubory čtečky Bluetooth (*.CteckaBT)",
    .settingsSection = "Ctecka",
    .helpFolder = "CteckaBT"};

class TRangeEdit;

class TCteckaBTForm : public QWidget {
  Q_OBJECT

 public:
  explicit TCteckaBTForm(QWidget* parent = nullptr);
  ~TCteckaBTForm() override;

  ModuleAccess& Access() { return CteckaBTAccess(); }
  bool Validated() const { return Commands.ChangeAccepted(); }

  // Fills every control but the ID field and makes the record's table the
  // program's code table.
  void ShowRecord(const TCteckaBT& r);
  // The routines the main window uses, by the form's names.
  bool Login(int32_t id) { return ModuleLogin(Access(), id); }
  bool ReadMemory(int32_t id, bool fromForm, TDevMemory& image);
  bool WriteMemory(int32_t id, int32_t newId, bool fromForm, const TCteckaBT& record);
  static void DecodeMemory(TCteckaBT& r, const TDevMemory& image, std::string& popis) {
    DecodeCteckaBT(r, image, popis);
  }

  // Grid cells as text; a check-box column holds "1", "0" or "" (never set).
  static std::string CellText(const QTableWidget* grid, int row, int col);
  static void SetCellText(QTableWidget* grid, int row, int col, const std::string& text);
  // Data rows of KartySG (the header is the title row).
  int DeviceRows() const;
  bool PairingTimerOn() const { return timer_ != 0; }

  DeviceFormCommands Commands;
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  // Konfigurace
  QLineEdit* IDEdit = nullptr;
  TRangeEdit* OznamovatEdit = nullptr;
  QComboBox* ZpravaZJednotkyCB = nullptr;
  QComboBox* NahradaCB = nullptr;
  QDoubleSpinBox* CasReleEdit = nullptr;
  QDoubleSpinBox* AutoOpenEdit = nullptr;
  QComboBox* DefaultLEDCB = nullptr;
  QComboBox* SifrovaniCB = nullptr;
  QComboBox* PristupZamkuCB = nullptr;
  TRangeEdit* SifrovaneOtevreniEdit = nullptr;
  QLineEdit* ZpravaOtevreniEdit = nullptr;
  QLineEdit* ZpravaZavreniEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  QComboBox* BTAuthCB = nullptr;
  TRangeEdit* BTFeaturesEdit = nullptr;
  TRangeEdit* BTServices = nullptr;
  QComboBox* BTPowerCB = nullptr;
  QLineEdit* BTPinEdit = nullptr;
  TRangeEdit* ZmenaDelkyEdit = nullptr;
  TRangeEdit* PreposilatEdit = nullptr;
  TRangeEdit* CasBTEdit = nullptr;
  // Konfigurace1 bits 0-5 in order.
  std::array<QCheckBox*, 6> ConfigCB{};
  // Odesílání
  QTableWidget* IDDevicesSG = nullptr;
  QTableWidget* OpenDevicesSG = nullptr;
  QComboBox* SifrovaniSezCB = nullptr;
  TRangeEdit* OpenCommandEdit = nullptr;
  TRangeEdit* OpenParamEdit = nullptr;
  QLineEdit* DefinovanaZpravaEdit = nullptr;
  // Zařízení
  QTableWidget* KartySG = nullptr;
  QPushButton* PridatPosledniBtn = nullptr;
  QPushButton* NahraditBtn = nullptr;
  QPushButton* OdstranitBtn = nullptr;
  QPushButton* SmazatBtn = nullptr;
  QToolButton* UpBtn = nullptr;
  QToolButton* DownBtn = nullptr;
  // Připojení
  QLabel* BTPrikazLabel = nullptr;
  QPushButton* ResetBtn = nullptr;
  QPushButton* InitBtn = nullptr;
  QPushButton* PristupBtn = nullptr;

  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* LoadSTBtn = nullptr;
  QPushButton* ServisBtn = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* ClrPristupBtn = nullptr;
  QPushButton* SaveSTBtn = nullptr;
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
  void ClrPristupBtnClick();
  void HelpButtonClick();
  // The debug window for the selected entry, modally.
  void ServisBtnClick();
  void PridatPosledniBtnClick();
  void NahraditBtnClick();
  void OdstranitBtnClick();
  void SmazatBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void PageControl1Change(int index);
  void ResetBtnClick();
  void InitBtnClick();
  void PristupBtnClick();
  void IdleTimer1Timer();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  // The checks of Změnit in the form's order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TCteckaBT& r, int32_t& newId);
  bool ReadTargets(QTableWidget* grid, const char* text, std::array<uint8_t, 8>& ids,
                   std::array<std::string, 8>& names);
  bool ReadDevices(std::vector<TKartaCteckyBT>& list);
  void ShowDevices(const std::vector<TKartaCteckyBT>& list);
  // The grid's row holding `address` (either case), -1 when none.
  int RowOf(const std::string& address) const;
  void SwapRows(int a, int b);
  void Enable(bool on) { setEnabled(on); }
  void SetTimer(bool on);
  bool OpenSession(const TZarizeni& e);
  void HandlePairing(const uint8_t* frame, int32_t id);

  TimerId timer_ = 0;
  bool inTimer_ = false;
};

extern FormRef<TCteckaBTForm> CteckaBTForm;

// Registers the family of type 58 with its form.
void RegisterCteckaBTFamily();

}  // namespace vemo
