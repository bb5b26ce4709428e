// The configuration form of the tank-level monitor Dorn with its chip list
// and live level view, and the registration of the type-62 family with the
// main window.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/Dorn.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vemo {

class IniFile;

class TCheckGroup;
class TFloatRangeEdit;
class TRadioGroup;
class TRangeEdit;

// The tank-level monitor: the module's login and enciphered transfers with
// its chip list; the help page is "Dorn\\" + the active tab.
inline constexpr DeviceFormKind kDornFormKind{.typ = kDornType,
                                              .memorySize = kDornEepromSize,
                                              .settings = DeviceFormKind::Settings::Newer,
                                              .settingsExt = "Dorn",
                                              .settingsFilter = "Soubory Dorn (*.Dorn)",
                                              .settingsSection = "Dorn",
                                              .helpFolder = "Dorn"};

constexpr const char* kChipTabCaption = "Seznam čipů";
constexpr const char* kMeasureTabCaption = "Měření";
constexpr int kDornTimerMs = 100;
constexpr int kDornFrameWaitMs = 50;
constexpr int kDornRequestTicks = 50;

class TDornForm : public QWidget {
  Q_OBJECT

 public:
  explicit TDornForm(QWidget* parent = nullptr);
  ~TDornForm() override;

  // Fills every control but the ID field; the record's table becomes the
  // program's code table and the one last put into a monitor.
  void ShowRecord(const TDorn& r);
  ModuleAccess& Access() { return DornAccess(); }

  bool Login(int32_t id) { return ModuleLogin(DornAccess(), id); }
  bool ReadMemory(int32_t id, bool fromForm, TDevMemory& image);
  bool WriteMemory(int32_t id, int32_t newId, bool fromForm, const TDorn& record);
  void DecodeMemory(TDorn& record, const TDevMemory& image, std::string& popis) {
    DecodeDorn(record, image, popis);
  }
  TDevMemory EncodeMemory(const TDorn& record, int32_t id) const { return EncodeDorn(record, id); }

  // The live view: Timer1 on, the ticks left until the next request.
  bool Timer1Enabled() const { return timer1_ != 0; }
  int Countdown() const { return countdown_; }

  DeviceFormCommands Commands{*this, kDornFormKind};
  FormContent Content{*this};

  QTabWidget* PageControl = nullptr;
  // Základní
  QLineEdit* IDEdit = nullptr;
  TRangeEdit* TargetEdit = nullptr;
  TFloatRangeEdit* CasReleEdit = nullptr;
  QComboBox* SifrovaniCB = nullptr;
  TRangeEdit* OpakovaniMereniEdit = nullptr;
  TFloatRangeEdit* CasMereniEdit = nullptr;
  TRangeEdit* HlidaniOtevreniEdit = nullptr;
  TFloatRangeEdit* DobaSirenyEdit = nullptr;
  TRangeEdit* GroupEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  QCheckBox* SirenaNezavreniCB = nullptr;
  QCheckBox* SirenaVniknutiCB = nullptr;
  // Hladiny
  TRangeEdit* PocatekMereniEdit = nullptr;
  TRangeEdit* VyskaDornuEdit = nullptr;
  TRangeEdit* HladinaKritickaEdit = nullptr;
  TRangeEdit* HladinaVysokaEdit = nullptr;
  TRangeEdit* HladinaPrumerEdit = nullptr;
  TCheckGroup* OdeslatMereniCG = nullptr;
  // SMS: the texts after the device name, in the record's order.
  std::array<QLineEdit*, 14> SMSEdit{};
  QCheckBox* SMSOtevreniCB = nullptr;
  QCheckBox* SMSNezavreniCB = nullptr;
  QCheckBox* SMSVniknutiCB = nullptr;
  // Seznam čipů
  TRadioGroup* SeznamZakazuRG = nullptr;
  QTableWidget* SeznamCipu = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* PrilozBtn = nullptr;
  QPushButton* VymazatSeznamBtn = nullptr;
  QPushButton* UpBtn = nullptr;
  QPushButton* DownBtn = nullptr;
  // Měření
  QLabel* VzdalenostLabel = nullptr;
  QLabel* VyskaLabel = nullptr;
  QPushButton* MeritBtn = nullptr;
  QPushButton* ZastavitBtn = nullptr;
  QFrame* DornShape = nullptr;
  QFrame* HladinaShape = nullptr;
  QFrame* CidloShape = nullptr;
  QFrame* VyskaDornuShape = nullptr;
  QFrame* KritickaShape = nullptr;
  QFrame* VysokaShape = nullptr;
  QFrame* PrumerShape = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* LoadSTBtn = nullptr;
  QPushButton* SaveSTBtn = nullptr;
  QPushButton* CreateSTBtn = nullptr;
  QPushButton* PristupBtn = nullptr;
  QPushButton* HelpButton = nullptr;

  // The colour a shape is filled with.
  static QColor ShapeColor(const QFrame* shape);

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
  void CreateSTBtnClick();
  void PristupBtnClick();
  void HelpButtonClick();
  void AddBtnClick();
  void RemoveBtnClick();
  void PrilozBtnClick();
  void VymazatSeznamBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void MeritBtnClick();
  void ZastavitBtnClick();
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  bool ReadFields(int32_t index, TDorn& r, int32_t& newId);
  bool ReadChips(std::vector<TCipDorn>& chips);
  void Enable(bool on);
  void PageChanged(int index);
  bool MeasureTabActive() const;
  void StopTimer1();
  // Stops the live view before a bus command when it runs.
  void StopLiveView();
  void ResetLabels();
  void ShowDistance(uint32_t distance);
  void AddChipRow(const std::string& type, const std::string& id);
  void SelectCell(int row, int column);
  TimerId timer1_ = 0;
  int countdown_ = 0;
  int shownPage_ = 0;
};

extern FormRef<TDornForm> DornForm;

// Registers the type-62 family: record, defaults, the read with the
// persistent login, the configure-all write, project keys and the form.
void RegisterDornFamily();

}  // namespace vemo
