/*
 * Edits the settings of the RFID readers of types 60 and 68 and registers both device families.
 * One form class serves both: the type given at construction selects the memory, the defaults, the
 * captions and the extra controls. ShowRecord carries a record into the controls and ReadFields
 * carries it back with checks, while device reads and writes go through encoded memory images. The
 * code table has no control; it passes through the shared Cipher().CodeTable, which ShowRecord
 * replaces and ReadFields copies into the record. The controls are null until BuildContent has
 * run, so a caller from outside must ensure the content first.
 */
#include "devices/access/CteckaRFIDUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "buslink/Ports.h"
#include "buslink/VyberZvukuUnit.h"
#include "controls/EditsUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/access/CteckaRFIDKXServisUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "devices/access/QtReaderFormParts.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ModulePristupUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

// The type-60 instance; RfidFormOf chooses between it and the type-68 one.
FormRef<TCteckaRFIDForm> CteckaRFIDForm;

namespace {

using pn512text::S;
using pn512text::U;
using readerform::Combo;
using readerform::Joined;
using readerform::kCardItems;
using readerform::kLedCodes;
using readerform::kUnknownCardCode;
using readerform::kUnknownCardItem;
using readerform::Range;
using readerform::Refuse;

// One Config check box. The tag is the value of its bit and is stored as a property on the box, so
// showing and reading need no second lookup in this table.
struct RfidConfigBit {
  int32_t tag;
  const char* name;
  const char* caption;
};
// The tags are distinct powers of two, so adding the checked ones gives the combined mask: 1 + 4 +
// 32 = 37. Row order matters, because type 60 takes only the leading rows; a bit that only type 68
// has must stay behind them.
constexpr RfidConfigBit kRfidConfigBits[] = {
    {1, "OpenEncryptedInfoCB", "Potvrzení otevření"},
    {2, "ZmenaReleCB", "Změna relé"},
    {4, "OdchoziZpravaCB", "Odchozí zpráva"},
    {8, "InvertValuesCB", "Invertovat hodnoty"},
    {16, "OdchodNemeniLEDCB", "Odchod nemění LED"},
    {32, "OdchoziOtevreniCB", "Odchozí otevření"},
    {64, "PovolitHavarieCB", "Příkaz havárie"},
    {256, "OznamovatVemoCB", "Oznamovat Vemo"},
    {512, "OznamovatI2CCipCB", "Oznamovat I2C čip"},
    {1024, "OznamovatI2COdchodCB", "Oznamovat I2C odchod"},
    {2048, "OznamovatI2CVemoCB", "Oznamovat I2C Vemo"},
};
// Type 60 uses the rows with tags 1 to 64; type 68 uses the whole table.
constexpr size_t kConfigBits60 = 7;

// The position of an item is the stored command value, so 0 is "Byte" and 7 is "jqOpen".
// Reordering or inserting items would change what existing records mean; new ones belong at the
// end.
constexpr const char* kRfidCommandItems[] = {
    "Byte",          "Zpráva",        "brControl (1)", "brControl (2)", "brControl (3)",
    "brControl (4)", "brControl (5)", "jqOpen",        "cmdOpen",       "cmdCodeOK"};

// Adds a field for seconds with one decimal. The record holds tenths as a whole number, so the
// upper limit of 25.5 s corresponds to 255, and a stored 15 is shown as 1.5. The lower limit
// varies: only the auto-open time accepts 0.
TFloatRangeEdit* Tenths(FormPage& page, const char* caption, const char* name, double lo) {
  auto* e = page.Add(caption, name, new TFloatRangeEdit(page.Widget()));
  e->SetDecimals(1);
  e->SetMinRange(lo);
  e->SetMaxRange(25.5);
  return e;
}

}  // namespace

// The initialiser tests the parameter and not kx(), because Commands is declared before type_ and
// is therefore constructed while type_ has no value yet.
TCteckaRFIDForm::TCteckaRFIDForm(int32_t type, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Commands(*this, type == kCteckaRFIDKXType ? kCteckaRFIDKXFormKind : kCteckaRFIDFormKind),
      type_(type) {
  setObjectName(kx() ? "CteckaRFIDKXForm" : "CteckaRFIDForm");
  setWindowTitle(U(kx() ? "Čtečka RFID Kaxon" : "Čtečka RFID"));
  // The type-60 form first tries the access password of its creation; the
  // newer reader's form starts with none.
  if (!kx()) Access().LoginPassword = Cipher().AccessPassword;
  Commands.FormCreate();
  // Hands the building over to Content. Code that touches a control must be sure that this has
  // happened, as showForm is by calling EnsureFormContent.
  Content.Start([this] { BuildContent(); });
}

// Creates both tabs and the button column, connects the buttons and finally shows the type's
// defaults. The defaults come last because ShowRecord writes to nearly every control made here.
void TCteckaRFIDForm::BuildContent() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");

  FormPage config(PageControl, "Konfigurace");
  IDEdit = config.Edit("ID/Číslo (1-250)", "IDEdit");
  OznamovatEdit = Range(config, "Cíl, kam rozhraní odesílá data", "OznamovatEdit", 0, 255);
  ZapomenutiKartyEdit = Tenths(config, "Zapomenutí karty [s]", "ZapomenutiKartyEdit", 0.1);
  CasReleEdit = Tenths(config, "Čas relé [s]", "CasReleEdit", 0.1);
  DefaultLEDCB =
      config.Add("Výchozí LED", "DefaultLEDCB", EditableList(new QComboBox(config.Widget())));
  // The order must follow kLedCodes, since ShowRecord and ReadFields use the item position as the
  // index into it. Type 68 has a fifth item, and the list is editable so that a code without an
  // item can be typed in hex.
  for (const char* item : {"Žádná", "Červená", "Zelená", "Modrá"}) DefaultLEDCB->addItem(U(item));
  if (kx()) DefaultLEDCB->addItem(U("Bílá"));
  AutoOpenEdit = Tenths(config, "Auto otevření [s]", "AutoOpenEdit", 0.0);
  // The four arrays run in parallel, and their index is also what SoundButtonClick receives: 0 for
  // open, 1 for denied, 2 for auto open. Changing the order here requires the same change there.
  const char* soundNames[3] = {"sndOpenEdit", "sndDeniedEdit", "sndAutoOpenEdit"};
  const char* soundCaptions[3] = {"Zvuk otevření", "Zvuk zamítnutí", "Zvuk auto otevření"};
  const char* soundButtons[3] = {kx() ? "sndOpenSB" : "SpeedButton1",
                                 kx() ? "sndDeniedSB" : "SpeedButton2", "sndAutoOpenSB"};
  // Addresses of the member pointers, so that the loop can store each new edit in its own field.
  TRangeEdit** soundEdits[3] = {&sndOpenEdit, &sndDeniedEdit, &sndAutoOpenEdit};
  for (int i = 0; i < 3; ++i) {
    auto* row = new QWidget(config.Widget());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* edit = new TRangeEdit(row);
    edit->setObjectName(soundNames[i]);
    edit->SetMinRange(0);
    edit->SetMaxRange(255);
    SoundButton[size_t(i)] = new QToolButton(row);
    SoundButton[size_t(i)]->setObjectName(soundButtons[i]);
    SoundButton[size_t(i)]->setText("...");
    h->addWidget(edit, 1);
    h->addWidget(SoundButton[size_t(i)]);
    // The row gets an empty name because the edit inside it already carries the field's object
    // name.
    config.Add(soundCaptions[i], "", row);
    *soundEdits[i] = edit;
    connect(SoundButton[size_t(i)], &QToolButton::clicked, this,
            [this, i] { SoundButtonClick(i); });
  }
  // The record counts in steps of 10 ms, so 50 to 2550 ms here is 5 to 255 there.
  PeriodaCteckyEdit = Range(config, "Perioda čtečky [ms]", "PeriodaCteckyEdit", 50, 2550);
  JasModreLEDEdit = Range(config, "Jas modré LED", "JasModreLEDEdit", 0, 255);
  HavarieDeviceEdit = Range(config, "Zařízení pro havárii", "HavarieDeviceEdit", 0, 255);
  NahradaCB = Combo(config, "Náhrada typu karty", "NahradaCB", kCardItems);
  ZmenaDelkyEdit = Range(config, "Změna délky dat", "ZmenaDelkyEdit", 0, 255);
  constexpr const char* kSifrovani[] = {"Žádné", "Jednoduché QWT", "Dvojité QWT"};
  SifrovaniCB = Combo(config, "Šifrování komunikace", "SifrovaniCB", kSifrovani);
  constexpr const char* kPristup[] = {"Úplný", "Šifrování QWT"};
  PristupZamkuCB = Combo(config, "Přístup k zámku", "PristupZamkuCB", kPristup);
  constexpr const char* kZpravy[] = {"Karta", "Globální karta", "Data pro potvrzení"};
  ZpravaZJednotkyCB = Combo(config, "Typ zprávy z jednotky", "ZpravaZJednotkyCB", kZpravy);
  UsporadaniEdit = config.Edit("Uspořádání", "UsporadaniEdit");
  PopisEdit = config.Edit("Popis", "PopisEdit");
  // ConfigCB receives only the boxes this type has, so the loops over it in ShowRecord and
  // ReadFields need no test of the type.
  const size_t bits = kx() ? std::size(kRfidConfigBits) : kConfigBits60;
  for (size_t i = 0; i < bits; ++i) {
    QCheckBox* b = config.Check(kRfidConfigBits[i].caption, kRfidConfigBits[i].name);
    b->setProperty(kTagProperty, kRfidConfigBits[i].tag);
    ConfigCB.push_back(b);
  }
  HesloEdit = config.Edit("Heslo", "HesloEdit");
  HesloEdit->setEchoMode(QLineEdit::Password);
  config.End();

  FormPage open(PageControl, "Otevírání");
  ZpravaOtevreniEdit = open.Edit("Zpráva pro otevření", "ZpravaOtevreniEdit");
  ZpravaZavreniEdit = open.Edit("Zpráva pro zavření", "ZpravaZavreniEdit");
  // Names and captions count from 1, the arrays from 0: n = 0 makes ZarizeniEdit1 and PrikazCB1.
  for (size_t n = 0; n < 8; ++n) {
    const std::string i = std::to_string(n + 1);
    const std::string id = "Zařízení " + i + " ID", cmd = "Zařízení " + i + " příkaz";
    ZarizeniEdit[n] = Range(open, id.c_str(), ("ZarizeniEdit" + i).c_str(), 0, 255);
    PrikazCB[n] = Combo(open, cmd.c_str(), ("PrikazCB" + i).c_str(), kRfidCommandItems);
  }
  OpenByteIDEdit = Range(open, "Byte ID pro otevření (hex)", "OpenByteIDEdit", 0, 255);
  OpenByteValueEdit = Range(open, "Byte parametr pro otevření (hex)", "OpenByteValueEdit", 0, 255);
  // Both fields work in hex with two digits, so the upper limit of 255 appears as FF.
  for (TRangeEdit* e : {OpenByteIDEdit, OpenByteValueEdit}) {
    e->SetIsHex(true);
    e->SetHexDigits(2);
  }
  SifrovaneOtevreniEdit = Range(open, "Cíl šifrovaného otevření", "SifrovaneOtevreniEdit", 0, 255);
  ZmenaLEDEdit = open.Edit("Změna LED", "ZmenaLEDEdit");
  ZmenaLEDEdit->setToolTip(U("typicky 1,2,3 - nic se nemění"));
  open.End();

  // Makes a button owned by the form but neither places nor connects it; both happen below, so a
  // new button needs an entry in the layout list and a connect.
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
  ExistButton = button("Existuje", "ExistButton", "Zjistí verzi zařízení");
  LoadSTBtn = button("Šifrovací tabulka", "LoadSTBtn", "Načíst šifrovací tabulku");
  SaveSTBtn = button("Uložit š. tabulku", "SaveSTBtn", "Uložit šifrovací tabulku");
  PristupBtn = button("Přístup", "PristupBtn",
                      "Při zapomenutí hesla a šifrovací tabulky zjedná přístup do čtečky a "
                      "vymaže šifrovací tabulku. Je nutná HW propojka a přístup k rozhraní.");
  HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, SaveButton, OpenButton, HWIDButton,
                         ExistButton, LoadSTBtn, SaveSTBtn, PristupBtn, HelpButton})
    buttons->addWidget(b);
  // On type 60 ServisBtn stays null, so code that uses it must check the type or the pointer.
  if (kx()) {
    ServisBtn = button("Servis", "ServisBtn");
    connect(ServisBtn, &QPushButton::clicked, this, &TCteckaRFIDForm::ServisBtnClick);
    buttons->addWidget(ServisBtn);
  }
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  // Only the tabs go into the scrolling body; the button column is laid out beside it.
  layout->addWidget(Scrolling(PageControl), 1);
  layout->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TCteckaRFIDForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TCteckaRFIDForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TCteckaRFIDForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TCteckaRFIDForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TCteckaRFIDForm::OpenButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TCteckaRFIDForm::HWIDButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TCteckaRFIDForm::ExistButtonClick);
  connect(LoadSTBtn, &QPushButton::clicked, this, &TCteckaRFIDForm::LoadSTBtnClick);
  connect(SaveSTBtn, &QPushButton::clicked, this, &TCteckaRFIDForm::SaveSTBtnClick);
  connect(PristupBtn, &QPushButton::clicked, this, &TCteckaRFIDForm::PristupBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TCteckaRFIDForm::HelpButtonClick);

  // ShowRecord makes the record's table the program's code table. The table in use is kept and put
  // back, as otherwise merely building a form would replace it with the one from the defaults.
  const TCodeTable table = Cipher().CodeTable;
  ShowRecord(CteckaRFIDDefaults(type_));
  Cipher().CodeTable = table;
  // ShowRecord leaves the ID field alone, so it gets its starting value here, the lowest ID the
  // caption allows.
  IDEdit->setText("1");
}

void TCteckaRFIDForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
  // The height is fitted on the first showing only, so a size the user sets later survives hiding
  // and showing again. The field's bottom edge is converted to window coordinates: at y = 600 the
  // window becomes 608 high, unless the screen has less room. HesloEdit must exist by then.
  if (kx() && !shown_) {
    // The newer form ends 8 pixels below its password field.
    const QPoint bottom = HesloEdit->mapTo(this, QPoint(0, HesloEdit->height()));
    resize(width(), std::min(bottom.y() + 8, ScreenRoom(this).height()));
  }
  shown_ = true;
}

// Locks or unlocks the whole window. It is passed as a callback to the login and memory routines,
// and the read and write handlers also call it themselves when they finish.
void TCteckaRFIDForm::Enable(bool on) {
  setEnabled(on);
}

// Fills the image from the memory layout of this form's type. The image may be used only when the
// result is true; decoding it is a separate step.
bool TCteckaRFIDForm::ReadMemory(int32_t id, bool fromForm, TDevMemory& image) {
  return ReadModuleMemory(
      Access(), CteckaMemory(type_), id, fromForm, [this](bool on) { Enable(on); }, image);
}

// The device is addressed by id, while newId is encoded into the image, so a changed ID is written
// together with the other settings. The login password comes from Access(), which means that a
// login to this reader has to come first.
bool TCteckaRFIDForm::WriteMemory(int32_t id, int32_t newId, bool fromForm,
                                  const TCteckaRFID& record) {
  return WriteModuleMemory(
      Access(), CteckaMemory(type_), id, newId, fromForm, [this](bool on) { Enable(on); },
      EncodeCteckaRFID(type_, record, newId), Access().LoginPassword);
}

// Values that match no combo item are shown as text in the notation ReadFields parses, so that
// showing a record and reading it back keeps them.
void TCteckaRFIDForm::ShowRecord(const TCteckaRFID& r) {
  OznamovatEdit->SetValue(r.Oznamovat);
  ZapomenutiKartyEdit->setText(QString::fromStdString(ScaledText(r.ZapomenutiKarty, 10)));
  CasReleEdit->setText(QString::fromStdString(ScaledText(r.CasRele, 10)));
  AutoOpenEdit->setText(QString::fromStdString(ScaledText(r.AutoOpen, 10)));
  // Finds the item whose code equals the stored one. The loop ends at the combo's own item count,
  // so type 60 does not match the fifth code, for which it has no item. A code without an item
  // appears in hex: 0x1F becomes 1F on type 60 and 001F on type 68.
  int led = -1;
  for (int i = 0; i < DefaultLEDCB->count(); ++i)
    if (kLedCodes[i] == r.DefaultLED) led = i;
  if (led >= 0) {
    DefaultLEDCB->setCurrentIndex(led);
  } else {
    SetComboText(DefaultLEDCB, IntToHex(r.DefaultLED, kx() ? 4 : 2));
  }
  ShowDeviceText(HesloEdit, r.Heslo);
  sndOpenEdit->SetValue(r.sndOpen);
  sndDeniedEdit->SetValue(r.sndDenied);
  sndAutoOpenEdit->SetValue(r.sndAutoOpen);
  // A stored 20 is shown as 200 ms; ReadFields divides by 10 again.
  PeriodaCteckyEdit->SetValue(r.PeriodaCtecky * 10);
  JasModreLEDEdit->SetValue(r.JasLED);
  HavarieDeviceEdit->SetValue(r.HavarieDevice);
  // The item for an unknown card has a code of its own and is tested apart, because the loop asks
  // CardTypeCode only about the items before it. Other codes without an item are shown in decimal.
  int card = r.Nahrada == kUnknownCardCode ? kUnknownCardItem : -1;
  for (int i = 0; i < kUnknownCardItem; ++i)
    if (CardTypeCode(i) == r.Nahrada) card = i;
  if (card >= 0) {
    NahradaCB->setCurrentIndex(card);
  } else {
    SetComboText(NahradaCB, std::to_string(r.Nahrada));
  }
  ZmenaDelkyEdit->SetValue(r.ZmenaDelky);
  SetComboIndexOrText(SifrovaniCB, r.Sifrovani);
  SetComboIndexOrText(PristupZamkuCB, r.PristupZamku);
  int message = -1;
  for (int i = 0; i < 3; ++i)
    if (MessageTypeCode(i) == r.ZpravaZJednotky) message = i;
  // Values without an item are shown as Změnit reads them: in decimal.
  if (message >= 0) {
    ZpravaZJednotkyCB->setCurrentIndex(message);
  } else {
    SetComboText(ZpravaZJednotkyCB, std::to_string(r.ZpravaZJednotky));
  }
  UsporadaniEdit->setText(QString::fromStdString(Joined(r.Usporadani.data(), 8, true)));
  ShowDeviceText(PopisEdit, r.Popis);
  // Each box tests its own bit: with Config 10 the boxes tagged 2 and 8 are checked.
  for (QCheckBox* b : ConfigCB) b->setChecked(r.Config & b->property(kTagProperty).toInt());

  ZpravaOtevreniEdit->setText(
      QString::fromStdString(StoredMessageText(r.ZpravaOtevreni.data(), r.ZpravaOtevreni.size())));
  ZpravaZavreniEdit->setText(
      QString::fromStdString(StoredMessageText(r.ZpravaZavreni.data(), r.ZpravaZavreni.size())));
  for (size_t n = 0; n < 8; ++n) {
    ZarizeniEdit[n]->SetValue(r.OteviraniZarizeni[n]);
    SetComboIndexOrText(PrikazCB[n], r.OteviraniPrikazy[n]);
  }
  OpenByteIDEdit->SetValue(r.OpenByteID);
  OpenByteValueEdit->SetValue(r.OpenByteValue);
  SifrovaneOtevreniEdit->SetValue(r.SifrovaneOtev);
  // The number of entries depends on the type, so only that many are shown, and ReadFields parses
  // the same number.
  ZmenaLEDEdit->setText(
      QString::fromStdString(Joined(r.ZmenaLED.data(), size_t(CteckaZmenaLEDCount(type_)), true)));
  // From here on the whole program uses this table, not just the form. A caller that only wants to
  // fill the controls must save the old table and restore it, as BuildContent does.
  Cipher().CodeTable = r.CodeTable;
}

// Stops at the first field that fails. By then r may already hold the values of earlier fields, so
// the caller may use r and newId only after true.
bool TCteckaRFIDForm::ReadFields(int32_t index, TCteckaRFID& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) {
    FocusControlOnPage(IDEdit);
    return false;
  }
  // The newer form names its fields by their labels.
  auto name = [this](const char* older, const char* label) {
    return std::string(kx() ? label : older);
  };
  if (!CheckRangeEdit(OznamovatEdit, name("Oznamovat", "Cíl, kam rozhraní odesílá data"),
                      r.Oznamovat))
    return false;
  if (!CheckFloatRangeEdit(ZapomenutiKartyEdit, "Zapomenutí karty", r.ZapomenutiKarty))
    return false;
  if (!CheckFloatRangeEdit(CasReleEdit, "Čas relé", r.CasRele)) return false;
  // An index of -1 means typed text, which is read as a hex number; an item is translated through
  // kLedCodes.
  const int led = ComboItemIndex(DefaultLEDCB);
  if (led >= 0) {
    r.DefaultLED = kLedCodes[led];
  } else {
    const int32_t max = kx() ? 0xFFFF : 0xFF;
    const std::string text = S(DefaultLEDCB);
    // The value stays -1 for empty text, more than eight characters or a character that is not a
    // hex digit, and the range test then refuses it. Checking first keeps stoll from throwing, and
    // eight digits, at most FFFFFFFF, fit in 64 bits. On type 60, 1F gives 31 and is accepted,
    // while 100 gives 256 and is refused.
    int64_t v = -1;
    if (!text.empty() && text.size() <= 8 &&
        text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
      v = std::stoll(text, nullptr, 16);
    if (v < 0 || v > max)
      return Refuse(DefaultLEDCB, kx() ? "Chybně zadaná výchozí LED (0-FFFF)"
                                       : "Chybně zadaná výchozí LED (0-FF)");
    r.DefaultLED = int32_t(v);
  }
  if (!CheckFloatRangeEdit(AutoOpenEdit, "Auto otevření", r.AutoOpen)) return false;
  if (!CheckRangeEdit(sndOpenEdit, "Zvuk otevření", r.sndOpen)) return false;
  if (!CheckRangeEdit(sndDeniedEdit, "Zvuk zamítnutí", r.sndDenied)) return false;
  if (!CheckRangeEdit(sndAutoOpenEdit, "Zvuk auto otevření", r.sndAutoOpen)) return false;
  int32_t period = 0;
  if (!CheckRangeEdit(PeriodaCteckyEdit, name("Perioda čtečky", "Perioda čtečky [ms]"), period))
    return false;
  // The division drops the units: 55 ms is stored as 5 and later shown as 50.
  r.PeriodaCtecky = period / 10;
  if (!CheckRangeEdit(JasModreLEDEdit, "Jas modré LED", r.JasLED)) return false;
  if (!CheckRangeEdit(HavarieDeviceEdit, "Zařízení pro havárii", r.HavarieDevice)) return false;
  // Taken before the general check because this item has a fixed code of its own, the same one
  // ShowRecord tests separately.
  if (ComboItemIndex(NahradaCB) == kUnknownCardItem) {
    r.Nahrada = kUnknownCardCode;
  } else if (!CheckCardTypeCombo(NahradaCB, "Náhrada typu karty", r.Nahrada)) {
    return false;
  }
  if (!CheckRangeEdit(ZmenaDelkyEdit, "Změna délky dat", r.ZmenaDelky)) return false;
  if (!CheckComboOrInt(SifrovaniCB, 0, 255, "Šifrování komunikace", r.Sifrovani)) return false;
  if (!CheckComboOrInt(PristupZamkuCB, 0, 255, "Přístup k zámku", r.PristupZamku)) return false;
  if (!CheckMessageTypeCombo(ZpravaZJednotkyCB, "Typ zprávy z jednotky", r.ZpravaZJednotky))
    return false;
  if (!ParseSignedList(UsporadaniEdit, "Uspořádání", r.Usporadani)) return false;
  // The limit counts bytes of text, and both fields must pass before either one is copied to the
  // record.
  if (!CheckTextBytes(HesloEdit, "Heslo", size_t(kCteckaTextSize)) ||
      !CheckTextBytes(PopisEdit, "Popis", size_t(kCteckaTextSize)))
    return false;
  r.Heslo = DeviceText(HesloEdit);
  r.Popis = DeviceText(PopisEdit);
  // Rebuilt from the boxes alone, starting at zero; since no two tags share a bit, adding them
  // cannot carry into another one.
  r.Config = 0;
  for (QCheckBox* b : ConfigCB)
    if (b->isChecked()) r.Config += b->property(kTagProperty).toInt();
  for (size_t n = 0; n < 8; ++n) {
    const std::string i = std::to_string(n + 1);
    // The check works on an int and the record holds bytes. The limit of 255 set on the field
    // ensures that the cast loses nothing.
    int32_t v = 0;
    if (!CheckRangeEdit(ZarizeniEdit[n], "Zařízení " + i + " ID", v)) return false;
    r.OteviraniZarizeni[n] = uint8_t(v);
  }
  // A separate loop, so all eight device IDs are checked before the first command, and an error in
  // the IDs is reported first.
  for (size_t n = 0; n < 8; ++n) {
    int32_t v = 0;
    if (!CheckComboOrInt(PrikazCB[n], 0, 255, "Zařízení " + std::to_string(n + 1) + " příkaz", v))
      return false;
    r.OteviraniPrikazy[n] = uint8_t(v);
  }
  if (!ParseHexMessage(ZpravaOtevreniEdit, "Zpráva pro otevření", r.ZpravaOtevreni)) return false;
  if (!ParseHexMessage(ZpravaZavreniEdit, "Zpráva pro zavření", r.ZpravaZavreni)) return false;
  if (!CheckRangeEdit(OpenByteIDEdit, "Byte ID pro otevření (hex)", r.OpenByteID)) return false;
  if (!CheckRangeEdit(OpenByteValueEdit, "Byte parametr pro otevření (hex)", r.OpenByteValue))
    return false;
  if (!CheckRangeEdit(SifrovaneOtevreniEdit, "Cíl šifrovaného otevření", r.SifrovaneOtev))
    return false;
  // The parser gets only as many entries as the type has. Clearing the whole array first keeps
  // older values from remaining in the entries behind them.
  r.ZmenaLED.fill(0);
  if (!ParseSignedList(ZmenaLEDEdit, "Změna LED",
                       std::span<uint8_t>(r.ZmenaLED.data(), size_t(CteckaZmenaLEDCount(type_)))))
    return false;
  // No control shows the table, so the record takes the one in use, whether it came from a shown
  // record, a settings file or the table dialog.
  r.CodeTable = Cipher().CodeTable;
  return true;
}

// Takes the form into the selected entry, with ReadFields as the part specific to this record. The
// write and HW-ID commands receive this handler as a callback, so the same checks apply there.
void TCteckaRFIDForm::ZmenitButtonClick() {
  ZmenitRecord<TCteckaRFID>(Commands, [this](int32_t index, TCteckaRFID& r, int32_t& newId) {
    return ReadFields(index, r, newId);
  });
}

void TCteckaRFIDForm::ReadButtonClick() {
  const WindowEnabler window = [this](bool on) { Enable(on); };
  const TZarizeni* e =
      ModuleFormReadLogin(Commands, Access(), type_, DeviceText(HesloEdit), window);
  if (!e) return;
  TDevMemory image;
  if (!ReadMemory(e->ID, true, image)) return;
  // Decodes into a copy of the entry's record. What was read therefore appears in the form only,
  // and the entry itself changes when Změnit is used.
  TCteckaRFID r = *e->Record<TCteckaRFID>();
  std::string popis;
  DecodeMemory(r, image, popis);
  ShowRecord(r);
  Enable(true);
  Progress().Hide();
}

// Runs Změnit through the login routine and then writes the entry's record, not the controls
// directly. A null entry ends the handler before anything is written.
void TCteckaRFIDForm::WriteButtonClick() {
  const WindowEnabler window = [this](bool on) { Enable(on); };
  int32_t oldId = 0;
  TZarizeni* e = ModuleFormWriteLogin(
      Commands, Access(), type_, DeviceText(HesloEdit), [this] { ZmenitButtonClick(); }, window,
      oldId);
  if (!e) return;
  // The reader still answers at its old ID while the entry already has the new one. After a change
  // from 5 to 7 the write goes to 5 and carries 7 in the image.
  if (WriteMemory(oldId, e->ID, true, *e->Record<TCteckaRFID>())) {
    // Cleared only after a successful write, so a failed one leaves the entry's mark as it was;
    // the list is refreshed to follow the new state.
    e->Zmena = 0;
    if (MainForm) MainForm->RefreshDeviceList();
  }
  Enable(true);
  Progress().Hide();
}

// The code table is not a control, so saving the form does not cover it and it is stored
// separately. OpenButtonClick loads the same two parts from the same section; a change to one side
// needs the other.
void TCteckaRFIDForm::WriteSettings(IniFile& ini) {
  SaveFormToIni(this, ini);
  SaveCodeTableKey(ini, Commands.Kind().settingsSection);
}

void TCteckaRFIDForm::SaveButtonClick() {
  // The file holds the password and the code table.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

// Loading fills the form and the code table. The selected entry keeps its record until Změnit is
// pressed.
void TCteckaRFIDForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](IniFile& ini) {
        LoadFormFromIni(this, ini);
        LoadCodeTableKey(ini, Commands.Kind().settingsSection);
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

void TCteckaRFIDForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TCteckaRFIDForm::ExistButtonClick() {
  Commands.Existuje();
}

void TCteckaRFIDForm::LoadSTBtnClick() {
  LoadCodeTableFromDialog();
}

void TCteckaRFIDForm::SaveSTBtnClick() {
  SaveCodeTableToDialog();
}

// The two readers differ in the jumper name, J3 on type 68 and J1 on type 60. As the button's hint
// says, this also erases the reader's code table.
void TCteckaRFIDForm::PristupBtnClick() {
  ModulePristup(Commands, type_, kx() ? "J3" : "J1", [this](bool on) { Enable(on); });
}

// The page is found by the title of the current tab, so the titles in BuildContent must equal
// those listed in RegisterRfidType.
void TCteckaRFIDForm::HelpButtonClick() {
  Commands.NapovedaTab(PageControl->tabText(PageControl->currentIndex()).toStdString());
}

// The ID and password must be set before exec, which returns only when the window closes. Both
// come from the stored entry, so unsaved edits in this form have no effect here. Without a
// selected entry or a service form nothing happens.
void TCteckaRFIDForm::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !CteckaRFIDKXServisForm) return;
  CteckaRFIDKXServisForm->Servis.DeviceID = e->ID;
  CteckaRFIDKXServisForm->Servis.Password = e->HesloCfg;
  CteckaRFIDKXServisForm->exec();
}

// The index is that of the sound rows in BuildContent; a value other than 0 or 1 selects the
// auto-open sound.
void TCteckaRFIDForm::SoundButtonClick(int which) {
  PickSound(*this, which == 0 ? sndOpenEdit : which == 1 ? sndDeniedEdit : sndAutoOpenEdit);
}

// --- the families

namespace {

// May return null while the form does not exist; both callers test for that.
TCteckaRFIDForm* RfidFormOf(int32_t type) {
  if (type == kCteckaRFIDKXType) return CteckaRFIDKXForm.Raw();
  return CteckaRFIDForm.Raw();
}

// Describes one reader type to the device registry. The callbacks capture the type by value
// because they are called after this function has returned.
void RegisterRfidType(int32_t type) {
  const bool kx = type == kCteckaRFIDKXType;
  DeviceFamily f;
  f.name = kx ? "TCteckaRFIDKX" : "TCteckaRFID";
  f.typeCodes = {type};
  // A new entry starts with the type's defaults, whereas emptyRecord gives a plain
  // default-constructed record.
  f.newRecord = [type](int32_t) { return MakeRecord(CteckaRFIDDefaults(type)); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TCteckaRFID>(); };
  // The login must succeed before memory is read. No form takes part, so the window switch is left
  // empty.
  f.read = [type](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    if (!ModuleLogin(CteckaAccess(type), id)) return false;
    return ReadModuleMemory(CteckaAccess(type), CteckaMemory(type), id, false, {}, data.Image);
  };
  f.decode = [type](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    TCteckaRFID* r = e.Record<TCteckaRFID>();
    if (!r) return;
    DecodeCteckaRFID(type, *r, data.Image, popis);
    // Only an image whose flash part is long enough for a whole code table may replace the table
    // in use. After a shorter read the program keeps its current one.
    if (data.Image.Flash.size() >= size_t(kCodeTableSize)) Cipher().CodeTable = r->CodeTable;
  };
  // Writes an entry without its form. The index must be valid for Devices(), and a missing record,
  // a refused login or a failed write returns false with Zmena untouched.
  f.write = [type](int32_t index) {
    TZarizeni& e = Devices()[size_t(index)];
    const TCteckaRFID* r = e.Record<TCteckaRFID>();
    if (!r) return false;
    // The level and key of the first block are this reader's, not those of
    // whatever device logged in last.
    if (!ModuleLogin(CteckaAccess(type), e.ID)) return false;
    // The ID is passed twice because this write never renumbers the reader: it is both the address
    // and the ID in the image.
    if (!WriteModuleMemory(CteckaAccess(type), CteckaMemory(type), e.ID, e.ID, false, {},
                           EncodeCteckaRFID(type, *r, e.ID), CteckaAccess(type).LoginPassword))
      return false;
    e.Zmena = 0;
    return true;
  };
  f.saveProject = [type](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveCteckaRFIDProject(type, e, ini, s);
  };
  f.loadProject = [type](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadCteckaRFIDProject(type, e, ini, s);
  };
  f.form = kx ? "TCteckaRFIDKXForm" : "TCteckaRFIDForm";
  f.showForm = [type](TZarizeni& e, int32_t) {
    TCteckaRFIDForm* form = RfidFormOf(type);
    if (!form) return;
    // Has to come before the controls are touched, since IDEdit is null until the content is
    // built. The ID is set separately because ShowRecord does not fill it.
    EnsureFormContent(*form);
    form->IDEdit->setText(QString::number(e.ID));
    if (const TCteckaRFID* r = e.Record<TCteckaRFID>()) form->ShowRecord(*r);
    form->show();
  };
  f.hideForm = [type] {
    if (TCteckaRFIDForm* form = RfidFormOf(type)) form->hide();
  };
  const DeviceFormKind& kind = kx ? kCteckaRFIDKXFormKind : kCteckaRFIDFormKind;
  for (const char* tab : {"Konfigurace", "Otevírání"})
    f.helpPages.push_back(TabHelpPage(kind, tab));
  RegisterDeviceFamily(std::move(f));
}

}  // namespace

// A permission dialog that is already installed is kept. The one installed here looks up
// OpravneniForm only when called, and a missing form counts as refusal.
void RegisterCteckaRFIDFamily() {
  if (!ModulePermissionDialog())
    ModulePermissionDialog() = [] { return OpravneniForm && OpravneniForm->ShowModal() == mrOk; };
  RegisterRfidType(kCteckaRFIDType);
  RegisterRfidType(kCteckaRFIDKXType);
}

}  // namespace vemo
