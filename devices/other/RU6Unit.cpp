/*
 * Builds the RU6 settings window with its five tabs, moves values between widgets and parameter
 * record, exchanges the record with the module, and registers the device family. ShowRecord fills
 * the widgets and ReadFields checks them and fills a record back, so the two must cover the same
 * fields. Reading from the module ends in the widgets and leaves the device list entry as it was;
 * writing first stores the form in the entry, then sends that entry. The code table has no widget:
 * it travels through the shared Cipher().CodeTable. Login state is shared through RU6Access.
 */
#include "devices/other/RU6Unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/common/ModulePristupUnit.h"
#include "devices/common/QtModuleFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/other/QtTenthsEdit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

// The instance the family hooks at the end of the file work on. They test it before use, since it
// can be empty.
FormRef<TRU6Form> RU6Form;

namespace {

// ReadFields asks this when the check of the numeric code returns 2; any answer but yes stops the
// change.
constexpr const char* kInvalidCodeText = "Chcete povolit neplatné heslo?";

// The position in the list is the stored reaction, so the order is part of the data format: new
// items may go only at the end. Positions run from 0 to 8, while the four bits of a reaction allow
// up to 15, which the user can enter as a number.
constexpr const char* kRu6RelayItems[] = {"Nic nedělat",
                                          "Časované sepnutí",
                                          "Vypnutí",
                                          "Sepnutí",
                                          "Změna",
                                          "Časované, podle vstupu A",
                                          "Časované, podle vstupu B",
                                          "Podle vstupu A",
                                          "Podle vstupu B"};
// Shared by the six action boxes on the Akce tab. The position is the stored value, from 0 for no
// action to 18 for switching both relays off, so inserting an item in the middle would change the
// meaning of records already stored.
constexpr const char* kActionItems[] = {"Nic",
                                        "Relé A zapnout",
                                        "Relé A vypnout",
                                        "Relé A puls",
                                        "Relé B zapnout",
                                        "Relé B vypnout",
                                        "Relé B puls",
                                        "Zpráva Byte",
                                        "Zpráva 1",
                                        "Zpráva 2",
                                        "Siréna",
                                        "Havárie",
                                        "Zrušit sirénu/havárii",
                                        "Výstraha",
                                        "Šifrované otevření",
                                        "Šifrovaná havárie",
                                        "Šifrovaný konec havárie",
                                        "Relé A a B zapnout",
                                        "Relé A a B vypnout"};

struct ConfigBit {
  const char* name;
  const char* caption;
};
// The index is the bit number in Config: ShowRecord tests bit i for box i and ReadFields sets it
// again. Reordering the rows would therefore swap options in stored records. The name becomes the
// object name of the box.
constexpr ConfigBit kConfigBits[10] = {
    {"VyzadovatOdpovedCB", "Vyžadovat odpověď"},
    {"NahodnyCasCB", "Nahodný čas při opakování"},
    {"TelefonIDsCB", "Alternativní ID pro telefony"},
    {"VolaniIDsCB", "Alternativní ID pro volání"},
    {"AnyVirtualCallCB", "Virtuální číslo odkudkoliv"},
    {"VolaniRusiAlarmCB", "Volání ruší alarm"},
    {"TelefonRusiAlarmCB", "Volání z telefonu ruší alarm"},
    {"PristupRusiAlarmCB", "Číselný kód ruší alarm"},
    {"sirCommandsCB", "Povolit příkazy sirény"},
    {"PovolitHavarieCB", "Povolit příkaz havárie"},
};

// The input bytes: object-name stem, caption stem, the record's field.
struct InputBits {
  const char* stemA;
  const char* stemB;
  const char* caption;
  int32_t TRU6::*field;
};
// In each of these fields bit 0 stands for input A and bit 1 for input B, so a value of 2 ticks
// the B box alone. The first two strings are complete object names; the caption gets " A" or " B"
// appended when the boxes are built.
const InputBits kInputBits[7] = {
    {"NegaceACB", "NegaceBCB", "Negace vstupu", &TRU6::NegaceVstupu},
    {"AlarmInputsACB", "AlarmInputsBCB", "Okamžitý alarm", &TRU6::AlarmInputs},
    {"EnterInputsACB", "EnterInputsBCB", "Zpožděný alarm", &TRU6::EnterInputs},
    {"Z1InputsA1CB", "Z1InputsB1CB", "Zpráva 1 při 1", &TRU6::Z1Inputs1},
    {"Z1InputsA0CB", "Z1InputsB0CB", "Zpráva 1 při 0", &TRU6::Z1Inputs0},
    {"Z2InputsA1CB", "Z2InputsB1CB", "Zpráva 2 při 1", &TRU6::Z2Inputs1},
    {"Z2InputsA0CB", "Z2InputsB0CB", "Zpráva 2 při 0", &TRU6::Z2Inputs0},
};

struct RelayField {
  const char* stem;
  const char* caption;
  int32_t TRU6::*field;
};
// Each field packs two reactions into one byte, relay A in the low four bits and relay B in the
// high four. The stem gets "ACB" or "BCB" appended for the object names, so ReleCode gives
// ReleCodeACB and ReleCodeBCB.
const RelayField kRelayFields[7] = {
    {"ReleCode", "Zadání kódu", &TRU6::ReleCode},
    {"ReleCodeOK", "Potvrzení kódu", &TRU6::ReleCodeOK},
    {"ReleTelefon", "Volání z telefonu", &TRU6::ReleTelefon},
    {"ReleCall", "Volání", &TRU6::ReleCall},
    {"ReleAlarm", "Alarm", &TRU6::ReleAlarm},
    {"ReleAlarmDis", "Ukončení alarmu", &TRU6::ReleAlarmDis},
    {"ReleOpen", "Příkaz otevření", &TRU6::ReleOpen},
};

// A page of label-field rows.
class Ru6Page {
 public:
  // The page number is taken before addTab, so the first page is Page0. The page starts without a
  // parent and addTab hands it to the tab widget; this helper owns nothing and may go out of scope
  // once the page is filled.
  Ru6Page(QTabWidget* tabs, const char* caption)
      : page_(new QWidget), grid_(new QGridLayout(page_)) {
    page_->setObjectName(QString("Page") + QString::number(tabs->count()));
    tabs->addTab(page_, U(caption));
  }
  QWidget* Widget() const { return page_; }

  // Creates a field of the given widget type on the page and places it in the next free row of the
  // chosen column pair. The type must be constructible from a parent widget alone.
  template <class Edit>
  Edit* Row(const char* caption, const char* name, int col = 0) {
    auto* edit = new Edit(page_);
    edit->setObjectName(name);
    Place(caption, edit, col);
    return edit;
  }
  TRangeEdit* Range(const char* caption, const char* name, int32_t max, int col = 0) {
    auto* e = Row<TRangeEdit>(caption, name, col);
    e->SetMinRange(0);
    e->SetMaxRange(max);
    return e;
  }
  TFloatRangeEdit* Tenths(const char* caption, const char* name, int col = 0) {
    auto* e = Row<TFloatRangeEdit>(caption, name, col);
    e->SetDecimals(1);
    e->SetMinRange(0.0);
    // 6553.5 is 65535 tenths, the largest value the two EEPROM bytes of such a field can hold.
    e->SetMaxRange(6553.5);
    return e;
  }
  QComboBox* Combo(const char* caption, const char* name, std::initializer_list<const char*> items,
                   int col = 0) {
    auto* c = EditableList(Row<QComboBox>(caption, name, col));
    for (const char* item : items) c->addItem(U(item));
    return c;
  }
  // This overload serves the shared item arrays and takes the name as a string, since callers put
  // it together from a stem and a suffix. The name is copied into the widget, so a temporary is
  // enough.
  template <size_t N>
  QComboBox* Combo(const char* caption, const std::string& name, const char* const (&items)[N],
                   int col = 0) {
    auto* c = EditableList(Row<QComboBox>(caption, name.c_str(), col));
    for (const char* item : items) c->addItem(U(item));
    return c;
  }
  QCheckBox* Check(const char* caption, const char* name, int col = 0) {
    auto* b = new QCheckBox(U(caption), page_);
    b->setObjectName(name);
    // A box carries its own caption, so it spans both the label and the field column of its pair
    // and uses up one row.
    grid_->addWidget(b, rows_[col]++, col * 2, 1, 2);
    return b;
  }
  void Place(const char* caption, QWidget* w, int col = 0) {
    auto* label = new QLabel(U(caption), page_);
    label->setBuddy(w);
    // Column pair col covers grid columns 2 * col and 2 * col + 1, so pair 1 has its labels in 2
    // and its fields in 3. The row counter moves on just after the field is placed, which keeps
    // the label beside it.
    grid_->addWidget(label, rows_[col], col * 2);
    grid_->addWidget(w, rows_[col]++, col * 2 + 1);
  }
  void Finish() {
    // Call this after the last row is placed: the first row below the longest column gets the
    // spare height, which keeps the fields together at the top. Columns 1, 3 and 5 are the field
    // columns and share the spare width.
    grid_->setRowStretch(std::max(rows_[0], std::max(rows_[1], rows_[2])), 1);
    for (int col : {1, 3, 5}) grid_->setColumnStretch(col, 1);
  }

 private:
  // Must stay declared before grid_, because the constructor builds the grid on this page and
  // members are initialised in order of declaration.
  QWidget* page_;
  QGridLayout* grid_;
  // The next free row of each column pair; the pairs fill independently of one another.
  int rows_[3] = {0, 0, 0};
};

// Changes the decimal value shown by a one-decimal field.
// A text of at most 16 device bytes.
bool ReadText(QLineEdit* edit, const std::string& name, std::string& out) {
  // On a failed check the output keeps its former value.
  if (!CheckTextBytes(edit, name, size_t(kRU6TextSize))) return false;
  out = DeviceText(edit);
  return true;
}

// Joins two relay boxes into one byte value. Either box failing its check returns false and leaves
// the value untouched; the names are those the check gets for relay A and relay B.
bool ReadPair(const RU6RelayPair& p, const std::string& nameA, const std::string& nameB,
              int32_t& value) {
  // A reaction is 4 bits: a larger number would spill into relay B's.
  int32_t a = 0, b = 0;
  if (!CheckComboOrInt(p.A, 0, 15, nameA, a)) return false;
  if (!CheckComboOrInt(p.B, 0, 15, nameB, b)) return false;
  // Reaction 1 for A and 3 for B give 3 * 16 + 1 = 49, and two fields of 15 give 255, so the
  // result fits a byte.
  value = b * 16 + a;
  return true;
}

// The reverse of ReadPair: 49 shows 1 for relay A and 3 for relay B. The masks drop anything above
// the low eight bits.
void ShowPair(const RU6RelayPair& p, int32_t value) {
  SetComboIndexOrText(p.A, value & 15);
  SetComboIndexOrText(p.B, (value >> 4) & 15);
}

}  // namespace

TRU6Form::TRU6Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("RU6Form");
  setWindowTitle("RU6");
  Commands.FormCreate();
  // The widgets are created in BuildContent, which Content runs through this callback. Code that
  // touches the widget members, such as ShowRecord, needs it to have run.
  Content.Start([this] { BuildContent(); });
}

// Creates the pages, the button column and the signal connections, then shows the defaults. The
// order matters at the end: ShowRecord writes to widgets on all five tabs, so it can run only
// after the last page is built.
void TRU6Form::BuildContent() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");

  Ru6Page basic(PageControl, "Základní");
  IDEdit = basic.Row<QLineEdit>("ID", "IDEdit");
  OznamovatEdit = basic.Range("Oznamovat", "OznamovatEdit", 255);
  SifrovaniCB = basic.Combo("Šifrování komunikace", "SifrovaniCB",
                            {"Žádné", "Jednoduché QWT", "Dvojité QWT"});
  PristupZamkuCB = basic.Combo("Přístup k zámku", "PristupZamkuCB", {"Úplný", "Šifrování QWT"});
  CasReleAEdit = basic.Tenths("Čas relé A [s]", "CasReleAEdit");
  CasReleBEdit = basic.Tenths("Čas relé B [s]", "CasReleBEdit");
  PrideleniKoduEdit = basic.Range("Přidělené ID kódu", "PrideleniKoduEdit", 255);
  GroupEdit = basic.Range("Skupina", "GroupEdit", 255);
  HavarieDeviceEdit = basic.Range("Zařízení havárie", "HavarieDeviceEdit", 255);
  SirenaEdit = basic.Range("ID sirény", "SirenaEdit", 255);
  HesloEdit = basic.Row<QLineEdit>("Heslo", "HesloEdit");
  HesloEdit->setEchoMode(QLineEdit::Password);
  PopisEdit = basic.Row<QLineEdit>("Popis", "PopisEdit");
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    ConfigCB[i] = basic.Check(kConfigBits[i].caption, kConfigBits[i].name, 1);
  basic.Finish();

  Ru6Page inputs(PageControl, "Vstupy");
  CasZakmituEdit = inputs.Range("Čas zákmitů [ms]", "CasZakmituEdit", 255);
  PocetAlarmuEdit = inputs.Range("Max. počet alarmů", "PocetAlarmuEdit", 255);
  IDRusiAlarmEdit = inputs.Range("ID pro zrušení alarmu", "IDRusiAlarmEdit", 255);
  AktivaceAlarmuEdit = inputs.Range("Aktivace alarmu [s]", "AktivaceAlarmuEdit", 255);
  CasZmenyEdit = inputs.Tenths("Čas změny vstupů [s]", "CasZmenyEdit");
  PocetOpakovaniEdit = inputs.Range("Počet opakování", "PocetOpakovaniEdit", 255);
  DobaOpakovaniEdit = inputs.Range("Doba opakování", "DobaOpakovaniEdit", 255);
  ZapomenoutSirenuEdit = inputs.Range("Zapomenout sirénu [min]", "ZapomenoutSirenuEdit", 255);
  // The fields above fill the first column pair; the boxes go beside them, input A in the second
  // pair and input B in the third, so the two boxes of one setting share a row.
  for (size_t i = 0; i < InputCB.size(); ++i) {
    const std::string a = std::string(kInputBits[i].caption) + " A";
    const std::string b = std::string(kInputBits[i].caption) + " B";
    InputCB[i][0] = inputs.Check(a.c_str(), kInputBits[i].stemA, 1);
    InputCB[i][1] = inputs.Check(b.c_str(), kInputBits[i].stemB, 2);
  }
  inputs.Finish();

  Ru6Page outputs(PageControl, "Výstupy");
  for (size_t i = 0; i < Relay.size(); ++i) {
    const std::string a = std::string(kRelayFields[i].caption) + " A";
    const std::string b = std::string(kRelayFields[i].caption) + " B";
    Relay[i].A =
        outputs.Combo(a.c_str(), std::string(kRelayFields[i].stem) + "ACB", kRu6RelayItems);
    Relay[i].B =
        outputs.Combo(b.c_str(), std::string(kRelayFields[i].stem) + "BCB", kRu6RelayItems, 1);
  }
  outputs.Finish();

  Ru6Page actions(PageControl, "Akce");
  AkceAKomuEdit = actions.Range("Cíl akce A", "AkceAKomuEdit", 255);
  AkceBKomuEdit = actions.Range("Cíl akce B", "AkceBKomuEdit", 255, 1);
  AkceACB = actions.Combo("Akce A", "AkceACB", kActionItems);
  AkceBCB = actions.Combo("Akce B", "AkceBCB", kActionItems, 1);
  AkceAOffCB = actions.Combo("Akce A0", "AkceAOffCB", kActionItems);
  AkceBOffCB = actions.Combo("Akce B0", "AkceBOffCB", kActionItems, 1);
  // These two timers are whole seconds over the full 16 bits, unlike the relay times, which are
  // kept in tenths.
  CasovacAEdit = actions.Range("Časovač vstupu A [s]", "CasovacAEdit", 65535);
  CasovacBEdit = actions.Range("Časovač vstupu B [s]", "CasovacBEdit", 65535, 1);
  // Both groups get the same list. ShowRecord relies on that when it loops over the item count of
  // the first for both.
  const std::vector<std::string> timerItems = {"Restart 1", "Zrušit 0", "Restart akcí",
                                               "Okamžitá akce 1", "Okamžitá akce 0"};
  ParamCasovaceACG = new TCheckGroup(actions.Widget());
  ParamCasovaceACG->setObjectName("ParamCasovaceACG");
  ParamCasovaceACG->SetItems(timerItems);
  actions.Place("Časovač A", ParamCasovaceACG);
  ParamCasovaceBCG = new TCheckGroup(actions.Widget());
  ParamCasovaceBCG->setObjectName("ParamCasovaceBCG");
  ParamCasovaceBCG->SetItems(timerItems);
  actions.Place("Časovač B", ParamCasovaceBCG, 1);
  Zprava1Edit = actions.Row<QLineEdit>("Zpráva 1", "Zprava1Edit");
  Zprava2Edit = actions.Row<QLineEdit>("Zpráva 2", "Zprava2Edit", 1);
  AkceByteIDEdit = actions.Range("Byte ID", "AkceByteIDEdit", 255);
  AkceByteValueEdit = actions.Range("Byte value", "AkceByteValueEdit", 255, 1);
  AkceHavarie1CB = actions.Combo("Akce havárie", "AkceHavarie1CB", kActionItems);
  AkceHavarie0CB = actions.Combo("Akce konec havárie", "AkceHavarie0CB", kActionItems, 1);
  SkupinaHavarieEdit = actions.Range("Skupina havárie", "SkupinaHavarieEdit", 255);
  TextAlarmuEdit = actions.Row<QLineEdit>("Text alarmu", "TextAlarmuEdit", 1);
  actions.Finish();

  Ru6Page calls(PageControl, "Volání");
  PovolenaIDEdit = calls.Row<QLineEdit>("Povolená ID pro volání", "PovolenaIDEdit");
  PovolenaIDEdit->setMinimumWidth(180);
  CodeEdit = calls.Row<QLineEdit>("Číselný kód", "CodeEdit");
  // Extra IDs 1 and 3 go to the second column pair, 2 and 4 to the third. Each takes four rows, so
  // extra ID 3 starts at row 4, right under the relay boxes of extra ID 1. The first pair is left
  // to the two fields above.
  for (size_t n = 0; n < 4; ++n) {
    const std::string i = std::to_string(n + 1);
    const std::string id = "Doplňkové ID " + i, virt = "Virtuální číslo " + i;
    const std::string ra = "Relé A " + i, rb = "Relé B " + i;
    DIDEdit[n] = calls.Range(id.c_str(), ("DIDEdit" + i).c_str(), 255, n % 2 ? 2 : 1);
    DVirtEdit[n] = calls.Range(virt.c_str(), ("DVirtEdit" + i).c_str(), 65535, n % 2 ? 2 : 1);
    DRele[n].A = calls.Combo(ra.c_str(), "DReleACB" + i, kRu6RelayItems, n % 2 ? 2 : 1);
    DRele[n].B = calls.Combo(rb.c_str(), "DReleBCB" + i, kRu6RelayItems, n % 2 ? 2 : 1);
  }
  calls.Finish();

  auto button = [this](const char* caption, const char* name, const char* hint = "") {
    auto* b = new QPushButton(U(caption), this);
    b->setObjectName(name);
    if (*hint) b->setToolTip(U(hint));
    return b;
  };
  ZmenitButton = button("Změnit", "ZmenitButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  SaveButton = button("Uložit", "SaveButton");
  OpenButton = button("Otevřít", "OpenButton");
  HWIDButton = button("HW-ID", "HWIDButton");
  ExistButton = button("Existuje", "ExistButton");
  LoadSTBtn = button("Šifrovací tabulka", "LoadSTBtn", "Načíst šifrovací tabulku");
  SaveSTBtn = button("Uložit š. tabulku", "SaveSTBtn", "Uložit šifrovací tabulku");
  PristupBtn = button("Přístup", "PristupBtn",
                      "Při zapomenutí hesla a šifrovací tabulky zjedná přístup do čtečky a "
                      "vymaže šifrovací tabulku. Je nutná HW propojka a přístup k rozhraní.");
  HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QVBoxLayout;
  // The order of this list is the order of the buttons on screen; a new button has to be added
  // here as well as created above.
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, SaveButton, OpenButton, HWIDButton,
                         ExistButton, LoadSTBtn, SaveSTBtn, PristupBtn, HelpButton})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  // The pages scroll on a narrow screen; the buttons stay in view.
  top->addWidget(Scrolling(PageControl), 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TRU6Form::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TRU6Form::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TRU6Form::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TRU6Form::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TRU6Form::OpenButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TRU6Form::HWIDButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TRU6Form::ExistButtonClick);
  connect(LoadSTBtn, &QPushButton::clicked, this, &TRU6Form::LoadSTBtnClick);
  connect(SaveSTBtn, &QPushButton::clicked, this, &TRU6Form::SaveSTBtnClick);
  connect(PristupBtn, &QPushButton::clicked, this, &TRU6Form::PristupBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TRU6Form::HelpButtonClick);

  // ShowRecord replaces the shared code table with that of the record it shows. Saving and
  // restoring it here keeps the mere building of the form from putting the default table in place
  // of the one in use.
  const TCodeTable table = Cipher().CodeTable;
  ShowRecord(RU6Defaults());
  Cipher().CodeTable = table;
  // ShowRecord does not touch the ID, as the record has none, so the field needs its own starting
  // value.
  IDEdit->setText("1");
}

void TRU6Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Reads the module with the given ID into the image. The callback lets the transfer lock and
// unlock this window, and the login state is the one shared through RU6Access.
bool TRU6Form::ReadMemory(int32_t id, bool fromForm, TDevMemory& image) {
  return ReadModuleMemory(
      RU6Access(), kRU6Memory, id, fromForm, [this](bool on) { Enable(on); }, image);
}

// The two IDs differ when the user renumbers a module: id is the one it has now, newId the one
// written into byte 0 of the new image. The password passed along is the one in the shared login
// state, not the one in the record.
bool TRU6Form::WriteMemory(int32_t id, int32_t newId, bool fromForm, const TRU6& record) {
  return WriteModuleMemory(
      RU6Access(), kRU6Memory, id, newId, fromForm, [this](bool on) { Enable(on); },
      EncodeRU6(record, newId), RU6Access().LoginPassword);
}

// Covers the whole window, fields and buttons alike, so no second command can be started from it
// while a transfer has it disabled.
void TRU6Form::Enable(bool on) {
  setEnabled(on);
}

// Fills the widgets from the record but leaves the ID to the caller. It has a side effect outside
// the form: the last line makes the record's code table the current one in Cipher().
void TRU6Form::ShowRecord(const TRU6& r) {
  OznamovatEdit->SetValue(r.Oznamovat);
  SetComboIndexOrText(SifrovaniCB, r.Sifrovani);
  SetComboIndexOrText(PristupZamkuCB, r.PristupZamku);
  SetTenths(CasReleAEdit, r.CasRele1);
  SetTenths(CasReleBEdit, r.CasRele2);
  PrideleniKoduEdit->SetValue(r.PrideleniKodu);
  GroupEdit->SetValue(r.Group);
  HavarieDeviceEdit->SetValue(r.HavarieDevice);
  SirenaEdit->SetValue(r.Sirena);
  ShowDeviceText(HesloEdit, r.Heslo);
  ShowDeviceText(PopisEdit, r.Popis);
  for (size_t i = 0; i < ConfigCB.size(); ++i) ConfigCB[i]->setChecked((r.Config >> i) & 1);

  CasZakmituEdit->SetValue(r.CasZakmitu);
  PocetAlarmuEdit->SetValue(r.PocetAlarmu);
  IDRusiAlarmEdit->SetValue(r.IDRusiAlarm);
  AktivaceAlarmuEdit->SetValue(r.AktivaceAlarmu);
  SetTenths(CasZmenyEdit, r.CasZmeny);
  PocetOpakovaniEdit->SetValue(r.PocetOpakovani);
  DobaOpakovaniEdit->SetValue(r.DobaOpakovani);
  ZapomenoutSirenuEdit->SetValue(r.ZapomenoutSirenu);
  // The member pointer is applied before the shift, so this tests bit b of the field's value: 1
  // ticks A, 2 ticks B and 3 ticks both.
  for (size_t i = 0; i < InputCB.size(); ++i)
    for (size_t b = 0; b < 2; ++b) InputCB[i][b]->setChecked((r.*kInputBits[i].field >> b) & 1);

  for (size_t i = 0; i < Relay.size(); ++i) ShowPair(Relay[i], r.*kRelayFields[i].field);

  AkceAKomuEdit->SetValue(r.Akce1Komu);
  AkceBKomuEdit->SetValue(r.Akce2Komu);
  SetComboIndexOrText(AkceACB, r.Akce1);
  SetComboIndexOrText(AkceBCB, r.Akce2);
  SetComboIndexOrText(AkceAOffCB, r.Akce1OFF);
  SetComboIndexOrText(AkceBOffCB, r.Akce2OFF);
  CasovacAEdit->SetValue(r.Casovac1);
  CasovacBEdit->SetValue(r.Casovac2);
  // One loop serves both groups, since BuildContent gives them the same items.
  for (int i = 0; i < ParamCasovaceACG->ItemCount(); ++i) {
    ParamCasovaceACG->SetChecked(i, CheckGroupItemChecked(r.ParamCasovace1, i));
    ParamCasovaceBCG->SetChecked(i, CheckGroupItemChecked(r.ParamCasovace2, i));
  }
  Zprava1Edit->setText(Q(StoredMessageText(r.Zprava1.data(), r.Zprava1.size())));
  Zprava2Edit->setText(Q(StoredMessageText(r.Zprava2.data(), r.Zprava2.size())));
  AkceByteIDEdit->SetValue(r.AkceByteID);
  AkceByteValueEdit->SetValue(r.AkceByteValue);
  SetComboIndexOrText(AkceHavarie1CB, r.AkceHavarie1);
  SetComboIndexOrText(AkceHavarie0CB, r.AkceHavarie0);
  SkupinaHavarieEdit->SetValue(r.SkupinaHavarie);
  ShowDeviceText(TextAlarmuEdit, r.TextAlarmu);

  // Builds a comma list with all eight places, zeros included, so an empty list shows as
  // 0,0,0,0,0,0,0,0.
  std::string ids;
  for (size_t i = 0; i < r.PovolenaIDCall.size(); ++i)
    ids += (i ? "," : "") + std::to_string(r.PovolenaIDCall[i]);
  PovolenaIDEdit->setText(Q(ids));
  for (size_t n = 0; n < 4; ++n) {
    DIDEdit[n]->SetValue(r.DIDIDs[n]);
    DVirtEdit[n]->SetValue(r.DIDVirtualCall[n]);
    ShowPair(DRele[n], r.DIDRele[n]);
  }
  std::string code;
  // A byte above 9 is no digit and shows as a dash, so the 255s of a new module appear as six
  // dashes.
  for (uint8_t d : r.Code) code += d > 9 ? std::string("-") : std::to_string(d);
  CodeEdit->setText(Q(code));

  // The table has no widget, so the shared cipher holds it while the form is open. ReadFields
  // takes it back from there, and a table loaded from a settings file reaches the record the same
  // way.
  Cipher().CodeTable = r.CodeTable;
}

// Checks the form tab by tab and fills r, stopping at the first field that fails. On false r may
// be partly filled, so the caller must not store it. The index names the entry being edited, which
// the ID checks need in order to tell it from the others.
bool TRU6Form::ReadFields(int32_t index, TRU6& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) {
    // ReadFormId gets just the text and cannot know the widget, so the focus is set here.
    FocusControlOnPage(IDEdit);
    return false;
  }
  // Základní
  if (!CheckRangeEdit(OznamovatEdit, "Oznamovat", r.Oznamovat)) return false;
  // The limit is the one byte the field has in the EEPROM, not the length of the list: a number
  // without a list item is accepted too.
  if (!CheckComboOrInt(SifrovaniCB, 0, 255, "Šifrování komunikace", r.Sifrovani)) return false;
  if (!CheckComboOrInt(PristupZamkuCB, 0, 255, "Přístup k zámku", r.PristupZamku)) return false;
  if (!CheckFloatRangeEdit(CasReleAEdit, "Čas relé A", r.CasRele1)) return false;
  if (!CheckFloatRangeEdit(CasReleBEdit, "Čas relé B", r.CasRele2)) return false;
  if (!CheckRangeEdit(PrideleniKoduEdit, "Přidělené ID kódu", r.PrideleniKodu)) return false;
  if (!CheckRangeEdit(GroupEdit, "Skupina", r.Group)) return false;
  if (!CheckRangeEdit(HavarieDeviceEdit, "Zařízení havárie", r.HavarieDevice)) return false;
  if (!CheckRangeEdit(SirenaEdit, "ID sirény", r.Sirena)) return false;
  if (!ReadText(HesloEdit, "Heslo", r.Heslo) || !ReadText(PopisEdit, "Popis", r.Popis))
    return false;
  // Rebuilt from 0, so a cleared box really clears its bit. Just bits 0 to 9, those with a box,
  // can be set in the result.
  r.Config = 0;
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    if (ConfigCB[i]->isChecked()) r.Config |= 1 << i;
  // Vstupy
  if (!CheckRangeEdit(CasZakmituEdit, "Čas zákmitů", r.CasZakmitu)) return false;
  if (!CheckRangeEdit(PocetAlarmuEdit, "Max. počet alarmů", r.PocetAlarmu)) return false;
  if (!CheckRangeEdit(IDRusiAlarmEdit, "ID pro zrušení alarmu", r.IDRusiAlarm)) return false;
  if (!CheckRangeEdit(AktivaceAlarmuEdit, "Aktivace alarmu", r.AktivaceAlarmu)) return false;
  if (!CheckFloatRangeEdit(CasZmenyEdit, "Čas změny vstupů", r.CasZmeny)) return false;
  if (!CheckRangeEdit(PocetOpakovaniEdit, "Počet opakování", r.PocetOpakovani)) return false;
  if (!CheckRangeEdit(DobaOpakovaniEdit, "Doba opakování", r.DobaOpakovani)) return false;
  if (!CheckRangeEdit(ZapomenoutSirenuEdit, "Zapomenout sirénu", r.ZapomenoutSirenu)) return false;
  // Input A adds 1 and input B adds 2, the bits ShowRecord tests.
  for (size_t i = 0; i < InputCB.size(); ++i)
    r.*kInputBits[i].field =
        (InputCB[i][0]->isChecked() ? 1 : 0) | (InputCB[i][1]->isChecked() ? 2 : 0);
  // Výstupy
  for (size_t i = 0; i < Relay.size(); ++i) {
    const std::string name = kRelayFields[i].caption;
    if (!ReadPair(Relay[i], name + " A", name + " B", r.*kRelayFields[i].field)) return false;
  }
  // Akce
  if (!CheckRangeEdit(AkceAKomuEdit, "Cíl akce A", r.Akce1Komu)) return false;
  if (!CheckRangeEdit(AkceBKomuEdit, "Cíl akce B", r.Akce2Komu)) return false;
  if (!CheckComboOrInt(AkceACB, 0, 255, "Akce A", r.Akce1)) return false;
  if (!CheckComboOrInt(AkceBCB, 0, 255, "Akce B", r.Akce2)) return false;
  if (!CheckComboOrInt(AkceAOffCB, 0, 255, "Akce A0", r.Akce1OFF)) return false;
  if (!CheckComboOrInt(AkceBOffCB, 0, 255, "Akce B0", r.Akce2OFF)) return false;
  if (!CheckRangeEdit(CasovacAEdit, "Časovač vstupu A", r.Casovac1)) return false;
  if (!CheckRangeEdit(CasovacBEdit, "Časovač vstupu B", r.Casovac2)) return false;
  r.ParamCasovace1 = int32_t(CheckGroupMask(ParamCasovaceACG->CheckedItems()));
  r.ParamCasovace2 = int32_t(CheckGroupMask(ParamCasovaceBCG->CheckedItems()));
  if (!ParseHexMessage(Zprava1Edit, "Zpráva 1", r.Zprava1)) return false;
  if (!ParseHexMessage(Zprava2Edit, "Zpráva 2", r.Zprava2)) return false;
  if (!CheckRangeEdit(AkceByteIDEdit, "Byte ID", r.AkceByteID)) return false;
  if (!CheckRangeEdit(AkceByteValueEdit, "Byte value", r.AkceByteValue)) return false;
  if (!CheckComboOrInt(AkceHavarie1CB, 0, 255, "Akce havárie", r.AkceHavarie1)) return false;
  if (!CheckComboOrInt(AkceHavarie0CB, 0, 255, "Akce konec havárie", r.AkceHavarie0)) return false;
  if (!CheckRangeEdit(SkupinaHavarieEdit, "Skupina havárie", r.SkupinaHavarie)) return false;
  if (!ReadText(TextAlarmuEdit, "Text alarmu", r.TextAlarmu)) return false;
  // Volání
  if (!ParseUnsignedList(PovolenaIDEdit, "Povolená ID pro volání", r.PovolenaIDCall)) return false;
  for (size_t n = 0; n < 4; ++n) {
    const std::string i = std::to_string(n + 1);
    int32_t v = 0;
    if (!CheckRangeEdit(DIDEdit[n], "Doplňková ID/ID/" + i, v)) return false;
    // The cast loses nothing as long as BuildContent limits the field to 255.
    r.DIDIDs[n] = uint8_t(v);
    // An extra ID of 0 is unset and may occur in many modules, so it skips the conflict check;
    // RU6FindItemUsingID ignores 0 for the same reason. On a conflict the focus goes to the field
    // with the clashing ID.
    if (v != 0 && CheckIDConflict("[Doplňkové ID " + i + "] ", index, v)) {
      FocusControlOnPage(DIDEdit[n]);
      return false;
    }
  }
  // Separate passes over the four extra IDs, so the user hears of a wrong ID first, then of a
  // wrong virtual number, and last of a wrong relay reaction.
  for (size_t n = 0; n < 4; ++n) {
    int32_t v = 0;
    if (!CheckRangeEdit(DVirtEdit[n], "Doplňková ID/Virtuální/" + std::to_string(n + 1), v))
      return false;
    r.DIDVirtualCall[n] = uint16_t(v);
  }
  for (size_t n = 0; n < 4; ++n) {
    const std::string i = std::to_string(n + 1);
    int32_t v = 0;
    if (!ReadPair(DRele[n], "Doplňková ID/Relé A/" + i, "Doplňková ID/Relé B/" + i, v))
      return false;
    r.DIDRele[n] = uint8_t(v);
  }
  // A result of 1 ends the change at once, while 2 leaves the decision to the user, who may keep
  // the code by confirming the question.
  const int code = CheckTextLength(CodeEdit, "Číselný kód", r.Code);
  if (code == 1) return false;
  if (code == 2 && !AskYesNo(MsgKind::Confirmation, kInvalidCodeText)) return false;
  // Taken last, after the checks have passed: the table in use in the shared cipher becomes part
  // of the record.
  r.CodeTable = Cipher().CodeTable;
  return true;
}

// Stores the form in the selected entry, with ReadFields as the step that checks and collects the
// values. WriteButtonClick calls this too and then asks Commands whether the change was accepted.
void TRU6Form::ZmenitButtonClick() {
  ZmenitRecord<TRU6>(
      Commands,
      [this](int32_t index, TRU6& r, int32_t& newId) { return ReadFields(index, r, newId); },
      false);
}

// Reads the selected module into the form: password entry, login, transfer, decoding, display. It
// works with the ID of the list entry, not with the one typed in the form, and does not store the
// result; the user does that with ZmenitButton.
void TRU6Form::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  // A copy, so nothing done to it in Enter reaches the entry.
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, kRU6Type, password)) return;
  const WindowEnabler window = [this](bool on) { Enable(on); };
  // 0 means the login failed. It uses the password now in the form's field, which may differ from
  // the one stored in the entry.
  if (ModuleAuthenticate(Access(), id, DeviceText(HesloEdit), true, window) == 0) {
    // A refusal without a fault has shown nothing yet.
    if (Progress().Visible()) {
      Enable(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kAccessText, mbAbort);
    }
    return;
  }
  TDevMemory image;
  if (!ReadMemory(id, true, image)) return;
  // Starts from a copy of the entry's record, because DecodeRU6 leaves fields alone when a part of
  // the image is too short. Those then show the entry's values, and the entry itself stays
  // unchanged.
  TRU6 r = *e->Record<TRU6>();
  std::string popis;
  DecodeRU6(r, image, popis);
  ShowRecord(r);
  Enable(true);
  Progress().Hide();
}

// Applies the form to the entry first and then sends the stored entry, so list and module get the
// same values. If the login or the transfer fails afterwards, the entry keeps the new values and
// Zmena is not reset.
void TRU6Form::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (!Commands.SelectedEntry()) return;
  const int32_t index = Commands.SelectedIndex();
  // Must be read before the change below, which can give the entry a new ID. The module still has
  // the old one until the write succeeds, so login and transfer go to the old ID.
  const int32_t oldId = Devices()[size_t(index)].ID;
  ZmenitButtonClick();
  // Stops when the form was refused. The index is tested against the list again because the entry
  // is looked up afresh after the change.
  if (!Commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  TZarizeni& e = Devices()[size_t(index)];
  std::string password = e.HesloCfg;
  if (!Commands.Enter(oldId, kRU6Type, password)) return;
  const WindowEnabler window = [this](bool on) { Enable(on); };
  if (!ModuleWriteLogin(Access(), oldId, DeviceText(HesloEdit), window)) {
    if (Progress().Visible()) {
      Enable(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kAccessText, mbAbort);
    }
    return;
  }
  // Addressed to the old ID, with the new one inside the image.
  if (WriteMemory(oldId, e.ID, true, *e.Record<TRU6>())) {
    // Reset after a successful write only; the list is then refreshed to show the new state.
    e.Zmena = 0;
    if (MainForm) MainForm->RefreshDeviceList();
  }
  // Reached after a failed write as well, so the window never stays locked here.
  Enable(true);
  Progress().Hide();
}

// Used for saving and also handed to OpenSettingsFile. The code table needs its own call because
// no widget holds it.
void TRU6Form::WriteSettings(IniFile& ini) {
  SaveFormToIni(this, ini);
  SaveCodeTableKey(ini, kRU6FormKind.settingsSection);
}

void TRU6Form::SaveButtonClick() {
  // The file holds the password and the code table.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

void TRU6Form::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](IniFile& ini) {
        // The counterpart of WriteSettings: widgets first, then the code table into the shared
        // cipher. The device list is not touched, so the loaded values count only once the user
        // applies them.
        LoadFormFromIni(this, ini);
        LoadCodeTableKey(ini, kRU6FormKind.settingsSection);
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

void TRU6Form::HWIDButtonClick() {
  // Gets the ID as typed in the form and a callback that applies the form as ZmenitButton does.
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TRU6Form::ExistButtonClick() {
  Commands.Existuje();
}

void TRU6Form::LoadSTBtnClick() {
  LoadCodeTableFromDialog();
}

void TRU6Form::SaveSTBtnClick() {
  SaveCodeTableToDialog();
}

void TRU6Form::PristupBtnClick() {
  ModulePristup(Commands, kRU6Type, "J1", [this](bool on) { Enable(on); });
}

void TRU6Form::HelpButtonClick() {
  // The caption of the open tab selects the help page, so it has to match a name in the helpPages
  // list of RegisterRU6Family.
  Commands.NapovedaTab(PageControl->tabText(PageControl->currentIndex()).toStdString());
}

// --- the family

void RegisterRU6Family() {
  // Collects the hooks through which the rest of the program handles this module without knowing
  // its record type: making records, conflict check, transfers, project file, form and help.
  // RegisterDeviceFamily takes the finished set.
  DeviceFamily f;
  f.name = "TRU6";
  f.typeCodes = {kRU6Type};
  // A new module starts with RU6Defaults, while an empty record is all zeros and empty texts, the
  // initial values of the struct.
  f.newRecord = [](int32_t) { return MakeRecord(RU6Defaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TRU6>(); };
  f.kontrola = RU6FindItemUsingID;
  // Ties the generic module transfers to this record's encoder, decoder and login state. The last
  // function ignores the record it gets and returns the password of the shared login state.
  SetModuleFamilySlots<TRU6>(f, {&RU6Access, &kRU6Memory, &EncodeRU6, &DecodeRU6,
                                 [](const TRU6&) { return RU6Access().LoginPassword; }});
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveRU6Project(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadRU6Project(e, ini, s);
  };
  f.form = "TRU6Form";
  // Shows the entry in the form. The ID is set apart from the record, as ShowRecord leaves it
  // alone, and an entry without a TRU6 record keeps the former field values on screen.
  f.showForm = [](TZarizeni& e, int32_t) {
    if (!RU6Form) return;
    RU6Form->IDEdit->setText(QString::number(e.ID));
    if (const TRU6* r = e.Record<TRU6>()) RU6Form->ShowRecord(*r);
    RU6Form->show();
  };
  f.hideForm = [] {
    if (RU6Form) RU6Form.Raw()->hide();
  };
  // The same names as the tab captions in BuildContent; a renamed tab has to be changed in both
  // places.
  for (const char* tab : {"Základní", "Vstupy", "Výstupy", "Akce", "Volání"})
    f.helpPages.push_back(TabHelpPage(kRU6FormKind, tab));
  // The set is moved out, so f must not be used after this.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
