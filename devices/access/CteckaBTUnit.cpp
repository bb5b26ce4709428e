/*
 * Runs the settings window of the Bluetooth reader and registers its device family. BuildContent
 * makes the widgets; after that a TCteckaBT record moves two ways, ShowRecord spreading it over
 * the controls and ReadFields checking the controls and collecting them back for Změnit. Reading,
 * writing and the settings file are wrapped around these two. The cipher code table has no
 * control: it lives in the shared Cipher(), which ShowRecord sets and ReadFields reads. The
 * connection page adds a timer that polls the bus for pairing messages, and it runs only after a
 * session with the reader has been opened.
 */
#include "devices/access/CteckaBTUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "controls/EditsUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "devices/access/QtReaderFormParts.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ModulePristupUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

// RegisterCteckaBTFamily passes the address of this reference to the record form slots, so it has
// to outlive the registration.
FormRef<TCteckaBTForm> CteckaBTForm;

namespace {

using pn512text::S;
using pn512text::U;
using readerform::Combo;
using readerform::kCardItems;
using readerform::kUnknownCardCode;
using readerform::kUnknownCardItem;
using readerform::Range;
using readerform::Refuse;

// In milliseconds, so the poll starts at most twice a second; each run then takes every frame that
// is waiting.
constexpr int kPairingIntervalMs = 500;
// Serves as the tab's caption and as the page's identity: PageControl1Change, IdleTimer1Timer and
// ServisBtnClick compare the current tab's text with it. A caption written out separately in one
// of those places could silently stop the pairing poll.
constexpr const char* kConnectionPage = "Připojení";
constexpr const char* kWaitingText = "Čekám na příkaz";
constexpr const char* kInactiveText = "Neaktivní";
constexpr const char* kShowCodeText = "Do zařízení (telefonu) zadejte kód ";

// Each pair is the control's name, then its caption. The position is the bit number in
// Konfigurace1: ShowRecord and ReadFields both go by the index, so the third entry,
// PovolitBTKonfigCB, stands for bit 2, value 4. Reordering the pairs would change what the records
// already stored mean.
constexpr const char* kConfigNames[6][2] = {
    {"PotvrzeniSeznamuBT", "Potvrzení seznamu"}, {"ZmenaReleCB", "Změna relé"},
    {"PovolitBTKonfigCB", "Konfigurace BT"},     {"HlasitChybyBTCB", "Hlásit chyby BT"},
    {"HlasitChybyVemoCB", "Hlásit chyby Vemo"},  {"PreposilatCB", "Přeposílat Vemo"}};

// KartySG's columns after the row number; the last six are check boxes.
constexpr const char* kDeviceColumns[] = {
    "ID",          "Vstup",  "Odeslání ID", "Příkaz otevření", "Relé",
    "Relé+Vyslat", "Zpráva", "Konfigurace", "Přeposílat",      "Otevřít DZ"};
// Grid column c has its title in kDeviceColumns[c - 1], because column 0 is the row number. The
// titles also form the keys in the settings file, so a changed title would leave the values in
// earlier files unfound. From kFirstCheckCol on, column 5 + b shows bit b of a device's Config.
constexpr int kIdCol = 1, kVstupCol = 2, kIdTargetsCol = 3, kOpenTargetsCol = 4, kFirstCheckCol = 5;
// The row number plus the ten titles above; loops over a whole device row run from 1 up to this
// value.
constexpr int kDeviceCols = 11;

// A grid failure: the cell is selected on its page.
bool RefuseCell(QTableWidget* grid, int row, int col, const std::string& text) {
  // The message comes first and the cursor moves after it, so the user returns from the box to the
  // cell that was refused.
  Ui().MessageBox(MsgKind::Error, text, mbOK);
  FocusControlOnPage(grid);
  grid->setCurrentCell(row, col);
  // Always false, so that a reading method can refuse a cell and leave in one return statement.
  return false;
}

void Hint(QWidget* w, const char* text) {
  w->setToolTip(U(text));
}

// The spin box keeps its value within lo and 25.5 by itself, which is why ReadFields converts
// these values without a range check.
QDoubleSpinBox* Seconds(FormPage& page, const char* caption, const char* name, double lo) {
  auto* s = page.Add(caption, name, new QDoubleSpinBox(page.Widget()));
  // A point as the separator whatever the system's locale.
  s->setLocale(QLocale::c());
  s->setDecimals(1);
  s->setSingleStep(0.1);
  // The upper limit is 255 once Tenths has turned seconds into tenths, the most that one byte
  // holds.
  s->setRange(lo, 25.5);
  return s;
}

// Makes the eight target rows that ReadTargets and ShowRecord index as 0 to 7. Every cell gets an
// item here, and the number in column 0 is one higher than the index.
QTableWidget* TargetGrid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(8, 3, parent);
  g->setObjectName(name);
  g->setHorizontalHeaderLabels({"n", U("Cíl"), "Popis"});
  g->verticalHeader()->setVisible(false);
  g->horizontalHeader()->setStretchLastSection(true);
  g->setEditTriggers(QAbstractItemView::AllEditTriggers);
  for (int r = 0; r < 8; ++r) {
    auto* n = new QTableWidgetItem(QString::number(r + 1));
    // Enabled alone leaves out the editable and selectable flags, so the row number cannot be
    // typed over even though the grid opens an editor on every trigger.
    n->setFlags(Qt::ItemIsEnabled);
    g->setItem(r, 0, n);
    g->setItem(r, 1, new QTableWidgetItem);
    g->setItem(r, 2, new QTableWidgetItem);
  }
  return g;
}

// A typed value of a combo whose items stand for `codes`: decimal 0..255.
bool CodedCombo(QComboBox* c, const int32_t* codes, int count, const char* message,
                int32_t& value) {
  // A chosen item wins and gives the code at its index. Otherwise the text is read as a decimal
  // number, so a code that has no item can still be entered, and ShowRecord shows such codes in
  // decimal to match. On a refusal value is left as it was.
  const int i = ComboItemIndex(c);
  if (i >= 0 && i < count) {
    value = codes[i];
    return true;
  }
  int32_t v = 0;
  if (!ReadComboNumber(S(c), 0, 255, v)) return Refuse(c, message);
  value = v;
  return true;
}

int32_t Tenths(const QDoubleSpinBox* s) {
  // Halves to even, as the form's numbers are rounded.
  return int32_t(std::nearbyint(s->value() * 10));
}

}  // namespace

TCteckaBTForm::TCteckaBTForm(QWidget* parent)
    : QWidget(parent, Qt::Window), Commands(*this, kCteckaBTFormKind) {
  // BuildContent is handed to Content, not called here. Until it has run, the widget pointers have
  // nothing behind them, so code that touches a control depends on the content having been built.
  setObjectName("CteckaBTForm");
  setWindowTitle(U("Čtečka Bluetooth"));
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TCteckaBTForm::BuildContent() {
  // The tab widget is created first because the pages are built on it; it enters the window's own
  // layout only near the end of this method.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage config(PageControl1, "Konfigurace");
  IDEdit = config.Edit("ID/Číslo (1-250)", "IDEdit");
  IDEdit->setProperty(kTagProperty, kNotStoredTag);
  OznamovatEdit = Range(config, "Oznamovat", "OznamovatEdit", 0, 255);
  Hint(OznamovatEdit, "Cíl, kam rozhraní odesílá data");
  constexpr const char* kZpravy[] = {"Karta", "Globální karta", "Data pro potvrzení"};
  ZpravaZJednotkyCB = Combo(config, "Typ zprávy z jednotky", "ZpravaZJednotkyCB", kZpravy);
  NahradaCB = Combo(config, "Náhrada typu karty", "NahradaCB", kCardItems);
  Hint(NahradaCB, "Nahrazení přečtené karty jiným typem, 0 nenahrazuje");
  CasReleEdit = Seconds(config, "Čas relé [s]", "CasReleEdit", 0.1);
  CasReleEdit->setValue(5);
  AutoOpenEdit = Seconds(config, "Automatické otevření [s]", "AutoOpenEdit", 0.0);
  constexpr const char* kLed[] = {"Žádná", "Červená", "Zelená"};
  DefaultLEDCB = Combo(config, "Výchozí LED", "DefaultLEDCB", kLed);
  constexpr const char* kSifrovani[] = {"Žádné", "Jednoduché QWT", "Dvojité QWT"};
  SifrovaniCB = Combo(config, "Šifrování komunikace", "SifrovaniCB", kSifrovani);
  constexpr const char* kPristup[] = {"Úplný", "Šifrování QWT"};
  PristupZamkuCB = Combo(config, "Přístup k zámku", "PristupZamkuCB", kPristup);
  SifrovaneOtevreniEdit =
      Range(config, "Cíl šifrovaného otevření", "SifrovaneOtevreniEdit", 0, 255);
  ZpravaOtevreniEdit = config.Edit("Zpráva pro otevření", "ZpravaOtevreniEdit");
  ZpravaZavreniEdit = config.Edit("Zpráva pro zavření", "ZpravaZavreniEdit");
  HesloEdit = config.Edit("Heslo", "HesloEdit");
  HesloEdit->setEchoMode(QLineEdit::Password);
  PopisEdit = config.Edit("Popis", "PopisEdit");
  constexpr const char* kAuth[] = {"Spojit",
                                   "Ano/Ne",
                                   "Bez ověření",
                                   "Zadat číslo přes Vemo",
                                   "Použít přednastavený PIN",
                                   "Zadat/zobrazit přes Vemo"};
  BTAuthCB = Combo(config, "Autentizace", "BTAuthCB", kAuth);
  BTFeaturesEdit = Range(config, "Vlastnosti BT", "BTFeaturesEdit", 0, 65535, 4);
  Hint(BTFeaturesEdit, "Vlastnosti BT nastavené výrobcem, něměnit. Výchozí hodnota je 0000");
  BTServices = Range(config, "Služby", "BTServices", 0, 255, 2);
  Hint(BTServices, "Služby BT nastavené výrobcem, něměnit. Výchozí hodnota je 80");
  constexpr const char* kPower[] = {"0 dB", "-5 dB", "-10 dB", "-15 dB", "-20 dB", "-25 dB"};
  BTPowerCB = Combo(config, "Výkon BT", "BTPowerCB", kPower);
  BTPinEdit = config.Edit("PIN bluetooth", "BTPinEdit");
  BTPinEdit->setEchoMode(QLineEdit::Password);
  ZmenaDelkyEdit = Range(config, "Změna délky", "ZmenaDelkyEdit", 0, 8);
  PreposilatEdit = Range(config, "Přeposílat BT", "PreposilatEdit", 0, 255);
  CasBTEdit = Range(config, "Čas spojení BT [s]", "CasBTEdit", 1, 255);
  // The array index ties box, name and bit together; see kConfigNames for the order.
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    ConfigCB[i] = config.Check(kConfigNames[i][1], kConfigNames[i][0]);
  config.End();

  FormPage send(PageControl1, "Odesílání");
  send.Label("Odesílání ID karty");
  IDDevicesSG = TargetGrid(send.Widget(), "IDDevicesSG");
  send.Wide(IDDevicesSG);
  send.Label("Příkaz otevření");
  OpenDevicesSG = TargetGrid(send.Widget(), "OpenDevicesSG");
  send.Wide(OpenDevicesSG);
  constexpr const char* kSifrovaniSez[] = {"Žádné", "Jednoduché QWT"};
  SifrovaniSezCB = Combo(send, "Šifrování seznamu", "SifrovaniSezCB", kSifrovaniSez);
  OpenCommandEdit = Range(send, "ByteID pro otevření (hex)", "OpenCommandEdit", 0, 255, 2);
  OpenParamEdit = Range(send, "Parametr otevření (hex)", "OpenParamEdit", 0, 255, 2);
  DefinovanaZpravaEdit = send.Edit("Definovaná zpráva", "DefinovanaZpravaEdit");
  send.End();

  auto* devices = new QWidget(PageControl1);
  PageControl1->addTab(devices, U("Zařízení"));
  // Starts without rows. Rows come from ShowDevices, from a settings file or from
  // PridatPosledniBtnClick, and their cells are made on demand by SetCellText.
  KartySG = new QTableWidget(0, kDeviceCols, devices);
  // SetCellText tests this object name to tell the device list from the target grids. Under
  // another name the last six columns would get plain text in place of check boxes.
  KartySG->setObjectName("KartySG");
  QStringList titles{""};
  for (const char* t : kDeviceColumns) titles << U(t);
  KartySG->setHorizontalHeaderLabels(titles);
  KartySG->verticalHeader()->setVisible(false);
  // The whole address shows in its column.
  KartySG->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  KartySG->setEditTriggers(QAbstractItemView::AllEditTriggers);
  // Writing the stored value makes the grid signal again. The second pass writes the same value,
  // for which the item reports no change, so the handler comes to rest. Text cells carry no check
  // state and are passed over.
  connect(KartySG, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
    // A box the user ticks or clears holds "1" or "0" from then on.
    if (item->data(Qt::CheckStateRole).isValid())
      item->setData(Qt::UserRole, item->checkState() == Qt::Checked ? "1" : "0");
  });
  auto devicePageButton = [devices](const char* caption, const char* name) {
    auto* b = new QPushButton(U(caption), devices);
    b->setObjectName(name);
    return b;
  };
  PridatPosledniBtn = devicePageButton("Přidat poslední", "PridatPosledniBtn");
  NahraditBtn = devicePageButton("Nahradit", "NahraditBtn");
  OdstranitBtn = devicePageButton("Odstranit", "OdstranitBtn");
  SmazatBtn = devicePageButton("Smazat", "SmazatBtn");
  UpBtn = new QToolButton(devices);
  UpBtn->setObjectName("UpBtn");
  UpBtn->setArrowType(Qt::UpArrow);
  DownBtn = new QToolButton(devices);
  DownBtn->setObjectName("DownBtn");
  DownBtn->setArrowType(Qt::DownArrow);
  {
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {PridatPosledniBtn, NahraditBtn, OdstranitBtn, SmazatBtn})
      side->addWidget(b);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(UpBtn);
    arrows->addWidget(DownBtn);
    side->addLayout(arrows);
    side->addStretch(1);
    auto* h = new QHBoxLayout(devices);
    h->addWidget(KartySG, 1);
    h->addLayout(side);
  }

  auto* connection = new QWidget(PageControl1);
  PageControl1->addTab(connection, U(kConnectionPage));
  BTPrikazLabel = new QLabel(U(kWaitingText), connection);
  BTPrikazLabel->setObjectName("BTPrikazLabel");
  BTPrikazLabel->setWordWrap(true);
  QFont big = BTPrikazLabel->font();
  big.setPointSize(big.pointSize() * 2);
  BTPrikazLabel->setFont(big);
  auto connectionButton = [connection](const char* caption, const char* name) {
    auto* b = new QPushButton(U(caption), connection);
    b->setObjectName(name);
    return b;
  };
  ResetBtn = connectionButton("Reset", "ResetBtn");
  InitBtn = connectionButton("Inicializovat", "InitBtn");
  PristupBtn = connectionButton("Přístup", "PristupBtn");
  {
    auto* v = new QVBoxLayout(connection);
    v->addWidget(BTPrikazLabel, 1);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {ResetBtn, InitBtn, PristupBtn}) row->addWidget(b);
    row->addStretch(1);
    v->addLayout(row);
  }

  auto button = [this](const char* caption, const char* name, const char* hint = "") {
    auto* b = new QPushButton(U(caption), this);
    b->setObjectName(name);
    if (*hint) b->setToolTip(U(hint));
    return b;
  };
  OpenButton = button("Otevřít", "OpenButton");
  SaveButton = button("Uložit", "SaveButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  LoadSTBtn = button("Šifrovací tabulka", "LoadSTBtn", "Načíst šifrovací tabulku");
  ServisBtn = button("Servis", "ServisBtn");
  connect(ServisBtn, &QPushButton::clicked, this, &TCteckaBTForm::ServisBtnClick);
  ZmenitButton = button("Změnit", "ZmenitButton");
  HWIDButton = button("HW-ID", "HWIDButton",
                      "Změní ID pokud je aktivována propojka konfigurace (konektor J1, spojené "
                      "vývody 3 a 4)");
  ExistButton = button("Existuje", "ExistButton", "Zjistí verzi zařízení");
  ClrPristupBtn = button("Přístup", "ClrPristupBtn",
                         "Při zapomenutí hesla a šifrovací tabulky zjedná přístup do čtečky a "
                         "vymaže šifrovací tabulku. Je nutná HW propojka a přístup k rozhraní.");
  SaveSTBtn = button("Uložit š. tabulku", "SaveSTBtn", "Uložit šifrovací tabulku");
  HelpButton = button("Nápověda", "HelpButton");
  // Two rows of six buttons; the column counter starts again from 0 for the second row.
  auto* buttons = new QGridLayout;
  int col = 0;
  for (QPushButton* b : {OpenButton, SaveButton, ReadButton, WriteButton, LoadSTBtn, ServisBtn})
    buttons->addWidget(b, 0, col++);
  col = 0;
  for (QPushButton* b :
       {ZmenitButton, HWIDButton, ExistButton, ClrPristupBtn, SaveSTBtn, HelpButton})
    buttons->addWidget(b, 1, col++);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Scrolling(PageControl1), 1);
  layout->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TCteckaBTForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TCteckaBTForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TCteckaBTForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TCteckaBTForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TCteckaBTForm::OpenButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TCteckaBTForm::HWIDButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TCteckaBTForm::ExistButtonClick);
  connect(LoadSTBtn, &QPushButton::clicked, this, &TCteckaBTForm::LoadSTBtnClick);
  connect(SaveSTBtn, &QPushButton::clicked, this, &TCteckaBTForm::SaveSTBtnClick);
  connect(ClrPristupBtn, &QPushButton::clicked, this, &TCteckaBTForm::ClrPristupBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TCteckaBTForm::HelpButtonClick);
  connect(PridatPosledniBtn, &QPushButton::clicked, this, &TCteckaBTForm::PridatPosledniBtnClick);
  connect(NahraditBtn, &QPushButton::clicked, this, &TCteckaBTForm::NahraditBtnClick);
  connect(OdstranitBtn, &QPushButton::clicked, this, &TCteckaBTForm::OdstranitBtnClick);
  connect(SmazatBtn, &QPushButton::clicked, this, &TCteckaBTForm::SmazatBtnClick);
  connect(UpBtn, &QToolButton::clicked, this, &TCteckaBTForm::UpBtnClick);
  connect(DownBtn, &QToolButton::clicked, this, &TCteckaBTForm::DownBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TCteckaBTForm::ResetBtnClick);
  connect(InitBtn, &QPushButton::clicked, this, &TCteckaBTForm::InitBtnClick);
  connect(PristupBtn, &QPushButton::clicked, this, &TCteckaBTForm::PristupBtnClick);
  // Connected after all the pages have been added. A tab widget reports a change of page when its
  // first tab goes in, and PageControl1Change should not run while the form is half built.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TCteckaBTForm::PageControl1Change);

  resize(760, sizeHint().height());
  // ShowRecord overwrites the shared code table with that of the record it shows. Filling the new
  // form with defaults must not disturb the table in use, so it is kept aside here and put back
  // right after.
  const TCodeTable table = Cipher().CodeTable;
  ShowRecord(CteckaBTDefaults());
  Cipher().CodeTable = table;
  // ShowRecord does not touch the ID field, so its starting value is set separately.
  IDEdit->setText("1");
}

TCteckaBTForm::~TCteckaBTForm() {
  // The timer's callback holds this pointer, so it has to be stopped before the form goes away.
  SetTimer(false);
}

void TCteckaBTForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

bool TCteckaBTForm::ReadMemory(int32_t id, bool fromForm, TDevMemory& image) {
  // The callback lets the shared reading code switch this window on and off while the exchange
  // runs.
  return ReadCteckaBTMemory(
      id, fromForm, [this](bool on) { Enable(on); }, image);
}

bool TCteckaBTForm::WriteMemory(int32_t id, int32_t newId, bool fromForm, const TCteckaBT& r) {
  // id and newId are passed separately, as the reader may be given another number by the same
  // write. WriteButtonClick fills them with the old number and the one in the entry.
  return WriteCteckaBTMemory(
      id, newId, fromForm, [this](bool on) { Enable(on); }, r);
}

// --- grid cells

std::string TCteckaBTForm::CellText(const QTableWidget* grid, int row, int col) {
  // A cell that never got an item reads as empty, so callers need not tell a missing cell from a
  // blank one.
  const QTableWidgetItem* item = grid->item(row, col);
  if (!item) return {};
  // Only check box cells carry a check state. A ticked box reads as "1"; an unticked one gives the
  // stored text, which may be "0" or empty. That keeps a box nobody has set apart from one that
  // was cleared when the list is copied or saved.
  if (item->data(Qt::CheckStateRole).isValid()) {
    if (item->checkState() == Qt::Checked) return "1";
    return item->data(Qt::UserRole).toString().toStdString();
  }
  return item->text().toStdString();
}

void TCteckaBTForm::SetCellText(QTableWidget* grid, int row, int col, const std::string& text) {
  // Creates the item when the cell has none, as is the case for each cell of a row just added with
  // setRowCount.
  QTableWidgetItem* item = grid->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, col, item);
  }
  if (grid->objectName() == "KartySG" && col >= kFirstCheckCol) {
    // With the grid's signals on, setCheckState would run the itemChanged handler, which stores
    // "0" for any unticked box. An empty text has to survive as empty, so the signals stay blocked
    // until the exact text is stored.
    const QSignalBlocker quiet(grid);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(text == "1" ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, U(text));
    return;
  }
  // Leaves out the editable flag: the row number can be selected but not typed over.
  if (col == 0) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setText(U(text));
}

int TCteckaBTForm::DeviceRows() const {
  return KartySG->rowCount();
}

int TCteckaBTForm::RowOf(const std::string& address) const {
  // Compares without regard to letter case, so an address typed in small letters is still found as
  // a duplicate. The first matching row is returned, or -1 when there is none.
  const QString a = U(address);
  for (int r = 0; r < KartySG->rowCount(); ++r)
    if (U(CellText(KartySG, r, kIdCol)).compare(a, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

// --- showing a record

void TCteckaBTForm::ShowRecord(const TCteckaBT& r) {
  // Fills the controls from the record. The ID field is left alone, because the device's number is
  // not part of what is shown here.
  OznamovatEdit->SetValue(r.TargetID);
  CasReleEdit->setValue(r.CasRele / 10.0);
  AutoOpenEdit->setValue(r.AutoOpen / 10.0);
  SifrovaneOtevreniEdit->SetValue(r.SifrovaneOtevreni);
  // Looks for the item whose code equals the stored value; -1 means that no item stands for it and
  // the number itself has to be shown.
  int message = -1;
  for (int i = 0; i < 3; ++i)
    if (MessageTypeCode(i) == r.ZpravaZJednotky) message = i;
  // Values without an item are shown as Změnit reads them: in decimal.
  if (message >= 0)
    ZpravaZJednotkyCB->setCurrentIndex(message);
  else
    SetComboText(ZpravaZJednotkyCB, std::to_string(r.ZpravaZJednotky));
  // The unknown card's item lies outside the range that CardTypeCode is asked about, so its code
  // is matched by itself first. The loop does not stop at a match, so if two items shared a code
  // the later one would be shown.
  int card = r.Nahrada == kUnknownCardCode ? kUnknownCardItem : -1;
  for (int i = 0; i < kUnknownCardItem; ++i)
    if (CardTypeCode(i) == r.Nahrada) card = i;
  if (card >= 0)
    NahradaCB->setCurrentIndex(card);
  else
    SetComboText(NahradaCB, std::to_string(r.Nahrada));
  // A value without an item is shown as two hex digits, because ReadFields takes typed text here
  // as hex. 18 appears as "12" and is read back as 18; a decimal text would return as a different
  // number.
  if (r.DefaultLED >= 0 && r.DefaultLED < DefaultLEDCB->count())
    DefaultLEDCB->setCurrentIndex(r.DefaultLED);
  else
    SetComboText(DefaultLEDCB, IntToHex(r.DefaultLED, 2));
  SetComboIndexOrText(SifrovaniCB, r.Sifrovani);
  SetComboIndexOrText(PristupZamkuCB, r.PristupZamku);
  SetComboIndexOrText(BTAuthCB, r.BTAuthentication);
  SetComboIndexOrText(BTPowerCB, r.BTPower);
  SetComboIndexOrText(SifrovaniSezCB, r.SifrovaniSeznamu);
  BTFeaturesEdit->SetValue(r.BTFeatures);
  BTServices->SetValue(r.BTServices);
  ZmenaDelkyEdit->SetValue(r.ZmenaDelky);
  PreposilatEdit->SetValue(r.Preposilat);
  CasBTEdit->SetValue(r.CasBT);
  OpenCommandEdit->SetValue(r.OpenCommand);
  OpenParamEdit->SetValue(r.OpenParam);
  ZpravaOtevreniEdit->setText(
      U(StoredMessageText(r.ZpravaOtevreni.data(), r.ZpravaOtevreni.size())));
  ZpravaZavreniEdit->setText(U(StoredMessageText(r.ZpravaZavreni.data(), r.ZpravaZavreni.size())));
  DefinovanaZpravaEdit->setText(
      U(StoredMessageText(r.DefinovanaZprava.data(), r.DefinovanaZprava.size())));
  BTPinEdit->setText(U(r.PIN));
  ShowDeviceText(HesloEdit, r.Heslo);
  ShowDeviceText(PopisEdit, r.Popis);
  // Bit i goes to box i: a value of 5 ticks the first and the third box. ReadFields puts the byte
  // together again in the same order.
  for (size_t i = 0; i < ConfigCB.size(); ++i) ConfigCB[i]->setChecked((r.Konfigurace1 >> i) & 1);
  for (int n = 0; n < 8; ++n) {
    SetCellText(IDDevicesSG, n, 1, std::to_string(r.IDDevice[size_t(n)]));
    SetCellText(IDDevicesSG, n, 2, r.IDDeviceName[size_t(n)]);
    SetCellText(OpenDevicesSG, n, 1, std::to_string(r.OpenDevice[size_t(n)]));
    SetCellText(OpenDevicesSG, n, 2, r.OpenDeviceName[size_t(n)]);
  }
  ShowDevices(r.Karty);
  // The table goes to the shared cipher since it has no control. A caller that wants to keep the
  // table in use must save it beforehand and restore it, as BuildContent does.
  Cipher().CodeTable = r.CodeTable;
}

void TCteckaBTForm::ShowDevices(const std::vector<TKartaCteckyBT>& list) {
  // Sets the exact number of rows, so rows left from a longer list disappear. Items that remain
  // are given new text, and missing ones are created cell by cell.
  KartySG->setRowCount(int(list.size()));
  for (int r = 0; r < int(list.size()); ++r) {
    const TKartaCteckyBT& k = list[size_t(r)];
    SetCellText(KartySG, r, 0, std::to_string(r + 1));
    SetCellText(KartySG, r, kIdCol, k.ID);
    SetCellText(KartySG, r, kVstupCol, std::to_string(k.EnterDevice));
    SetCellText(KartySG, r, kIdTargetsCol, BTTargetsText(k.IDDevices));
    SetCellText(KartySG, r, kOpenTargetsCol, BTTargetsText(k.OpenDevices));
    // Column 5 + b shows bit b. A Config of 9 has bits 0 and 3 set and so ticks Relé and
    // Konfigurace.
    for (int b = 0; b < 6; ++b)
      SetCellText(KartySG, r, kFirstCheckCol + b, (k.Config >> b) & 1 ? "1" : "0");
  }
}

// --- Změnit

bool TCteckaBTForm::ReadTargets(QTableWidget* grid, const char* text, std::array<uint8_t, 8>& ids,
                                std::array<std::string, 8>& names) {
  // Fills ids and names row by row, so after a refusal the rows before the bad one have already
  // been replaced. The caller may use the arrays only when the result is true.
  for (int n = 0; n < 8; ++n) {
    std::string cell = CellText(grid, n, 1);
    // A blank target counts as 0, so a user can clear a cell instead of typing a zero.
    if (cell.empty()) cell = "0";
    int32_t v = 0;
    // The digits test stands beside the range test so that only plain decimal passes: a text such
    // as "+5" is refused even if the conversion would take it.
    if (!TryStrToInt(cell, v) || v < 0 || v > 255 ||
        cell.find_first_not_of("0123456789") != std::string::npos)
      return RefuseCell(grid, n, 1, text);
    ids[size_t(n)] = uint8_t(v);
    names[size_t(n)] = CellText(grid, n, 2);
  }
  return true;
}

bool TCteckaBTForm::ReadDevices(std::vector<TKartaCteckyBT>& list) {
  // The list is emptied at the start and again at each refusal, so the caller gets either the
  // whole list or none of it.
  list.clear();
  // Rows count from 0, so the index kCteckaBTMaxDevices is the first row beyond the limit, and
  // that is the one selected for the user.
  if (KartySG->rowCount() > kCteckaBTMaxDevices)
    return RefuseCell(KartySG, kCteckaBTMaxDevices, kIdCol,
                      "Seznam zařízení může mít nejvýše 256 položek");
  for (int r = 0; r < KartySG->rowCount(); ++r) {
    TKartaCteckyBT k;
    k.ID = CellText(KartySG, r, kIdCol);
    k.Typ = kCteckaBTCardType;
    if (!IsBTAddress(k.ID)) {
      list.clear();
      return RefuseCell(KartySG, r, kIdCol, "Chybně zadané ID v seznamu zařízení");
    }
    // 255 ends the reader's list: a device there would lose itself and
    // every one after it.
    const std::string vstup = CellText(KartySG, r, kVstupCol);
    int32_t v = 0;
    // A blank cell is refused here, unlike in ReadTargets. The digits test already shuts out a
    // minus sign, so only the upper limit has to be compared afterwards.
    if (vstup.empty() || vstup.find_first_not_of("0123456789") != std::string::npos ||
        !TryStrToInt(vstup, v) || v > 254) {
      list.clear();
      return RefuseCell(KartySG, r, kVstupCol, "Chybně zadaný vstup v seznamu zařízení (0-254)");
    }
    k.EnterDevice = uint8_t(v);
    if (!ParseBTTargets(CellText(KartySG, r, kIdTargetsCol), k.IDDevices)) {
      list.clear();
      return RefuseCell(KartySG, r, kIdTargetsCol,
                        "Chybně zadané Odeslání ID v seznamu zařízení\r\n(max 8 čísel [1..8] "
                        "oddělené čárkami)");
    }
    if (!ParseBTTargets(CellText(KartySG, r, kOpenTargetsCol), k.OpenDevices)) {
      list.clear();
      return RefuseCell(KartySG, r, kOpenTargetsCol,
                        "Chybně zadaný Příkaz otevření v seznamu zařízení\r\n(max 8 čísel [1..8] "
                        "oddělené čárkami)");
    }
    // Gathers the six boxes into bits, the reverse of ShowDevices. Only "1" sets a bit; "0" and an
    // empty, never set box both leave it clear.
    k.Config = 0;
    for (int b = 0; b < 6; ++b)
      if (CellText(KartySG, r, kFirstCheckCol + b) == "1") k.Config |= uint8_t(1u << b);
    list.push_back(std::move(k));
  }
  return true;
}

bool TCteckaBTForm::ReadFields(int32_t index, TCteckaBT& r, int32_t& newId) {
  // Checks run field by field and end at the first failure, with the user taken to the field
  // concerned. Values are written into r as they pass, so r is complete only when the method
  // returns true.
  if (!ReadFormId(S(IDEdit), index, newId)) {
    FocusControlOnPage(IDEdit);
    return false;
  }
  if (!CheckRangeEdit(OznamovatEdit, "Oznamovat", r.TargetID)) return false;
  r.CasRele = Tenths(CasReleEdit);
  r.AutoOpen = Tenths(AutoOpenEdit);
  if (!CheckRangeEdit(SifrovaneOtevreniEdit, "Cíl šifrovaného otevření", r.SifrovaneOtevreni))
    return false;
  {
    // The codes are asked for in item order, so the index of the chosen item picks its own code in
    // CodedCombo. ShowRecord searches the same three items.
    int32_t codes[3];
    for (int i = 0; i < 3; ++i) codes[i] = MessageTypeCode(i);
    if (!CodedCombo(ZpravaZJednotkyCB, codes, 3, "Chybně zadaný typ zprávy z jednotky (0-255)",
                    r.ZpravaZJednotky))
      return false;
  }
  // The unknown card is settled first, because the table built below covers only the items before
  // it. Without this branch its index would fall outside the table and its caption would be taken
  // for a typed number.
  if (ComboItemIndex(NahradaCB) == kUnknownCardItem) {
    r.Nahrada = kUnknownCardCode;
  } else {
    int32_t codes[kUnknownCardItem];
    for (int i = 0; i < kUnknownCardItem; ++i) codes[i] = CardTypeCode(i);
    if (!CodedCombo(NahradaCB, codes, kUnknownCardItem, "Chybně zadaná náhrada (0-255)", r.Nahrada))
      return false;
  }
  {
    // An item gives its index as the value. Typed text must be one or two hex digits: "1F" gives
    // 31. v stays -1 for anything else, which the range test below turns into a refusal.
    const int i = ComboItemIndex(DefaultLEDCB);
    const std::string text = S(DefaultLEDCB);
    int32_t v = -1;
    if (i >= 0) {
      v = i;
    } else if (!text.empty() && text.size() <= 2 &&
               text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
      // The length and the digits have been checked just above, so the conversion can neither
      // throw nor go past 255.
      v = int32_t(std::stol(text, nullptr, 16));
    }
    if (v < 0 || v > 255) return Refuse(DefaultLEDCB, "Chybně zadaná výchozí LED (0-255)");
    r.DefaultLED = v;
  }
  if (!CheckComboOrInt(SifrovaniCB, 0, 255, "Šifrování komunikace", r.Sifrovani)) return false;
  if (!CheckComboOrInt(PristupZamkuCB, 0, 255, "Přístup k zámku", r.PristupZamku)) return false;
  if (!CheckComboOrInt(BTAuthCB, 0, 5, "Autentikace", r.BTAuthentication)) return false;
  if (!CheckRangeEdit(BTFeaturesEdit, "Vlastnosti BT", r.BTFeatures)) return false;
  if (!CheckRangeEdit(BTServices, "Služby", r.BTServices)) return false;
  if (!CheckComboOrInt(BTPowerCB, 0, 5, "Výkon BT", r.BTPower)) return false;
  if (!CheckRangeEdit(ZmenaDelkyEdit, "Změna délky", r.ZmenaDelky)) return false;
  if (!CheckRangeEdit(CasBTEdit, "Čas spojení BT", r.CasBT)) return false;
  if (!CheckRangeEdit(PreposilatEdit, "Přeposílat BT", r.Preposilat)) return false;
  {
    const std::string pin = S(BTPinEdit);
    if (pin.size() > 6) return Refuse(BTPinEdit, "Příliš dlouhý PIN");
    if (pin.find_first_not_of("0123456789") != std::string::npos)
      return Refuse(BTPinEdit, "PIN neobsahuje číslice");
    // Five digits and an empty field both end here; anything longer than six was refused earlier.
    // Only the two lengths, four and six, go on.
    if (pin.size() != 4 && pin.size() != 6)
      return Refuse(BTPinEdit, "PIN musí být mít 4 nebo 6 číslic");
    // Four digits are accepted only once the user confirms. The focus moves before the question,
    // so a refusal leaves the cursor in the PIN field.
    if (pin.size() == 4) {
      FocusControlOnPage(BTPinEdit);
      if (!AskYesNo(MsgKind::Warning, "Povolit 4 číselný pin pro speciální přístup")) return false;
    }
    r.PIN = pin;
  }
  // bytes is a reference into r, so parsing writes straight into the record. Each row brings its
  // own two texts, letting the loop tell bad hex from a bad length for either message.
  struct Message {
    QLineEdit* edit;
    std::array<uint8_t, 16>& bytes;
    const char* hex;
    const char* length;
  } messages[] = {
      {ZpravaOtevreniEdit, r.ZpravaOtevreni, "Chybně zadaná zpráva pro otevření (hex)",
       "Chybně zadaná zpráva pro otevření (délka)"},
      {ZpravaZavreniEdit, r.ZpravaZavreni, "Chybně zadaná zpráva pro zavření (hex)",
       "Chybně zadaná zpráva pro zavření (délka)"},
  };
  for (const Message& m : messages) {
    const HexParseResult parsed = ParseHexMessageText(S(m.edit), m.bytes);
    if (!parsed) return Refuse(m.edit, parsed.kind == HexParseResult::BadHex ? m.hex : m.length);
  }
  // The lengths are checked before the texts are taken into the record, against the number of
  // bytes each field has in the reader.
  if (!CheckTextBytes(HesloEdit, "Heslo", kBtHesloSize) ||
      !CheckTextBytes(PopisEdit, "Popis", kBtPopisSize))
    return false;
  r.Heslo = DeviceText(HesloEdit);
  r.Popis = DeviceText(PopisEdit);
  // The byte is built up from zero, so a cleared box loses its bit instead of keeping the old one.
  r.Konfigurace1 = 0;
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    if (ConfigCB[i]->isChecked()) r.Konfigurace1 |= uint8_t(1u << i);
  if (!ReadTargets(IDDevicesSG, "Chybně zadané odesílání ID karty", r.IDDevice, r.IDDeviceName))
    return false;
  if (!ReadTargets(OpenDevicesSG, "Chybně zadaný příkaz otevření", r.OpenDevice, r.OpenDeviceName))
    return false;
  if (!CheckComboOrInt(SifrovaniSezCB, 0, 255, "Šifrování seznamu", r.SifrovaniSeznamu))
    return false;
  if (!CheckRangeEdit(OpenCommandEdit, "ByteID pro otevření", r.OpenCommand)) return false;
  if (!CheckRangeEdit(OpenParamEdit, "Parametr pro otevření", r.OpenParam)) return false;
  {
    const HexParseResult parsed = ParseHexMessageText(S(DefinovanaZpravaEdit), r.DefinovanaZprava);
    if (!parsed)
      return Refuse(DefinovanaZpravaEdit, parsed.kind == HexParseResult::BadHex
                                              ? "Chybně zadaná definovaná zpráva (hex)"
                                              : "Chybně zadaná definovaná zpráva (délka)");
  }
  // The list comes last, since it reports its own errors cell by cell and leaves r.Karty empty
  // when it fails.
  if (!ReadDevices(r.Karty)) return false;
  // Takes the table from the shared cipher, where LoadSTBtnClick, the settings file or ShowRecord
  // may have put it.
  r.CodeTable = Cipher().CodeTable;
  return true;
}

void TCteckaBTForm::ZmenitButtonClick() {
  // Konfigurace2 has no control: the entry's value stays.
  ZmenitRecord<TCteckaBT>(Commands, [this](int32_t index, TCteckaBT& r, int32_t& newId) {
    return ReadFields(index, r, newId);
  });
}

// --- Přečíst and Zapsat

void TCteckaBTForm::ReadButtonClick() {
  const WindowEnabler window = [this](bool on) { Enable(on); };
  // A null entry ends the command before any memory is read. The password goes in as it stands in
  // the form, without Změnit having been pressed.
  const TZarizeni* e =
      ModuleFormReadLogin(Commands, Access(), kCteckaBTType, DeviceText(HesloEdit), window);
  if (!e) return;
  TDevMemory image;
  if (!ReadMemory(e->ID, true, image)) return;
  // Decoding starts from the defaults, so anything DecodeMemory does not fill in has a defined
  // value when shown. The separate popis is needed only for the call and is dropped.
  TCteckaBT r = CteckaBTDefaults();
  std::string popis;
  DecodeMemory(r, image, popis);
  ShowRecord(r);
  Enable(true);
  Progress().Hide();
}

void TCteckaBTForm::WriteButtonClick() {
  const WindowEnabler window = [this](bool on) { Enable(on); };
  int32_t oldId = 0;
  // Změnit is passed along as a callback, and the record written comes from the entry, not from
  // the controls directly. oldId receives the number to address the reader by, while e->ID is the
  // number it should have after the write.
  TZarizeni* e = ModuleFormWriteLogin(
      Commands, Access(), kCteckaBTType, DeviceText(HesloEdit), [this] { ZmenitButtonClick(); },
      window, oldId);
  if (!e) return;
  // The changed mark stays: only the configure-all run clears it.
  WriteMemory(oldId, e->ID, true, *e->Record<TCteckaBT>());
  Enable(true);
  Progress().Hide();
}

// --- the settings file

void TCteckaBTForm::WriteSettings(IniFile& ini) {
  // The general pass handles the ordinary controls; the three grids and the code table are written
  // separately below, and OpenButtonClick reads them in the same order.
  SaveFormToIni(this, ini);
  for (auto [grid, section] :
       {std::pair{IDDevicesSG, "OdesilaniID"}, std::pair{OpenDevicesSG, "PrikazOtevreni"}})
    for (int n = 0; n < 8; ++n) {
      const std::string k = std::to_string(n + 1);
      ini.WriteString(section, "Cil" + k, CellText(grid, n, 1));
      ini.WriteString(section, "Popis" + k, CellText(grid, n, 2));
    }
  // Keys are the column title followed by the row number, counted from 1: the first device's
  // address is stored under "ID1" and its input under "Vstup1".
  for (int r = 0; r < KartySG->rowCount(); ++r) {
    const std::string k = std::to_string(r + 1);
    // N marks that the row exists. OpenButtonClick stops at the first number without it, so the
    // rows have to be numbered without gaps.
    ini.WriteInteger("Zarizeni", "N" + k, r + 1);
    for (int c = 1; c < kDeviceCols; ++c)
      ini.WriteString("Zarizeni", kDeviceColumns[c - 1] + k, CellText(KartySG, r, c));
  }
  SaveCodeTableKey(ini, kCteckaBTFormKind.settingsSection);
}

void TCteckaBTForm::SaveButtonClick() {
  // The file holds the password, the PIN and the code table.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

void TCteckaBTForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](IniFile& ini) {
        LoadFormFromIni(this, ini);
        for (auto [grid, section] :
             {std::pair{IDDevicesSG, "OdesilaniID"}, std::pair{OpenDevicesSG, "PrikazOtevreni"}})
          for (int n = 0; n < 8; ++n) {
            const std::string k = std::to_string(n + 1);
            // A key missing from the file leaves the cell as it is, while a key that is present
            // but empty clears it.
            if (ini.ValueExists(section, "Cil" + k))
              SetCellText(grid, n, 1, ini.ReadString(section, "Cil" + k, ""));
            if (ini.ValueExists(section, "Popis" + k))
              SetCellText(grid, n, 2, ini.ReadString(section, "Popis" + k, ""));
          }
        // Ends at the first row whose N is missing or 0, and at kCteckaBTProjectMax at the latest,
        // so a file cannot make the grid grow without limit.
        for (int r = 0; r < kCteckaBTProjectMax; ++r) {
          const std::string k = std::to_string(r + 1);
          if (ini.ReadInteger("Zarizeni", "N" + k, 0) == 0) break;
          // The grid grows only when the file has more devices than there are rows. A new row has
          // no items yet, so the boxes are made at once; otherwise a column missing from the file
          // would be left without a box to tick.
          if (KartySG->rowCount() < r + 1) {
            KartySG->setRowCount(r + 1);
            SetCellText(KartySG, r, 0, k);
            for (int c = kFirstCheckCol; c < kDeviceCols; ++c) SetCellText(KartySG, r, c, "");
          }
          for (int c = 1; c < kDeviceCols; ++c) {
            const std::string key = kDeviceColumns[c - 1] + k;
            if (ini.ValueExists("Zarizeni", key))
              SetCellText(KartySG, r, c, ini.ReadString("Zarizeni", key, ""));
          }
        }
        LoadCodeTableKey(ini, kCteckaBTFormKind.settingsSection);
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

// --- the shared buttons

void TCteckaBTForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TCteckaBTForm::ExistButtonClick() {
  Commands.Existuje();
}

void TCteckaBTForm::LoadSTBtnClick() {
  LoadCodeTableFromDialog();
}

void TCteckaBTForm::SaveSTBtnClick() {
  SaveCodeTableToDialog();
}

void TCteckaBTForm::ClrPristupBtnClick() {
  ModulePristup(Commands, kCteckaBTType, "J1", [this](bool on) { Enable(on); });
}

void TCteckaBTForm::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  // Needs both a selected entry and the service window itself; without either one the button does
  // nothing.
  if (!e || !CteckaBTServisForm) return;
  // The device number is set before the timer starts, because the service window's commands and
  // its polling work on this number.
  CteckaBTServisForm->Servis.DeviceID = e->ID;
  if ((Hw().HardwareKind & hkConfigurator) != 0) {
    // The link is held just for opening the session and released at the end of the block, before
    // the window starts its own traffic. The result is not tested: the window opens in either
    // case.
    const LinkHold hold;
    OpenConfigSession(e->ID);
  }
  // The pairing poll would take the module's frames from under the debug
  // window: it rests while that window shows.
  const bool pairing = timer_ != 0;
  SetTimer(false);
  CteckaBTServisForm->Servis.TimerOn();
  CteckaBTServisForm->exec();
  CteckaBTServisForm->Servis.TimerOff();
  // Polling comes back only if it was running before and the connection page is still in front, so
  // the service window never starts it by itself.
  SetTimer(pairing && PageControl1->tabText(PageControl1->currentIndex()) == U(kConnectionPage));
}

void TCteckaBTForm::HelpButtonClick() {
  // The current tab's caption selects the help page, so the captions have to agree with what the
  // help is looked up by.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

// --- the device list

void TCteckaBTForm::PridatPosledniBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // The address comes from the reader itself, so a configurator and a selected entry are needed
  // first. An empty answer ends the command without adding a row.
  const std::string address = ReadBTLastDeviceId(e->ID);
  if (address.empty()) return;
  // The duplicate test comes before the row is added; otherwise the new row would find itself. The
  // existing row is selected to show the user where the address already stands.
  if (const int row = RowOf(address); row >= 0) {
    KartySG->setCurrentCell(row, kIdCol);
    Ui().MessageBox(MsgKind::Error, "ID již existuje v seznamu", mbAbort);
    return;
  }
  const int r = KartySG->rowCount();
  KartySG->setRowCount(r + 1);
  SetCellText(KartySG, r, 0, std::to_string(r + 1));
  SetCellText(KartySG, r, kIdCol, address);
  SetCellText(KartySG, r, kVstupCol, "0");
  // A new device takes over targets and boxes from the row above it, which saves setting up a
  // series of similar phones one by one. The first row has nothing above it and gets empty targets
  // and "0" in the boxes. The input always starts at 0 and is not copied.
  for (int c = kIdTargetsCol; c < kDeviceCols - 1; ++c) {
    const bool box = c >= kFirstCheckCol;
    SetCellText(KartySG, r, c, r == 0 ? (box ? "0" : "") : CellText(KartySG, r - 1, c));
  }
  // The last box is kept out of the copying and starts unset, so this option has to be ticked for
  // each device separately.
  SetCellText(KartySG, r, kDeviceCols - 1, "");
}

void TCteckaBTForm::NahraditBtnClick() {
  const int row = KartySG->currentRow();
  // The current row is -1 when nothing is selected. This is checked before the reader is asked, so
  // no exchange is made without a row to replace.
  if (row < 0 || row >= KartySG->rowCount()) return;
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const std::string address = ReadBTLastDeviceId(e->ID);
  if (address.empty()) return;
  // The row being replaced is searched too, so reading the address it already holds counts as a
  // duplicate and changes nothing.
  if (const int at = RowOf(address); at >= 0) {
    KartySG->setCurrentCell(at, kIdCol);
    Ui().MessageBox(MsgKind::Error, "ID již existuje v seznamu", mbAbort);
    return;
  }
  SetCellText(KartySG, row, kIdCol, address);
}

void TCteckaBTForm::OdstranitBtnClick() {
  const int row = KartySG->currentRow();
  if (row < 0 || row >= KartySG->rowCount()) return;
  KartySG->removeRow(row);
  // The numbers in column 0 follow the row's position, so they are written anew after a removal:
  // with row 2 of 4 gone, the old 3 and 4 become 2 and 3.
  for (int r = 0; r < KartySG->rowCount(); ++r) SetCellText(KartySG, r, 0, std::to_string(r + 1));
}

void TCteckaBTForm::SmazatBtnClick() {
  if (!AskYesNo(MsgKind::Confirmation, "Opravdu vymazat seznam")) return;
  KartySG->setRowCount(0);
}

void TCteckaBTForm::SwapRows(int a, int b) {
  // Starts at column 1, so the row numbers stay in place and only the devices change places. Going
  // through CellText and SetCellText carries the boxes over with their unset state.
  for (int c = 1; c < kDeviceCols; ++c) {
    const std::string t = CellText(KartySG, a, c);
    SetCellText(KartySG, a, c, CellText(KartySG, b, c));
    SetCellText(KartySG, b, c, t);
  }
  // The selection follows the moved device to row b, so repeated clicks on an arrow keep moving
  // the same one. The column is at least 1, which keeps the cursor off the row number.
  KartySG->setCurrentCell(b, std::max(KartySG->currentColumn(), 1));
}

void TCteckaBTForm::UpBtnClick() {
  const int row = KartySG->currentRow();
  // Row 0 has nowhere to go, and -1 stands for no selection; both fail the first test.
  if (row >= 1 && row < KartySG->rowCount()) SwapRows(row, row - 1);
}

void TCteckaBTForm::DownBtnClick() {
  const int row = KartySG->currentRow();
  if (row >= 0 && row + 1 < KartySG->rowCount()) SwapRows(row, row + 1);
}

// --- the connection page and pairing

void TCteckaBTForm::SetTimer(bool on) {
  // timer_ is the handle, with 0 for no timer. Repeated calls with the same state do nothing, so
  // callers need not ask whether the poll is running, and a second timer is never started.
  if (on && timer_ == 0) {
    timer_ = Clock().StartTimer(kPairingIntervalMs, [this] { IdleTimer1Timer(); });
  } else if (!on && timer_ != 0) {
    // The clock may already be gone when the destructor calls this; the handle is cleared either
    // way.
    if (CurrentPorts().clock) Clock().StopTimer(timer_);
    timer_ = 0;
  }
}

bool TCteckaBTForm::OpenSession(const TZarizeni& e) {
  return OpenConfigSession(e.ID) == stOk;
}

void TCteckaBTForm::PageControl1Change(int index) {
  // Stops the poll first, whichever page was chosen, so leaving the connection page ends it.
  // Entering the page opens a session anew, and the poll starts only if that succeeds; the label
  // shows which of the two happened.
  SetTimer(false);
  if (PageControl1->tabText(index) != U(kConnectionPage)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const bool open = OpenSession(*e);
  BTPrikazLabel->setText(U(open ? kWaitingText : kInactiveText));
  SetTimer(open);
}

void TCteckaBTForm::InitBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // Opens the session again by hand, for instance after a reset or a failed start. Passing the
  // result to SetTimer also stops a poll that was running when the opening fails.
  const bool open = OpenSession(*e);
  BTPrikazLabel->setText(U(open ? kWaitingText : kInitFailedText));
  SetTimer(open);
}

void TCteckaBTForm::ResetBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // The reset command goes out only within an open session. If the session cannot be opened, only
  // the label changes and the timer is left as it was.
  if (!OpenSession(*e)) {
    BTPrikazLabel->setText(U(kInitFailedText));
    return;
  }
  if (ResetDevice(e->ID)) {
    BTPrikazLabel->setText(U(kInactiveText));
    // After a successful reset the poll rests until the user presses Inicializovat or Přístup, or
    // enters the page again. A failed reset leaves it in its former state.
    SetTimer(false);
  } else {
    BTPrikazLabel->setText(U("Chyba resetu"));
  }
}

void TCteckaBTForm::PristupBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  if (!OpenSession(*e)) {
    BTPrikazLabel->setText(U(kInitFailedText));
    SetTimer(false);
    return;
  }
  // Only a result above zero counts as access. The poll follows it directly, so a refused password
  // also stops a poll that was already running.
  const bool granted = ModuleAuthenticate(Access(), e->ID, DeviceText(HesloEdit), true, {}) > 0;
  BTPrikazLabel->setText(U(granted ? kWaitingText : "Nemáte oprávnění"));
  SetTimer(granted);
}

void TCteckaBTForm::IdleTimer1Timer() {
  // A second guard besides PageControl1Change: a tick that finds another page in front ends the
  // timer itself.
  if (PageControl1->tabText(PageControl1->currentIndex()) != U(kConnectionPage)) {
    SetTimer(false);
    return;
  }
  // Nor does it poll under another window once the form is hidden.
  if (!isVisible()) {
    SetTimer(false);
    BTPrikazLabel->setText(U(kInactiveText));
    return;
  }
  // One run at a time, and never inside another exchange.
  if (inTimer_ || LinkBusy()) return;
  // A pulled configurator ends the wait: its box has told it, and the poll
  // would only fail again every tick.
  if (!IsUsbConnected()) {
    SetTimer(false);
    BTPrikazLabel->setText(U(kInactiveText));
    return;
  }
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // Copied once, so the whole run talks to the same reader even if the selection changes while a
  // prompt is open.
  const int32_t id = e->ID;
  inTimer_ = true;
  // One buffer serves the whole run, each frame being handled before the next is fetched. The loop
  // tests timer_ on every turn, so a page change or a reset made during a prompt ends the run
  // without another poll.
  TBuf buf{};
  while (timer_ != 0 && PollBusFrame(4, id, buf.data())) HandlePairing(buf.data(), id);
  inTimer_ = false;
}

void TCteckaBTForm::HandlePairing(const uint8_t* frame, int32_t id) {
  BTPairingMessage m;
  // Frames that are not pairing messages are dropped here. Of those that are, one kind only shows
  // a code in the label and another asks the user for a code and sends a reply; the rest are
  // ignored.
  if (!ParseBTPairingMessage(frame, Cipher().SessionKey, m)) return;
  if (m.kind == kBTShowCode) {
    BTPrikazLabel->setText(U(kShowCodeText + m.code));
    return;
  }
  if (m.kind != kBTTypeCode) return;
  std::string code;
  // Asks again as long as the code is too long, each time with an empty field. Cancelling leaves
  // at once, and an empty code ends the loop and is dropped below, so neither sends a reply.
  do {
    code.clear();
    if (!Ui().PromptText("Kód", "Zde zadejte kód zobrazený na vašem zařízení (telefonu)", code))
      return;
  } while (code.size() > kBTCodeMaxLength);
  if (code.empty()) return;
  // Modes 1 and 2 need a login before the reply. It comes before BuildBTPairingReply, which is
  // given the session key as it stands at that moment, so the two steps must not change places.
  const bool enciphered = m.mode == 1 || m.mode == 2;
  if (enciphered && !Login(id)) return;
  std::vector<uint8_t> reply;
  if (!BuildBTPairingReply(id, m.mode, code, Cipher().SessionKey, reply)) return;
  SendBusFrame(reply.data(), 2);
}

// --- the family

void RegisterCteckaBTFamily() {
  // Sets the permission dialog only if no one has done so yet, leaving an earlier choice in force.
  // Without a permission form the answer is false, the same as when the user cancels.
  if (!ModulePermissionDialog())
    ModulePermissionDialog() = [] { return OpravneniForm && OpravneniForm->ShowModal() == mrOk; };
  DeviceFamily f = CteckaBTFamily();
  // The same captions, in the same order, as the tabs BuildContent makes. A tab added or renamed
  // there has to be changed here as well.
  constexpr const char* kTabs[] = {"Konfigurace", "Odesílání", "Zařízení", kConnectionPage};
  SetRecordFormSlots<TCteckaBT>(f, "TCteckaBTForm", &CteckaBTForm, kCteckaBTFormKind, kTabs);
  // The family is moved away, so all of its slots must be filled in before this call.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
