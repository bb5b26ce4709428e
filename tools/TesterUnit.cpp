/*
 * Builds the tester window and joins its controls to the bus monitor and to the frame encoder.
 * Clicks on the monitor's buttons go to Model, which renders its records through LogViewListing
 * into the Vypis view. The lower part works as a round trip: a line picked in PrikazLB or an
 * edited cell turns the VstupSG table into an EncoderGrid, the encoder works on it, and the result
 * goes back into the table and into the send line. Model exists once BuildContent has run to its
 * end, so code that may run earlier has to check Content.Built() first.
 */
#include "tools/TesterUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/FieldsUnit.h"
#include "buslink/QtBusGuard.h"
#include "buslink/QtPlacement.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtScrollBody.h"
#include "platform/SafeFile.h"
#include "tools/AutoSendUnit.h"
#include "tools/CryptUnit.h"
#include "tools/HexDecUnit.h"
#include "tools/TesterSelectCommandUnit.h"

namespace vemo {

FormRef<TTesterForm> TesterForm;

LogViewListing::LogViewListing(TLogView& view) : view_(view) {
  // The kinds are created in the order of TesterAttributes, which is the order of TesterAttr, so
  // Append can use an attribute directly as an index into kinds_. No range check follows there.
  for (const TesterAttrInfo& a : TesterAttributes(view.Color()))
    kinds_.push_back(view.AddKind(a.Name, a.Color, a.Background, a.Style));
}

void LogViewListing::Append(const std::string& text, int attr) {
  view_.Append(text, kinds_[size_t(attr)]);
}
void LogViewListing::NewLine() {
  view_.NewLine();
}
void LogViewListing::Clear() {
  view_.Clear();
}
void LogViewListing::DropFirstLines(size_t n) {
  view_.DropFirstLines(n);
}
void LogViewListing::BeginUpdate() {
  view_.BeginUpdate();
}
void LogViewListing::EndUpdate() {
  view_.EndUpdate();
}

namespace {

// Returns the widget in its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QAction* Item(QMenu* menu, const char* name, const char* text, bool enabled = true) {
  QAction* a = menu->addAction(QString::fromUtf8(text));
  a->setObjectName(name);
  a->setEnabled(enabled);
  return a;
}

}  // namespace

TTesterForm::TTesterForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TesterForm");
  // A command given inside a pass runs once the pass has ended.
  QueuesItsCommands(*this);
  setWindowTitle("Tester Vemo");
  ResizeWithinScreen(this, 1100, 720);
  SaveDialog1.title = "Uložit příkazy";
  SaveDialog1.defaultExt = "txt";
  SaveDialog1.filter = "Textové soubory (*.txt)";
  OpenDialog1.title = "Načíst příkazy";
  OpenDialog1.defaultExt = "txt";
  OpenDialog1.filter = "Textové soubory (*.txt);;Všechny soubory (*)";
  SaveDialog2.defaultExt = "html";
  SaveDialog2.filter = "HTML soubory (*.html)";
  OpenDialog2.title = "Načíst firmware";
  OpenDialog2.defaultExt = "hex";
  OpenDialog2.filter = "Fimware (*.hex)";
  // Runs before the content is built and before the window is first placed, so designedLeft_ holds
  // the position the window was created with.
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TTesterForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  MainMenu1 = Named(new QMenuBar(this), "MainMenu1");
  SouborMenu = MainMenu1->addMenu("Soubor");
  UlozitMI = Item(SouborMenu, "UlozitMI", "Uložit");
  HardwareMenu = MainMenu1->addMenu("Hardware");
  PrijimatMI = Item(HardwareMenu, "PrijimatMI", "Přijímat");
  ZastavitMI = Item(HardwareMenu, "ZastavitMI", "Zastavit");
  FirmwareMI = Item(HardwareMenu, "FirmwareMI", "Nahrát firmware");
  NastaveniHWMI = Item(HardwareMenu, "NastaveniHWMI", "Nastavní hardwaru");
  OpakovatMI = Item(HardwareMenu, "OpakovatMI", "Opakovat = 5");
  RychleHledatMI = Item(HardwareMenu, "RychleHledatMI", "Rychle hledat");
  NastrojeMenu = MainMenu1->addMenu("Nástroje");
  HexDecMI = Item(NastrojeMenu, "HexDecMI", "Hex/Dec translator");
  BytyNaDoubleMI = Item(NastrojeMenu, "BytyNaDoubleMI", "Byty na Double");
  SifrovaniMI = Item(NastrojeMenu, "SifrovaniMI", "Šifrování");
  AutoSendItem = Item(NastrojeMenu, "AutoSendItem", "Automatické odesílání");
  root->setMenuBar(MainMenu1);

  auto* top = new QHBoxLayout;
  root->addLayout(top, 1);
  Vypis = Named(new TLogView(this), "Vypis");
  top->addWidget(Vypis, 1);

  // The command column scrolls on a screen too low for it, so that the
  // window still fits one at 125 %.
  auto* sideBox = Named(new QWidget(this), "SideBox");
  auto* side = new QGridLayout(sideBox);
  side->setContentsMargins(0, 0, 0, 0);
  top->addWidget(Scrolling(sideBox));
  int row = 0;
  PrikazLB = Named(new QListWidget(this), "PrikazLB");
  PrikazLB->setFixedWidth(260);
  side->addWidget(PrikazLB, row++, 0, 1, 2);
  side->setRowStretch(0, 1);
  VystupLabel = Named(new QLabel("Výstup", this), "VystupLabel");
  TypVystupuCB = Named(new QComboBox(this), "TypVystupuCB");
  // The item's index is stored as Options.Output, so the order of these five texts is the order of
  // the output settings 0 to 4.
  TypVystupuCB->addItems({"Zprávy", "Zprávy s typem", "Příkazy s typem", "Příkazy s popisem",
                          "Příkazy s typem a popisem"});
  side->addWidget(VystupLabel, row, 0);
  side->addWidget(TypVystupuCB, row++, 1);
  VstupLabel = Named(new QLabel("Vstup", this), "VstupLabel");
  TypVstupuCB = Named(new QComboBox(this), "TypVstupuCB");
  // FillInputList tests these by index: 0 lists the messages, 1 the commands of the device type
  // chosen below.
  TypVstupuCB->addItems({"Zprávy", "Příkazy"});
  side->addWidget(VstupLabel, row, 0);
  side->addWidget(TypVstupuCB, row++, 1);
  TypLabel = Named(new QLabel("Typ", this), "TypLabel");
  TypZarizeniCB = Named(new QComboBox(this), "TypZarizeniCB");
  side->addWidget(TypLabel, row, 0);
  side->addWidget(TypZarizeniCB, row++, 1);

  auto* buttons = new QGridLayout;
  side->addLayout(buttons, row++, 0, 1, 2);
  VysliButton = Named(new QPushButton("Vyšli", this), "VysliButton");
  PrijimatButton = Named(new QPushButton("Přijímat", this), "PrijimatButton");
  ZastavitButton = Named(new QPushButton("Zastavit", this), "ZastavitButton");
  SmazatButton = Named(new QPushButton("Smazat", this), "SmazatButton");
  buttons->addWidget(VysliButton, 0, 0);
  buttons->addWidget(PrijimatButton, 0, 1);
  buttons->addWidget(ZastavitButton, 1, 0);
  buttons->addWidget(SmazatButton, 1, 1);
  auto* idRow = new QHBoxLayout;
  Label1 = Named(new QLabel("ID =", this), "Label1");
  IDEdit = Named(new QLineEdit("FF", this), "IDEdit");
  IDEdit->setMaximumWidth(50);
  idRow->addWidget(Label1);
  idRow->addWidget(IDEdit);
  idRow->addStretch(1);
  buttons->addLayout(idRow, 2, 0, 1, 2);
  CasyCheckBox = Named(new QCheckBox("Časy", this), "CasyCheckBox");
  PotvrzeniCheckBox = Named(new QCheckBox("Potvrzení", this), "PotvrzeniCheckBox");
  buttons->addWidget(CasyCheckBox, 3, 0);
  buttons->addWidget(PotvrzeniCheckBox, 3, 1);
  ModeRG = Named(new TRadioGroup(this), "ModeRG");
  ModeRG->setTitle("Mód");
  // The index is handed to Model->FormShow as the mode item, so the order has to stay that of
  // kTesterModes.
  ModeRG->SetItems({"Debug", "Config", "All"});
  ModeRG->SetItemIndex(0);
  ModeRG->setToolTip(
      "Debug - Sledování všech zpráv bez odpovědí (pasivní mód)\n"
      "Config - Zařízení s daným ID (typicky 0xFF)\n"
      "All - Konfigurátor se chová jako libovolné zařízení, odpovídá na každou zprávu");
  buttons->addWidget(ModeRG, 4, 0, 1, 2);
  // The listing keeps at most this many records, the oldest go first.
  LimitLabel = Named(new QLabel("Nejvýše záznamů", this), "LimitLabel");
  LimitEdit = Named(new QSpinBox(this), "LimitEdit");
  LimitEdit->setRange(1000, int(Tester::kMaxRecordsCap));
  LimitEdit->setSingleStep(10'000);
  LimitEdit->setValue(int(Tester::kDefaultMaxRecords));
  // Applied when typed in, not at each digit.
  LimitEdit->setKeyboardTracking(false);
  buttons->addWidget(LimitLabel, 5, 0);
  buttons->addWidget(LimitEdit, 5, 1);
  ZahozenoLabel = Named(new QLabel(this), "ZahozenoLabel");
  buttons->addWidget(ZahozenoLabel, 6, 0, 1, 2);

  auto* send = new QHBoxLayout;
  root->addLayout(send);
  // The history takes a text when it is sent, not on Enter.
  PoslanoComboBox = Named(EditableList(new QComboBox(this)), "PoslanoComboBox");
  send->addWidget(PoslanoComboBox, 1);
  GoodImage = Named(new QLabel(this), "GoodImage");
  BadImage = Named(new QLabel(this), "BadImage");
  send->addWidget(GoodImage);
  send->addWidget(BadImage);
  CopyBackBtn = Named(new QPushButton("↑", this), "CopyBackBtn");
  PoslanoMenu = Named(new QMenu(this), "PoslanoMenu");
  Odstranit = Item(PoslanoMenu, "Odstranit", "Odstranit");
  CopyBackBtn->setContextMenuPolicy(Qt::CustomContextMenu);
  send->addWidget(CopyBackBtn);
  SaveBtn = Named(new QPushButton("Uložit příkazy", this), "SaveBtn");
  OpenBtn = Named(new QPushButton("Načíst příkazy", this), "OpenBtn");
  send->addWidget(SaveBtn);
  send->addWidget(OpenBtn);
  FiltrCheckBox = Named(new QCheckBox("Filtr", this), "FiltrCheckBox");
  FiltrEdit = Named(new QLineEdit(this), "FiltrEdit");
  FiltrEdit->setMaximumWidth(200);
  send->addWidget(FiltrCheckBox);
  send->addWidget(FiltrEdit);

  VstupSG = Named(new QTableWidget(2, 5, this), "VstupSG");
  VstupSG->verticalHeader()->hide();
  VstupSG->horizontalHeader()->hide();
  VstupSG->setContextMenuPolicy(Qt::CustomContextMenu);
  // As tall as its three rows at most: the log above takes the rest.
  VstupSG->setFixedHeight(3 * VstupSG->verticalHeader()->defaultSectionSize() +
                          VstupSG->horizontalScrollBar()->sizeHint().height() +
                          2 * VstupSG->frameWidth());
  root->addWidget(VstupSG);
  VyberPrikazuMenu = Named(new QMenu(this), "VyberPrikazuMenu");
  GoodImage->setText("✔");
  GoodImage->setStyleSheet("color: #0a0; font-weight: bold;");
  BadImage->setText("✘");
  BadImage->setStyleSheet("color: #c00; font-weight: bold;");
  // An empty send line starts with the cross; CheckSendText swaps the two marks from the first
  // edit on.
  GoodImage->hide();

  // Enter belongs to the field it is pressed in, not to a default button.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // The slots are connected after the controls have got their items and first values. Earlier,
  // addItems on TypVystupuCB would already raise currentIndexChanged and reach a handler that uses
  // Model, which ConnectModel creates at the very end.
  connect(PrijimatButton, &QPushButton::clicked, this, &TTesterForm::PrijimatButtonClick);
  connect(PrijimatMI, &QAction::triggered, this, &TTesterForm::PrijimatButtonClick);
  connect(ZastavitButton, &QPushButton::clicked, this, &TTesterForm::ZastavitButtonClick);
  connect(ZastavitMI, &QAction::triggered, this, &TTesterForm::ZastavitButtonClick);
  connect(SmazatButton, &QPushButton::clicked, this, &TTesterForm::SmazatButtonClick);
  connect(UlozitMI, &QAction::triggered, this, &TTesterForm::UlozitMIClick);
  connect(FiltrCheckBox, &QCheckBox::toggled, this, &TTesterForm::FiltrCheckBoxChange);
  connect(CasyCheckBox, &QCheckBox::toggled, this, &TTesterForm::CasyCheckBoxChange);
  connect(PotvrzeniCheckBox, &QCheckBox::toggled, this, &TTesterForm::PotvrzeniCheckBoxChange);
  connect(TypVystupuCB, &QComboBox::currentIndexChanged, this, &TTesterForm::TypVystupuCBChange);
  // The filter text applies to the lines that arrive; its box re-renders.
  connect(FiltrEdit, &QLineEdit::textChanged, this,
          [this] { Model->Options.FiltrText = FiltrEdit->text().toStdString(); });

  // The activated signal comes from the user's choice and not from changes made by the program, so
  // refilling TypZarizeniCB does not refill the command list as well.
  connect(TypVstupuCB, &QComboBox::activated, this, &TTesterForm::TypVstupuCBCloseUp);
  connect(TypZarizeniCB, &QComboBox::activated, this, &TTesterForm::TypZarizeniCBCloseUp);
  connect(PrikazLB, &QListWidget::currentRowChanged, this, &TTesterForm::PrikazLBSelectionChange);
  connect(VstupSG, &QTableWidget::cellClicked, this, &TTesterForm::VstupSGClick);
  connect(VstupSG, &QTableWidget::customContextMenuRequested, this,
          &TTesterForm::VstupSGContextPopup);
  // This signal also comes when the program sets a cell, which is why TableFromGrid raises
  // updatingGrid_ while it writes.
  connect(VstupSG, &QTableWidget::cellChanged, this, &TTesterForm::VstupSGEditingDone);
  connect(CopyBackBtn, &QPushButton::clicked, this, &TTesterForm::CopyBackBtnClick);
  connect(VyberPrikazuMenu, &QMenu::triggered, this, &TTesterForm::ChoiceMenuClick);
  // The entries go once the menu has closed and its click was handled.
  connect(VyberPrikazuMenu, &QMenu::aboutToHide, this, [this] {
    // The menu announces its hiding before it reports the triggered action. Clearing directly
    // would leave ChoiceMenuClick with an empty list, so the clearing is queued behind it.
    QMetaObject::invokeMethod(
        this, [this] { VyberPrikazy.clear(); }, Qt::QueuedConnection);
  });
  connect(PoslanoComboBox, &QComboBox::editTextChanged, this, &TTesterForm::CheckSendText);
  ConnectCommands();
  ConnectModel();
}

TTesterForm::~TTesterForm() = default;

void TTesterForm::FormCreate() {
  designedLeft_ = x();
}

// The order follows the references: the listing creates its kinds in the view and keeps a
// reference to it, and the Tester keeps one to the listing. The view's colour is read while the
// kinds are made, so a later change of it would not reach them.
void TTesterForm::ConnectModel() {
  Vypis->SetFontFamilies({"Cascadia Code", "Consolas", "Courier New"});
  Vypis->HtmlOptions() = HtmlExportOptions(false);
  Vypis->SetCopyAsHtml(true);
  Listing = std::make_unique<LogViewListing>(*Vypis);
  Model = std::make_unique<Tester>(*Listing);
  Model->SetMaxRecords(size_t(LimitEdit->value()));
  // The callback reports later drops; the direct call after it puts the first count, zero, into
  // the label.
  Model->OnDropped = [this] { ShowDropped(); };
  ShowDropped();
  connect(LimitEdit, &QSpinBox::valueChanged, this,
          [this](int n) { Model->SetMaxRecords(size_t(n)); });
}

void TTesterForm::ShowDropped() {
  ZahozenoLabel->setText(
      QString::fromStdString("Zahozeno nejstarších: " + std::to_string(Model->DroppedRecords())));
}

// The two users differ in `fragment` alone: the view's own options take false, the file written by
// UlozitMIClick takes true.
LogHtmlOptions TTesterForm::HtmlExportOptions(bool fragment) const {
  LogHtmlOptions o;
  o.fragment = fragment;
  o.fontName = "Courier New";
  o.fontSize = 3;
  o.title = "Nepojmenovaný";
  o.backgrounds = false;
  o.background = Vypis->Color();
  return o;
}

int TTesterForm::ShowModal() {
  return exec();
}

void TTesterForm::OptionsFromControls() {
  TesterOptions& o = Model->Options;
  o.Casy = CasyCheckBox->isChecked();
  o.Potvrzeni = PotvrzeniCheckBox->isChecked();
  o.Filtr = FiltrCheckBox->isChecked();
  o.FiltrText = FiltrEdit->text().toStdString();
  // A combo box without a selection reports -1, which becomes output 0.
  o.Output = std::max(TypVystupuCB->currentIndex(), 0);
}

void TTesterForm::PrijimatButtonClick() {
  Model->PrijimatButtonClick();
}

void TTesterForm::ZastavitButtonClick() {
  Model->ZastavitButtonClick();
}

void TTesterForm::SmazatButtonClick() {
  Model->SmazatButtonClick();
}

// This handler and the three after it copy the controls first, because the re-render goes by
// Model->Options. On a long listing RerenderListing lets the window answer between its steps, so
// another of these handlers may run before the first one has returned.
void TTesterForm::FiltrCheckBoxChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::CasyCheckBoxChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::PotvrzeniCheckBoxChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::TypVystupuCBChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::UlozitMIClick() {
  std::string path;
  // A false return leaves the path unusable, so nothing is written and no message appears.
  if (!Ui().SaveFileDialog(SaveDialog2, path)) return;
  // Owner-only: even with passwords masked it shows what went to devices.
  if (!SaveFileSafely(path, Vypis->ExportHtml(HtmlExportOptions(true)), true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TTesterForm::FormShow() {
  PlaceForm(*this, designedLeft_);
  // Without a selected item the mode is 0, Debug, since the index goes on to a table of three.
  Model->FormShow(ModeRG->ItemIndex() < 0 ? 0 : ModeRG->ItemIndex());
}

// Closing runs this twice, once from closeEvent and again from the hideEvent that the closing
// brings, so every step has to bear repeating. Before the content is built there is no Model to
// close.
void TTesterForm::FormClose() {
  if (!Content.Built()) return;
  // A script uses the tester's reception and the bus: it never runs on with
  // the tester closed.
  for (TAutoSendForm* w : {AutoSendForm.Raw(), ownAutoSend_.get()}) {
    if (!w) continue;
    w->StopBtnClick();
    if (w->isVisible()) w->hide();
  }
  Model->Close();
}

void TTesterForm::showEvent(QShowEvent* e) {
  // The base class may centre the dialog at this point, so PlaceForm has to come after it to have
  // the last word.
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored. The mode is not sent to the configurator again then.
  if (!e->spontaneous()) FormShow();
}

void TTesterForm::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

void TTesterForm::hideEvent(QHideEvent* e) {
  // Minimising hides the window spontaneously and must not stop the reception or a running script;
  // a hide by the program counts as closing.
  if (!e->spontaneous()) FormClose();
  QDialog::hideEvent(e);
}

// ---- The input grid ----

EncoderContext TTesterForm::EncoderSettings() const {
  EncoderContext ctx = TesterEncoderContext();
  ctx.GridFile = GridFile;
  ctx.Active = AktivniPrikaz;
  return ctx;
}

// The row count tells the two layouts apart. Three rows are a command: headings, kinds, values.
// Two are a message: headings and values, with the kinds left empty. A cell without an item reads
// as an empty text.
EncoderGrid TTesterForm::GridFromTable() const {
  EncoderGrid g;
  const int rows = VstupSG->rowCount();
  auto text = [&](int r, int c) {
    const QTableWidgetItem* it = r < rows ? VstupSG->item(r, c) : nullptr;
    return it ? it->text().toStdString() : std::string();
  };
  const bool commands = rows == 3;
  for (int c = 0; c < VstupSG->columnCount(); ++c)
    g.AddColumn(text(0, c), commands ? text(1, c) : "", text(commands ? 2 : 1, c));
  return g;
}

// Setting an item raises cellChanged, which would call VstupSGEditingDone and encode a
// half-written table, whose result would be written here again. The flag holds that off until the
// last cell is in place.
void TTesterForm::TableFromGrid(const EncoderGrid& g) {
  updatingGrid_ = true;
  const bool commands = g.CommandsMode();
  const int rows = commands ? 3 : 2;
  const bool newRows = VstupSG->rowCount() != rows;
  VstupSG->setRowCount(rows);
  VstupSG->setColumnCount(g.Columns());
  auto put = [&](int r, int c, const std::string& t, bool fixed) {
    auto* it = new QTableWidgetItem(QString::fromStdString(t));
    if (fixed) {
      // Enabled alone means neither editable nor selectable, so headings and kinds cannot be typed
      // over.
      it->setFlags(Qt::ItemIsEnabled);
      it->setBackground(palette().button());
    }
    // The table takes ownership of the new item and deletes the one it replaces, so item pointers
    // from before this call must not be used after it.
    VstupSG->setItem(r, c, it);
  };
  for (int c = 0; c < g.Columns(); ++c) {
    put(0, c, g.Headings[size_t(c)], true);
    if (commands) put(1, c, g.Kinds[size_t(c)], true);
    // The values are in the last row in both layouts: row 2 for a command, row 1 for a message.
    put(rows - 1, c, g.Values[size_t(c)], false);
  }
  VstupSG->resizeColumnsToContents();
  for (int c = 0; c < g.Columns(); ++c)
    if (VstupSG->columnWidth(c) < 60) VstupSG->setColumnWidth(c, 60);
  // The height depends on the number of rows, so it is set when that changes, or when no maximum
  // has been set yet.
  if (newRows || VstupSG->maximumHeight() == QWIDGETSIZE_MAX) {
    const int h = VstupSG->verticalHeader()->defaultSectionSize();
    VstupSG->setFixedHeight(rows * h + 2 * VstupSG->frameWidth() +
                            VstupSG->horizontalScrollBar()->sizeHint().height());
  }
  updatingGrid_ = false;
}

// Prefers the program's shared dialog; if there is none, the form makes its own at the first need
// and keeps it for later calls.
TTesterCommandSelectForm& TTesterForm::CommandSelectForm() {
  if (TesterCommandSelectForm) return *TesterCommandSelectForm;
  if (!ownSelectForm_) ownSelectForm_ = std::make_unique<TTesterCommandSelectForm>(this);
  return *ownSelectForm_;
}

void TTesterForm::FillDeviceTypeList() {
  TypZarizeniCB->clear();
  for (const std::string& n : DeviceTypeNames(EncoderSettings()))
    TypZarizeniCB->addItem(QString::fromStdString(n));
}

void TTesterForm::FillInputList() {
  const EncoderContext ctx = EncoderSettings();
  // Stays false when the messages cannot be listed or no device type is selected, and the list
  // shown is then left as it is. A device type without a positive code counts as filled, with an
  // empty list.
  bool filled = false;
  if (TypVstupuCB->currentIndex() == 0) {
    ListFile = "Messages.xml";
    filled = FillMessageList(ctx, Prikazy);
  } else if (TypVstupuCB->currentIndex() == 1 && TypZarizeniCB->currentIndex() >= 0) {
    const int32_t code = FindDeviceTypeCode(ctx, TypZarizeniCB->currentText().toStdString());
    Prikazy.Clear();
    filled = true;
    if (code > 0) {
      ListFile = DeviceFileName(code);
      FillCommandList(ctx, code, Prikazy);
    }
  }
  if (!filled) return;
  // Clearing and adding lines moves the current row. Without the block PrikazLBSelectionChange
  // would run and replace the grid the user is working on.
  const QSignalBlocker block(PrikazLB);
  PrikazLB->clear();
  for (const std::string& line : Prikazy.Lines) PrikazLB->addItem(QString::fromStdString(line));
}

void TTesterForm::TypVstupuCBCloseUp() {
  FillInputList();
}

void TTesterForm::TypZarizeniCBCloseUp() {
  // The message list does not depend on the device type, so it needs no refill.
  if (TypVstupuCB->currentIndex() == 1) FillInputList();
}

void TTesterForm::PrikazLBSelectionChange() {
  const int row = PrikazLB->currentRow();
  if (row < 0) return;
  // The grid keeps its own file name from here on, because the list may be refilled from another
  // file while the grid still shows this command. It is set before EncoderSettings, which copies
  // it.
  GridFile = ListFile;
  const EncoderContext ctx = EncoderSettings();
  EncoderGrid g = GridFromTable();
  if (GridFile == "Messages.xml") {
    StartMessageGrid(g, PrikazLB->item(row)->text().toStdString(), IDEdit->text().toStdString());
    BuildMessageGrid(g, ctx, 4, nullptr);
    TableFromGrid(g);
    return;
  }
  // Entries run parallel to the list's lines, so the row is an index into both.
  if (size_t(row) >= Prikazy.Entries.size()) return;
  const TRP& e = Prikazy.Entries[size_t(row)];
  const auto file = ctx.Read(GridFile);
  if (!file) return;
  FoundCommand found;
  if (!LocateCommand(*file, e.Typ, e.Prikaz, found)) {
    Ui().MessageBox(MsgKind::Error, CommandNotFoundText(e.Prikaz), mbOK);
    return;
  }
  // The addresses typed before stay.
  const std::string komu = g.Columns() > 2 && g.CommandsMode() ? g.Values[1] : "";
  // Columns 1 and 2 of a command grid hold the two addresses. Coming from a message grid there are
  // none to keep, so the first stays empty and the second is taken from IDEdit, "FF" unless it was
  // changed.
  const std::string odkud =
      g.Columns() > 2 && g.CommandsMode() ? g.Values[2] : IDEdit->text().toStdString();
  BuildCommandGrid(g, e.Prikaz, found);
  // Both texts were saved above because the grid is built anew for the picked command; they are
  // put back once its columns exist.
  g.Values[1] = komu;
  g.Values[2] = odkud;
  // Both AktivniPrikaz and the table have to be up to date before the encoding, which fetches its
  // settings and its grid from them. The -1 says that no column was edited.
  AktivniPrikaz = {e.Typ, GridFile, e.Prikaz};
  TableFromGrid(g);
  EncodeCommandGrid(-1);
}

// An error and a changed text are handled independently: a result may carry both, and the text is
// then still taken over after the message. Without a change the send line keeps what the user
// typed.
void TTesterForm::ShowEncoding(const EncodeResult& r) {
  if (!r.Error.empty()) Ui().MessageBox(MsgKind::Error, r.Error, mbOK);
  if (!r.Changed) return;
  PoslanoComboBox->setEditText(QString::fromStdString(r.Text));
  // Setting the same text again raises no editTextChanged, so the marks are brought up to date
  // directly.
  CheckSendText();
}

void TTesterForm::EncodeMessageGrid(int edited) {
  EncoderGrid g = GridFromTable();
  g.Edited = edited;
  // The qualifier is needed because the method of the same name hides the free function. The grid
  // is written back afterwards, so whatever the encoder changed in g shows in the table.
  const EncodeResult r = vemo::EncodeMessageGrid(g, EncoderSettings());
  TableFromGrid(g);
  ShowEncoding(r);
}

void TTesterForm::EncodeCommandGrid(int edited) {
  EncoderGrid g = GridFromTable();
  g.Edited = edited;
  const EncodeResult r = vemo::EncodeCommandGrid(g, EncoderSettings());
  TableFromGrid(g);
  ShowEncoding(r);
}

void TTesterForm::VstupSGEditingDone(int row, int column) {
  // Writes by TableFromGrid are skipped, and so is the heading row, which is not for editing.
  if (updatingGrid_ || row == 0) return;
  const QTableWidgetItem* head = VstupSG->item(0, 0);
  const QString h = head ? head->text() : QString();
  // The first heading tells which encoder the grid belongs to; under another heading, or with no
  // item there, an edit encodes nothing.
  if (h == "Typ")
    EncodeMessageGrid(column);
  else if (h == "Příkaz")
    EncodeCommandGrid(column);
}

void TTesterForm::VstupSGClick(int row, int column) {
  // The list is offered for the value row of a message grid, except in its first column. Command
  // grids have three rows and use the context menu instead.
  if (row != 1 || column == 0 || VstupSG->rowCount() != 2) return;
  EncoderGrid g = GridFromTable();
  const EncoderContext ctx = EncoderSettings();
  const std::vector<std::string> names = MessageChoiceNames(g, ctx, column);
  if (names.empty()) return;
  TTesterCommandSelectForm& dlg = CommandSelectForm();
  dlg.CommadLB->clear();
  for (const std::string& n : names) dlg.CommadLB->addItem(QString::fromStdString(n));
  // Accepting with no line selected changes nothing, just like cancelling.
  if (dlg.exec() != QDialog::Accepted || !dlg.CommadLB->currentItem()) return;
  ApplyMessageChoice(g, ctx, column, dlg.CommadLB->currentItem()->text().toStdString());
  TableFromGrid(g);
  // The choice is already in the table by now, which matters because the encoding reads the grid
  // from there and not from g.
  EncodeMessageGrid(column);
}

void TTesterForm::VstupSGContextPopup(const QPoint& pos) {
  const QModelIndex at = VstupSG->indexAt(pos);
  // A click outside the cells gives an invalid index whose row is -1, so this test turns it away
  // too. Row 1 of a command grid holds the kinds.
  if (VstupSG->rowCount() != 3 || at.row() != 1) return;
  const QTableWidgetItem* kind = VstupSG->item(1, at.column());
  if (!kind || kind->text() != "Výběr") return;
  const EncoderContext ctx = EncoderSettings();
  // The command is looked up again through AktivniPrikaz, which PrikazLBSelectionChange set
  // together with this grid.
  const auto file = ctx.Read(AktivniPrikaz.Soubor);
  if (!file) return;
  FoundCommand found;
  if (!LocateCommand(*file, AktivniPrikaz.Typ, AktivniPrikaz.Nazev, found)) {
    Ui().MessageBox(MsgKind::Error, CommandNotFoundText(AktivniPrikaz.Nazev), mbOK);
    return;
  }
  ShowChoiceMenu(found, at.column(), VstupSG->viewport()->mapToGlobal(pos));
}

void TTesterForm::ShowChoiceMenu(const FoundCommand& command, int column, const QPoint& at) {
  // The entries are kept in a member because popup returns at once and the click arrives later. An
  // action carries its index into them, so they must not be reordered or replaced while the menu
  // is open.
  VyberPrikazy = ChoiceMenuEntries(GridFromTable(), EncoderSettings(), command, column);
  if (VyberPrikazy.empty()) return;
  VyberPrikazuMenu->clear();
  for (size_t i = 0; i < VyberPrikazy.size(); ++i) {
    QAction* a = VyberPrikazuMenu->addAction(QString::fromStdString(VyberPrikazy[i].Text));
    a->setData(int(i));
    if (VyberPrikazy[i].Mask) {
      a->setCheckable(true);
      a->setChecked(VyberPrikazy[i].Checked);
    }
  }
  VyberPrikazuMenu->popup(at);
}

void TTesterForm::ChoiceMenuClick(QAction* item) {
  const int i = item ? item->data().toInt() : -1;
  if (i < 0 || size_t(i) >= VyberPrikazy.size()) return;
  EncoderGrid g = GridFromTable();
  // A false return leaves the table and the send line as they were.
  if (!vemo::ChoiceMenuClick(g, VyberPrikazy[size_t(i)])) return;
  TableFromGrid(g);
  // The entry is still there because the clearing on closing is queued. Its column is passed by
  // value, so a message box during the encoding, which may let that clearing run, does no harm to
  // it.
  EncodeCommandGrid(VyberPrikazy[size_t(i)].Column);
}

void TTesterForm::CopyBackBtnClick() {
  EncoderGrid g = GridFromTable();
  const EncoderContext ctx = EncoderSettings();
  // Copying back works for a message grid, or for the first grid before any line was picked, when
  // GridFile is still empty. With a command grid the click does nothing.
  if (!ctx.GridFile.empty() && ctx.GridFile != "Messages.xml") return;
  CopyBackToGrid(g, ctx, PoslanoComboBox->currentText().toStdString());
  TableFromGrid(g);
}

void TTesterForm::CheckSendText() {
  // The check covers the whole text of the line, and one of the two marks is visible after it,
  // never both.
  const bool good = vemo::CheckSendText(PoslanoComboBox->currentText().toStdString());
  GoodImage->setVisible(good);
  BadImage->setVisible(!good);
}

}  // namespace vemo
