// The two grids of the memory-card file managers: the title row, the rows of
// a listing, the selected row, and which grid is the active pane.
#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "devices/common/CardFiles.h"

class QPoint;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vemo {

// A grid with the title row ("Jméno souboru", "Velikost") and no rows yet.
QTableWidget* CardFileGrid(QWidget* parent, const char* name);
// The title row, then `rows`.
void FillFileGrid(QTableWidget* grid, const CardFileRows& rows);
// A click on a title cell sorts the data rows by that column's text.
void SortOnTitleClick(QTableWidget* grid);
// The selected data row (from 1), -1 without one.
int SelectedFileRow(const QTableWidget* grid);
CardFileRow FileRowAt(const QTableWidget* grid, int row);
// The active grid draws its selection in the highlight colour, the other
// (and both when `active` is null) in the workspace colour.
void ShowActivePane(QTableWidget* active, QTableWidget* other);

// The "Soubory" page of both panels: the two titled grids over the row of
// buttons, built on `page` (its own layout).
struct CardFilePage {
  QTableWidget *SDCardList = nullptr, *SDFileList = nullptr;
  QPushButton *SDObnovitBtn = nullptr, *SlozkaBtn = nullptr, *SDCistBtn = nullptr,
              *SDZapsatBtn = nullptr, *SDPrejmenovatBtn = nullptr, *SDUpravitBtn = nullptr,
              *SDSmazatBtn = nullptr;
};
CardFilePage BuildCardFilePage(QWidget* page);
// The start of a card listing: purge, ping and configuration mode on `id`
// with `password` ("Nemohu inicializovat konfiguraci pro zařízení " + ID
// when refused, false), then Obnovit and the grid disabled and emptied.
bool BeginCardListing(int32_t id, const std::string& password, const CardFilePage& page);
// Obnovit and the grid enabled again.
void EndCardListing(const CardFilePage& page);
// Double click on the card grid with the card open: a directory row is
// entered and `list` refills the grid ("Chyba při změně adresáře" when the
// card refuses); row 1 is selected after.
void EnterCardDirectory(int32_t id, QTableWidget* grid, const std::function<void()>& list);
// "Složka PC": `folder` becomes the chosen one unless cancelled.
void ChoosePcFolder(std::string& folder);

// Runs `entered` whenever `w` takes the focus.
void WhenEntered(QWidget* w, std::function<void()> entered);
// Makes `form` take dropped local files: `dropped` gets their paths and the
// position in form coordinates.
void AcceptFileDrops(QWidget* form,
                     std::function<void(const QStringList& files, const QPoint& pos)> dropped);
// The control at `pos` of `form` is `target` or lies inside it.
bool DroppedOn(QWidget* form, const QPoint& pos, QWidget* target);

// The PC pane's commands on `name` in `folder`; the caller refills the grid.
// Opens the file with the program the system gives it, as a file URL.
void OpenPcFile(const std::string& folder, const std::string& name);
// Asks for the new name ("ve formátu 8.3", not enforced); refuses names
// that would leave the folder or replace another file.
void RenamePcFile(const std::string& folder, const std::string& name);
// Asks first.
void DeletePcFile(const std::string& folder, const std::string& name);
// The file in the text editor; Hotovo saves it back, same bytes when unchanged.
void EditPcFile(const std::string& folder, const std::string& name);
// The card file's bytes in the text editor (caption `name`); true with
// `edited` the bytes to write back when it closed with Hotovo.
bool EditCardText(const std::string& name, const DPole& bytes, DPole& edited);

// The PC folder chooser ("Složka PC"); `folder` holds the initial folder and
// the answer, false when cancelled. Tests put a scripted one in; an empty one
// restores the platform's folder dialog.
using FolderChooser = std::function<bool(const std::string& title, std::string& folder)>;
void SetFolderChooser(FolderChooser chooser);
bool ChooseFolder(const std::string& title, std::string& folder);

}  // namespace vemo
