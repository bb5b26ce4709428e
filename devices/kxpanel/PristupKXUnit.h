// The editor of the access list a Gensa Lorvin KX panel keeps in its own
// memory (at most MaxPocet entries). The opener sets MaxPocet, IDZarizeni
// and Pristupy, calls FillGrid, sets PrecistKartu when it can read a
// presented card, shows the editor modally and clears PrecistKartu; OK
// checks every row and replaces Pristupy.
#pragma once

#include <QTableView>
#include <array>
#include <functional>
#include <vector>

#include "buslink/QtPlacedDialog.h"
#include "devices/access/AccessGridUnit.h"
#include "devices/kxpanel/PristupKX.h"

class QAction;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPushButton;

namespace vemo {

using KXTableModel = RowsTableModel<KXAccessGrid, KXRow>;

class TPristupKXForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TPristupKXForm(QWidget* parent = nullptr);

  std::vector<TPristupKX> Pristupy;
  int32_t MaxPocet = kKXMaxPristupy;
  int32_t IDZarizeni = 0;
  // Reads the presented card into `card`; a code type of 0 or less: none.
  std::function<void(TPristupKX& card, int32_t id)> PrecistKartu;

  // The grid from Pristupy.
  void FillGrid();
  // The code as the grid shows it in the chosen display mode.
  std::string FormatCode(const std::string& typeName, const std::string& hwCode) const;
  // Paints the list on `device` (a printer), page by page.
  void PrintList(QPagedPaintDevice& device);
  void PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                  const std::function<void()>& newPage);

  KXAccessGrid& Grid() { return grid_; }
  int SelectedRow() const;
  int SelectedColumn() const;
  void SelectCell(int row, int column);

  QTableView* PristupGrid = nullptr;
  KXTableModel* Model = nullptr;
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
  QMenu* KXPopupMenu = nullptr;
  // Display modes in menu order: Hardwarové ID, Dvě čísla, Desítkové číslo.
  std::array<QAction*, 3> ZobrazitItems{};
  // The parameter bits in menu order, then "Nastavit sloupec".
  std::vector<QAction*> ParamItems;
  QAction* NastavitParamItem = nullptr;

 public slots:
  void OKButtonClick();
  void AddBtnClick();
  void RemoveBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void PrilozBtnClick();
  void HeslaBtnClick();
  void OpenBtnClick();
  void SaveBtnClick();
  void PrintMenuItemClick();
  void NajitBtnClick();
  void SearchEditChange();
  void ParamSelectClick();
  void NastavitSloupec1Click();
  void ObnovitClick();
  void VymazatClick();
  void ZHardwaroveIDClick();
  void ZDveCislaClick();
  void ZDesitkoveCisloClick();
  void SPodlePristupuClick();
  void SPodleTypuClick();
  void SPodleKoduClick();
  void SPodleInfoClick();
  void SPodleBranyClick();
  void SPodleParametruClick();
  void BitBtn6Click();
  // Right-click at `pos` of the grid's viewport.
  void PristupGridContextPopup(const QPoint& pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void Refresh();
  void CommitEdit();
  void SetMode(CodeDisplay mode);
  void SortBy(int column);

  KXAccessGrid grid_;
};

// The program-wide instance, created at start-up.
extern TPristupKXForm* PristupKXForm;

}  // namespace vemo
