/*
 * Keeps the nameplate list in a grid and moves it between that grid, a PC file, the panel's card
 * and the nameplates themselves. Rows and SetRows are the passage between the grid's texts and the
 * list's functions, so the grid is the one working copy and an action starts from what it shows at
 * that moment. Handlers that talk to a device begin with Start, which gives the ID, and open a
 * configuration session before card or module traffic. The two card routines are supplied from
 * outside, and writing or reading the card does nothing until they are set.
 */
#include "devices/panels/NastaveniJmenovkyUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/QtFormControls.h"
#include "devices/common/CardFiles.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/QtPanelWidgets.h"
#include "devices/panels/VytvoreniSeznamuJmenovekUnit.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TNastaveniJmenovkyForm> NastaveniJmenovkyForm;

namespace {

constexpr int mrClose = 11;

}  // namespace

TNastaveniJmenovkyForm::TNastaveniJmenovkyForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("NastaveniJmenovkyForm");
  setWindowTitle(Q("Povolení změny jména elektronické jmenovky pomocí telefonu"));
  resize(760, 480);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TNastaveniJmenovkyForm::BuildContent() {
  auto* layout = new QHBoxLayout(this);
  JmenaSG = StringGrid(this, "JmenaSG", 1, njColumnCount, 1, 0, {0, 0, 560, 460});
  // Row 0 carries the titles, so data row n of the list sits in grid row n + 1 everywhere in this
  // form.
  for (int c = 0; c < njColumnCount; ++c) JmenaSG->item(0, c)->setText(Q(kNameplateTitles[c]));
  JmenaSG->setColumnWidth(njID, 70);
  JmenaSG->setColumnWidth(njZobrazene, 110);
  JmenaSG->setColumnWidth(njJmenovka, 70);
  JmenaSG->setColumnWidth(njPozice, 60);
  JmenaSG->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(JmenaSG, 1);

  auto* side = new QVBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    QPushButton* b = NamedButton(this, name, caption);
    side->addWidget(b);
    return b;
  };
  SaveBtn = button("SaveBtn", "Uložit");
  OpenBtn = button("OpenBtn", "Otevřít");
  side->addSpacing(8);
  ZapsatBtn = button("ZapsatBtn", "Zapsat");
  PrecitBtn = button("PrecitBtn", "Přečíst");
  ZakazatBtn = button("ZakazatBtn", "Zakázat");
  side->addSpacing(8);
  VytvoritBtn = button("VytvoritBtn", "Vytvořit");
  PridatBtn = button("PridatBtn", "Přidat řádek");
  SmazatBtn = button("SmazatBtn", "Smazat řádek");
  side->addSpacing(8);
  ZmenitJmenoBtn = button("ZmenitJmenoBtn", "Změnit jméno");
  VseZmenitBtn = button("VseZmenitBtn", "Vše změnit");
  CistJmenovkyBtn = button("CistJmenovkyBtn", "Čist jmenovky");
  OdlozeneBtn = button("OdlozeneBtn", "Odložené");
  side->addStretch(1);
  HelpBtn = button("HelpBtn", "&Nápověda");
  CloseBtn = button("CloseBtn", "&Zavřít");
  layout->addLayout(side);

  connect(SaveBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::SaveBtnClick);
  connect(OpenBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::OpenBtnClick);
  connect(ZapsatBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::ZapsatBtnClick);
  connect(PrecitBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::PrecitBtnClick);
  connect(ZakazatBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::ZakazatBtnClick);
  connect(VytvoritBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::VytvoritBtnClick);
  connect(PridatBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::PridatBtnClick);
  connect(SmazatBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::SmazatBtnClick);
  connect(ZmenitJmenoBtn, &QPushButton::clicked, this,
          &TNastaveniJmenovkyForm::ZmenitJmenoBtnClick);
  connect(VseZmenitBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::VseZmenitBtnClick);
  connect(CistJmenovkyBtn, &QPushButton::clicked, this,
          &TNastaveniJmenovkyForm::CistJmenovkyBtnClick);
  connect(OdlozeneBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::OdlozeneBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TNastaveniJmenovkyForm::HelpBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, [this] { done(mrClose); });
}

// Copies the grid's texts, skipping the title row. The result is a snapshot: later edits in the
// grid don't reach it.
NameplateRows TNastaveniJmenovkyForm::Rows() const {
  NameplateRows rows;
  for (int r = 1; r < JmenaSG->rowCount(); ++r) {
    NameplateRow row;
    // A cell without an item stays an empty string, so a row has its full set of columns either
    // way.
    for (int c = 0; c < njColumnCount; ++c)
      if (const QTableWidgetItem* it = JmenaSG->item(r, c))
        row[size_t(c)] = it->text().toStdString();
    rows.push_back(row);
  }
  return rows;
}

// Replaces the whole table. Setting the row count first drops surplus rows and keeps the title
// row: 3 rows give a count of 4, and an empty list leaves 1. The grid takes ownership of each new
// item and deletes the one it replaces.
void TNastaveniJmenovkyForm::SetRows(const NameplateRows& rows) {
  JmenaSG->setRowCount(int(rows.size()) + 1);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < njColumnCount; ++c)
      JmenaSG->setItem(int(r) + 1, c, new QTableWidgetItem(Q(rows[r][size_t(c)])));
}

void TNastaveniJmenovkyForm::SelectCell(int row, int column) {
  JmenaSG->setCurrentCell(row + 1, column);
}

// Without the Lorvin form or its box there is no remapping, and the ID itself is shown.
int32_t TNastaveniJmenovkyForm::Displayed(int32_t n) const {
  // The Lorvin form's box counts also when the KX panel's form opened us.
  const bool remap = GensaLorvinForm && GensaLorvinForm->PrepocitatKlavesniciCB &&
                     GensaLorvinForm->PrepocitatKlavesniciCB->isChecked();
  return DisplayedNumber(n, remap, DoorPanels().KeyMap);
}

// Runs the checks from the cheapest on and stops at the first that fails. The selected index is
// tested against the device list because it is -1 without a main form or a selection. Callers that
// still have cells to check pass false for `session` and call OpenSession themselves, so a bad
// cell is reported before the device is addressed.
bool TNastaveniJmenovkyForm::Start(int32_t& id, bool session) {
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return false;
  const int index = MainForm ? MainForm->VypisItemIndex() : -1;
  if (index < 0 || size_t(index) >= Devices().size()) return false;
  id = Devices()[size_t(index)].ID;
  return !session || OpenSession(id);
}

bool TNastaveniJmenovkyForm::OpenSession(int32_t id) {
  if (OpenConfigSession(id) == stOk) return true;
  Error("Chyba konfigurace, zkuste to znovu");
  return false;
}

// `rows` is filled before the check, so after false it still holds the refused rows and the caller
// must drop them. A fault in data row 0 is reported as row 1, the number it has in the grid, while
// SelectCell takes the data row and adds the 1 itself.
bool TNastaveniJmenovkyForm::CheckedRows(NameplateRows& rows) {
  rows = Rows();
  if (const auto cell = FindLineBreakCell(rows)) {
    Error(LineBreakCellText(cell->row + 1), mbOK);
    SelectCell(cell->row, cell->column);
    return false;
  }
  return true;
}

void TNastaveniJmenovkyForm::SaveBtnClick() {
  FileDialogRequest req;
  req.filter = kNamesExportFilter;
  req.defaultExt = "csv";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  NameplateRows rows;
  if (!CheckedRows(rows)) return;
  if (!SaveFileSafely(path, NamesExport(rows), false)) Error(SaveFailedText(path), mbOK);
}

// The grid is replaced only after the file has been read within the size limit and recognised as
// an export; every earlier exit leaves the table as it was.
void TNastaveniJmenovkyForm::OpenBtnClick() {
  FileDialogRequest req;
  req.filter = kNamesExportFilter;
  req.defaultExt = "csv";
  std::string path, data;
  if (!Ui().OpenFileDialog(req, path)) return;
  if (const std::string why =
          ReadWholeFileOrWhy(path, data, kNamesFileLimit, "Soubor " + path + " nelze otevřít");
      !why.empty()) {
    Error(why, mbOK);
    return;
  }
  if (!IsNamesExport(data)) {
    Error("Soubor " + path + " není seznamem jmenovek.\r\nTabulka zůstala beze změny.", mbOK);
    return;
  }
  SetRows(ParseNamesExport(data));
}

// Writes the grid to the card in steps: check the cells, open the session, go to the root, write
// Names.new, then swap the names. The cells come first so that a list with a stray TAB or line end
// never reaches the card.
void TNastaveniJmenovkyForm::ZapsatBtnClick() {
  int32_t id = 0;
  if (!Start(id, false) || !ZapsatSouborSD) return;
  NameplateRows rows;
  if (!CheckedRows(rows) || !OpenSession(id)) return;
  if (!ChangeRemoteDir(id, std::string(1, OddelovacSD))) {
    Error("Chyba při změně adresáře /");
    return;
  }
  const std::string text = NamesTxt(rows);
  ShowCardTransfer("Zapisuji na SD kartu");
  // The gauge runs to the size in bytes of the encoded text, which is more than its character
  // count when names have accents.
  SDGauge().Start(int32_t(text.size()));
  // The old list stays until the new one is whole on the card, so a write
  // that fails midway never leaves the panel without its names.
  CardWriteStopped() = false;
  if (!ZapsatSouborSD(id, kNamesNew, text)) {
    Progress().Hide();
    // A failure has said why; a Stop says here that the new file is cut.
    if (CardWriteStopped()) CardFileIncomplete(kNamesNew);
    return;
  }
  // The old name is freed for the rename that follows. The erase's own result is not looked at:
  // the rename alone decides whether the list counts as replaced. If it fails, the new list is
  // still on the card as Names.new and Names.vyp is left alone.
  EraseRemoteFile(id, kNamesTxt);
  const bool replaced = RenameRemoteFile(id, kNamesNew, kNamesTxt);
  // A disabled copy must not stay beside an enabled list.
  if (replaced) EraseRemoteFile(id, kNamesVyp);
  Progress().Hide();
  if (!replaced) Error(kNamesNotReplacedText);
}

// The card routine reports through `name` which of the two files it found. A disabled list is
// loaded like an enabled one, with a message afterwards.
void TNastaveniJmenovkyForm::PrecitBtnClick() {
  int32_t id = 0;
  if (!Start(id, false) || !PrecistJmenovkySD || !OpenSession(id)) return;
  std::string name, data;
  if (!PrecistJmenovkySD(id, name, data)) return;
  SetRows(ParseNamesTxt(data));
  // The card routine leaves the progress window shown after a successful read, so it is hidden
  // here, before any message box.
  Progress().Hide();
  if (name == kNamesVyp) Ui().MessageBox(MsgKind::Information, kNamesDisabledText, mbOK);
}

// Disabling renames the list rather than erasing it, so PrecitBtnClick can still load it.
void TNastaveniJmenovkyForm::ZakazatBtnClick() {
  int32_t id = 0;
  if (!Start(id, true)) return;
  if (!ChangeRemoteDir(id, std::string(1, OddelovacSD))) {
    Error("Chyba při změně adresáře /");
    return;
  }
  RenameRemoteFile(id, kNamesTxt, kNamesVyp);
  // Success is judged by the card's content, not by the rename's result: if Names.txt can't be
  // found, the list is disabled, also when there was none to begin with.
  TFileInfo info;
  FindFirstRemoteFile(info, id, 0, kCardAnyAttr, kNamesTxt);
  if (!info.Name.empty())
    Error("Soubor Names.txt stále existuje, úpravu jmenovek se nepodařilo zakázat.");
}

void TNastaveniJmenovkyForm::VytvoritBtnClick() {
  TVytvoreniSeznamuJmenovekForm* d = VytvoreniSeznamuJmenovekForm;
  if (!d) return;
  int32_t n = 0;
  // A usable count left in the box from last time is kept; an empty, non-numeric or below 1 entry
  // is replaced by the proposal.
  if (!TryStrToInt(d->PocetRadkuEdit->text().toStdString(), n) || n < 1)
    d->PocetRadkuEdit->setText(QString::number(ProposedNameplateRows(Devices())));
  if (d->ShowModal() != mrOk) return;
  auto displayed = [this](int32_t i) { return Displayed(i); };
  if (d->ItemIndex() == 0) {
    // The count is parsed again because the user may have changed it in the dialog. An unusable
    // one ends here with the grid untouched.
    if (!TryStrToInt(d->PocetRadkuEdit->text().toStdString(), n) || n < 1) return;
    SetRows(NumberedNameplateRows(n, displayed));
  } else {
    SetRows(DeviceNameplateRows(Devices(), d->OstatniTelefonyCB->isChecked(), displayed));
  }
}

// Rebuilds the grid from its own texts plus one empty row, so the new cells get items like the
// others and typed text is kept.
void TNastaveniJmenovkyForm::PridatBtnClick() {
  SetRows([&] {
    NameplateRows rows = Rows();
    rows.emplace_back();
    return rows;
  }());
}

void TNastaveniJmenovkyForm::SmazatBtnClick() {
  const int row = JmenaSG->currentRow();
  // Grid row 0 is the title and -1 means no current cell; neither may be removed.
  if (JmenaSG->rowCount() > 1 && row >= 1) JmenaSG->removeRow(row);
}

// Sends the selected row alone, and checks only that row, so faults elsewhere in the list don't
// block a single change.
void TNastaveniJmenovkyForm::ZmenitJmenoBtnClick() {
  int32_t id = 0;
  if (!Start(id, false)) return;
  const int row = JmenaSG->currentRow();
  if (row < 1 || row >= JmenaSG->rowCount()) {
    Error("Vyberte jméno, které chcete změnit", mbOK);
    return;
  }
  const NameplateRow r = Rows()[size_t(row - 1)];
  int column = 0;
  if (const auto bad = NameplateCellError(r, column)) {
    Error(*bad, mbOK);
    return;
  }
  if (!OpenSession(id)) return;
  const std::string text = NameplateText(r[njZobrazene], r[njJmeno]);
  OpenConfigSession(id);
  // The cell check has passed, so the default of 0 is not expected to be used. Nameplate 2,
  // position 3 gives the bytes 18, 3, 2, 2, then the text and a closing 0: the position goes out
  // counted from 0.
  const std::vector<uint8_t> f = NameplateTextFrame(nsRedraw, StrToIntDef(r[njJmenovka], 0),
                                                    StrToIntDef(r[njPozice], 0), text);
  if (!WriteModuleI2C(id, f.data(), int32_t(f.size())))
    Ui().MessageBox(MsgKind::Warning, "Nepodařilo se odeslat požadavek", mbOK);
}

// Stores every row's text and then asks for one redraw of all nameplates. All rows are checked
// before the session opens, so a bad cell in the last row stops the action before the first row is
// sent.
void TNastaveniJmenovkyForm::VseZmenitBtnClick() {
  int32_t id = 0;
  if (!Start(id, false)) return;
  const NameplateRows rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    int column = 0;
    if (const auto bad = NameplateCellError(rows[i], column)) {
      SelectCell(int(i), column);
      Error(*bad, mbOK);
      return;
    }
  }
  if (!OpenSession(id)) return;
  bool sent = true;
  for (const NameplateRow& r : rows) {
    const std::string text = NameplateText(r[njZobrazene], r[njJmeno]);
    OpenConfigSession(id);
    const std::vector<uint8_t> f = NameplateTextFrame(nsStore, StrToIntDef(r[njJmenovka], 0),
                                                      StrToIntDef(r[njPozice], 0), text);
    // The write stands left of && so that it runs even after an earlier failure; the other way
    // round, one failed row would skip all later ones. `sent` stays false once a write has failed,
    // which gives one warning at the end instead of one per row.
    sent = WriteModuleI2C(id, f.data(), int32_t(f.size())) && sent;
    // Events are handled between rows, so the window stays alive. The loop runs over a copy, and
    // edits made meanwhile don't change what is sent.
    Ui().ProcessMessages();
  }
  const uint8_t redraw[] = {kNameplateServer, nsRedrawAll};
  sent = WriteModuleI2C(id, redraw, 2) && sent;
  if (!sent) Ui().MessageBox(MsgKind::Warning, "Nepodařilo se odeslat požadavek", mbOK);
}

void TNastaveniJmenovkyForm::CistJmenovkyBtnClick() {
  int32_t id = 0;
  if (!Start(id, true)) return;
  const NameplateReadResult res = ReadNameplates(id, [this](int32_t n) { return Displayed(n); });
  // The ends handled here leave the grid as it was. Done, NoRequest and NoName go on to SetRows,
  // so a read broken by a failed name still shows the names that came before it, followed by the
  // error.
  switch (res.end) {
    case NameplateRead::NoSearch:
    case NameplateRead::NoSummaryW:
    case NameplateRead::NoSummaryR:
    case NameplateRead::None:
      Error(NameplateReadText(res.end, nullptr));
      return;
    case NameplateRead::Stopped:
      // Names read in part would stand for the whole list on the next Zapsat.
      Error(kReadStoppedText);
      return;
    default:
      break;
  }
  SetRows(res.rows);
  if (res.end == NameplateRead::NoRequest || res.end == NameplateRead::NoName) {
    std::string title;
    const std::string text = NameplateReadText(res.end, &title);
    Ui().MessageBoxTitled(MsgKind::Error, title, text, mbAbort);
  } else if (res.end == NameplateRead::Done && res.fault) {
    Error("Při čtení došlo k chybě, seznam nemusí být v pořádku");
  }
}

void TNastaveniJmenovkyForm::OdlozeneBtnClick() {
  int32_t id = 0;
  // No configuration session is opened for this message; the interface check and the ID are
  // enough.
  if (!Start(id, false)) return;
  SendByteMessage(id, kDeferredRedrawMessage, 0);
}

void TNastaveniJmenovkyForm::HelpBtnClick() {
  OpenHelpFile(this, kNameplateHelp);
}

}  // namespace vemo
