// "Výkaz sběrnice": the bus statistics counters of the selected device, with
// Reload and Nulovat.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/ServisControl.h"

class QPushButton;
class QTableWidget;

namespace vemo {

class TVykazForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TVykazForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Column 1 of the grid, row by row.
  void ShowCounters(const BusCounterTexts& texts);

  QTableWidget* VykazSG = nullptr;
  QPushButton* BitBtn2 = nullptr;  // "Reload"
  QPushButton* ClrBtn = nullptr;   // "Nulovat"
  QPushButton* BitBtn1 = nullptr;  // close

 public slots:
  void BitBtn2Click();
  void ClrBtnClick();

 private:
  void BuildContent();
};

extern FormRef<TVykazForm> VykazForm;

}  // namespace vemo
