// "Povolení změny jména elektronické jmenovky pomocí telefonu": the list of
// phones that may change their name on the panel's electronic nameplates,
// and the nameplates themselves. The panel form that opens it sets the card
// separator and the two card routines, shows it modally and clears them.
// It works on the device selected in the main window's list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/panels/NastaveniJmenovky.h"

class QPushButton;
class QTableWidget;

namespace vemo {

class TNastaveniJmenovkyForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TNastaveniJmenovkyForm(QWidget* parent = nullptr);

  // The separator of the panel's card paths.
  char OddelovacSD = '/';
  // Writes a file into the card's current folder; reads Names.txt (or
  // Names.vyp) from the card's root, leaving the progress window shown.
  std::function<bool(int32_t ID, const std::string& FileName, const std::string& Data)>
      ZapsatSouborSD;
  std::function<bool(int32_t ID, std::string& FileName, std::string& Data)> PrecistJmenovkySD;

  // The data rows (grid rows 1 on).
  NameplateRows Rows() const;
  void SetRows(const NameplateRows& rows);

  QTableWidget* JmenaSG = nullptr;
  QPushButton *SaveBtn = nullptr, *OpenBtn = nullptr, *ZapsatBtn = nullptr, *PrecitBtn = nullptr,
              *ZakazatBtn = nullptr, *VytvoritBtn = nullptr, *PridatBtn = nullptr,
              *SmazatBtn = nullptr, *ZmenitJmenoBtn = nullptr, *VseZmenitBtn = nullptr,
              *CistJmenovkyBtn = nullptr, *OdlozeneBtn = nullptr, *HelpBtn = nullptr,
              *CloseBtn = nullptr;
  FormContent Content{*this};

 public slots:
  void SaveBtnClick();
  void OpenBtnClick();
  void ZapsatBtnClick();
  void PrecitBtnClick();
  void ZakazatBtnClick();
  void VytvoritBtnClick();
  void PridatBtnClick();
  void SmazatBtnClick();
  void ZmenitJmenoBtnClick();
  void VseZmenitBtnClick();
  void CistJmenovkyBtnClick();
  void OdlozeneBtnClick();
  void HelpBtnClick();

 private:
  void BuildContent();
  // The interface check and the selected entry's ID; with `session` also
  // configuration mode without a password.
  bool Start(int32_t& id, bool session);
  bool OpenSession(int32_t id);
  // Selects the cell of a data row.
  void SelectCell(int row, int column);
  // The rows, or none after the message on a cell with a TAB or line end.
  bool CheckedRows(NameplateRows& rows);
  int32_t Displayed(int32_t n) const;
};

extern FormRef<TNastaveniJmenovkyForm> NastaveniJmenovkyForm;

}  // namespace vemo
