/*
 * Builds the table of eight numbers and names and moves its content between the cells, a TSeznam
 * and a settings file. Row 0 is the header, so table row n belongs to list index n - 1. The cells
 * hold plain text, which the settings functions pass on unchecked; ReadSeznamGrid is where it is
 * checked and turned into a list.
 */
#include "devices/phones/SeznamGridUnit.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>

#include "buslink/Fields.h"
#include "buslink/Ports.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

QTableWidget* MakeSeznamGrid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(kSeznamSize + 1, 2, parent);
  g->setObjectName(name);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  const char* titles[] = {"Číslo", "Popis"};
  for (int c = 0; c < 2; ++c) {
    auto* t = new QTableWidgetItem(QString::fromUtf8(titles[c]));
    // Without the editable and selectable flags the user cannot change a title.
    t->setFlags(Qt::ItemIsEnabled);
    g->setItem(0, c, t);
  }
  for (int r = 1; r <= kSeznamSize; ++r)
    for (int c = 0; c < 2; ++c) g->setItem(r, c, new QTableWidgetItem);
  return g;
}

QString SeznamCell(const QTableWidget* g, int row, int col) {
  const QTableWidgetItem* it = g->item(row, col);
  return it ? it->text() : QString();
}

void SetSeznamCell(QTableWidget* g, int row, int col, const QString& text) {
  // Reusing an existing item keeps its flags and formatting when the text changes.
  if (QTableWidgetItem* it = g->item(row, col))
    it->setText(text);
  else
    g->setItem(row, col, new QTableWidgetItem(text));
}

void ShowSeznam(QTableWidget* g, const TSeznam& list) {
  for (int n = 1; n <= kSeznamSize; ++n) {
    SetSeznamCell(g, n, 0, QString::number(list[size_t(n - 1)].ID));
    SetSeznamCell(g, n, 1, QString::fromStdString(list[size_t(n - 1)].Popis));
  }
}

void SaveSeznamGrid(IniFile& ini, const char* section, const QTableWidget* g) {
  for (int n = 1; n <= kSeznamSize; ++n) {
    ini.WriteString(section, NumberedKey("ID", n), SeznamCell(g, n, 0).toStdString());
    ini.WriteString(section, NumberedKey("Popis", n), SeznamCell(g, n, 1).toStdString());
  }
}

void LoadSeznamGrid(const IniFile& ini, const char* section, QTableWidget* g) {
  for (int n = 1; n <= kSeznamSize; ++n) {
    SetSeznamCell(g, n, 0,
                  QString::fromStdString(ini.ReadString(section, NumberedKey("ID", n), "0")));
    SetSeznamCell(g, n, 1,
                  QString::fromStdString(ini.ReadString(section, NumberedKey("Popis", n), "")));
  }
}

bool ReadSeznamGrid(QTabWidget* tabs, QTableWidget* grid, int page, const char* message,
                    TSeznam& list) {
  for (int n = 1; n <= kSeznamSize; ++n) {
    int32_t id = 0;
    // Text that is no number, -1 and 256 all end here; 0 and 255 pass.
    if (!TryStrToInt(SeznamCell(grid, n, 0).toStdString(), id) || id < 0 || id > 255) {
      tabs->setCurrentIndex(page);
      grid->setCurrentCell(n, 0);
      grid->setFocus();
      Ui().MessageBox(MsgKind::Error, message, mbOK);
      return false;
    }
    // The limit is 15 bytes in display coding, not 15 characters: a lower-case accented letter
    // costs one byte, its capital two.
    const std::string popis = SeznamCell(grid, n, 1).toStdString();
    // The display keeps an entry's name in the bytes after its number.
    if (TextByteCount(popis, kDisplayCoding) > kSeznamEntryBytes - 1) {
      tabs->setCurrentIndex(page);
      grid->setCurrentCell(n, 1);
      grid->setFocus();
      Ui().MessageBox(MsgKind::Error,
                      TextBytesErrorText("Popis " + std::to_string(n), int(kSeznamEntryBytes - 1),
                                         kDisplayCoding),
                      mbOK);
      return false;
    }
    // Rows are stored as they pass, so when row 5 fails, the entries of rows 1 to 4 are already
    // replaced. A caller that needs the old list after false must pass a copy.
    list[size_t(n - 1)] = {id, popis};
  }
  return true;
}

}  // namespace vemo
