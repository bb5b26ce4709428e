// Conversions between the records' std::string texts and the forms' Qt texts,
// shared by the forms of the main window and of the device folders.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <cstdint>
#include <string>

#include "controls/QtText.h"

namespace vemo {

inline std::string Text(const QComboBox* box) {
  return box->currentText().toStdString();
}

// The text of a grid cell; empty where the cell has no item.
inline std::string CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text().toStdString() : std::string();
}

inline void SetNumber(QLineEdit* e, int32_t v) {
  e->setText(QString::number(v));
}

}  // namespace vemo
