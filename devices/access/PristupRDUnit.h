// "Přístupové kódy": the editor of the access list an older door panel keeps
// in its memory. The panel forms set MaxPocet, IDBrany and IDZarizeni, call
// ShowAccessList and show it modally; OK checks every row and replaces
// Seznam, from which they take the list.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <functional>
#include <vector>

#include "buslink/QtPlacedDialog.h"
#include "devices/access/PristupRD.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPushButton;

namespace vemo {

// The grid's rows as a table model; the title row is the header.
class AccessTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit AccessTableModel(AccessGrid& grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Takes the cell, then the editor's rule on the edited row.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // After the rows changed as a whole.
  void Reset();

 private:
  AccessGrid& grid_;
};

// Cell colours: faulty cells light red, the focused cell in the highlight
// colours a little darker; the type column offers the type names.
class AccessCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  AccessCellDelegate(const AccessGrid& grid, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  const AccessGrid& grid_;
};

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
