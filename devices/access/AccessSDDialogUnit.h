// The frame both memory-card access-list editors share ("Přístupy na SD
// kartě"): the grid, the buttons on the right, the grid menu, the parameter
// menu with its check marks, the sound-file click, the file dialogs, the
// check and the calls of the panel form's callbacks. An editor binds its
// grid (AccessSDDialogOf) and fills in the formats and the callbacks.
#pragma once

#include <QTableView>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/access/AccessCardFiles.h"
#include "devices/access/AccessCodes.h"
#include "devices/access/AccessGridUnit.h"
#include "devices/access/AccessListDialogUnit.h"
#include "devices/access/PristupRD.h"

class QAction;
class QMenu;
class QPushButton;

namespace vemo {

// The columns an editor's frame needs to know.
struct AccessSDColumns {
  int code;    // the shown code
  int param;   // the parameter bits
  int sound;   // the sound file
  int hidden;  // the stored code
  // Right-click: the main menu on columns 0..lastMain (and below the rows),
  // the sound column's own menu when it has one, nothing elsewhere.
  int lastMain;
  bool soundMenu;
};

class AccessSDDialog : public AccessGridDialog {
  Q_OBJECT

 public:
  // `unitName` names the editor in its internal-error messages.
  // The controls come with BuildSDFrame().
  AccessSDDialog(QWidget* parent, const char* objectName, const char* unitName,
                 AccessSDColumns columns);

  int32_t IDZarizeni = 0;
  // Relative path of the help page, set by the caller.
  std::string HelpPage;
  // The menu offered on the parameter column; none shows nothing.
  QMenu* ParamMenu = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* SoundMenu = nullptr;
  std::array<QAction*, 3> ZobrazitItems{};

  QPushButton* CloseBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* PrilozenaBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* OpenBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* ReadSDBtn = nullptr;
  QPushButton* WriteSDBtn = nullptr;
  QPushButton* KontrolaBtn = nullptr;
  QPushButton* NajitBtn = nullptr;

  // A menu of parameter items (name, bit in the item's data) and "Nastavit
  // sloupec", wired to this editor.
  QMenu* MakeParamMenu(const char* objectName,
                       const std::vector<std::pair<const char*, uint32_t>>& bits);

 public slots:
  void CloseBtnClick();
  virtual void AddBtnClick() = 0;
  virtual void PrilozenaBtnClick() = 0;
  void HelpBtnClick();
  void OpenBtnClick();
  void SaveBtnClick();
  void ReadSDBtnClick();
  void WriteSDBtnClick();
  void KontrolaBtnClick();
  void ObnovitClick();
  void VymazatClick();
  void NastavitSloupecClick();
  void SortClick(int column);
  void ZobrazitClick(int mode);
  void ParamItemClick();
  void GridContextMenu(const QPoint& pos);
  // A left click on the sound column picks a sound file.
  void GridCellClick(const QModelIndex& index);

 protected:
  // The grid, the buttons and their layout.
  void BuildSDFrame();
  // The sort items' titles, in column order.
  void BuildMenus(const std::vector<std::string>& sortTitles);
  void BindColumns(QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                   const std::vector<int>& widths);
  // The open and save filters (Qt style, ";;" between them).
  virtual std::string OpenFilters() const = 0;
  virtual std::string SaveFilters() const = 0;
  // Imports after the file(s) were read; the grid stays when they cannot be.
  virtual void Import(int filter, const std::string& path) = 0;
  virtual void Export(int filter, const std::string& path) = 0;
  // False when the callback is not set.
  virtual bool CallReadSD() = 0;
  virtual bool CallWriteSD() = 0;
  // The grid's rules.
  virtual std::optional<AccessFault> CheckRows() const = 0;
  virtual void SetMode(CodeDisplay mode) = 0;
  virtual void RedisplayRows() = 0;
  virtual void ClearRows() = 0;
  virtual void SetColumnRows(int row, int column) = 0;
  virtual void SortRows(int column) = 0;
  virtual std::string CellText(int row, int column) const = 0;
  // After a presented card went to the grid: selects the row that already
  // held it (with the warning) or the new last row.
  void PresentedAdded(int existing);
  // Sets a cell as if typed (the editor's edit rule runs).
  void SetCellTyped(int row, int column, const std::string& text);

  // Saves `data` owner-only (the lists hold codes), or says it failed.
  static void SaveExport(const std::string& path, const std::string& data);
  // The folder's files in "CODES" beside `path`, or says which failed.
  static void SaveFolderExport(const std::string& path, const std::vector<CardFile>& files);
  // The chosen file, or its folder's card files; false (after a message)
  // when they cannot be read.
  static bool ReadImport(const std::string& path, std::string& data);
  static bool ReadImportFolder(const std::string& path, std::vector<std::string>& files);

 private:
  std::string unitName_;
  AccessSDColumns columns_;
};

// The hooks over a grid with the access grids' commands.
template <class Grid>
class AccessSDDialogOf : public AccessSDDialog {
 public:
  using Row = typename decltype(Grid::rows)::value_type;
  using TableModel = RowsTableModel<Grid, Row>;

  AccessSDDialogOf(QWidget* parent, const char* objectName, const char* unitName,
                   AccessSDColumns columns, const Row& titles)
      : AccessSDDialog(parent, objectName, unitName, columns),
        Model(new TableModel(grid_, titles, this)) {}
  Grid& Rows() { return grid_; }

  // Writes the grid's rows to the panel's card; reads them from there.
  std::function<void(int32_t ID, Grid& grid)> ZapsatSD;
  std::function<void(int32_t ID, Grid& grid)> PrecistSD;

 protected:
  Grid grid_;

 public:
  TableModel* Model;

 protected:
  void Refresh() override { Model->Reset(); }
  bool CallReadSD() override {
    if (!PrecistSD) return false;
    PrecistSD(IDZarizeni, grid_);
    return true;
  }
  bool CallWriteSD() override {
    if (!ZapsatSD) return false;
    ZapsatSD(IDZarizeni, grid_);
    return true;
  }
  int RowCount() const override { return grid_.Count(); }
  void RemoveRowAt(int row) override { grid_.Remove(row); }
  std::optional<std::pair<int, int>> FindText(const std::string& text, int row,
                                              int column) const override {
    return grid_.Find(text, row, column);
  }
  std::optional<AccessFault> CheckRows() const override { return grid_.Check(); }
  void SetMode(CodeDisplay mode) override { grid_.mode = mode; }
  void RedisplayRows() override { grid_.Redisplay(); }
  void ClearRows() override { grid_.Clear(); }
  void SetColumnRows(int row, int column) override { grid_.SetColumn(row, column); }
  void SortRows(int column) override { grid_.Sort(column); }
  std::string CellText(int row, int column) const override {
    return grid_.rows[size_t(row)][size_t(column)];
  }
};

}  // namespace vemo
