// "Průvodce vytvořením karty": one MIFARE or DESFire card, page by page,
// through the reader form that opened it (its password, login and
// uploads). The reader form fills the wizard and takes the values back
// once the last page was reached.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/access/CardProtocol.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vemo {

class TCteckaPN512Form;
class TRadioGroup;

class TPruvodceVytvorenimKartyForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TPruvodceVytvorenimKartyForm(QWidget* parent = nullptr);
  ~TPruvodceVytvorenimKartyForm() override;

  enum Page {
    pgTypCipu,
    pgKlicCipu,
    pgKlicAplikace,
    pgNovyKlicApp,
    pgPevnaCast,
    pgOmezeni,
    pgPovoleni,
    pgNovyKlicKarty,
    pgJmeno,
    pgVytvoreni,
    kPageCount
  };

  // The reader form whose password, login and uploads the wizard uses.
  TCteckaPN512Form* ReaderForm = nullptr;
  FormContent Content{*this};
  int32_t DeviceID = 0;
  bool WizardReached = false;

  struct Pending {
    int32_t ID = 0;
    uint8_t operation = 0;  // 202 create record, 51 change card key, 0 none
    int64_t start = 0;      // ms of the clock port
  };
  Pending PendingOperation;

  // What the pages have read, as it goes to the reader.
  TCardKey CardKey{}, AppKey{}, NewAppKey{}, FixedPart{}, NewCardKey{};
  int32_t OdHod = 0, OdMin = 0, DoHod = 0, DoMin = 0;
  int32_t AppNumber = 0;
  int32_t RangeFrom = 0, RangeTo = 0;
  int32_t Days = 0;
  CardParameterBlock Params;

  bool TimerOn() const { return timer_ != 0; }
  int TimerInterval() const { return interval_; }
  Page CurrentPage() const;
  void SetPage(Page p);

  QTabWidget* PageControl1 = nullptr;
  QWidget* Sheets[kPageCount] = {};
  QPushButton* ZpetBtn = nullptr;
  QPushButton* DalsiBtn = nullptr;
  QPushButton* ZrustiBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  // Typ čipu
  QRadioButton* TypMifareRB = nullptr;
  QRadioButton* TypDesfireRB = nullptr;
  QRadioButton* NevimTypRB = nullptr;
  // Klíč k čipu
  QPlainTextEdit* CipKlicMemo = nullptr;
  TRadioGroup* CipKlicGroup = nullptr;
  QComboBox* AuthenticationSchemeCipCB = nullptr;
  QComboBox* AuthenticationKeyCipCB = nullptr;
  QPushButton* MamPrazdnyCipBtn = nullptr;
  // Klíč k aplikaci
  QPlainTextEdit* AppKlicMemo = nullptr;
  TRadioGroup* AppKlicGroup = nullptr;
  QLineEdit* CisloAplikaceEdit = nullptr;
  QPushButton* MamPrazdnyCipBtn1 = nullptr;
  // Nový klíč k aplikaci
  QPlainTextEdit* NovyKlicMemo = nullptr;
  TRadioGroup* NovyKlicGroup = nullptr;
  QCheckBox* ZmenitKlicCB = nullptr;
  QPushButton* StejneJakoVeCtecceBtn = nullptr;
  // Pevná část
  QPlainTextEdit* PevnaCipMemo = nullptr;
  TRadioGroup* PevnaCipGroup = nullptr;
  QPushButton* StejneJakoVeCtecceBtn1 = nullptr;
  // Omezení
  QLineEdit* RozsahOdEdit = nullptr;
  QLineEdit* RozsahDoEdit = nullptr;
  QLineEdit* PovoleneDnyEdit = nullptr;
  QToolButton* NastavOtevDnyBtn = nullptr;
  QLineEdit* OdHodEdit = nullptr;
  QLineEdit* OdMinEdit = nullptr;
  QLineEdit* DoHodEdit = nullptr;
  QLineEdit* DoMinEdit = nullptr;
  // Povolení
  QTableWidget* MaskaSG = nullptr;
  // Klíč čipu
  QPlainTextEdit* NovyKlicKartyMemo = nullptr;
  TRadioGroup* NovyKlicKartyGroup = nullptr;
  QComboBox* AuthenticationKeyNewCB = nullptr;
  // Jméno nositele
  QLineEdit* JmenoEdit = nullptr;
  // Vytvoření
  QPushButton* ZmenitKlicKartyBtn = nullptr;
  QPushButton* VytvoritZaznamBtn = nullptr;
  QCheckBox* PridatDoSeznamuCB = nullptr;
  QLabel* KlicZmenenLabel = nullptr;
  QLabel* ZaznamVytvorenLabel = nullptr;

 public slots:
  void ZpetBtnClick();
  void DalsiBtnClick();
  void ZrustiBtnClick();
  void HelpBtnClick();
  void MamPrazdnyCipBtnClick();
  void MamPrazdnyCipBtn1Click();
  void StejneJakoVeCtecceBtnClick();
  void StejneJakoVeCtecceBtn1Click();
  void NastavOtevDnyBtnClick();
  void ZmenitKlicKartyBtnClick();
  void VytvoritZaznamBtnClick();
  void Timer1Timer();

 private:
  void BuildContent();
  TCteckaPN512Form* Reader() const;
  bool Desfire() const;
  // The checks of the shown page; false keeps it.
  bool CheckPage(Page p);
  bool ReadKey(QPlainTextEdit* memo, TRadioGroup* mode, const char* label, TCardKey& key,
               bool transport);
  void MarkChipKeys();
  void PageChanged();
  // Both card operations: the configurator, the login and the block.
  int32_t Login();
  void BuildParams(bool create);
  // One buffer (the record in two) at the level of the last login; a new
  // login on the way updates it and the reader form's copies.
  bool Upload(uint8_t buffer, std::span<const uint8_t> data);
  bool UploadRecord(const std::array<uint8_t, kCardRecordSize>& record);
  int32_t RenewLogin();
  bool StartOperation(uint8_t operation, const char* notTaken);
  void FinishOperation();
  void DetectChipType();
  void PollOperation();
  void StartTimer(int intervalMs);
  void StopTimer();

  TimerId timer_ = 0;
  int interval_ = 0;
  int32_t accessLevel_ = 0;
};

extern FormRef<TPruvodceVytvorenimKartyForm> PruvodceVytvorenimKartyForm;

}  // namespace vemo
