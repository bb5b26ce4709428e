// "Přístupové kódy": the editor of the access list an older door panel keeps
// in its memory. The panel forms set MaxPocet, IDBrany and IDZarizeni, call
// ShowAccessList and show it modally; OK checks every row and replaces
// Seznam, from which they take the list.
#pragma once

#include <QTableView>
#include <array>
#include <functional>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/access/AccessGridUnit.h"
#include "devices/access/AccessListDialogUnit.h"
#include "devices/access/PristupRD.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPushButton;

namespace vemo {

using AccessTableModel = RowsTableModel<AccessGrid, AccessRow>;

class TPristupRDForm : public AccessListDialogOf<AccessGrid> {
  Q_OBJECT

 public:
  explicit TPristupRDForm(QWidget* parent = nullptr);

  std::vector<TPristupRD> Seznam;
  int32_t MaxPocet = 16;
  uint8_t IDZarizeni = 0;
  int32_t IDBrany = 0;
  FormContent Content{*this};

  // The grid from Seznam.
  void ShowAccessList();
  // The list on any device of w x h pixels; `newPage` starts the next page.
  void PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                  const std::function<void()>& newPage) override;

  AccessGrid& Grid() { return grid_; }

  AccessTableModel* Model = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* ParamMenu = nullptr;
  // Display modes in menu order: Hardwarové ID, Dvě čísla, Desítkové číslo.
  std::array<QAction*, 3> ZobrazitItems{};
  // Parameter bits 0..9, then "Nastavit sloupec".
  std::vector<QAction*> ParamItems;
  QAction* NastavitParamItem = nullptr;

 public slots:
  void OKButtonClick() override;
  void AddBtnClick() override;
  void PrilozBtnClick() override;
  void HeslaBtnClick() override;
  void SaveBtnClick() override;
  void OpenBtnClick() override;
  void BitBtn6Click() override;
  void ObnovitClick();
  void VymazatClick();
  void VytisknoutClick();
  void NastavitSloupecClick();
  void SortClick(int column);
  void ZobrazitClick(int mode);
  void ParamItemClick();
  // Right-click at `pos` of the grid's viewport.
  void GridContextMenu(const QPoint& pos);

 protected:
  void Refresh() override;

 private:
  void BuildContent();
  void BuildMenus();
};

// The program-wide instance, created at start-up.
extern FormRef<TPristupRDForm> PristupRDForm;

}  // namespace vemo
