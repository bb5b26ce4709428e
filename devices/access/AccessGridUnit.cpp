/*
 * Draws and edits the cells of the access grids and prints their rows. The delegate asks a
 * callback whether a cell is faulty each time it paints, so the colours follow the data without
 * being stored. Columns with a pick list get a combo box whose text is copied from and to the
 * model, and other columns keep Qt's standard editor. Printing is separate: it draws line by line
 * from the top and calls back whenever a further page is needed.
 */
#include "devices/access/AccessGridUnit.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>
#include <array>

namespace vemo {

namespace {

const QColor kFaultyColour(0xFF, 0x88, 0x88);

// Stops at 0 in each channel: (5, 120, 215) becomes (0, 110, 205).
QColor Darker10(const QColor& c) {
  return QColor(std::max(c.red() - 10, 0), std::max(c.green() - 10, 0), std::max(c.blue() - 10, 0));
}

}  // namespace

AccessCellDelegate::AccessCellDelegate(Faulty faulty, int leftColumns,
                                       std::map<int, QStringList> picks, QObject* parent)
    : QStyledItemDelegate(parent),
      faulty_(std::move(faulty)),
      leftColumns_(leftColumns),
      picks_(std::move(picks)) {}

// A fault outranks the selection: a faulty cell keeps its red and the normal text colour even when
// selected. Focus only darkens it, from (255, 136, 136) to (245, 126, 126).
void AccessCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const int column = index.column();
  // Calling an empty std::function throws, so a delegate without a callback treats no cell as
  // faulty.
  const bool faulty = faulty_ && faulty_(index.row(), column);
  const bool focused = option.state & QStyle::State_HasFocus;
  const bool selected = option.state & QStyle::State_Selected;
  QColor back = faulty ? kFaultyColour : option.palette.color(QPalette::Base);
  QColor text = option.palette.color(QPalette::Text);
  if (selected || focused) {
    if (!faulty) {
      back = option.palette.color(QPalette::Highlight);
      text = option.palette.color(QPalette::HighlightedText);
    }
    if (focused) back = Darker10(back);
  }
  // The view uses the same painter for other cells, so pen and font must be restored.
  painter->save();
  painter->fillRect(option.rect, back);
  painter->setPen(text);
  painter->setFont(option.font);
  QRect r = option.rect;
  Qt::Alignment align = Qt::AlignVCenter;
  // Columns count from 0 and the bound is included: a value of 1 puts columns 0 and 1 on the left,
  // and -1 centres every column.
  if (column <= leftColumns_) {
    r.adjust(5, 0, 0, 0);
    align |= Qt::AlignLeft;
  } else {
    align |= Qt::AlignHCenter;
  }
  const QString s = index.data(Qt::DisplayRole).toString();
  // Uses the width after the inset, so that long text ends in an ellipsis inside the cell.
  painter->drawText(r, int(align), option.fontMetrics.elidedText(s, Qt::ElideRight, r.width()));
  painter->restore();
}

QWidget* AccessCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  const auto pick = picks_.find(index.column());
  if (pick == picks_.end()) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = new QComboBox(parent);
  combo->addItems(pick->second);
  combo->setMaxVisibleItems(15);
  return combo;
}

void AccessCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // The match is exact and case-sensitive. A text missing from the list gives -1, which leaves
    // the combo without a choice and its current text empty.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void AccessCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // The role matters: RowsTableModel refuses writes with another role than EditRole.
    model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void PaintAccessPages(QPainter& p, QPaintDevice& device, int w, int h, const PrintedLine& titles,
                      const std::vector<PrintedLine>& lines, const std::function<void()>& newPage) {
  QFont titleFont("FreeSans");
  titleFont.setPointSize(20);
  QFont rowFont("FreeSans");
  rowFont.setPointSize(12);
  // Metrics bound to the device give sizes in its own pixels; screen metrics would misplace the
  // text on a printer of higher resolution.
  const QFontMetrics titleMetrics(titleFont, &device);
  const QFontMetrics rowMetrics(rowFont, &device);
  const int titleI = titleMetrics.tightBoundingRect("I").height();
  const int rowI = rowMetrics.tightBoundingRect("I").height();
  const int step = rowI * 4 / 3;
  // A width of 1500 gives 50, 350, 650, 850, 1050 and 1250.
  const std::array<int, 6> xs = {
      50, w / 5 + 50, 6 * w / 15 + 50, 8 * w / 15 + 50, 10 * w / 15 + 50, 12 * w / 15 + 50};
  int y = 0;
  auto line = [&](const PrintedLine& l) {
    // Cells beyond the sixth are not printed, and a shorter line leaves its last columns blank.
    // `y` is the top of the line, while drawText wants the baseline, hence the ascent.
    for (int c = 0; c < std::min<int>(int(xs.size()), int(l.cells.size())); ++c)
      p.drawText(xs[size_t(c)], y + rowMetrics.ascent(), l.cells[c]);
  };
  // Sets `y` afresh for the page and leaves the row font selected, which the lines drawn
  // afterwards rely on. The title starts at twice its letter height and the column titles at four
  // times.
  auto header = [&] {
    p.setFont(titleFont);
    y = 2 * titleI;
    const QString title = "Přístupové kódy";
    p.drawText((w - titleMetrics.horizontalAdvance(title)) / 2, y + titleMetrics.ascent(), title);
    y *= 2;
    p.setFont(rowFont);
    line(titles);
    y += step;
  };
  header();
  for (size_t i = 0; i < lines.size(); ++i) {
    line(lines[i]);
    y += step;
    if (lines[i].gapAfter) y += step;
    // Checked after a line is drawn, and only while more follow, so the list never ends with a
    // page holding just the header. With h = 3000 and a letter height of 30, a new page starts
    // once `y` passes 2910.
    if (y > h - 3 * rowI && i + 1 < lines.size()) {
      newPage();
      header();
    }
  }
}

}  // namespace vemo
