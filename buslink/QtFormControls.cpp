/*
 * Builds the forms' buttons and grids as children of the given parent, which deletes them with
 * itself.
 */
#include "buslink/QtFormControls.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace vemo {

QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  // Qt turns this on for buttons in a dialog, where Enter would then press the focused one.
  b->setAutoDefault(false);
  return b;
}

QPushButton* PlacedButton(QWidget* parent, const char* name, const char* caption, QRect r) {
  QPushButton* b = NamedButton(parent, name, caption);
  b->setGeometry(r);
  return b;
}

QTableWidget* StringGrid(QWidget* parent, const char* name, int rows, int cols, int fixedRows,
                         int fixedCols, QRect r) {
  auto* g = new QTableWidget(rows, cols, parent);
  g->setObjectName(name);
  g->setGeometry(r);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::AllEditTriggers);
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < cols; ++c) {
      auto* item = new QTableWidgetItem;
      if (row < fixedRows || c < fixedCols) {
        // Without the editable flag no trigger opens an editor here: with fixedRows 1 and
        // fixedCols 1, cell (0, 2) is a label, while (1, 1) takes text.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(parent->palette().button());
      }
      g->setItem(row, c, item);
    }
  return g;
}

}  // namespace vemo
