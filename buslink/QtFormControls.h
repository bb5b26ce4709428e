// Controls the forms build alike: a push button, at its designed place, and a
// string grid with fixed (label-only) rows and columns.
#pragma once

#include <QRect>

class QPushButton;
class QTableWidget;
class QWidget;

namespace vemo {

// A button that never becomes the default by taking the focus, for a layout.
QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption);
// The same at its designed place.
QPushButton* PlacedButton(QWidget* parent, const char* name, const char* caption, QRect r);

// A grid of rows x cols items without headers, edited on any trigger; the
// first `fixedRows` rows and `fixedCols` columns hold labels only, painted
// in the button colour.
QTableWidget* StringGrid(QWidget* parent, const char* name, int rows, int cols, int fixedRows,
                         int fixedCols, QRect r);

}  // namespace vemo
