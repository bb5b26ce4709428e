// What the access-list editors' grids share: a table model over a grid's
// text rows (the title row is the header), the cell delegate that paints
// faulty cells light red and offers pick lists, and the printed list.
#pragma once

#include <QAbstractTableModel>
#include <QComboBox>
#include <QPainter>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QPaintDevice;

namespace vemo {

inline QString QText(const std::string& s) {
  return QString::fromStdString(s);
}

// `Grid` has `rows` (arrays of std::string), Count() and EditDone(row).
template <class Grid, class Row>
class RowsTableModel : public QAbstractTableModel {
 public:
  RowsTableModel(Grid& grid, const Row& titles, QObject* parent = nullptr)
      : QAbstractTableModel(parent), grid_(grid), titles_(titles) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : grid_.Count();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(titles_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= grid_.Count()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return QText(grid_.rows[size_t(index.row())][size_t(index.column())]);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(titles_.size()))
      return {};
    return QText(titles_[size_t(section)]);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
  }
  // Takes the cell, then the editor's rule on the edited row.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= grid_.Count()) return false;
    grid_.rows[size_t(index.row())][size_t(index.column())] = value.toString().toStdString();
    grid_.EditDone(index.row());
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
  }
  // After the rows changed as a whole.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // The shown codes of every row changed.
  void ColumnChanged(int column) {
    if (grid_.Count() > 0) emit dataChanged(index(0, column), index(grid_.Count() - 1, column));
  }

 private:
  Grid& grid_;
  const Row& titles_;
};

// Cell colours: a faulty cell light red, the focused cell in the highlight
// colours a little darker; columns up to `leftColumns` left-aligned 5 pixels
// in, the rest centred; the columns of `picks` edited through a pick list.
class AccessCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using Faulty = std::function<bool(int row, int column)>;
  AccessCellDelegate(Faulty faulty, int leftColumns, std::map<int, QStringList> picks,
                     QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  Faulty faulty_;
  int leftColumns_;
  std::map<int, QStringList> picks_;
};

// One printed line: its cells and whether a blank line follows.
struct PrintedLine {
  QStringList cells;
  bool gapAfter = false;
};
// The list on a device of w x h pixels: "Přístupové kódy" in FreeSans 20 pt
// atop every page, then in 12 pt the title line and the lines, cell k at
// x = 50 + w x {0, 1/5, 6/15, 8/15, 10/15, 12/15}[k]; `newPage` starts the
// next page when fewer than three letter heights remain.
void PaintAccessPages(QPainter& p, QPaintDevice& device, int w, int h, const PrintedLine& titles,
                      const std::vector<PrintedLine>& lines, const std::function<void()>& newPage);

}  // namespace vemo
