// "Seznam čipů": the chips laid on a MIFARE/DESFire reader, one row each
// with the holder's name the chip stores, collected while "Přidávat" runs
// and saved as a CSV file. The reader forms set ReaderForm before showing
// it; they and the card wizard also add chips through AddChip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/access/SeznamCipu.h"

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vemo {

class TCteckaPN512Form;

// Grid columns; "HWID" is hidden and keys the rows.
enum SeznamCipuCol { scTyp = 0, scID = 1, scJmeno = 2, scHWID = 3 };

class TSeznamCipuForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TSeznamCipuForm(QWidget* parent = nullptr);
  ~TSeznamCipuForm() override;

  // A row for a chip not yet listed; the chip's row is selected either way.
  void AddChip(int32_t cardType, const std::string& identifier, const std::string& name);
  // The last chip read by the reader selected in the main window.
  bool ReadChipViaReader(uint8_t& cardType, std::string& identifier);

  // The reader form whose password and Params the list uses.
  TCteckaPN512Form* ReaderForm = nullptr;
  FormContent Content{*this};

  int32_t DeviceID = 0;
  int32_t ListState = 0;
  int32_t TickCount = 0;
  ChipIdDisplay Display = ChipIdDisplay::HardwareId;
  bool TimerOn() const { return timer_ != 0; }

  // Chip rows (grid rows 1 onward) as they are saved.
  std::vector<ChipListRow> Rows() const;

  QTableWidget* SeznamSG = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* SmazatRadekBtn = nullptr;
  QPushButton* SmazatVseBtn = nullptr;
  QPushButton* PridavatBtn = nullptr;
  QPushButton* ZastavitBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* ZHardwaroveID = nullptr;
  QAction* ZDveCisla = nullptr;
  QAction* ZDesitkove = nullptr;
  QAction* ZDesitkovePrvni = nullptr;

 public slots:
  void PridavatBtnClick();
  void ZastavitBtnClick();
  void SaveBtnClick();
  void SmazatRadekBtnClick();
  void SmazatVseBtnClick();
  void ZHardwaroveIDClick();
  void Timer1Timer();
  void done(int result) override;

 private:
  void BuildContent();
  void FormClose();
  void StartTimer1();
  void StopTimer1();
  int SelectedEntryId() const;
  std::string ReaderPassword() const;
  WindowEnabler Enabler();

  TimerId timer_ = 0;
};

extern FormRef<TSeznamCipuForm> SeznamCipuForm;

}  // namespace vemo
