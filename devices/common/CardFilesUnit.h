// The two grids of the memory-card file managers: the title row, the rows of
// a listing, the selected row, and which grid is the active pane.
#pragma once

#include <functional>
#include <string>

#include "devices/common/CardFiles.h"

class QTableWidget;
class QWidget;

namespace vemo {

// A grid with the title row ("Jméno souboru", "Velikost") and no rows yet.
QTableWidget* CardFileGrid(QWidget* parent, const char* name);
// The title row, then `rows`.
void FillFileGrid(QTableWidget* grid, const CardFileRows& rows);
// The selected data row (from 1), -1 without one.
int SelectedFileRow(const QTableWidget* grid);
CardFileRow FileRowAt(const QTableWidget* grid, int row);
// The active grid draws its selection in the highlight colour, the other
// (and both when `active` is null) in the workspace colour.
void ShowActivePane(QTableWidget* active, QTableWidget* other);

// The PC folder chooser ("Složka PC"); `folder` holds the initial folder and
// the answer, false when cancelled. Tests put a scripted one in; an empty one
// restores the platform's folder dialog.
using FolderChooser = std::function<bool(const std::string& title, std::string& folder)>;
void SetFolderChooser(FolderChooser chooser);
bool ChooseFolder(const std::string& title, std::string& folder);

}  // namespace vemo
