// The KX form's "Soubory" page: the file manager of the panel's memory card,
// and the byte-block transfers the card routines build on.
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "devices/common/CardFilesUnit.h"
#include "devices/kxpanel/GensaLorvinKXCard.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"

namespace vemo {

namespace {

namespace fs = std::filesystem;

// Runs the two-pane file manager: the card's listing on one side and a PC folder on the other,
// with copying, renaming, deleting and editing between them. The last pane entered decides which
// side the rename and edit buttons work on. Card actions start with OpenCard, which takes the ID
// from the selected entry and opens a configuration session with the form's password.
// ListCardFiles refreshes CardFiles and CardDir, and EditCardFile later returns to CardDir before
// it reads or writes.
constexpr const char* kListMask = "*";
// These two rows are not files on the card: ListCardFiles adds them for navigation, and renaming
// refuses them by comparing with these texts.
constexpr const char* kRootRow = "[/]";
constexpr const char* kUpRow = "[..]";

void Error(const std::string& text, unsigned button) {
  Ui().MessageBox(MsgKind::Error, text, button);
}

// Only the letters a to z are folded, so music.wav equals MUSIC.WAV, while all other bytes, those
// of accented letters included, must match exactly.
bool SameNameAnyCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool TGensaLorvinKXForm::WriteBytesToSD(int32_t ID, const std::string& FileName,
                                        const uint8_t* Data, int32_t Size) {
  // The namespace prefix is needed: without it the name would find this method itself and the call
  // would recurse without end. The same holds for ReadBytesFromSD.
  return vemo::WriteBytesToSD(ID, FileName, Data, Size);
}

bool TGensaLorvinKXForm::ReadBytesFromSD(int32_t ID, const std::string& FileName, uint8_t* Buffer,
                                         int32_t Size) {
  return vemo::ReadBytesFromSD(ID, FileName, Buffer, Size);
}

// Places the shared file page in a box across both columns of the page's grid, keeps its controls
// in the form's members and connects them. ListPcFiles and ListCardFiles use these members, so
// this has to run before either.
void TGensaLorvinKXForm::BuildSoubory(QWidget* page) {
  auto* box = new QWidget(page);
  if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) grid->addWidget(box, 0, 0, 1, 2);
  const CardFilePage p = BuildCardFilePage(box);
  SDCardList = p.SDCardList;
  SDFileList = p.SDFileList;
  SDObnovitBtn = p.SDObnovitBtn;
  SlozkaBtn = p.SlozkaBtn;
  SDCistBtn = p.SDCistBtn;
  SDZapsatBtn = p.SDZapsatBtn;
  SDPrejmenovatBtn = p.SDPrejmenovatBtn;
  SDUpravitBtn = p.SDUpravitBtn;
  SDSmazatBtn = p.SDSmazatBtn;
  SortOnTitleClick(SDCardList);
  connect(SDObnovitBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::SDObnovitBtnClick);
  connect(SlozkaBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::SlozkaBtnClick);
  connect(SDCistBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::SDCistBtnClick);
  connect(SDZapsatBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::SDZapsatBtnClick);
  connect(SDPrejmenovatBtn, &QPushButton::clicked, this,
          &TGensaLorvinKXForm::SDPrejmenovatBtnClick);
  connect(SDUpravitBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::SDUpravitBtnClick);
  connect(SDSmazatBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::SDSmazatBtnClick);
  connect(SDCardList, &QTableWidget::cellDoubleClicked, this,
          &TGensaLorvinKXForm::SDCardListDblClick);
  connect(SDFileList, &QTableWidget::cellDoubleClicked, this,
          &TGensaLorvinKXForm::SDFileListDblClick);
  WhenEntered(SDCardList, [this] { SDCardListEnter(); });
  WhenEntered(SDFileList, [this] { SDFileListEnter(); });
  // Drops are accepted on the whole form, because the position arrives in form coordinates;
  // FormDropFiles then ignores those outside the card list.
  AcceptFileDrops(
      this, [this](const QStringList& files, const QPoint& pos) { FormDropFiles(files, pos); });
  page->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(page, &QWidget::customContextMenuRequested, this,
          &TGensaLorvinKXForm::TabSheet6ContextPopup);
}

// After the first entry into either list exactly one of the two flags is true. Until then both
// are, which the button handlers have to allow for.
void TGensaLorvinKXForm::SDCardListEnter() {
  cardActive_ = true;
  pcActive_ = false;
  ShowActivePane(SDCardList, SDFileList);
}

void TGensaLorvinKXForm::SDFileListEnter() {
  cardActive_ = false;
  pcActive_ = true;
  ShowActivePane(SDFileList, SDCardList);
}

void TGensaLorvinKXForm::TabSheet6ContextPopup() {
  // Nothing is sent to the panel here. Only the remembered directory changes, so a later edit
  // starts from the root unless a listing sets CardDir again.
  CardDir = "/";
}

// Gives false both when no entry is selected and when the session does not open. The id is already
// set in the second case, so it is to be used only after true.
bool TGensaLorvinKXForm::OpenCard(int32_t& id) {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  id = e->ID;
  return OpenConfigSessionPassword(id, DeviceText(HesloCfgEdit)) == stOk;
}

void TGensaLorvinKXForm::ListPcFiles() {
  FillFileGrid(SDFileList, ListPcFolder(SelectDirectoryDialog1));
}

void TGensaLorvinKXForm::ListCardFiles() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  // Only the card list and the refresh button are filled in, as this listing concerns no other
  // control of the page.
  CardFilePage page;
  page.SDCardList = SDCardList;
  page.SDObnovitBtn = SDObnovitBtn;
  // A listing that cannot begin returns here, before CardFiles is cleared, so the previous listing
  // stays.
  if (!BeginCardListing(id, DeviceText(HesloCfgEdit), page)) return;
  Ui().ProcessMessages();
  CardFiles.clear();
  const bool listed = ListRemoteDir(id, kCardFindMode, kCardListAttr, kListMask, CardFiles);
  if (listed) {
    CardFileRows rows;
    for (const TFileInfo& info : CardFiles) rows.push_back(CardRowOf(info));
    // Sorting comes before the navigation rows are inserted, which keeps "[/]" and "[..]" on top
    // in that order.
    SortRows(rows);
    std::string path;
    // If the current directory cannot be read, CardDir keeps its old value and the files are shown
    // without navigation rows. At the root, path "/", these rows are left out as well.
    if (ReadRemoteCurrentDir(id, path)) {
      CardDir = path;
      if (path != "/")
        rows.insert(rows.begin(), {{kRootRow, kCardDirSize}, {kUpRow, kCardDirSize}});
    }
    FillFileGrid(SDCardList, rows);
  }
  // Runs after a failed listing too, so that each listing begun is also ended before the error box
  // appears.
  EndCardListing(page);
  // An empty grid would pass for an empty card.
  if (!listed) Error(kCardListFailedText, mbAbort);
}

void TGensaLorvinKXForm::SDObnovitBtnClick() {
  ListPcFiles();
  ListCardFiles();
}

void TGensaLorvinKXForm::SlozkaBtnClick() {
  ChoosePcFolder(SelectDirectoryDialog1);
  ListPcFiles();
}

void TGensaLorvinKXForm::SDCardListDblClick() {
  int32_t id = 0;
  // "[..]" and "[/]" go up and to the root.
  if (OpenCard(id)) EnterCardDirectory(id, SDCardList, [this] { ListCardFiles(); });
}

void TGensaLorvinKXForm::SDFileListDblClick() {
  const int row = SelectedFileRow(SDFileList);
  if (row >= 1) OpenPcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
}

void TGensaLorvinKXForm::SDCistBtnClick() {
  int32_t id = 0;
  if (!OpenCard(id)) return;
  const CardFileRow r = FileRowAt(SDCardList, SelectedFileRow(SDCardList));
  // Only files are copied: a row without a name or a directory row ends it before any transfer.
  if (r.name.empty() || IsDirRow(r)) return;
  CopyCardFileToPc(id, r.name, SelectDirectoryDialog1, kNewerCard);
  ListPcFiles();
}

void TGensaLorvinKXForm::SDZapsatBtnClick() {
  const int row = SelectedFileRow(SDFileList);
  if (row < 1) return;
  UploadFileToCard(PcPath(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name));
}

void TGensaLorvinKXForm::FormDropFiles(const QStringList& files, const QPoint& pos) {
  // Of several files dropped together only the first is uploaded.
  if (files.isEmpty() || !DroppedOn(this, pos, SDCardList)) return;
  UploadFileToCard(files.first().toStdString());
}

// The checks run from the PC file to its name to a file already on the card, and the size comes
// last, so nothing is written until all have passed. Both the Zapsat button and a drop on the card
// list end up here.
void TGensaLorvinKXForm::UploadFileToCard(const std::string& PathName) {
  int32_t id = 0;
  if (!OpenCard(id)) return;
  std::error_code ec;
  if (!fs::is_regular_file(PathName, ec)) {
    Error("Soubor " + PathName + " na disku neexistuje", mbAbort);
    return;
  }
  // Only the last part of the path goes to the card: /music/bell.wav is stored as bell.wav in the
  // card's current directory.
  const std::string Name = fs::path(PathName).filename().string();
  if (Name.empty() || !SendableCardName(Name)) {
    Error(kBadFileNameText, mbAbort);
    return;
  }
  // The card keeps names as written and finds them in any case: music.wav
  // would replace MUSIC.WAV.
  TFileInfo info;
  FindFirstRemoteFileEx(info, id, kCardFindMode, kCardAnyAttr, Name);
  // The question is asked only if the name found really is the same apart from case; any other
  // answer to the search does not count as an existing file. Declining leaves the card unchanged.
  if (!info.Name.empty() && SameNameAnyCase(info.Name, Name) &&
      !CardConfirmed("Soubor " + info.Name + " již na kartě existuje. Přepsat"))
    return;
  const uintmax_t size = fs::file_size(PathName, ec);
  // A size that cannot be read is passed on as 0 bytes, since file_size returns no usable value on
  // an error.
  const uint64_t bytes = ec ? 0 : uint64_t(size);
  if (!TransferAccepted(bytes)) return;
  ShowCardTransfer("Zapisuji na SD kartu");
  UploadCardFile(id, kNewerCard, PathName, Name, bytes,
                 [&] { AppendAccessLog(id, "Zapsat " + Name); });
  // A pulled configurator lists nothing; its box has been shown.
  if (IsUsbConnected()) ListCardFiles();
}

// While both panes still count as active, the card side is taken. Unlike copying and editing,
// renaming also accepts card directories; only the two navigation rows are refused.
void TGensaLorvinKXForm::SDPrejmenovatBtnClick() {
  if (cardActive_) {
    const CardFileRow r = FileRowAt(SDCardList, SelectedFileRow(SDCardList));
    if (r.name.empty() || r.name == kRootRow || r.name == kUpRow) return;
    std::string answer = r.name;
    // Cancelling, an empty answer and an unchanged name all end here, before a session is opened.
    if (!Ui().PromptText("Přejmenovat", "Zadejte nový název souboru", answer) || answer.empty() ||
        answer == r.name)
      return;
    // These three have a meaning of their own in paths, so they cannot serve as names.
    if (answer == "." || answer == ".." || answer == "/") {
      Error(kBadFileNameText, mbAbort);
      return;
    }
    int32_t id = 0;
    if (!OpenCard(id)) return;
    // A directory goes by its name as listed, brackets and all.
    if (!RenameRemoteFile(id, r.name, answer)) Error("Došlo k chybě", mbAbort);
    ListCardFiles();
    return;
  }
  const int row = SelectedFileRow(SDFileList);
  if (!pcActive_ || row < 1) return;
  RenamePcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
  ListPcFiles();
}

void TGensaLorvinKXForm::SDSmazatBtnClick() {
  if (cardActive_) {
    int32_t id = 0;
    if (!OpenCard(id)) return;
    const CardFileRow r = FileRowAt(SDCardList, SelectedFileRow(SDCardList));
    if (r.name.empty() || IsDirRow(r)) return;
    if (!CardConfirmed("Opravdu smazat z SD karty soubor " + r.name + " ?")) return;
    uint32_t size = 0;
    // The file is looked up on the panel again after the confirmation, because the grid shows only
    // the state of the last listing.
    if (!CardFileThere(id, r.name, kCardAnyAttr, kNewerCard, size)) return;
    EraseRemoteFile(id, r.name);
    AppendAccessLog(id, "Smazat " + r.name);
    ListCardFiles();
  }
  const int row = SelectedFileRow(SDFileList);
  if (!pcActive_ || row < 1) return;
  DeletePcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
  ListPcFiles();
}

void TGensaLorvinKXForm::SDUpravitBtnClick() {
  // Before any pane has been entered it is not known which side's file is meant, so nothing is
  // edited.
  if (cardActive_ && pcActive_) return;
  if (cardActive_) {
    EditCardFile();
    return;
  }
  const int row = SelectedFileRow(SDFileList);
  if (row < 1) return;
  EditPcFile(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
  ListPcFiles();
}

// Downloads the file into memory, lets the user edit the text and uploads the result under the
// same name. A failed read or an editor that returns false ends it before anything is written.
void TGensaLorvinKXForm::EditCardFile() {
  int32_t id = 0;
  if (!OpenCard(id)) return;
  const int row = SelectedFileRow(SDCardList);
  if (row < 1) return;
  // Other pages move the panel's directory; editing goes back to the listed one.
  if (!CardDir.empty()) ChangeRemoteDir(id, CardDir);
  const CardFileRow r = FileRowAt(SDCardList, row);
  if (r.name.empty() || IsDirRow(r)) return;
  uint32_t size = 0;
  if (!CardFileThere(id, r.name, kCardFileOnlyAttr, kNewerCard, size) || !TransferAccepted(size))
    return;
  ShowCardTransfer("Čtu soubor do paměti");
  DPole bytes;
  const bool read =
      DownloadRemoteFileToBytes(id, int32_t(size), kNewerCard.block, r.name, true, bytes);
  Progress().Hide();
  DPole edited;
  if (!read || !EditCardText(r.name, bytes, edited)) return;
  // The session is opened and the directory set a second time, so the write does not depend on
  // what was in force before the editor was shown.
  if (!OpenCard(id)) return;
  // From here to the end there is no return, so the form is enabled again on every path; an early
  // exit added below must do so too.
  setEnabled(false);
  ShowCardTransfer("Zapisuji soubor na SD kartu");
  if (!CardDir.empty()) ChangeRemoteDir(id, CardDir);
  bool partial = false;
  UploadRemoteFileFromBytes(id, kNewerCard.block, r.name, true, edited, &partial);
  Progress().Hide();
  // An incomplete upload is reported only while the configurator is still connected.
  if (partial && IsUsbConnected()) CardFileIncomplete(r.name);
  AppendAccessLog(id, "Upravit " + r.name);
  ListCardFiles();
  setEnabled(true);
}

}  // namespace vemo
