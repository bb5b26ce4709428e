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

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/RemoteNames.h"
#include "buslink/TextEditUnit.h"
#include "devices/common/CardFilesUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/TextLogUnit.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogsDir = "\\LOGS";
constexpr const char* kReadFailedText = "Chyba při čtení souboru !!!";
// A panel that never ends its listing stops here.
constexpr size_t kMaxListed = 4096;

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void Error(const std::string& text, unsigned button) {
  Ui().MessageBox(MsgKind::Error, text, button);
}

bool Confirmed(const std::string& text) {
  return Ui().MessageBox(MsgKind::Confirmation, text, mbYes | mbNo) == mbYes;
}

// The listing of the card's current directory as FindFirst/FindNext give it.
TFileInfos FindAll(int32_t id, int32_t attr, const std::function<bool()>& go_on = {}) {
  TFileInfos all;
  TFileInfo info;
  FindFirstRemoteFile(info, id, kCardFindMode, attr, "*.*");
  while (!info.Name.empty() && all.size() < kMaxListed) {
    all.push_back(info);
    if (go_on && !go_on()) break;
    FindNextRemoteFile(info, id);
  }
  return all;
}

// The progress window with one gauge and `title`.
void ShowTransfer(const std::string& title) {
  Progress().SetGauge2(false);
  Progress().Show(title);
  Progress().SetTitle(title);
}

}  // namespace

void TGensaLorvinForm::BuildSoubory() {
  auto* soubory = new QWidget(PageControl1);
  auto* files = new QGridLayout(soubory);
  files->addWidget(new QLabel(QString::fromUtf8("Soubory na SD kartě"), soubory), 0, 0);
  files->addWidget(new QLabel(QString::fromUtf8("Soubory na disku PC"), soubory), 0, 1);
  SDCardList = CardFileGrid(soubory, "SDCardList");
  SDFileList = CardFileGrid(soubory, "SDFileList");
  files->addWidget(SDCardList, 1, 0);
  files->addWidget(SDFileList, 1, 1);
  const auto button = [soubory](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), soubory);
    b->setObjectName(name);
    return b;
  };
  SDObnovitBtn = button("Obnovit", "SDObnovitBtn");
  SlozkaBtn = button("Složka PC", "SlozkaBtn");
  SDCistBtn = button("Číst", "SDCistBtn");
  SDZapsatBtn = button("Zapsat", "SDZapsatBtn");
  SDPrejmenovatBtn = button("Přejmenovat", "SDPrejmenovatBtn");
  SDUpravitBtn = button("Upravit", "SDUpravitBtn");
  SDSmazatBtn = button("Smazat", "SDSmazatBtn");
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {SDObnovitBtn, SlozkaBtn, SDCistBtn, SDZapsatBtn, SDPrejmenovatBtn,
                         SDUpravitBtn, SDSmazatBtn})
    row->addWidget(b);
  row->addStretch();
  files->addLayout(row, 2, 0, 1, 2);
  PageControl1->addTab(soubory, QString::fromUtf8(kGensaLorvinTabs[kGensaLorvinSouboryPage]));

  connect(SDObnovitBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDObnovitBtnClick);
  connect(SlozkaBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SlozkaBtnClick);
  connect(SDCistBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDCistBtnClick);
  connect(SDZapsatBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDZapsatBtnClick);
  connect(SDPrejmenovatBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDPrejmenovatBtnClick);
  connect(SDUpravitBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDUpravitBtnClick);
  connect(SDSmazatBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SDSmazatBtnClick);
  connect(SDCardList, &QTableWidget::cellDoubleClicked, this,
          &TGensaLorvinForm::SDCardListDblClick);
  connect(SDFileList, &QTableWidget::cellDoubleClicked, this,
          &TGensaLorvinForm::SDFileListDblClick);
  SDCardList->installEventFilter(this);
  SDFileList->installEventFilter(this);
}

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

bool TGensaLorvinForm::OpenCard(int32_t& id) {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  id = e->ID;
  return OpenConfigSessionPassword(id, HesloCfgEdit->text().toStdString()) == stOk;
}

bool TGensaLorvinForm::SelectedCardFile(int32_t& id, CardFileRow& row) {
  if (!OpenCard(id)) return false;
  row = FileRowAt(SDCardList, SelectedFileRow(SDCardList));
  return !row.name.empty() && !IsDirRow(row);
}

bool TGensaLorvinForm::CardFileThere(int32_t id, const std::string& name, uint32_t& size) {
  TFileInfo info;
  FindFirstRemoteFile(info, id, kCardFindMode, kCardAnyAttr, name);
  if (info.Name != name) {
    Error(kFileGoneText, mbOK);
    return false;
  }
  size = info.Size;
  return true;
}

bool TGensaLorvinForm::TransferAccepted(uint64_t size) {
  const std::string question = TransferQuestion(size);
  return question.empty() || Confirmed(question);
}

void TGensaLorvinForm::ListPcFiles() {
  FillFileGrid(SDFileList, ListPcFolder(SelectDirectoryDialog1));
}

void TGensaLorvinForm::ListCardFiles() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  PurgeUsb();
  PingConfigurator();
  if (OpenConfigSessionPassword(id, HesloCfgEdit->text().toStdString()) != stOk) {
    Error("Nemohu inicializovat konfiguraci pro zařízení " + std::to_string(id), mbAbort);
    return;
  }
  SDObnovitBtn->setEnabled(false);
  SDCardList->setEnabled(false);
  FillFileGrid(SDCardList, {});
  CardFileRows rows;
  for (const TFileInfo& info : FindAll(id, kCardListAttr))
    if (info.Name != ".") rows.push_back(CardRowOf(info));
  SortRows(rows);
  FillFileGrid(SDCardList, rows);
  SDObnovitBtn->setEnabled(true);
  SDCardList->setEnabled(true);
}

void TGensaLorvinForm::SDObnovitBtnClick() {
  ListPcFiles();
  ListCardFiles();
}

void TGensaLorvinForm::SlozkaBtnClick() {
  std::string folder = SelectDirectoryDialog1;
  if (ChooseFolder("Složka PC", folder)) SelectDirectoryDialog1 = folder;
  ListPcFiles();
}

void TGensaLorvinForm::SDCardListDblClick() {
  int32_t id = 0;
  if (!OpenCard(id)) return;
  const int row = SelectedFileRow(SDCardList);
  if (row < 1) return;
  const CardFileRow r = FileRowAt(SDCardList, row);
  if (!IsDirRow(r)) return;
  if (ChangeRemoteDir(id, DirOfRow(r)))
    ListCardFiles();
  else
    Error("Chyba při změně adresáře", mbOK);
  if (SDCardList->rowCount() > 1) SDCardList->setCurrentCell(1, 0);
}

void TGensaLorvinForm::SDFileListDblClick() {
  const int row = SelectedFileRow(SDFileList);
  if (row < 1) return;
  const std::string path = PcPath(SelectDirectoryDialog1, FileRowAt(SDFileList, row).name);
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  if (ec) return;
  // Handed over as a file URL: the name is never seen by a shell.
  OpenUrl(QUrl::fromLocalFile(Q(full.string())).toString().toStdString());
}

void TGensaLorvinForm::SDCistBtnClick() {
  int32_t id = 0;
  CardFileRow r;
  if (!SelectedCardFile(id, r)) return;
  uint32_t size = 0;
  if (!CardFileThere(id, r.name, size)) return;
  // The download writes the name's last component inside the folder.
  const std::string local = LastComponent(r.name);
  std::error_code ec;
  if (!local.empty() && fs::exists(PcPath(SelectDirectoryDialog1, local), ec) &&
      !Confirmed("Soubor " + local + " již existuje. Přepsat"))
    return;
  if (!TransferAccepted(size)) return;
  ShowTransfer("Kopíruji soubor na disk PC");
  DownloadRemoteFileToDisk(id, int32_t(size), kCardFileBlock, r.name, SelectDirectoryDialog1,
                           false);
  Progress().Hide();
  ListPcFiles();
}

void TGensaLorvinForm::SDZapsatBtnClick() {
  const int row = SelectedFileRow(SDFileList);
  if (row < 1) return;
  const std::string name = FileRowAt(SDFileList, row).name;
  if (name.empty()) return;
  UploadFileToCard(PcPath(SelectDirectoryDialog1, name));
}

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
  for (char& c : found)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (!found.empty() && found == cardName &&
      !Confirmed("Soubor " + cardName + " již na kartě existuje. Přepsat"))
    return;
  std::error_code ec;
  if (!fs::is_regular_file(PathName, ec)) {
    Error("Soubor " + PathName + " na disku neexistuje", mbAbort);
    return;
  }
  const uintmax_t size = fs::file_size(PathName, ec);
  if (!TransferAccepted(ec ? 0 : size)) return;
  ShowTransfer("Zapisuji na SD kartu");
  UploadRemoteFileFromDisk(id, kCardFileBlock, cardName, PathName, false);
  Progress().Hide();
  ListCardFiles();
}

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
  if (card) {
    if (old == "." || old == "..") return;
  } else {
    std::error_code ec;
    if (!fs::exists(PcPath(SelectDirectoryDialog1, old), ec)) {
      Error("Soubor " + old + " na disku neexistuje", mbAbort);
      return;
    }
  }
  std::string answer = old;
  if (!Ui().PromptText("Přejmenovat", "Zadejte nový název souboru ve formátu 8.3", answer) ||
      answer.empty() || answer == old)
    return;
  if (card) {
    if (!Fits83(answer) || !SendableCardName(answer)) {
      Error(kBadFileNameText, mbAbort);
      return;
    }
    int32_t id = 0;
    if (!OpenCard(id)) return;
    if (!RenameRemoteFile(id, old, answer)) Error("Došlo k chybě", mbAbort);
    ListCardFiles();
    return;
  }
  if (!ValidPcRename(answer)) {
    Error(kBadFileNameText, mbAbort);
    return;
  }
  const std::string to = PcPath(SelectDirectoryDialog1, answer);
  std::error_code ec;
  // Renaming onto another file would lose it.
  if (fs::exists(fs::symlink_status(to, ec))) {
    Error("Soubor " + answer + " již existuje", mbAbort);
    return;
  }
  fs::rename(PcPath(SelectDirectoryDialog1, old), to, ec);
  if (ec) Error("Došlo k chybě", mbAbort);
  ListPcFiles();
}

void TGensaLorvinForm::SDUpravitBtnClick() {
  if (!TextEditForm) return;
  if (activePane_ == Pane::Card) EditCardFile();
  if (activePane_ == Pane::Pc) EditPcFile();
}

void TGensaLorvinForm::EditCardFile() {
  int32_t id = 0;
  CardFileRow r;
  if (!SelectedCardFile(id, r)) return;
  uint32_t size = 0;
  if (!CardFileThere(id, r.name, size) || !TransferAccepted(size)) return;
  ShowTransfer("Čtu soubor do paměti");
  DPole bytes;
  const bool read =
      DownloadRemoteFileToBytes(id, int32_t(size), kCardFileBlock, r.name, false, bytes);
  Progress().Hide();
  if (!read) return;
  const CardText text = CardTextOf(bytes);
  TextEditForm->Obsah->setPlainText(Q(text.text));
  TextEditForm->setWindowTitle(Q(r.name));
  if (TextEditForm->ShowModal() != mrYes) return;
  if (!OpenCard(id)) return;
  setEnabled(false);
  ShowTransfer("Zapisuji soubor na SD kartu");
  UploadRemoteFileFromBytes(id, kCardFileBlock, r.name, false,
                            CardBytesOf(text, TextEditForm->Obsah->toPlainText().toStdString()));
  Progress().Hide();
  ListCardFiles();
  setEnabled(true);
}

void TGensaLorvinForm::EditPcFile() {
  const int row = SelectedFileRow(SDFileList);
  if (row < 1) return;
  const std::string name = FileRowAt(SDFileList, row).name;
  const std::string path = PcPath(SelectDirectoryDialog1, name);
  std::string raw;
  if (name.empty() || !ReadWholeFile(path, raw)) {
    Error("Soubor " + name + " na disku neexistuje", mbAbort);
    return;
  }
  const CardText text = CardTextOf(DPole(raw.begin(), raw.end()));
  TextEditForm->Obsah->setPlainText(Q(text.text));
  TextEditForm->setWindowTitle(Q(name));
  if (TextEditForm->ShowModal() == mrYes) {
    const DPole out = CardBytesOf(text, TextEditForm->Obsah->toPlainText().toStdString());
    if (!SaveFileSafely(
            path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), false))
      Error("Soubor " + path + " se nepodařilo uložit", mbAbort);
  }
  ListPcFiles();
}

void TGensaLorvinForm::SDSmazatBtnClick() {
  if (activePane_ == Pane::Card) {
    int32_t id = 0;
    CardFileRow r;
    if (!SelectedCardFile(id, r)) return;
    if (!Confirmed("Opravdu smazat z SD karty soubor " + r.name + " ?")) return;
    uint32_t size = 0;
    if (!CardFileThere(id, r.name, size)) return;
    if (!EraseRemoteFile(id, r.name)) Error("Došlo k chybě", mbAbort);
    ListCardFiles();
  } else if (activePane_ == Pane::Pc) {
    const int row = SelectedFileRow(SDFileList);
    if (row < 1) return;
    const std::string name = FileRowAt(SDFileList, row).name;
    if (name.empty() || !Confirmed("Opravdu smazat z disku soubor " + name + " ?")) return;
    std::error_code ec;
    if (!fs::remove(PcPath(SelectDirectoryDialog1, name), ec)) Error("Došlo k chybě", mbAbort);
    ListPcFiles();
  }
}

bool TGensaLorvinForm::OpenLogs(int32_t& id) {
  Timer1->Off();
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  id = e->ID;
  PurgeUsb();
  PingConfigurator();
  if (OpenConfigSessionPassword(id, HesloCfgEdit->text().toStdString()) != stOk) {
    Error("Nemohu inicializovat konfiguraci pro zařízení " + std::to_string(id), mbAbort);
    return false;
  }
  if (!ChangeRemoteDir(id, kLogsDir)) {
    Error("Chyba při změně adresáře /LOGS", mbAbort);
    return false;
  }
  return true;
}

void TGensaLorvinForm::ZobrazitZaznamyBtnClick() {
  int32_t id = 0;
  if (!OpenLogs(id)) return;
  Progress().SetGauge2(true, 0, 100, 0);
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Čtu záznamy");
  Progress().SetTitle("Čtu záznamy");
  setEnabled(false);
  const auto stopped = [this] {
    if (Progress().Visible()) return false;
    setEnabled(true);
    return true;
  };
  const TFileInfos logs = FindAll(id, kCardFileAttr, [] { return Progress().Visible(); });
  if (stopped()) return;
  int64_t total = 0;
  for (const TFileInfo& f : logs) total += f.Size;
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
    text += (failed ? std::string(kReadFailedText) : body) + "\r\n\r\n";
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
  if (!Confirmed("Opravdu smazat všechny záznamy?")) return;
  int32_t id = 0;
  if (!OpenLogs(id)) return;
  setEnabled(false);
  // Listed first: an erasure may end the panel's search.
  for (const TFileInfo& f : FindAll(id, kCardFileAttr)) EraseRemoteFile(id, f.Name);
  setEnabled(true);
}

}  // namespace vemo
