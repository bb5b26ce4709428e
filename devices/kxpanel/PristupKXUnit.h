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

#include "buslink/FormContentUnit.h"
#include "devices/access/AccessGridUnit.h"
#include "devices/access/AccessListDialogUnit.h"
#include "devices/kxpanel/PristupKX.h"

class QAction;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPushButton;

namespace vemo {

using KXTableModel = RowsTableModel<KXAccessGrid, KXRow>;

class TPristupKXForm : public AccessListDialogOf<KXAccessGrid> {
  Q_OBJECT

 public:
  explicit TPristupKXForm(QWidget* parent = nullptr);
  ~TPristupKXForm() override;

  std::vector<TPristupKX> Pristupy;
  int32_t MaxPocet = kKXMaxPristupy;
  int32_t IDZarizeni = 0;
  // Reads the presented card into `card`; a code type of 0 or less: none.
  std::function<void(TPristupKX& card, int32_t id)> PrecistKartu;

  // The grid from Pristupy.
  void FillGrid();
  // The code as the grid shows it in the chosen display mode.
  std::string FormatCode(const std::string& typeName, const std::string& hwCode) const;
  void PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                  const std::function<void()>& newPage) override;

  KXAccessGrid& Grid() { return grid_; }

  FormContent Content{*this};

  KXTableModel* Model = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* KXPopupMenu = nullptr;
  // Display modes in menu order: Hardwarové ID, Dvě čísla, Desítkové číslo.
  std::array<QAction*, 3> ZobrazitItems{};
  // The parameter bits in menu order, then "Nastavit sloupec".
  std::vector<QAction*> ParamItems;
  QAction* NastavitParamItem = nullptr;

 public slots:
  void OKButtonClick() override;
  void AddBtnClick() override;
  void PrilozBtnClick() override;
  void HeslaBtnClick() override;
  void OpenBtnClick() override;
  void SaveBtnClick() override;
  void PrintMenuItemClick();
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
  void BitBtn6Click() override;
  // Right-click at `pos` of the grid's viewport.
  void PristupGridContextPopup(const QPoint& pos);

 protected:
  void Refresh() override;

 private:
  void BuildContent();
  void BuildMenus();
  void SetMode(CodeDisplay mode);
  void SortBy(int column);
};

// The program-wide instance, created at start-up.
extern FormRef<TPristupKXForm> PristupKXForm;

}  // namespace vemo
