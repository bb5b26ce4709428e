// The Gensa Lorvin form's "Soubory" and "Záznamy" pages: the memory-card file
// manager and the logs kept on the card.
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/RemoteNames.h"
#include "buslink/TextEditUnit.h"
#include "devices/common/CardFilesUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/QtPanelWidgets.h"
#include "devices/panels/TextLogUnit.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

namespace fs = std::filesystem;

// The path starts at the root, so it leads to the same folder whatever directory is current;
// ZobrazitZaznamyBtnClick relies on that when it changes to it a second time after a failed read.
constexpr const char* kLogsDir = "\\LOGS";
// Stands in the log window in place of the text of a file that could not be read, so its heading
// is still shown.
constexpr const char* kFileReadFailedText = "Chyba při čtení souboru !!!";
// A panel that never ends its listing stops here.
constexpr size_t kMaxListed = 4096;

// The listing of the card's current directory as FindFirst/FindNext give it;
// `whole` false when the panel stopped answering before its end.
TFileInfos FindAll(int32_t id, int32_t attr, const std::function<bool()>& go_on = {},
                   bool* whole = nullptr) {
  TFileInfos all;
  TFileInfo info;
  bool answered = true;
  FindFirstRemoteFile(info, id, kCardFindMode, attr, "*.*");
  // An empty Name marks the end of the listing, so `info` is tested before it is stored and an
  // empty directory gives an empty list.
  while (!info.Name.empty() && all.size() < kMaxListed) {
    all.push_back(info);
    // The stop is asked after the entry is stored, so what was found is kept. `whole` then still
    // holds the last FindNext result, which is why a caller that can be stopped must test for the
    // stop before it reads `whole`.
    if (go_on && !go_on()) break;
    answered = FindNextRemoteFile(info, id);
  }
  if (whole) *whole = answered;
  return all;
}

}  // namespace

// Builds the page from the shared card-file layout and copies its widgets into the form's own
// members, which the handlers below use. PageControl1 must exist already. addTab appends, so four
// pages must stand before this one for kGensaLorvinSouboryPage (4) to be its index.
void TGensaLorvinForm::BuildSoubory() {
  auto* soubory = new QWidget(PageControl1);
  const CardFilePage page = BuildCardFilePage(soubory);
  SDCardList = page.SDCardList;
  SDFileList = page.SDFileList;
  SDObnovitBtn = page.SDObnovitBtn;
  SlozkaBtn = page.SlozkaBtn;
  SDCistBtn = page.SDCistBtn;
  SDZapsatBtn = page.SDZapsatBtn;
  SDPrejmenovatBtn = page.SDPrejmenovatBtn;
  SDUpravitBtn = page.SDUpravitBtn;
  SDSmazatBtn = page.SDSmazatBtn;
  PageControl1->addTab(soubory, QString::fromUtf8(kGensaLorvinTabs[kGensaLorvinSouboryPage]));

  connect(SDObnovitBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDObnovitBtnClick);
  connect(SlozkaBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SlozkaBtnClick);
  connect(SDCistBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDCistBtnClick);
  connect(SDZapsatBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDZapsatBtnClick);
  connect(SDPrejmenovatBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDPrejmenovatBtnClick);
  connect(SDUpravitBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDUpravitBtnClick);
  connect(SDSmazatBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDSmazatBtnClick);
  // The signal's row and column are dropped: the slots take no arguments and read the grid's
  // selection themselves.
  connect(SDCardList, &QTableWidget::cellDoubleClicked, this,
          &TGensaLorvinForm::SDCardListDblClick);
  connect(SDFileList, &QTableWidget::cellDoubleClicked, this,
          &TGensaLorvinForm::SDFileListDblClick);
  // The grids report focus through eventFilter, and that is what sets the active pane; without the
  // filters it would stay None and rename, edit and delete would do nothing.
  SDCardList->installEventFilter(this);
  SDFileList->installEventFilter(this);
}

// Watches the focus without consuming anything: the event goes on to the base class, so the grids
// still handle it. Clicking a button takes the focus from the grid but leaves activePane_ as it
// was, so the button acts on the grid last entered.
bool TGensaLorvinForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (o == SDCardList) SDCardListEnter();
    if (o == SDFileList) SDFileListEnter();
  }
  return QWidget::eventFilter(o, e);
}

void TGensaLorvinForm::SDCardListEnter() {
  activePane_ = Pane::Card;
  ShowActivePane(SDCardList, SDFileList);
}

void TGensaLorvinForm::SDFileListEnter() {
  activePane_ = Pane::Pc;
  ShowActivePane(SDFileList, SDCardList);
}

CardFilePage TGensaLorvinForm::Page() const {
  CardFilePage p;
  p.SDCardList = SDCardList;
  p.SDObnovitBtn = SDObnovitBtn;
  return p;
}

// Copies the ID out of the selected entry and opens the session with it. `id` is written before
// the session is tried, so it is meaningful to a caller only when the result is true; with no
// entry selected it is left untouched.
bool TGensaLorvinForm::OpenCard(int32_t& id) {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  id = e->ID;
  return OpenConfigSessionPassword(id, DeviceText(HesloCfgEdit)) == stOk;
}

// Opens the session first and reads the row afterwards. On true, `id` has an open session and
// `row` names a file; an empty name or a directory gives false without a message.
bool TGensaLorvinForm::SelectedCardFile(int32_t& id, CardFileRow& row) {
  if (!OpenCard(id)) return false;
  row = FileRowAt(SDCardList, SelectedFileRow(SDCardList));
  return !row.name.empty() && !IsDirRow(row);
}

void TGensaLorvinForm::ListPcFiles() {
  FillFileGrid(SDFileList, ListPcFolder(SelectDirectoryDialog1));
}

// Reads the whole listing into memory before the grid is filled. Every return after
// BeginCardListing succeeds must pass EndCardListing, which gets the same grid and button.
void TGensaLorvinForm::ListCardFiles() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  const CardFilePage page = Page();
  if (!BeginCardListing(id, DeviceText(HesloCfgEdit), page)) return;
  CardFileRows rows;
  bool whole = true;
  // "." is left out, while ".." stays as a row, so the parent directory can still be chosen by
  // double click.
  for (const TFileInfo& info : FindAll(id, kCardListAttr, {}, &whole))
    if (info.Name != ".") rows.push_back(CardRowOf(info));
  SortRows(rows);
  FillFileGrid(SDCardList, rows);
  EndCardListing(page);
  // A panel gone silent mid-listing: the rows shown are not the whole card.
  if (!whole) Error(kCardListFailedText, mbAbort);
}

void TGensaLorvinForm::SDObnovitBtnClick() {
  ListPcFiles();
  ListCardFiles();
}

void TGensaLorvinForm::SlozkaBtnClick() {
  ChoosePcFolder(SelectDirectoryDialog1);
  ListPcFiles();
}

// The listing is handed over as a callback, so the grid can be refilled once the directory has
// been changed.
void TGensaLorvinForm::SDCardListDblClick() {
  int32_t id = 0;
  if (OpenCard(id)) EnterCardDirectory(id, SDCardList, [this] { ListCardFiles(); });
}

void TGensaLorvinForm::SDFileListDblClick() {
  const int row = SelectedFileRow(SDFileList);
  // Rows below 1 are not acted on; the other PC-pane handlers keep the same limit.
  if (row >= 1) OpenPcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
}

void TGensaLorvinForm::SDCistBtnClick() {
  int32_t id = 0;
  CardFileRow r;
  if (!SelectedCardFile(id, r)) return;
  CopyCardFileToPc(id, r.name, SelectDirectoryDialog1, kOlderCard);
  ListPcFiles();
}

void TGensaLorvinForm::SDZapsatBtnClick() {
  const int row = SelectedFileRow(SDFileList);
  if (row < 1) return;
  const std::string name = FileRowAt(SDFileList, row).name;
  if (name.empty()) return;
  UploadFileToCard(PcPath(SelectDirectoryDialog1, name));
}

// Checks run from the card to the disk: name, overwrite question, source file, size. Nothing is
// written to the card until all of them pass, and the card is listed again after the upload
// whatever its result.
void TGensaLorvinForm::UploadFileToCard(const std::string& PathName) {
  int32_t id = 0;
  if (!OpenCard(id)) return;
  const std::string leaf = fs::path(PathName).filename().string();
  const std::string cardName = CardName83(leaf);
  if (!SendableCardName(leaf) || cardName.empty()) {
    Error(kBadFileNameText, mbAbort);
    return;
  }
  TFileInfo info;
  FindFirstRemoteFile(info, id, kCardFindMode, kCardAnyAttr, cardName);
  std::string found = info.Name;
  // Raises ASCII letters before the comparison, so a card that reports "notes.txt" still matches
  // "NOTES.TXT" and the overwrite question is asked. Other bytes stay as they are.
  for (char& c : found)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (!found.empty() && found == cardName &&
      !CardConfirmed("Soubor " + cardName + " již na kartě existuje. Přepsat"))
    return;
  std::error_code ec;
  if (!fs::is_regular_file(PathName, ec)) {
    Error("Soubor " + PathName + " na disku neexistuje", mbAbort);
    return;
  }
  // With an error code given, file_size does not throw but returns the largest value of its type;
  // `ec` turns that into 0 here and in the upload call.
  const uintmax_t size = fs::file_size(PathName, ec);
  if (!TransferAccepted(ec ? 0 : size)) return;
  ShowCardTransfer("Zapisuji na SD kartu");
  UploadCardFile(id, kOlderCard, PathName, cardName, ec ? 0 : uint64_t(size));
  ListCardFiles();
}

// Works on the pane last entered. The PC branch leaves the prompt to RenamePcFile; the card branch
// asks and checks the new name before it opens a session, so a cancelled, empty, unchanged or
// unfit name costs no traffic.
void TGensaLorvinForm::SDPrejmenovatBtnClick() {
  if (activePane_ == Pane::None) return;
  const bool card = activePane_ == Pane::Card;
  QTableWidget* grid = card ? SDCardList : SDFileList;
  const int row = SelectedFileRow(grid);
  if (row < 1) return;
  const CardFileRow r = FileRowAt(grid, row);
  // A directory is renamed by its own name, not the bracketed one shown.
  const std::string old = card && IsDirRow(r) ? DirOfRow(r) : r.name;
  if (old.empty()) return;
  if (!card) {
    RenamePcFile(SelectDirectoryDialog1, old);
    ListPcFiles();
    return;
  }
  // These two entries stand for the current and the parent directory, so they have no name of
  // their own to change.
  if (old == "." || old == "..") return;
  std::string answer = old;
  if (!Ui().PromptText("Přejmenovat", "Zadejte nový název souboru ve formátu 8.3", answer) ||
      answer.empty() || answer == old)
    return;
  if (!Fits83(answer) || !SendableCardName(answer)) {
    Error(kBadFileNameText, mbAbort);
    return;
  }
  int32_t id = 0;
  if (!OpenCard(id)) return;
  if (!RenameRemoteFile(id, old, answer)) Error("Došlo k chybě", mbAbort);
  ListCardFiles();
}

void TGensaLorvinForm::SDUpravitBtnClick() {
  if (!TextEditForm) return;
  if (activePane_ == Pane::Card) EditCardFile();
  if (activePane_ == Pane::Pc) {
    const int row = SelectedFileRow(SDFileList);
    if (row < 1) return;
    EditPcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
    ListPcFiles();
  }
}

// Downloads the file into memory, lets the user edit it and uploads the result under the same
// name. The form is disabled only for the upload, after the last early return, so no path leaves
// it disabled.
void TGensaLorvinForm::EditCardFile() {
  int32_t id = 0;
  CardFileRow r;
  if (!SelectedCardFile(id, r)) return;
  uint32_t size = 0;
  if (!CardFileThere(id, r.name, kCardAnyAttr, kOlderCard, size) || !TransferAccepted(size)) return;
  ShowCardTransfer("Čtu soubor do paměti");
  DPole bytes;
  const bool read =
      DownloadRemoteFileToBytes(id, int32_t(size), kCardFileBlock, r.name, false, bytes);
  Progress().Hide();
  if (!read) return;
  DPole edited;
  if (!EditCardText(r.name, bytes, edited)) return;
  // The session is opened again because the first one dates from before the editor, which may stay
  // open for any length of time.
  if (!OpenCard(id)) return;
  setEnabled(false);
  ShowCardTransfer("Zapisuji soubor na SD kartu");
  bool partial = false;
  UploadRemoteFileFromBytes(id, kCardFileBlock, r.name, false, edited, &partial);
  Progress().Hide();
  // With the configurator unplugged this message is skipped.
  if (partial && IsUsbConnected()) CardFileIncomplete(r.name);
  ListCardFiles();
  setEnabled(true);
}

void TGensaLorvinForm::SDSmazatBtnClick() {
  if (activePane_ == Pane::Card) {
    int32_t id = 0;
    CardFileRow r;
    if (!SelectedCardFile(id, r)) return;
    // The question comes before the file is looked up, so refusing it sends no further request.
    // `size` is filled because CardFileThere needs it; the deletion does not use it.
    if (!CardConfirmed("Opravdu smazat z SD karty soubor " + r.name + " ?")) return;
    uint32_t size = 0;
    if (!CardFileThere(id, r.name, kCardAnyAttr, kOlderCard, size)) return;
    if (!EraseRemoteFile(id, r.name)) {
      // One box is enough: a listing now would fail on the same bus with its own.
      Error("Došlo k chybě", mbAbort);
      return;
    }
    ListCardFiles();
  } else if (activePane_ == Pane::Pc) {
    const int row = SelectedFileRow(SDFileList);
    if (row < 1) return;
    DeletePcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
    ListPcFiles();
  }
}

// The clock is stopped before anything else and stays off even when the result is false. On true,
// the card is open with the log folder current, so the callers can use bare file names.
bool TGensaLorvinForm::OpenLogs(int32_t& id) {
  Timer1->Off();
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  id = e->ID;
  return OpenCardLogs(id, DeviceText(HesloCfgEdit), kLogsDir);
}

void TGensaLorvinForm::ZobrazitZaznamyBtnClick() {
  int32_t id = 0;
  if (!OpenLogs(id)) return;
  Progress().SetGauge2(true, 0, 100, 0);
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Čtu záznamy");
  Progress().SetTitle("Čtu záznamy");
  setEnabled(false);
  // A hidden progress window means the user closed it. The check follows each long step; when it
  // returns true, the form is enabled again and the message shown, so the caller has only to
  // return.
  const auto stopped = [this] {
    if (Progress().Visible()) return false;
    setEnabled(true);
    // The logs read so far would pass for all of them.
    Error(kReadStoppedText);
    return true;
  };
  bool whole = true;
  const TFileInfos logs = FindAll(
      id, kCardFileAttr, [] { return Progress().Visible(); }, &whole);
  // Tested before `whole`, so a listing the user stopped is not reported as a card failure.
  if (stopped()) return;
  if (!whole) {
    // Logs it could not list are not there to read: say so, show none.
    setEnabled(true);
    Progress().Hide();
    Error(kCardListFailedText, mbAbort);
    return;
  }
  int64_t total = 0;
  for (const TFileInfo& f : logs) total += f.Size;
  // The sum is kept in 64 bits and cut to the gauge's int range: 5,000,000,000 bytes give a
  // maximum of 2,147,483,647.
  Progress().SetGauge(0, int(std::min<int64_t>(total, INT32_MAX)), 0);
  std::string text;
  int64_t done = 0;
  for (const TFileInfo& f : logs) {
    text += "***** [" + f.Name + "] *****\r\n";
    bool failed = false;
    const std::string body =
        DownloadRemoteFileToString(id, int32_t(f.Size), kCardFileBlock, f.Name, false, failed);
    // A read given up closes the window; the other files are still read.
    if (failed && !Progress().Visible()) Progress().Show("Čtu záznamy");
    if (stopped()) return;
    text += (failed ? std::string(kFileReadFailedText) : body) + "\r\n\r\n";
    // A panel that has gone (or a pulled configurator) reads no further
    // file: each would add its box after seconds of waiting. The folder it
    // is in tells whether the panel still answers.
    if (failed && (!IsUsbConnected() || !ChangeRemoteDir(id, kLogsDir))) break;
    done += f.Size;
    Progress().SetGauge(0, int(std::min<int64_t>(total, INT32_MAX)),
                        int(std::min<int64_t>(done, INT32_MAX)));
  }
  setEnabled(true);
  Progress().Hide();
  if (!TextLogForm) return;
  QString shown = Q(text);
  shown.replace("\r\n", "\n");
  TextLogForm->Memo1->setPlainText(shown);
  TextLogForm->ShowModal();
}

void TGensaLorvinForm::SmazatZaznamyBtnClick() {
  Timer1->Off();
  if (!CardConfirmed("Opravdu smazat všechny záznamy?")) return;
  int32_t id = 0;
  if (!OpenLogs(id)) return;
  setEnabled(false);
  // Listed first: an erasure may end the panel's search. A refused erase is
  // not told, but one the panel never answered leaves logs it cannot say.
  bool answered = true;
  // FindAll finishes its listing before the loop body first runs, so no erasure falls between two
  // FindNext calls.
  for (const TFileInfo& f : FindAll(id, kCardFileAttr))
    if (!(answered = EraseRemoteFileStatus(id, f.Name).has_value())) break;
  // A search the panel ended early (an answer lost) leaves files unlisted.
  TFileInfo left;
  // Looks for one remaining log; an empty name means none was found. It is skipped when the panel
  // has stopped answering, which has its own message.
  if (answered) FindFirstRemoteFile(left, id, kCardFindMode, kCardFileAttr, "*.*");
  setEnabled(true);
  if (!answered)
    Error(kLogsNotErasedText, mbAbort);
  else if (!left.Name.empty())
    Error(kLogsLeftText, mbAbort);
}

}  // namespace vemo
