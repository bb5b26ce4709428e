/*
 * Builds the page with a card grid beside a PC folder grid and carries out the commands on the PC
 * side. A listing goes into a grid through FillFileGrid and is read back from the cells with
 * FileRowAt, so here the cells themselves hold the rows. Row 0 carries the titles, which is why
 * data rows count from 1. BeginCardListing and EndCardListing bracket a card listing and pass the
 * focus state between them as a property of the grid. Focus and drop events reach their callbacks
 * through one event filter class.
 */
#include "devices/common/CardFilesUnit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/TextEditUnit.h"
#include "controls/QtText.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {


// Built on the first call, so it can be set or read whatever order other statics are initialised
// in. Empty means the system dialog.
FolderChooser& Chooser() {
  static FolderChooser chooser;
  return chooser;
}

void SelectionColour(QTableWidget* grid, bool active) {
  if (!grid) return;
  QPalette p = grid->palette();
  // The colours come from the application's palette because the grid's own was overwritten by
  // earlier calls.
  const QPalette app = QApplication::palette();
  const QColor back = active ? app.color(QPalette::Highlight) : app.color(QPalette::Mid);
  const QColor text =
      active ? app.color(QPalette::HighlightedText) : app.color(QPalette::WindowText);
  // Qt draws from the Inactive group while the window is not the active one; setting both keeps
  // the panes distinguishable then too.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Highlight, back);
    p.setColor(g, QPalette::HighlightedText, text);
  }
  grid->setPalette(p);
}

// Dynamic property on the card grid: whether it had the focus when BeginCardListing disabled it.
constexpr const char* kRefocus = "vemoRefocus";

void Error(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// Calls back on focus-in, drag-enter and drop events of the object it watches.
class Watcher : public QObject {
 public:
  // The parent owns the watcher, so it lives as long as the watched object. Either callback may be
  // empty, and its events then pass through untouched.
  Watcher(QObject* parent, std::function<void()> entered,
          std::function<void(const QStringList&, const QPoint&)> dropped)
      : QObject(parent), entered_(std::move(entered)), dropped_(std::move(dropped)) {}

 protected:
  // Focus-in is only observed and still reaches the widget, while drag-enter and drop end here
  // with true.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (entered_ && e->type() == QEvent::FocusIn) entered_();
    if (dropped_ && e->type() == QEvent::DragEnter) {
      auto* d = static_cast<QDragEnterEvent*>(e);
      if (d->mimeData()->hasUrls()) d->acceptProposedAction();
      return true;
    }
    if (dropped_ && e->type() == QEvent::Drop) {
      auto* d = static_cast<QDropEvent*>(e);
      QStringList files;
      // URLs that are not local files are skipped, so the callback can get an empty list.
      for (const QUrl& url : d->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
      d->acceptProposedAction();
      dropped_(files, d->position().toPoint());
      return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> entered_;
  std::function<void(const QStringList&, const QPoint&)> dropped_;
};

// The editor with `text` under `caption`; the edited text on Hotovo.
bool EditText(const std::string& caption, const CardText& text, DPole& edited) {
  // No form gives the same false as a cancelled edit, so callers write nothing back.
  if (!TextEditForm) return false;
  TextEditForm->Obsah->setPlainText(Q(text.text));
  TextEditForm->setWindowTitle(Q(caption));
  if (TextEditForm->ShowModal() != mrYes) return false;
  // The original goes along because its encoding and line-end flags decide how the edited text
  // turns back into bytes.
  edited = CardBytesOf(text, TextEditForm->Obsah->toPlainText().toStdString());
  return true;
}

}  // namespace

// All widgets are children of `page`, and the returned struct merely points at them. No signal is
// connected here; that is left to the caller.
CardFilePage BuildCardFilePage(QWidget* page) {
  CardFilePage p;
  auto* files = new QGridLayout(page);
  files->addWidget(new QLabel(QString::fromUtf8("Soubory na SD kartě"), page), 0, 0);
  files->addWidget(new QLabel(QString::fromUtf8("Soubory na disku PC"), page), 0, 1);
  p.SDCardList = CardFileGrid(page, "SDCardList");
  p.SDFileList = CardFileGrid(page, "SDFileList");
  files->addWidget(p.SDCardList, 1, 0);
  files->addWidget(p.SDFileList, 1, 1);
  const auto button = [page](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), page);
    b->setObjectName(name);
    return b;
  };
  p.SDObnovitBtn = button("Obnovit", "SDObnovitBtn");
  p.SlozkaBtn = button("Složka PC", "SlozkaBtn");
  p.SDCistBtn = button("Číst", "SDCistBtn");
  p.SDZapsatBtn = button("Zapsat", "SDZapsatBtn");
  p.SDPrejmenovatBtn = button("Přejmenovat", "SDPrejmenovatBtn");
  p.SDUpravitBtn = button("Upravit", "SDUpravitBtn");
  p.SDSmazatBtn = button("Smazat", "SDSmazatBtn");
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {p.SDObnovitBtn, p.SlozkaBtn, p.SDCistBtn, p.SDZapsatBtn,
                         p.SDPrejmenovatBtn, p.SDUpravitBtn, p.SDSmazatBtn})
    row->addWidget(b);
  row->addStretch();
  files->addLayout(row, 2, 0, 1, 2);
  return p;
}

// A refused session returns before the page is touched, so EndCardListing is needed only after
// true.
bool BeginCardListing(int32_t id, const std::string& password, const CardFilePage& page) {
  PurgeUsb();
  PingConfigurator();
  if (OpenConfigSessionPassword(id, password) != stOk) {
    Error("Nemohu inicializovat konfiguraci pro zařízení " + std::to_string(id));
    return false;
  }
  // Disabling the focused grid hands the focus, and so the active pane, to
  // the PC grid; it comes back after the listing.
  page.SDCardList->setProperty(kRefocus, page.SDCardList->hasFocus());
  page.SDObnovitBtn->setEnabled(false);
  page.SDCardList->setEnabled(false);
  FillFileGrid(page.SDCardList, {});
  return true;
}

void EndCardListing(const CardFilePage& page) {
  page.SDObnovitBtn->setEnabled(true);
  page.SDCardList->setEnabled(true);
  // Comes after enabling, since a disabled widget cannot take the focus.
  if (page.SDCardList->property(kRefocus).toBool()) page.SDCardList->setFocus();
}

void EnterCardDirectory(int32_t id, QTableWidget* grid, const std::function<void()>& list) {
  // Without a selection the row index is -1 and FileRowAt answers with an empty row.
  const CardFileRow r = FileRowAt(grid, SelectedFileRow(grid));
  if (!IsDirRow(r)) return;
  if (ChangeRemoteDir(id, DirOfRow(r)))
    list();
  else
    Ui().MessageBox(MsgKind::Error, "Chyba při změně adresáře", mbOK);
  // More than one row means there is data below the titles. This also runs after a refused change,
  // when the old listing is still shown.
  if (grid->rowCount() > 1) grid->setCurrentCell(1, 0);
}

void ChoosePcFolder(std::string& folder) {
  // The chooser works on a copy, so whatever it does to its argument before a cancel cannot reach
  // `folder`.
  std::string chosen = folder;
  if (ChooseFolder("Složka PC", chosen)) folder = chosen;
}

void WhenEntered(QWidget* w, std::function<void()> entered) {
  w->installEventFilter(new Watcher(w, std::move(entered), {}));
}

void AcceptFileDrops(QWidget* form,
                     std::function<void(const QStringList& files, const QPoint& pos)> dropped) {
  form->setAcceptDrops(true);
  form->installEventFilter(new Watcher(form, {}, std::move(dropped)));
}

bool DroppedOn(QWidget* form, const QPoint& pos, QWidget* target) {
  // childAt gives the innermost widget, for a table usually its viewport rather than the table,
  // hence the ancestor test. It is null over the form's bare area.
  QWidget* at = form->childAt(pos);
  return at && (at == target || target->isAncestorOf(at));
}

void OpenPcFile(const std::string& folder, const std::string& name) {
  std::error_code ec;
  // For the working folder PcPath gives a bare name, and a file URL needs the full path.
  const std::filesystem::path full = std::filesystem::absolute(PcPath(folder, name), ec);
  if (ec) return;
  // Handed over as a file URL: the name is never seen by a shell.
  OpenUrl(QUrl::fromLocalFile(Q(full.string())).toString().toStdString());
}

void RenamePcFile(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An error while looking also counts as not existing.
  if (name.empty() || !fs::exists(PcPath(folder, name), ec)) {
    Error("Soubor " + name + " na disku neexistuje");
    return;
  }
  std::string answer = name;
  if (!Ui().PromptText("Přejmenovat", "Zadejte nový název souboru ve formátu 8.3", answer) ||
      answer.empty() || answer == name)
    return;
  if (!ValidPcRename(answer)) {
    Error(kBadFileNameText);
    return;
  }
  // The check below does not follow links, so a dangling link under the new name counts as taken
  // too.
  const std::string to = PcPath(folder, answer);
  // Renaming onto another file would lose it.
  if (fs::exists(fs::symlink_status(to, ec))) {
    Error("Soubor " + answer + " již existuje");
    return;
  }
  fs::rename(PcPath(folder, name), to, ec);
  if (ec) Error("Došlo k chybě");
}

void DeletePcFile(const std::string& folder, const std::string& name) {
  if (name.empty() || !CardConfirmed("Opravdu smazat z disku soubor " + name + " ?")) return;
  std::error_code ec;
  // remove returns false both on an error and when the file is already gone; either way the
  // message appears.
  if (!std::filesystem::remove(PcPath(folder, name), ec)) Error("Došlo k chybě");
}

void EditPcFile(const std::string& folder, const std::string& name) {
  const std::string path = PcPath(folder, name);
  std::string raw;
  if (name.empty()) {
    Error("Soubor " + name + " na disku neexistuje");
    return;
  }
  // An empty reason means the file was read whole; otherwise the reason is the message to show.
  if (const std::string why = ReadWholeFileOrWhy(path, raw, kCardTextFileLimit,
                                                 "Soubor " + name + " na disku neexistuje");
      !why.empty()) {
    Error(why);
    return;
  }
  DPole out;
  // Leaving the editor any other way than with Hotovo keeps the file on disk untouched.
  if (!EditText(name, CardTextOf(DPole(raw.begin(), raw.end())), out)) return;
  // Card files hold access codes and names: owner-only.
  if (!SaveFileSafely(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()),
                      true))
    Error(SaveFailedText(path));
}

bool EditCardText(const std::string& name, const DPole& bytes, DPole& edited) {
  return EditText(name, CardTextOf(bytes), edited);
}

QTableWidget* CardFileGrid(QWidget* parent, const char* name) {
  // The titles are an ordinary first row and the real headers are hidden, so a click on a title
  // arrives as a cell click.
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
  // Three files make four rows, the titles included.
  grid->setRowCount(int(rows.size()) + 1);
  const auto title = [](const char* text) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(text));
    // Enabled but not selectable: the cell still reacts to clicks without being highlighted as a
    // file.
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

void SortOnTitleClick(QTableWidget* grid) {
  QObject::connect(grid, &QTableWidget::cellClicked, grid, [grid](int row, int column) {
    if (row != 0) return;
    std::vector<CardFileRow> rows;
    // The rows are copied out first, because FillFileGrid deletes the cells they come from.
    for (int r = 1; r < grid->rowCount(); ++r) rows.push_back(FileRowAt(grid, r));
    // Sizes compare as text, so "12 kB" comes before "9 kB" and "<DIR>" after every digit. Being
    // stable, a sort by size keeps the earlier name order among equal sizes.
    std::stable_sort(rows.begin(), rows.end(),
                     [column](const CardFileRow& a, const CardFileRow& b) {
                       return column == 0 ? a.name < b.name : a.size < b.size;
                     });
    FillFileGrid(grid, rows);
  });
}

int SelectedFileRow(const QTableWidget* grid) {
  const int row = grid->currentRow();
  // The title row can be the current one after a click, and it counts as no selection.
  return row >= 1 && row < grid->rowCount() ? row : -1;
}

CardFileRow FileRowAt(const QTableWidget* grid, int row) {
  CardFileRow r;
  // Out-of-range rows, -1 included, give empty strings, so a result of SelectedFileRow can be
  // passed without a check.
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
  // The dialog returns an empty string on cancel, and `folder` then keeps its value.
  if (chosen.isEmpty()) return false;
  folder = chosen.toStdString();
  return true;
}

}  // namespace vemo
