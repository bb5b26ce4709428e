// The contact and camera grids of the hands-free phones' forms: a header row
// "Číslo", "Popis" over the eight entries.
#pragma once

#include <QString>

#include "devices/phones/SeznamVolani.h"

class QTabWidget;
class QTableWidget;
class QWidget;

namespace vemo {

class IniFile;

QTableWidget* MakeSeznamGrid(QWidget* parent, const char* name);
QString SeznamCell(const QTableWidget* g, int row, int col);
void SetSeznamCell(QTableWidget* g, int row, int col, const QString& text);
void ShowSeznam(QTableWidget* g, const TSeznam& list);
// The grid in a settings file: keys "ID" and "Popis" with the row number;
// missing numbers load as "0", missing names empty.
void SaveSeznamGrid(IniFile& ini, const char* section, const QTableWidget* g);
void LoadSeznamGrid(const IniFile& ini, const char* section, QTableWidget* g);
// Every number a whole number 0-255; otherwise page `page` comes to the
// front, the cell is selected and `message` shown (error, OK).
bool ReadSeznamGrid(QTabWidget* tabs, QTableWidget* grid, int page, const char* message,
                    TSeznam& list);

}  // namespace vemo
