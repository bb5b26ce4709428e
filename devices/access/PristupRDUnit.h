// "Přístupové kódy": the editor of the access list an older door panel keeps
// in its memory. The panel forms set MaxPocet, IDBrany and IDZarizeni, call
// ShowAccessList and show it modally; OK checks every row and replaces
// Seznam, from which they take the list.
#pragma once

#include <QTableView>
#include <array>
#include <functional>
#include <vector>

#include "buslink/QtPlacedDialog.h"
#include "devices/access/AccessGridUnit.h"
#include "devices/access/PristupRD.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPushButton;

namespace vemo {

using AccessTableModel = RowsTableModel<AccessGrid, AccessRow>;

class TPristupRDForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TPristupRDForm(QWidget* parent = nullptr);

  std::vector<TPristupRD> Seznam;
  int32_t MaxPocet = 16;
  uint8_t IDZarizeni = 0;
  int32_t IDBrany = 0;

  // The grid from Seznam.
  void ShowAccessList();
  // Paints the list on `device` (a printer), page by page.
  void PrintList(QPagedPaintDevice& device);
  // The same on any device of w x h pixels; `newPage` starts the next page.
  void PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                  const std::function<void()>& newPage);

  AccessGrid& Grid() { return grid_; }
  // The selected data row and column, -1 when none.
  int SelectedRow() const;
  int SelectedColumn() const;
  void SelectCell(int row, int column);

  QTableView* PristupGrid = nullptr;
  AccessTableModel* Model = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* PrilozBtn = nullptr;
  QPushButton* UpBtn = nullptr;
  QPushButton* DownBtn = nullptr;
  QPushButton* HeslaBtn = nullptr;
  QPushButton* NajitBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* OpenBtn = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* ParamMenu = nullptr;
  // Display modes in menu order: Hardwarové ID, Dvě čísla, Desítkové číslo.
  std::array<QAction*, 3> ZobrazitItems{};
  // Parameter bits 0..9, then "Nastavit sloupec".
  std::vector<QAction*> ParamItems;
  QAction* NastavitParamItem = nullptr;

 public slots:
  void OKButtonClick();
  void AddBtnClick();
  void RemoveBtnClick();
  void PrilozBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void HeslaBtnClick();
  void NajitBtnClick();
  void SaveBtnClick();
  void OpenBtnClick();
  void BitBtn6Click();
  void ObnovitClick();
  void VymazatClick();
  void VytisknoutClick();
  void NastavitSloupecClick();
  void SortClick(int column);
  void ZobrazitClick(int mode);
  void ParamItemClick();
  void SearchEditChange();
  // Right-click at `pos` of the grid's viewport.
  void GridContextMenu(const QPoint& pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void Refresh();
  void CommitEdit();

  AccessGrid grid_;
};

// The program-wide instance, created at start-up.
extern TPristupRDForm* PristupRDForm;

}  // namespace vemo
