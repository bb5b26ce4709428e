// The frame both in-chip access-list editors share: the grid with its hidden
// stored-code column, the search field, the buttons on the right, the row
// moves and the search, and printing page by page. A form binds its model
// and delegate to PristupGrid and fills in the slots and hooks below.
#pragma once

#include <QString>
#include <QTableView>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "buslink/QtPlacedDialog.h"

class QAction;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPushButton;

namespace vemo {

// What the grid menu of an editor does: its items in order, the display
// modes (0 Hardwarové ID, 1 Dvě čísla, 2 Desítkové číslo) and the sort items.
struct AccessGridMenu {
  std::function<void()> add, remove, refresh, clear, print, setColumn;
  std::function<void(int mode)> mode;
  std::vector<std::pair<QString, std::function<void()>>> sorts;
  // The memory-card editors: "Přiložená" in the menu, and no printing.
  std::function<void()> presented = {};
};
// "Přidat", "Odstranit", "Přiložená" (when `presented` is set), "Přidat
// poslední" (no action) and later "Vytisknout" (both when `print` is set),
// "Obnovit", "Vymazat seznam", "Nastavit sloupec", "Zobrazit jako" (radio
// items, into `modeItems`) and "Setřítit podle"; `refresh` runs again when
// it closes.
QMenu* BuildAccessGridMenu(QWidget* owner, const AccessGridMenu& actions,
                           std::array<QAction*, 3>& modeItems);

// A dialog over an access grid: the grid with its hidden stored-code column,
// the search field and the selection. The editors add their buttons and
// lay the two out.
class AccessGridDialog : public PlacedDialog {
  Q_OBJECT

 public:
  // `hiddenColumn` is the stored code's column. The grid and the search
  // field come with BuildGrid(), when the editor builds its content.
  AccessGridDialog(QWidget* parent, const char* objectName, int hiddenColumn);
  // The grid shows `model` through `delegate`, columns `widths` wide.
  void BindModel(QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                 const std::vector<int>& widths);

  // The selected data row and column, -1 when none.
  int SelectedRow() const;
  int SelectedColumn() const;
  void SelectCell(int row, int column);

  QTableView* PristupGrid = nullptr;
  QLineEdit* SearchEdit = nullptr;

 public slots:
  void RemoveBtnClick();
  void NajitBtnClick();
  void SearchEditChange();

 protected:
  void BuildGrid();
  virtual int RowCount() const = 0;
  virtual void RemoveRowAt(int row) = 0;
  virtual std::optional<std::pair<int, int>> FindText(const std::string& text, int row,
                                                      int column) const = 0;
  // After a change of the rows as a whole.
  virtual void Refresh() = 0;
  // An open cell editor hands its text over.
  void CommitEdit();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int hiddenColumn_ = 0;
};

class AccessListDialog : public AccessGridDialog {
  Q_OBJECT

 public:
  // `hiddenColumn` is the stored code's column; the controls come with
  // BuildListFrame().
  AccessListDialog(QWidget* parent, const char* objectName, int width, int hiddenColumn);

  // Paints the list on `device` (a printer), page by page.
  void PrintList(QPagedPaintDevice& device);
  virtual void PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                          const std::function<void()>& newPage) = 0;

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

 public slots:
  virtual void OKButtonClick() = 0;
  virtual void AddBtnClick() = 0;
  virtual void PrilozBtnClick() = 0;
  virtual void HeslaBtnClick() = 0;
  virtual void SaveBtnClick() = 0;
  virtual void OpenBtnClick() = 0;
  virtual void BitBtn6Click() = 0;
  void UpBtnClick();
  void DownBtnClick();

 protected:
  // The grid, the buttons and their layout.
  void BuildListFrame();
  virtual bool MoveRow(int row, bool up) = 0;
};

// The hooks over a grid with Count(), MoveUp(), MoveDown(), Remove() and Find().
template <class Grid>
class AccessListDialogOf : public AccessListDialog {
 public:
  using AccessListDialog::AccessListDialog;

 protected:
  int RowCount() const override { return grid_.Count(); }
  bool MoveRow(int row, bool up) override { return up ? grid_.MoveUp(row) : grid_.MoveDown(row); }
  void RemoveRowAt(int row) override { grid_.Remove(row); }
  std::optional<std::pair<int, int>> FindText(const std::string& text, int row,
                                              int column) const override {
    return grid_.Find(text, row, column);
  }

  Grid grid_;
};

}  // namespace vemo
