/*
 * Builds the window that edits one TGSM2 record and moves it between the screen, the device list,
 * the gateway and files. ShowRecord puts a record on the screen; ReadFields checks the fields and
 * collects them back. The tune and the number list have no field of their own and wait in the
 * members Melodie and Seznam between the two. The settings file uses one key table for saving and
 * loading. The log, overview and erase commands log in first, do their bus work and then call
 * EndFormBusWork, on success and on failure alike.
 */
#include "devices/other/GSM2Unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/IniHex.h"
#include "buslink/Ports.h"
#include "controls/GroupsUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/common/TuneEditorUnit.h"
#include "devices/other/GSMFieldsUnit.h"
#include "devices/other/GSMServisUnit.h"
#include "devices/other/SeznamGSMUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TGSM2Form> GSM2Form;

namespace {

// Used both as the field's label and, in brackets, as the head of the ID-conflict text, so the
// user can match the message to the field.
constexpr const char* kAltID1Caption = "Alternativní ID/Číslo 1";
constexpr const char* kAltID2Caption = "Alternativní ID/Číslo 2";
constexpr const char* kGsm2HesloLettersText =
    "Chyba - Konfigurační heslo smí obsahovat jen písmena bez diakritiky, číslice a znaky ASCII";

// An item's position is its bit in VstupA and VstupB, and those bits go to the gateway, the
// project and the settings file. Reordering the items would change the meaning of stored values.
const std::vector<std::string> kInputItems = {"SMS při 0", "SMS při 1", "Volat při 0",
                                              "Volat při 1", "Zapsat při změně"};
// Positions are bits here too, in VystupA and VystupB. BindRelayRule also relies on them: item 4
// is the pulse, items 5 and 6 are the inverted logic.
const std::vector<std::string> kRelayItems = {
    "Vypnout při A = 0",   "Zapnout při A = 1",  "Vypnout při B = 0", "Zapnout při B = 1", "Puls",
    "Invertovat logiku A", "Invertovat logiku B"};
constexpr int kPulsItem = 4;

// An item of the combo gives its index, a typed text a hex byte.
bool ComboHex(QComboBox* c, const char* message, int32_t& value) {
  // The index is asked first, because an item's caption is no hex number. With TypAkceCB, the item
  // "Zpráva - B5" gives 5 and a typed "1F" gives 31. ShowComboHex is the way back.
  const int item = ComboItemIndex(c);
  if (item >= 0) {
    value = item;
    return true;
  }
  if (ReadHexByte(c->currentText().toStdString(), value)) return true;
  return GsmRefuse(c, message);
}

// For plain fields that hold one hex byte. GsmRefuse is reached only when the text does not parse,
// and its result then becomes the answer.
bool Hex(QLineEdit* e, const char* message, int32_t& value) {
  return ReadHexByte(S(e), value) || GsmRefuse(e, message);
}

void ShowComboHex(QComboBox* c, int32_t value) {
  // A value with an item of its own selects it, so a typed "05" comes back as item 5; a value
  // beyond the items appears as two hex digits.
  if (value >= 0 && value < c->count()) {
    c->setCurrentIndex(value);
  } else {
    // The order matters: dropping the selection also clears the text of an editable combo, so the
    // digits have to be set afterwards.
    c->setCurrentIndex(-1);
    c->setEditText(Q(HexByteText(value)));
  }
}

void ShowGroup(TCheckGroup* g, int32_t bits) {
  // Bit i ticks item i: 18 ticks items 1 and 4. Items whose bit is 0 are unticked, so nothing
  // remains from the record shown before; bits beyond the last item are not shown.
  for (int i = 0; i < g->ItemCount(); ++i) g->SetChecked(i, (bits >> i) & 1);
}
// The counterpart of ShowGroup. LoadSettings passes this mask as the default for a missing key and
// feeds the result to ShowGroup, so both must number the bits alike.
int32_t GroupBits(const TCheckGroup* g) {
  return int32_t(CheckGroupMask(g->CheckedItems()));
}

// The relay options: Puls and the inverted logic exclude each other.
void BindRelayRule(TCheckGroup* g) {
  // Ticking or unticking Puls clears both inversions, and a click on either inversion clears Puls.
  // The two inversions may stand together, since they belong to different inputs.
  g->OnItemClick = [g](int index) {
    if (index == kPulsItem) {
      g->SetChecked(5, false);
      g->SetChecked(6, false);
    } else if (index == 5 || index == 6) {
      g->SetChecked(kPulsItem, false);
    }
  };
}

// A page of label-field rows in up to two columns.
class Page {
 public:
  // The page widget is the parent of what the methods below create, so Qt deletes the fields
  // together with the tab. The Page object itself is only a builder and may go out of scope once
  // the rows are added.
  Page(QTabWidget* tabs, const char* caption) : page_(new QWidget(tabs)) {
    grid_ = new QGridLayout(page_);
    tabs->addTab(page_, U(caption));
  }
  QWidget* Widget() const { return page_; }
  // Places a label and its field side by side. Column 0 uses grid columns 0 and 1, column 1 uses 2
  // and 3. The row counter moves on only after the field, so both land in the same row.
  QLineEdit* Edit(const char* caption, const char* name, int col = 0) {
    auto* e = new QLineEdit(page_);
    e->setObjectName(name);
    auto* label = new QLabel(U(caption), page_);
    label->setBuddy(e);
    grid_->addWidget(label, rows_[col], col * 2);
    grid_->addWidget(e, rows_[col]++, col * 2 + 1);
    return e;
  }
  QComboBox* Combo(const char* caption, const char* name, const std::vector<std::string>& items,
                   int col = 0) {
    // The combo has to be editable, because ShowComboHex writes hex digits into it and ComboHex
    // reads typed ones.
    auto* c = EditableList(new QComboBox(page_));
    c->setObjectName(name);
    for (const std::string& item : items) c->addItem(Q(item));
    auto* label = new QLabel(U(caption), page_);
    label->setBuddy(c);
    grid_->addWidget(label, rows_[col], col * 2);
    grid_->addWidget(c, rows_[col]++, col * 2 + 1);
    return c;
  }
  QCheckBox* Check(const char* caption, const char* name, int col) {
    auto* b = new QCheckBox(U(caption), page_);
    b->setObjectName(name);
    // Spans the label and the field column, as a check box carries its own caption.
    grid_->addWidget(b, rows_[col]++, col * 2, 1, 2);
    return b;
  }
  template <class W>
  W* Wide(W* w, int col) {
    grid_->addWidget(w, rows_[col]++, col * 2, 1, 2);
    return w;
  }
  // Call it after the last row. The empty row below the longer column takes the spare height: with
  // eight rows on both sides that is row 8. The width goes to the field columns 1 and 3, not to
  // the labels.
  void End() {
    grid_->setRowStretch(std::max(rows_[0], rows_[1]), 1);
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(3, 1);
  }

 private:
  QWidget* page_;
  QGridLayout* grid_;
  // The next free row of the left and of the right column; they grow independently.
  int rows_[2] = {0, 0};
};

TCheckGroup* Group(QWidget* parent, const char* caption, const char* name,
                   const std::vector<std::string>& items) {
  auto* g = new TCheckGroup(parent);
  g->setObjectName(name);
  g->setTitle(U(caption));
  g->SetItems(items);
  return g;
}

// Pairs a button to create with the address of the form member that receives it, so GridPage can
// fill members it does not know by name.
struct GridButton {
  QPushButton** button;
  const char* caption;
  const char* name;
};

// A page of a read-only grid above its buttons.
template <size_t N>
QTableWidget* GridPage(QTabWidget* tabs, const char* caption, const char* name,
                       const char* const (&titles)[N], std::initializer_list<GridButton> buttons) {
  auto* page = new QWidget(tabs);
  tabs->addTab(page, U(caption));
  // The column count comes from the size of the title array, so titles and columns cannot drift
  // apart. The grid starts without rows; FillGrid adds them.
  auto* grid = new QTableWidget(0, int(N), page);
  grid->setObjectName(name);
  QStringList labels;
  for (const char* t : titles) labels << U(t);
  grid->setHorizontalHeaderLabels(labels);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  auto* row = new QHBoxLayout;
  for (const GridButton& b : buttons) {
    *b.button = GsmButton(page, b.caption, b.name);
    row->addWidget(*b.button);
  }
  row->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(grid, 1);
  layout->addLayout(row);
  return grid;
}

// `numeric` columns sort by value.
void FillGrid(QTableWidget* grid, const std::vector<GsmGridRow>& rows,
              std::initializer_list<int> numeric = {}) {
  // Sorting is off while the cells are set. Otherwise the grid would re-sort after a cell of the
  // sort column and the next cells would land in another row. The earlier state is restored at the
  // end, which also sorts the new rows.
  const bool sorting = grid->isSortingEnabled();
  grid->setSortingEnabled(false);
  // Going through zero rows deletes the old items, so a shorter row cannot leave cells of the
  // previous contents behind.
  grid->setRowCount(0);
  grid->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r)
    for (int c = 0; c < int(rows[size_t(r)].size()) && c < grid->columnCount(); ++c) {
      auto* item = new QTableWidgetItem;
      const std::string& text = rows[size_t(r)][size_t(c)];
      // A number stored as display data is compared as a number, so 9 comes before 10; as text,
      // "10" would come first. The cell looks the same either way. Text that is no number becomes
      // 0, so list only columns that hold plain integers.
      if (std::find(numeric.begin(), numeric.end(), c) != numeric.end())
        item->setData(Qt::DisplayRole, QString::fromStdString(text).toLongLong());
      else
        item->setText(Q(text));
      // The grid takes ownership of the item here.
      grid->setItem(r, c, item);
    }
  grid->setSortingEnabled(sorting);
  grid->resizeColumnsToContents();
}

GsmGridRow GridTitles(const QTableWidget* grid) {
  GsmGridRow titles;
  // Relies on a header item in every column, which GridPage provides through its labels.
  for (int c = 0; c < grid->columnCount(); ++c)
    titles.push_back(grid->horizontalHeaderItem(c)->text().toStdString());
  return titles;
}

// Reads the cells in their present visual order, so an overview sorted by another column is also
// exported that way. A missing cell becomes an empty string, which keeps the columns aligned.
std::vector<GsmGridRow> GridRows(const QTableWidget* grid) {
  std::vector<GsmGridRow> rows;
  for (int r = 0; r < grid->rowCount(); ++r) {
    GsmGridRow row;
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* item = grid->item(r, c);
      row.push_back(item ? item->text().toStdString() : std::string());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

TGSM2Form::TGSM2Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GSM2Form");
  setWindowTitle(U(kGSM2Caption));
  Commands.FormCreate();
  // The controls are created in BuildContent, handed over here as a callback. The constructor
  // itself uses none of them.
  Content.Start([this] { BuildContent(); });
}

// Creates the tabs and buttons, connects them and fills the fields. A control made here also needs
// its place in ShowRecord and ReadFields, and in SettingKeys if the settings file should keep it.
void TGSM2Form::BuildContent() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");

  Page cisla(PageControl, "Čísla");
  IDEdit = cisla.Edit("Číslo/ID", "IDEdit");
  CisloAlarmuEdit = cisla.Edit("GSM číslo pro alarm", "CisloAlarmuEdit");
  AltID1Edit = cisla.Edit(kAltID1Caption, "AltID1Edit");
  HovorzGSMEdit = cisla.Edit("Přesměrovat GSM", "HovorzGSMEdit");
  GSMTronvikEdit = cisla.Edit("GSM brána Tronvik", "GSMTronvikEdit");
  AltID2Edit = cisla.Edit(kAltID2Caption, "AltID2Edit");
  VirtualNumberEdit = cisla.Edit("Virtuální číslo", "VirtualNumberEdit");
  VirtualniCisloEdit = cisla.Edit("GSM číslo pro VC", "VirtualniCisloEdit");
  PocetPresmerovaniEdit = cisla.Edit("Počet přesměrování", "PocetPresmerovaniEdit", 1);
  GroupEdit = cisla.Edit("Skupina", "GroupEdit", 1);
  NeznameEdit = cisla.Edit("Neznámé hovory", "NeznameEdit", 1);
  ProvolbaPVEdit = cisla.Edit("Provolba posledního volání", "ProvolbaPVEdit", 1);
  MinimalniCisloEdit = cisla.Edit("Minimální číslo", "MinimalniCisloEdit", 1);
  MaximalniCisloEdit = cisla.Edit("Maximální číslo", "MaximalniCisloEdit", 1);
  HesloCfgEdit = cisla.Edit("Konfigurační heslo", "HesloCfgEdit", 1);
  // The password is masked on the screen and limited to 16 characters while typing, so ReadFields
  // has no length check for it.
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  HesloCfgEdit->setMaxLength(16);
  PopisEdit = cisla.Edit("Popis / vlastní číslo", "PopisEdit", 1);
  cisla.End();

  Page konf(PageControl, "Konfigurace");
  RizeniEdit = konf.Edit("Řídící PC Vemo", "RizeniEdit");
  SirenaEdit = konf.Edit("Siréna", "SirenaEdit");
  TimeEdit = konf.Edit("Synchronizace času", "TimeEdit");
  ProvolbaEdit = konf.Edit("Čas provolby [s]", "ProvolbaEdit");
  DobaZvukuEdit = konf.Edit("Doba zvuků [s]", "DobaZvukuEdit");
  CasProvolbyEdit = konf.Edit("Volba provolby [s]", "CasProvolbyEdit");
  DobaVyzvaneniEdit = konf.Edit("Doba vyzvánění [s]", "DobaVyzvaneniEdit");
  PINEdit = konf.Edit("PIN SIM karty", "PINEdit");
  PrioritaEdit = konf.Edit("Priorita", "PrioritaEdit");
  PINAttemptsEdit = konf.Edit("Pokusů odemčení SIM", "PINAttemptsEdit");
  std::vector<std::string> typItems;
  // Items 0..21 name the byte to replace, and the one added below has index 22 and replaces none.
  // The index itself becomes TypAkce, so the order is part of the stored format.
  for (int i = 0; i <= 21; ++i) typItems.push_back("Zpráva - B" + std::to_string(i));
  typItems.push_back("Zpráva - nenahrazovat");
  TypAkceCB = konf.Combo("Akce, pozice náhrady", "TypAkceCB", typItems);
  ParamAkceCB = konf.Combo("Náhrada param. akce", "ParamAkceCB",
                           {"ID", "AltID", "Přesměrování", "Číslo GSM", "Informace GSM", "Hovor",
                            "Tlačítko tónové volby"});
  DataAkceEdit = konf.Edit("Zpráva, parametry akce", "DataAkceEdit");
  DTMFAkceEdit = konf.Edit("DTMF pro akci", "DTMFAkceEdit");
  DTMFOpenEdit = konf.Edit("DTMF příkazu otevření", "DTMFOpenEdit");
  // The box at position i is bit i of Config, so the order of kGsmOptionBoxes fixes the stored
  // bits as well as the layout.
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    ConfigCB[i] = konf.Check(kGsmOptionBoxes[i].caption, kGsmOptionBoxes[i].name, 1);
  PouzitCACB = konf.Check("Přesměrovat alarmy", "PouzitCACB", 1);
  konf.End();

  Page hlaseni(PageControl, "Hlášení");
  AlarmTextEdit = hlaseni.Edit("SMS pro Alarm", "AlarmTextEdit");
  ReleAOnEdit = hlaseni.Edit("Zapnout relé A", "ReleAOnEdit");
  ReleAOffEdit = hlaseni.Edit("Vypnout relé A", "ReleAOffEdit");
  ReleAPulsEdit = hlaseni.Edit("Relé A puls", "ReleAPulsEdit");
  ReleBOnEdit = hlaseni.Edit("Zapnout relé B", "ReleBOnEdit");
  ReleBOffEdit = hlaseni.Edit("Vypnout relé B", "ReleBOffEdit");
  ReleBPulsEdit = hlaseni.Edit("Relé B puls", "ReleBPulsEdit");
  InputA0TextEdit = hlaseni.Edit("Změna A do 0", "InputA0TextEdit");
  InputA1TextEdit = hlaseni.Edit("Změna A do 1", "InputA1TextEdit");
  NazevVstupuAEdit = hlaseni.Edit("Název vstupu A", "NazevVstupuAEdit");
  InputB0TextEdit = hlaseni.Edit("Změna B do 0", "InputB0TextEdit");
  InputB1TextEdit = hlaseni.Edit("Změna B do 1", "InputB1TextEdit");
  NazevVstupuBEdit = hlaseni.Edit("Název vstupu B", "NazevVstupuBEdit");
  StavMsgEdit = hlaseni.Edit("Požadavek na stav", "StavMsgEdit", 1);
  HlidejEdit = hlaseni.Edit("Hlídání vstupů", "HlidejEdit", 1);
  ZabezpTelEdit = hlaseni.Edit("Zabezpečit telefon", "ZabezpTelEdit", 1);
  OdbezpTelEdit = hlaseni.Edit("Zrušit zabezpečení", "OdbezpTelEdit", 1);
  AlarmTelEdit = hlaseni.Edit("Aktivace alarmu", "AlarmTelEdit", 1);
  PowerNormEdit = hlaseni.Edit("Napájení ze sítě", "PowerNormEdit", 1);
  PowerAkuEdit = hlaseni.Edit("Záložní napájení", "PowerAkuEdit", 1);
  ZapnoutPresmerEdit = hlaseni.Edit("Zapnout přesměrování", "ZapnoutPresmerEdit", 1);
  VypnoutPresmerEdit = hlaseni.Edit("Vypnout přesměrování", "VypnoutPresmerEdit", 1);
  VypnutiModuluEdit = hlaseni.Edit("Vypnutí modulu", "VypnutiModuluEdit", 1);
  MelodieBtn = hlaseni.Wide(GsmButton(hlaseni.Widget(), "Melodie provolby", "MelodieBtn"), 1);
  hlaseni.End();
  // The messages' texts, like the description, are the gateway's own bytes.
  for (QLineEdit* e : hlaseni.Widget()->findChildren<QLineEdit*>()) MarkDeviceText(e);
  // Marked on its own because it sits on the first tab, outside the page the loop above searches.
  MarkDeviceText(PopisEdit);

  Page io(PageControl, "Vstupy a výstupy");
  DTMFAEdit = io.Edit("DTMF pro relé A", "DTMFAEdit");
  DTMFBEdit = io.Edit("DTMF pro relé B", "DTMFBEdit");
  CasReleEdit = io.Edit("Čas sepnutí relé", "CasReleEdit");
  HlidaniVstupuEdit = io.Edit("Hlídání vstupů", "HlidaniVstupuEdit");
  UkladatReleEdit = io.Edit("Ukládat relé", "UkladatReleEdit");
  VypnutiVystupuEdit = io.Edit("Vypnout výstup [s]", "VypnutiVystupuEdit");
  VstupACG = io.Wide(Group(io.Widget(), "Vstup A", "VstupACG", kInputItems), 0);
  VstupBCG = io.Wide(Group(io.Widget(), "Vstup B", "VstupBCG", kInputItems), 0);
  VystupACG = io.Wide(Group(io.Widget(), "Relé A", "VystupACG", kRelayItems), 1);
  VystupBCG = io.Wide(Group(io.Widget(), "Relé B", "VystupBCG", kRelayItems), 1);
  // Bound once the groups exist; the rule then acts on the group it was given, so the two relays
  // do not affect each other.
  BindRelayRule(VystupACG);
  BindRelayRule(VystupBCG);
  io.End();

  StringGrid1 = GridPage(PageControl, "Záznamy", "StringGrid1", kGsmLogTitles,
                         {{&PrecistLOG, "Přečíst", "PrecistLOG"},
                          {&UlozitLOG, "Uložit", "UlozitLOG"},
                          {&VymazatBtn, "Vymazat", "VymazatBtn"}});
  StringGrid2 = GridPage(PageControl, "Přehled", "StringGrid2", kGsmOverviewTitles,
                         {{&CistPrehledBtn, "Přečíst", "CistPrehledBtn"},
                          {&UlozitPrehledBtn, "Uložit", "UlozitPrehledBtn"}});
  // The indicator is set first, because enabling sorting sorts at once by the column and order it
  // shows. The overview therefore starts in ascending ID order.
  StringGrid2->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  StringGrid2->setSortingEnabled(true);

  ZmenitButton = GsmButton(this, "Změnit", "ZmenitButton");
  ReadButton = GsmButton(this, "Přečíst", "ReadButton");
  WriteButton = GsmButton(this, "Zapsat", "WriteButton");
  OpenButton = GsmButton(this, "Otevřít", "OpenButton");
  SaveButton = GsmButton(this, "Uložit", "SaveButton");
  ExistButton = GsmButton(this, "Existuje", "ExistButton");
  HWIDButton = GsmButton(this, "HW-ID", "HWIDButton");
  HWIDButton->setToolTip(U("Změní ID pokud je propojka programovacího konektoru v pozici 3 a 4"));
  HelpButton = GsmButton(this, "Nápověda", "HelpButton");
  PrirazeniBtn = GsmButton(this, "Přiřazení čísel", "PrirazeniBtn");
  ServisBtn = GsmButton(this, "Servis", "ServisBtn");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, OpenButton, SaveButton, ExistButton,
                         HWIDButton, HelpButton, PrirazeniBtn, ServisBtn})
    buttons->addWidget(b);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Scrolling(PageControl), 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TGSM2Form::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TGSM2Form::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TGSM2Form::WriteButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TGSM2Form::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TGSM2Form::SaveButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TGSM2Form::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TGSM2Form::HWIDButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TGSM2Form::HelpButtonClick);
  connect(PrirazeniBtn, &QPushButton::clicked, this, &TGSM2Form::PrirazeniBtnClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TGSM2Form::ServisBtnClick);
  connect(MelodieBtn, &QPushButton::clicked, this, &TGSM2Form::MelodieBtnClick);
  connect(PrecistLOG, &QPushButton::clicked, this, &TGSM2Form::PrecistLOGClick);
  connect(UlozitLOG, &QPushButton::clicked, this, &TGSM2Form::UlozitLOGClick);
  connect(VymazatBtn, &QPushButton::clicked, this, &TGSM2Form::VymazatBtnClick);
  connect(CistPrehledBtn, &QPushButton::clicked, this, &TGSM2Form::CistPrehledBtnClick);
  connect(UlozitPrehledBtn, &QPushButton::clicked, this, &TGSM2Form::UlozitPrehledBtnClick);

  // Comes last because ShowRecord writes to nearly all the controls made above. It also gives
  // Melodie and Seznam their first contents.
  ShowRecord(GSM2NewDefaults());
  // A TGSM2 record carries no ID, so ShowRecord leaves this field alone and it needs a start value
  // of its own.
  IDEdit->setText("1");
}

void TGSM2Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// The reverse of ReadFields: formats and scaling must match on both sides, or a record that is
// shown and taken back unedited would change. No field is checked here, and IDEdit is not touched.
void TGSM2Form::ShowRecord(const TGSM2& r) {
  CisloAlarmuEdit->setText(Q(r.CisloAlarmu));
  AltID1Edit->setText(QString::number(r.AltID1));
  HovorzGSMEdit->setText(QString::number(r.HovorZGSM));
  GSMTronvikEdit->setText(Q(r.CisloTronvik));
  AltID2Edit->setText(QString::number(r.AltID2));
  VirtualNumberEdit->setText(QString::number(r.VirtualNum));
  VirtualniCisloEdit->setText(Q(r.VirtualniCislo));
  PocetPresmerovaniEdit->setText(QString::number(r.PocetPresmerovani));
  GroupEdit->setText(QString::number(r.Group));
  NeznameEdit->setText(QString::number(r.TargetID));
  ProvolbaPVEdit->setText(QString::number(r.ProvolbaPV));
  MinimalniCisloEdit->setText(QString::number(r.MinimalniCislo));
  MaximalniCisloEdit->setText(QString::number(r.MaximalniCislo));
  HesloCfgEdit->setText(Q(r.HesloCfg));
  PopisEdit->setText(Q(r.Popis));

  RizeniEdit->setText(QString::number(r.Rizeni));
  SirenaEdit->setText(QString::number(r.Sirena));
  TimeEdit->setText(QString::number(r.TimeTarget));
  ProvolbaEdit->setText(QString::number(r.Provolba));
  DobaZvukuEdit->setText(QString::number(r.DobaZvuku));
  // Stored in tenths of a second: 15 stands for 1.5 s. ReadFields turns it back with
  // GsmTenthsField; CasRele below is handled the same way.
  CasProvolbyEdit->setText(Q(ScaledText(r.CasProvolby, 10)));
  DobaVyzvaneniEdit->setText(QString::number(r.DobaVyzvaneni));
  PINEdit->setText(Q(r.PIN));
  PrioritaEdit->setText(QString::number(r.Priorita));
  PINAttemptsEdit->setText(QString::number(r.PINAttempts));
  ShowComboHex(TypAkceCB, r.TypAkce);
  ShowComboHex(ParamAkceCB, r.ParamAkce);
  // DataAkceText looks at TypAkce to decide whether the bytes are a message or parameters, so it
  // gets the whole record and not just the bytes.
  DataAkceEdit->setText(Q(DataAkceText(r)));
  DTMFAkceEdit->setText(QString::number(r.DTMFAkce));
  // The record holds a character code, not a digit: 35 shows as "#" and 49 as "1".
  DTMFOpenEdit->setText(Q(Cp1250ToUtf8(uint8_t(r.DTMFOpen))));
  for (size_t i = 0; i < ConfigCB.size(); ++i) ConfigCB[i]->setChecked((r.Config >> i) & 1);
  PouzitCACB->setChecked(r.PouzitCA != 0);

  AlarmTextEdit->setText(Q(r.AlarmText));
  ReleAOnEdit->setText(Q(r.ReleAOnMsg));
  ReleAOffEdit->setText(Q(r.ReleAOffMsg));
  ReleAPulsEdit->setText(Q(r.ReleAPulsMsg));
  ReleBOnEdit->setText(Q(r.ReleBOnMsg));
  ReleBOffEdit->setText(Q(r.ReleBOffMsg));
  ReleBPulsEdit->setText(Q(r.ReleBPulsMsg));
  InputA0TextEdit->setText(Q(r.InputA0Text));
  InputA1TextEdit->setText(Q(r.InputA1Text));
  NazevVstupuAEdit->setText(Q(r.NazevVstupuA));
  InputB0TextEdit->setText(Q(r.InputB0Text));
  InputB1TextEdit->setText(Q(r.InputB1Text));
  NazevVstupuBEdit->setText(Q(r.NazevVstupuB));
  StavMsgEdit->setText(Q(r.StavMsg));
  HlidejEdit->setText(Q(r.HlidejMsg));
  ZabezpTelEdit->setText(Q(r.ZabezpTel));
  OdbezpTelEdit->setText(Q(r.OdbezpTel));
  AlarmTelEdit->setText(Q(r.AlarmTel));
  PowerNormEdit->setText(Q(r.PowerNormText));
  PowerAkuEdit->setText(Q(r.PowerAkuText));
  ZapnoutPresmerEdit->setText(Q(r.ZapnoutPresmerovani));
  VypnoutPresmerEdit->setText(Q(r.VypnoutPresmerovani));
  VypnutiModuluEdit->setText(Q(r.VypnutiModulu));

  DTMFAEdit->setText(QString::number(r.DTMF1));
  DTMFBEdit->setText(QString::number(r.DTMF2));
  CasReleEdit->setText(Q(ScaledText(r.CasRele, 10)));
  // Shown in hex because ReadFields parses this field and the next as hex: 160 must appear as
  // "A0". A decimal "160" would be read back as 0x160 and refused.
  HlidaniVstupuEdit->setText(Q(HexByteText(r.Hlidam)));
  UkladatReleEdit->setText(Q(HexByteText(r.UkladatRele)));
  VypnutiVystupuEdit->setText(QString::number(r.VypnutiVystupu));
  ShowGroup(VstupACG, r.VstupA);
  ShowGroup(VstupBCG, r.VstupB);
  ShowGroup(VystupACG, r.VystupA);
  ShowGroup(VystupBCG, r.VystupB);

  // No control shows these two. They stay in the members, where the tune editor and the number
  // dialog work on them, until ReadFields copies them into a record.
  Melodie = r.MelodieProvolby;
  Seznam = r.Seznam;
}

// Checks the fields one after another and stops at the first bad one, so the user gets a single
// message at a time. Fields before the bad one are already written to r by then: after false, r is
// a mixture and must not be stored. The new ID goes to newId, as the record has no place for it.
bool TGSM2Form::ReadFields(int32_t index, TGSM2& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) {
    FocusControlOnPage(IDEdit);
    return false;
  }
  // The chain depends on short-circuit evaluation: the first field that fails ends it, and the
  // later ones are neither read nor reported.
  if (!GsmIntField(HovorzGSMEdit, 0, 255, "Chybně zadané přesměrování GSM (0-255)", r.HovorZGSM) ||
      !GsmIntField(GroupEdit, 0, 255, "Chybně zadaná skupina (0-255)", r.Group) ||
      !GsmIntField(VirtualNumberEdit, 0, 65535, "Chybně zadané virtuální číslo (0-65535)",
                   r.VirtualNum) ||
      !GsmIntField(NeznameEdit, 0, 255, "Chybně zadané číslo pro neznámé hovory (0-255)",
                   r.TargetID) ||
      !GsmIntField(MinimalniCisloEdit, 0, 255, "Chybně zadané minimální číslo (0-255)",
                   r.MinimalniCislo) ||
      !GsmIntField(MaximalniCisloEdit, 0, 255, "Chybně zadané maximální číslo (0-255)",
                   r.MaximalniCislo))
    return false;
  if (!GsmPhoneField(VirtualniCisloEdit, "Příliš dlouhé GSM číslo pro VC, maximálné 13 znaků",
                     "Neplatné GSM číslo pro VC, smí obsahovat pouze + a číslice",
                     r.VirtualniCislo) ||
      !GsmPhoneField(CisloAlarmuEdit, "Příliš dlouhé GSM číslo pro alarm, maximálné 13 znaků",
                     "Neplatné GSM číslo pro alarm, smí obsahovat pouze + a číslice",
                     r.CisloAlarmu) ||
      !GsmPhoneField(GSMTronvikEdit, "Příliš dlouhé číslo GSM brány Tronvik, maximálné 13 znaků",
                     "Neplatné GSM číslo GSM brány Tronvik, smí obsahovat pouze + a číslice",
                     r.CisloTronvik))
    return false;
  if (!GsmTextField(PopisEdit, 16, "Překročena maximální délka popisu - 16 znaků", r.Popis))
    return false;
  // The gateway keeps its texts single-byte, the login sends the typed bytes:
  // only letters without diacritics are the same in both.
  r.HesloCfg = S(HesloCfgEdit);
  // Tests bytes, not letters: a letter such as "č" takes two UTF-8 bytes, both 0x80 or above. The
  // cast is needed because char may be signed, and such bytes would then compare as negative.
  if (std::any_of(r.HesloCfg.begin(), r.HesloCfg.end(),
                  [](char c) { return uint8_t(c) >= 0x80; })) {
    FocusControlOnPage(HesloCfgEdit);
    Ui().MessageBox(MsgKind::Error, kGsm2HesloLettersText, mbOK);
    return false;
  }
  // Zero is accepted without a conflict check; a value from 1 to 254 must also pass
  // CheckIDConflict for this entry. The caption goes in front of the conflict text to tell the two
  // fields apart.
  const auto altId = [&](QLineEdit* e, const char* caption, const char* message, int32_t& v) {
    if (!GsmIntField(e, 0, 254, message, v)) return false;
    if (v != 0 && CheckIDConflict(std::string("[") + caption + "] ", index, v)) {
      FocusControlOnPage(e);
      return false;
    }
    return true;
  };
  if (!altId(AltID1Edit, kAltID1Caption, "Chybně zadané alternativní ID/číslo 1 (0-254)",
             r.AltID1) ||
      !altId(AltID2Edit, kAltID2Caption, "Chybně zadané alternativní ID/číslo 2 (0-254)", r.AltID2))
    return false;
  if (!GsmIntField(PocetPresmerovaniEdit, 0, 255, "Chybně zadaný počet přeměrování (0-255)",
                   r.PocetPresmerovani) ||
      !GsmIntField(RizeniEdit, 0, 255, "Chybně zadané řídící PC Vemo (0-255)", r.Rizeni) ||
      !GsmIntField(SirenaEdit, 0, 255, "Chybně zadaná siréna (0-255)", r.Sirena) ||
      !GsmIntField(TimeEdit, 0, 255, "Chybně zadaná synchronizace času (0-255)", r.TimeTarget) ||
      !GsmIntField(ProvolbaEdit, 1, 255, "Chybně zadaný čas provolby (1-255)", r.Provolba) ||
      !GsmIntField(DobaZvukuEdit, 1, 255, "Chybně zadaná doba zvuků (1-255)", r.DobaZvuku) ||
      !GsmTenthsField(CasProvolbyEdit, "Chybně zadaný čas volby při provolbě (0.1-25.5)",
                      r.CasProvolby) ||
      !GsmIntField(DobaVyzvaneniEdit, 1, 255, "Chybně zadaný čas doby vyzvánění (1-255)",
                   r.DobaVyzvaneni))
    return false;
  // The variable holds the message of CheckGsmPIN, not the PIN: empty means that the PIN is fine.
  // The PIN is taken from the field in the next statement.
  if (const std::string pin = CheckGsmPIN(S(PINEdit)); !pin.empty()) return GsmRefuse(PINEdit, pin);
  r.PIN = S(PINEdit);
  if (!GsmIntField(PrioritaEdit, 0, 255, "Chybně zadaná priorita (0 - 255)", r.Priorita) ||
      !GsmIntField(PINAttemptsEdit, 0, 3, "Chybně zadaný počet pokusů o odemčení SIM karty (0 - 3)",
                   r.PINAttempts) ||
      !GsmIntField(ProvolbaPVEdit, 0, 255, "Chybně zadaná provolba posledního volání (0 - 255)",
                   r.ProvolbaPV) ||
      !ComboHex(TypAkceCB, "Chybně zadaná akce, pozice náhrady (00 - FF)", r.TypAkce) ||
      !ComboHex(ParamAkceCB, "Chybně zadaná náhrada parametru akce (00 - FF)", r.ParamAkce))
    return false;
  // Needs TypAkce from the combo read just above. Up to 23 the text is a whole bus message with
  // its length in byte 3; from 24 on it is a plain row of up to 22 parameter bytes. The same text
  // can thus be valid for one kind and refused for the other.
  const bool data = r.TypAkce <= 23 ? ParseActionMessage(S(DataAkceEdit), r.DataAkce)
                                    : ParseActionParams(S(DataAkceEdit), r.DataAkce);
  if (!data) return GsmRefuse(DataAkceEdit, "Chybně zadaná zpráva, parametry akce");
  if (!GsmIntField(DTMFAkceEdit, 0, 255, "Chybně zadaná DTMF pro akci (0 - 255)", r.DTMFAkce))
    return false;
  // Takes exactly one character, without trimming; lower-case a to d are refused.
  if (!ReadDTMFOpen(S(DTMFOpenEdit), r.DTMFOpen))
    return GsmRefuse(DTMFOpenEdit, "Chybně zadaný DTMF příkaz otevření (0 - 9, #, A - D)");
  // Built from zero so that no old bit survives an unticked box. Boxes 0 and 3 alone give 9. Bits
  // that have no box are lost when the record is taken from the form.
  r.Config = 0;
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    if (ConfigCB[i]->isChecked()) r.Config |= 1 << i;
  r.PouzitCA = PouzitCACB->isChecked() ? 1 : 0;

  // Ties an edit to its length limit, its message and the record member it fills. The member
  // pointer lets one loop serve all the texts, so a new message text needs just a new row.
  struct TextRule {
    QLineEdit* edit;
    size_t limit;
    const char* message;
    std::string TGSM2::*field;
  };
  const TextRule texts[] = {
      {AlarmTextEdit, 32, "Překročena maximální délka SMS zprávy pro alarm - 32 znaků",
       &TGSM2::AlarmText},
      {ReleAOnEdit, 16, "Překročena maximální délka SMS zprávy pro zapnutí relé A - 16 znaků",
       &TGSM2::ReleAOnMsg},
      {ReleAOffEdit, 16, "Překročena maximální délka SMS zprávy pro vypnutí relé A - 16 znaků",
       &TGSM2::ReleAOffMsg},
      {ReleAPulsEdit, 16, "Překročena maximální délka SMS zprávy pro puls relé A - 16 znaků",
       &TGSM2::ReleAPulsMsg},
      {ReleBOnEdit, 16, "Překročena maximální délka SMS zprávy pro zapnutí relé B - 16 znaků",
       &TGSM2::ReleBOnMsg},
      {ReleBOffEdit, 16, "Překročena maximální délka SMS zprávy pro vypnutí relé B - 16 znaků",
       &TGSM2::ReleBOffMsg},
      {ReleBPulsEdit, 16, "Překročena maximální délka SMS zprávy pro puls relé B - 16 znaků",
       &TGSM2::ReleBPulsMsg},
      {InputA0TextEdit, 16, "Překročena maximální délka SMS zprávy pro změnu A do 0 - 16 znaků",
       &TGSM2::InputA0Text},
      {InputA1TextEdit, 16, "Překročena maximální délka SMS zprávy pro změnu A do 1 - 16 znaků",
       &TGSM2::InputA1Text},
      {NazevVstupuAEdit, 8, "Překročena maximální délka SMS zprávy pro název vstupu A - 8 znaků",
       &TGSM2::NazevVstupuA},
      {InputB0TextEdit, 16, "Překročena maximální délka SMS zprávy pro změnu B do 0 - 16 znaků",
       &TGSM2::InputB0Text},
      {InputB1TextEdit, 16, "Překročena maximální délka SMS zprávy pro změnu B do 1 - 16 znaků",
       &TGSM2::InputB1Text},
      {NazevVstupuBEdit, 8, "Překročena maximální délka SMS zprávy pro název vstupu B - 8 znaků",
       &TGSM2::NazevVstupuB},
      {StavMsgEdit, 8, "Překročena maximální délka SMS zprávy pro požadavek na stav - 8 znaků",
       &TGSM2::StavMsg},
      {HlidejEdit, 8, "Překročena maximální délka SMS zprávy pro hlídání vstupů - 8 znaků",
       &TGSM2::HlidejMsg},
      {ZabezpTelEdit, 16,
       "Překročena maximální délka SMS zprávy pro zabezpečení telefonu - 16 znaků",
       &TGSM2::ZabezpTel},
      {OdbezpTelEdit, 16,
       "Překročena maximální délka SMS zprávy pro zrušení zabezpečení telefonu - 16 znaků",
       &TGSM2::OdbezpTel},
      {AlarmTelEdit, 16,
       "Překročena maximální délka SMS zprávy pro aktivaci alarmu v telefonu - 16 znaků",
       &TGSM2::AlarmTel},
      {PowerNormEdit, 16, "Překročena maximální délka SMS zprávy pro napájení ze sítě - 16 znaků",
       &TGSM2::PowerNormText},
      {PowerAkuEdit, 16, "Překročena maximální délka SMS zprávy pro záložní napájení - 16 znaků",
       &TGSM2::PowerAkuText},
      {ZapnoutPresmerEdit, 16,
       "Překročena maximální délka SMS zprávy pro zapnutí přesměrování - 16 znaků",
       &TGSM2::ZapnoutPresmerovani},
      {VypnoutPresmerEdit, 16,
       "Překročena maximální délka SMS zprávy pro vypnutí přesměrování - 16 znaků",
       &TGSM2::VypnoutPresmerovani},
      {VypnutiModuluEdit, 16, "Překročena maximální délka SMS zprávy pro vypnutí modulu - 16 znaků",
       &TGSM2::VypnutiModulu},
  };
  // Runs in table order, so the first text over its limit is the one reported.
  for (const TextRule& t : texts)
    if (!GsmTextField(t.edit, t.limit, t.message, r.*t.field)) return false;

  if (!GsmIntField(DTMFAEdit, 0, 255, "Chybně zadané DTMF pro relé A (0-255)", r.DTMF1) ||
      !GsmIntField(DTMFBEdit, 0, 255, "Chybně zadané DTMF pro relé B (0-255)", r.DTMF2) ||
      !GsmTenthsField(CasReleEdit, "Chybně zadaný čas sepnutí relé (0.1-25.5)", r.CasRele) ||
      !Hex(HlidaniVstupuEdit, "Chybně zadané hlídání vstupů (00, A0, A1, A2, A3)", r.Hlidam) ||
      !Hex(UkladatReleEdit, "Chybně zadané ukládání relé (00, 50, 51, 52, 53)", r.UkladatRele) ||
      !GsmIntField(VypnutiVystupuEdit, 0, 255, "Chybně zadané Vypnout výstup (0-255)",
                   r.VypnutiVystupu))
    return false;
  // The groups need no check, as any combination of ticks is a valid mask for the record.
  r.VstupA = GroupBits(VstupACG);
  r.VstupB = GroupBits(VstupBCG);
  r.VystupA = GroupBits(VystupACG);
  r.VystupB = GroupBits(VystupBCG);
  // The tune and the list are copied, so later edits in the form do not reach a stored record
  // until it is taken over again.
  r.MelodieProvolby = Melodie;
  r.Seznam = Seznam;
  return true;
}

void TGSM2Form::ZmenitButtonClick() {
  // Supplies the form's reader to the shared routine. The write and HW-ID commands get this same
  // handler as a callback, so their changes pass the same checks as a click on the button.
  ZmenitRecord<TGSM2>(Commands, [this](int32_t index, TGSM2& r, int32_t& newId) {
    return ReadFields(index, r, newId);
  });
}

void TGSM2Form::ReadButtonClick() {
  // The password comes from the field, not from the list entry, so the user can type another one
  // before reading.
  ReadRecordIntoForm<TGSM2>(
      *this, Commands, kGSM2Type, S(HesloCfgEdit), kGSM2FormKind.readCaption,
      [](int32_t id, TGSM2& r) {
        std::vector<uint8_t> eeprom, flash;
        std::string failed = ReadGSM2Memory(id, eeprom, flash);
        std::string popis;
        // Decoded only after both memories were read; a failed read returns its message and leaves
        // r as it was. The separate popis text is not used further here.
        if (failed.empty()) DecodeMemory(r, eeprom, flash, popis);
        return failed;
      },
      [this](const TGSM2& r) { ShowRecord(r); });
}

void TGSM2Form::WriteButtonClick() {
  // Both checks come before the shared write starts, so without a configurator or a selected entry
  // the command ends here and neither the fields nor the gateway are touched.
  if (!CheckHardwareKind(hkConfigurator) || !Commands.SelectedEntry()) return;
  WriteRecordFromForm<TGSM2>(
      *this, Commands, kGSM2Type, kGSM2FormKind.writeCaption, [this] { ZmenitButtonClick(); },
      [](int32_t oldId, int32_t newId, const TGSM2& r) {
        return WriteGSM2Memory(oldId, newId, r);
      });
}

// --- the settings file

namespace {

// Selects how a key is written and read, and with it the widget class SaveSettings and
// LoadSettings cast the control to. A row with the wrong kind would compile and then cast to the
// wrong class.
enum class Kind { Text, Combo, Bool, Tune, Group };
struct SettingKey {
  const char* key;
  Kind kind;
  // Null for the tune, whose bytes are in the form's Melodie member; any other kind needs a
  // control here.
  QWidget* control;
};

// The keys of the settings file in the writer's order.
std::vector<SettingKey> SettingKeys(const TGSM2Form& f) {
  // Some keys do not match the control names. "VirtualniCislo" is the numeric VirtualNumberEdit,
  // while VirtualniCisloEdit goes under "VirtualniGSM"; "HlidaniVstupu" is the message text in
  // HlidejEdit, while HlidaniVstupuEdit goes under "StavAlarmu". Renaming a key would make
  // existing files lose that value on loading.
  return {
      {"HovorzGSM", Kind::Text, f.HovorzGSMEdit},
      {"VirtualniCislo", Kind::Text, f.VirtualNumberEdit},
      {"Skupina", Kind::Text, f.GroupEdit},
      {"NeznameHovory", Kind::Text, f.NeznameEdit},
      {"MinimalniCislo", Kind::Text, f.MinimalniCisloEdit},
      {"MaximalniCislo", Kind::Text, f.MaximalniCisloEdit},
      {"CisloAlarmu", Kind::Text, f.CisloAlarmuEdit},
      {"GSMBranaTronvik", Kind::Text, f.GSMTronvikEdit},
      {"VirtualniGSM", Kind::Text, f.VirtualniCisloEdit},
      {"Popis", Kind::Text, f.PopisEdit},
      {"AltID1", Kind::Text, f.AltID1Edit},
      {"AltID2", Kind::Text, f.AltID2Edit},
      {"PocetPresmerovani", Kind::Text, f.PocetPresmerovaniEdit},
      {"ProvolbaPV", Kind::Text, f.ProvolbaPVEdit},
      {"HesloCfg", Kind::Text, f.HesloCfgEdit},
      {"Rizeni", Kind::Text, f.RizeniEdit},
      {"Sirena", Kind::Text, f.SirenaEdit},
      {"SynchronizaceCasu", Kind::Text, f.TimeEdit},
      {"Provolba", Kind::Text, f.ProvolbaEdit},
      {"PIN", Kind::Text, f.PINEdit},
      {"DobaZvuku", Kind::Text, f.DobaZvukuEdit},
      {"DobaVyzvaneni", Kind::Text, f.DobaVyzvaneniEdit},
      {"CasProvolby", Kind::Text, f.CasProvolbyEdit},
      {"Priorita", Kind::Text, f.PrioritaEdit},
      {"PINAttempts", Kind::Text, f.PINAttemptsEdit},
      {"TypAkce", Kind::Combo, f.TypAkceCB},
      {"ParamAkce", Kind::Combo, f.ParamAkceCB},
      {"DataAkce", Kind::Text, f.DataAkceEdit},
      {"DTMFAkce", Kind::Text, f.DTMFAkceEdit},
      {"DTMFOpen", Kind::Text, f.DTMFOpenEdit},
      {"HlasitNezname", Kind::Bool, f.ConfigCB[0]},
      {"PosilatDTMF", Kind::Bool, f.ConfigCB[1]},
      {"PositlatTlacitka", Kind::Bool, f.ConfigCB[2]},
      {"ZpravyoCase", Kind::Bool, f.ConfigCB[3]},
      {"GlobalniVolani", Kind::Bool, f.ConfigCB[4]},
      {"RizeniNapajeni", Kind::Bool, f.ConfigCB[5]},
      {"ATPrikazy", Kind::Bool, f.ConfigCB[6]},
      {"ZaznamLogu", Kind::Bool, f.ConfigCB[7]},
      {"VypnoutNN", Kind::Bool, f.ConfigCB[8]},
      {"PresmerovatAlarmy", Kind::Bool, f.PouzitCACB},
      {"PreposilatDTMF", Kind::Bool, f.ConfigCB[9]},
      {"ZtrataOperatora", Kind::Bool, f.ConfigCB[10]},
      {"TextAlarmu", Kind::Text, f.AlarmTextEdit},
      {"ZapnoutReleA", Kind::Text, f.ReleAOnEdit},
      {"VypnoutReleA", Kind::Text, f.ReleAOffEdit},
      {"PulsReleA", Kind::Text, f.ReleAPulsEdit},
      {"ZapnoutReleB", Kind::Text, f.ReleBOnEdit},
      {"VypnoutReleB", Kind::Text, f.ReleBOffEdit},
      {"PulsReleB", Kind::Text, f.ReleBPulsEdit},
      {"ZmenaA0", Kind::Text, f.InputA0TextEdit},
      {"ZmenaA1", Kind::Text, f.InputA1TextEdit},
      {"JmenoVstupuA", Kind::Text, f.NazevVstupuAEdit},
      {"ZmenaB0", Kind::Text, f.InputB0TextEdit},
      {"ZmenaB1", Kind::Text, f.InputB1TextEdit},
      {"JmenoVstupuB", Kind::Text, f.NazevVstupuBEdit},
      {"PozadavekStavu", Kind::Text, f.StavMsgEdit},
      {"HlidaniVstupu", Kind::Text, f.HlidejEdit},
      {"ZabezpecitTelefon", Kind::Text, f.ZabezpTelEdit},
      {"ZrusitZabezpeceni", Kind::Text, f.OdbezpTelEdit},
      {"AktivaceAlarmu", Kind::Text, f.AlarmTelEdit},
      {"NapajeniSit", Kind::Text, f.PowerNormEdit},
      {"NapajeniAku", Kind::Text, f.PowerAkuEdit},
      {"ZapnoutPresmerovani", Kind::Text, f.ZapnoutPresmerEdit},
      {"VypnoutPresmerovani", Kind::Text, f.VypnoutPresmerEdit},
      {"VypnutiModulu", Kind::Text, f.VypnutiModuluEdit},
      {"MelodieProvolby", Kind::Tune, nullptr},
      {"DTMFA", Kind::Text, f.DTMFAEdit},
      {"DTMFB", Kind::Text, f.DTMFBEdit},
      {"CasRele", Kind::Text, f.CasReleEdit},
      {"StavAlarmu", Kind::Text, f.HlidaniVstupuEdit},
      {"UkladatRele", Kind::Text, f.UkladatReleEdit},
      {"VypnutiVystupu", Kind::Text, f.VypnutiVystupuEdit},
      {"VstupA", Kind::Group, f.VstupACG},
      {"VstupB", Kind::Group, f.VstupBCG},
      {"VystupA", Kind::Group, f.VystupACG},
      {"VystupB", Kind::Group, f.VystupBCG},
  };
}

}  // namespace

// Writes what the controls show, without the checks of ReadFields, so a file may hold values that
// are refused later. The ID is not among the keys and is not saved.
void TGSM2Form::SaveSettings(IniFile& ini) const {
  const std::vector<SettingKey> keys = SettingKeys(*this);
  const char* s = kGSM2FormKind.settingsSection;
  for (const SettingKey& k : keys) {
    switch (k.kind) {
      case Kind::Text:
        ini.WriteString(s, k.key, S(static_cast<QLineEdit*>(k.control)));
        break;
      case Kind::Combo:
        // The visible text is stored, not the index: an item's caption or typed hex digits. A
        // changed caption would therefore no longer match the files already written.
        ini.WriteString(s, k.key, static_cast<QComboBox*>(k.control)->currentText().toStdString());
        break;
      case Kind::Bool:
        ini.WriteBool(s, k.key, static_cast<QCheckBox*>(k.control)->isChecked());
        break;
      case Kind::Tune:
        WriteIniHexBytes(ini, s, k.key, Melodie.data(), int32_t(Melodie.size()));
        break;
      case Kind::Group:
        ini.WriteInteger(s, k.key, GroupBits(static_cast<TCheckGroup*>(k.control)));
        break;
    }
  }
  // The number list follows the single keys, with the columns this gateway uses named one by one.
  SaveGsmSettingsList(ini, Seznam,
                      {GsmListKey::ID, GsmListKey::Number, GsmListKey::Cfg, GsmListKey::AltID,
                       GsmListKey::Presmer});
}

// Fills the controls only; the device list changes when the user takes the fields over. The
// current content serves as the default for a key, so a file without that key leaves its control
// alone.
void TGSM2Form::LoadSettings(IniFile& ini) {
  const std::vector<SettingKey> keys = SettingKeys(*this);
  const char* s = kGSM2FormKind.settingsSection;
  for (const SettingKey& k : keys) {
    switch (k.kind) {
      case Kind::Text: {
        auto* e = static_cast<QLineEdit*>(k.control);
        e->setText(Q(ini.ReadString(s, k.key, S(e))));
        break;
      }
      case Kind::Combo: {
        auto* c = static_cast<QComboBox*>(k.control);
        SetComboText(c, ini.ReadString(s, k.key, c->currentText().toStdString()));
        break;
      }
      case Kind::Bool: {
        auto* b = static_cast<QCheckBox*>(k.control);
        b->setChecked(ini.ReadBool(s, k.key, b->isChecked()));
        break;
      }
      case Kind::Tune:
        LoadGsmSettingsTune(ini, s, k.key, Melodie);
        break;
      case Kind::Group: {
        auto* g = static_cast<TCheckGroup*>(k.control);
        // The value passes through the same mask as in SaveSettings: a stored 3 ticks the first
        // two items and unticks the others.
        ShowGroup(g, ini.ReadInteger(s, k.key, GroupBits(g)));
        break;
      }
    }
  }
  // A file without list entries keeps the numbers already in the form; loading therefore cannot be
  // used to empty the list.
  TGSMList list = LoadGsmSettingsList(ini);
  if (!list.empty()) Seznam = std::move(list);
}

void TGSM2Form::SaveButtonClick() {
  // The file holds the configuration password and the PIN.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveSettings(ini); }, true);
}

void TGSM2Form::OpenButtonClick() {
  Commands.OpenSettingsFile([this](IniFile& ini) { LoadSettings(ini); },
                            [this](IniFile& ini) { SaveSettings(ini); });
}

void TGSM2Form::ExistButtonClick() {
  Commands.Existuje();
}

void TGSM2Form::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TGSM2Form::HelpButtonClick() {
  // The caption of the current tab selects the help page, so renaming a tab also changes the page
  // that is asked for.
  Commands.NapovedaTab(PageControl->tabText(PageControl->currentIndex()).toStdString());
}

void TGSM2Form::PrirazeniBtnClick() {
  // Works on the form's own list. The entry in the device list gets the result only after
  // ReadFields has copied it.
  PrirazeniCisel(Seznam);
}

void TGSM2Form::MelodieBtnClick() {
  // The editor gets a bare pointer to the 32 bytes, without a size, so the array must keep the
  // length the editor expects.
  EditTune(Melodie.data());
}

void TGSM2Form::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  // The service window is a separate form that may not exist, hence the second test; without it or
  // a selected entry the click does nothing.
  if (!e || !GSMServisForm) return;
  GSMServisForm->Open(e->ID, S(HesloCfgEdit));
}

// --- the log and the overview

GsmLogTexts TGSM2Form::LogTexts() const {
  // Takes the texts from the fields as they are now, so a log is labelled with the wording on the
  // screen even if that was not written to the gateway.
  GsmLogTexts t;
  // The order follows the event codes 18..23: both relays on, both off, both pulse. It differs
  // from the order of the fields on the page, so do not sort it by relay.
  t.relay = {S(ReleAOnEdit),  S(ReleBOnEdit),   S(ReleAOffEdit),
             S(ReleBOffEdit), S(ReleAPulsEdit), S(ReleBPulsEdit)};
  // The order follows mask bits 0..3: A to 0, A to 1, B to 0, B to 1.
  t.inputs = {S(InputA0TextEdit), S(InputA1TextEdit), S(InputB0TextEdit), S(InputB1TextEdit)};
  return t;
}

// The common start of reading the log and the overview. After false the callers just return; after
// true they must call EndFormBusWork on every way out.
bool TGSM2Form::EnterWithFormPassword(int32_t& id) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  // Copied before the login so that the entry pointer is not needed afterwards.
  id = e->ID;
  std::string password = S(HesloCfgEdit);
  if (!Commands.Enter(id, kGSM2Type, password)) return false;
  // Enter may have changed the password it was given, so the one that worked goes back to the
  // field for the next command.
  HesloCfgEdit->setText(Q(password));
  return true;
}

void TGSM2Form::PrecistLOGClick() {
  int32_t id = 0;
  if (!EnterWithFormPassword(id)) return;
  Progress().SetTitle(kGsmReadLogCaption);
  // 63488 bytes are 3968 records of 16 bytes. The buffer starts as 0xFF, the mark of an unused
  // record that GsmEventLog skips.
  std::vector<uint8_t> bytes(size_t(kGsmLogSize), 0xFF);
  const int32_t n = ReadDeviceRecords32(id, kGsmLogAddress, kGsmLogSize, kGsmRecordChunk,
                                        kGsmRecordRetries, bytes.data());
  // A short read has two causes: with the progress window still visible the reading failed, with
  // the window hidden it was stopped. The window's state is asked before EndFormBusWork, and the
  // work is ended before the message box waits for the user.
  if (n < kGsmLogSize && Progress().Visible()) {
    EndFormBusWork(*this);
    Ui().MessageBox(MsgKind::Error, kGsmLogShortText + std::to_string(n), mbAbort);
    return;
  }
  if (n < kGsmLogSize) {
    // Stopped: the records that came would pass for the whole log. A pulled
    // configurator has said so itself.
    EndFormBusWork(*this);
    if (IsUsbConnected()) Ui().MessageBox(MsgKind::Error, kReadStoppedText, mbAbort);
    return;
  }
  // Reached only with the full log, so the grid keeps its earlier rows after a failed or stopped
  // read. The ID and the duration, columns 1 and 4, are stored as numbers.
  FillGrid(StringGrid1, GsmEventLog(bytes, LogTexts()), {1, 4});
  EndFormBusWork(*this);
}

void TGSM2Form::CistPrehledBtnClick() {
  int32_t id = 0;
  if (!EnterWithFormPassword(id)) return;
  Progress().SetTitle(kGsmReadOverviewCaption);
  // 2048 bytes are 256 records of 8 bytes, one for each ID from 0 to 255.
  std::vector<uint8_t> bytes(size_t(kGsmOverviewSize), 0xFF);
  const int32_t n = ReadDeviceRecords32(id, kGsmOverviewAddress, kGsmOverviewSize, kGsmRecordChunk,
                                        kGsmRecordRetries, bytes.data());
  // Unlike the log, any short read gives the same message, whether it failed or was stopped.
  if (n < kGsmOverviewSize) {
    EndFormBusWork(*this);
    Ui().MessageBox(MsgKind::Error, kGsmOverviewShortText + std::to_string(n), mbAbort);
    return;
  }
  // The numbers beside an ID come from the form's current list, not from the gateway, so they fit
  // only if that list belongs to this gateway. The last column stays text, as it can hold several
  // numbers.
  FillGrid(StringGrid2, GsmCallOverview(bytes, Seznam), {0, 1, 2, 3});
  EndFormBusWork(*this);
}

void TGSM2Form::SaveGrid(QTableWidget* grid) {
  FileDialogRequest req;
  req.filter = kGsmCsvFilter;
  req.defaultExt = "csv";
  std::string path;
  // A cancelled dialog ends the command without a message; only a failed write is reported.
  if (!Ui().SaveFileDialog(req, path)) return;
  // Exports what the grid shows, without reading the gateway again. An empty grid still gives a
  // file with its title line.
  if (!SaveFileSafely(path, GsmLogCsv(GridTitles(grid), GridRows(grid)), false))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TGSM2Form::UlozitLOGClick() {
  SaveGrid(StringGrid1);
}

void TGSM2Form::UlozitPrehledBtnClick() {
  SaveGrid(StringGrid2);
}

void TGSM2Form::VymazatBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (!Commands.SelectedEntry()) return;
  // The question comes before the login, so answering No causes no bus traffic.
  if (Ui().MessageBoxTitled(MsgKind::Confirmation, "Vymazat záznamy", kGsmEraseQuestion,
                            mbYes | mbNo) != mbYes)
    return;
  // The index is taken after the question and checked again, because the entry is now reached
  // through the list and not through the pointer tested above.
  const int32_t index = Commands.SelectedIndex();
  if (index < 0 || index >= int32_t(Devices().size())) return;
  const int32_t id = Devices()[size_t(index)].ID;
  // Here the password comes from the list entry, not from the form's field as in
  // EnterWithFormPassword. The ID and the password are copies, so they stay valid if the list
  // changes during the login.
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!Commands.Enter(id, kGSM2Type, password)) return;
  // A password typed at the prompt is the one the gateway now asks for.
  if (index < int32_t(Devices().size()) && Devices()[size_t(index)].ID == id)
    Devices()[size_t(index)].HesloCfg = password;
  // The progress window is run only for an accepted request; a refused one ends the bus work first
  // and then shows its message.
  if (!DeleteDeviceRecords(id)) {
    EndFormBusWork(*this);
    Ui().MessageBox(MsgKind::Error, kGsmEraseFailedText, mbAbort);
    return;
  }
  // Returns when the gauge is full or the window was hidden, and leaves the window as it is, so
  // EndFormBusWork has to follow. The grids are not cleared: rows read earlier stay until the next
  // read.
  RunGsmEraseProgress(id);
  EndFormBusWork(*this);
}

// --- the family

void RegisterGSM2FormFamily() {
  // Starts from the family without a form and adds the form's slots, so reading, writing and
  // project keys are defined in one place. Register either this one or the plain family for type
  // 15.
  DeviceFamily f = GSM2Family();
  SetRecordFormSlots<TGSM2>(f, "TGSM2Form", &GSM2Form, kGSM2FormKind, kGSM2Pages);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
