#include "devices/common/CardFilesUnit.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QPalette>
#include <QTableWidget>

namespace vemo {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

FolderChooser& Chooser() {
  static FolderChooser chooser;
  return chooser;
}

void SelectionColour(QTableWidget* grid, bool active) {
  if (!grid) return;
  QPalette p = grid->palette();
  const QPalette app = QApplication::palette();
  const QColor back = active ? app.color(QPalette::Highlight) : app.color(QPalette::Mid);
  const QColor text =
      active ? app.color(QPalette::HighlightedText) : app.color(QPalette::WindowText);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Highlight, back);
    p.setColor(g, QPalette::HighlightedText, text);
  }
  grid->setPalette(p);
}

}  // namespace

QTableWidget* CardFileGrid(QWidget* parent, const char* name) {
  auto* grid = new QTableWidget(1, 2, parent);
  grid->setObjectName(name);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->horizontalHeader()->setStretchLastSection(true);
  FillFileGrid(grid, {});
  return grid;
}

void FillFileGrid(QTableWidget* grid, const CardFileRows& rows) {
  grid->setUpdatesEnabled(false);
  grid->clearContents();
  grid->setRowCount(int(rows.size()) + 1);
  const auto title = [](const char* text) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(text));
    item->setFlags(Qt::ItemIsEnabled);
    return item;
  };
  grid->setItem(0, 0, title("Jméno souboru"));
  grid->setItem(0, 1, title("Velikost"));
  for (size_t i = 0; i < rows.size(); ++i) {
    grid->setItem(int(i) + 1, 0, new QTableWidgetItem(Q(rows[i].name)));
    grid->setItem(int(i) + 1, 1, new QTableWidgetItem(Q(rows[i].size)));
  }
  grid->resizeColumnToContents(0);
  grid->setUpdatesEnabled(true);
}

int SelectedFileRow(const QTableWidget* grid) {
  const int row = grid->currentRow();
  return row >= 1 && row < grid->rowCount() ? row : -1;
}

CardFileRow FileRowAt(const QTableWidget* grid, int row) {
  CardFileRow r;
  if (row < 1 || row >= grid->rowCount()) return r;
  if (const QTableWidgetItem* name = grid->item(row, 0)) r.name = name->text().toStdString();
  if (const QTableWidgetItem* size = grid->item(row, 1)) r.size = size->text().toStdString();
  return r;
}

void ShowActivePane(QTableWidget* active, QTableWidget* other) {
  SelectionColour(active, true);
  SelectionColour(other, false);
}

void SetFolderChooser(FolderChooser chooser) {
  Chooser() = std::move(chooser);
}

bool ChooseFolder(const std::string& title, std::string& folder) {
  if (Chooser()) return Chooser()(title, folder);
  const QString chosen =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title), Q(folder));
  if (chosen.isEmpty()) return false;
  folder = chosen.toStdString();
  return true;
}

}  // namespace vemo
