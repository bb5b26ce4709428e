/*
 * Edits the settings of a card reader, moves them to and from the device and registers two reader
 * types that share one form class and one record type. ShowRecord puts a record into the controls;
 * ReadFields checks the controls and fills a record from them. Reading logs in, fetches the flash
 * image, decodes it and shows the result, while writing first stores the form in the device list
 * and then sends the image made from that stored record. The device families at the end do the
 * same transfers without the controls and use the form, if there is one, just to log in. Fields
 * that differ between the types are chosen by kx() and type_.
 */
#include "devices/access/CteckaPN512Unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/access/CteckaMifareKXServisUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/QtCteckaPN512FormText.h"
#include "devices/access/QtReaderFormParts.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ModulePristupUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TCteckaPN512Form> CteckaPN512Form;

namespace {

using readerform::Joined;
using readerform::kCardItems;
using readerform::kLedCodes;
using readerform::kUnknownCardCode;
using readerform::kUnknownCardItem;

// Describes one check box that stands for one bit of the record's Konfigurace: byte is the index
// into it, bit the position from the lowest. A kxOnly box is made just for the type where kx()
// holds, and opening moves the box from the first page to the second.
struct ConfigBit {
  int byte, bit;
  const char* name;
  const char* caption;
  const char* hint;
  bool kxOnly;
  bool opening;  // on the page "Otevírání"
};
// The order here is the order of the boxes on the page. An entry {1, 2, ...} stands for the value
// 4 in Konfigurace[1]. Byte 0, bit 6 has no entry, because BuildContent makes that box by itself
// on the page "Porovnávání"; a new entry must not reuse that pair.
constexpr ConfigBit kConfigBits[] = {
    {0, 0, "OdeslatIDCB", "Odeslat ID", "Odeslat ID karty po ověření platnosti", false, false},
    {0, 1, "OdeslatJmenoCB", "Odeslat jméno", "Odeslat jméno na kartě po ověření platnosti", false,
     false},
    {0, 2, "OverovatIDCB", "Ověřovat ID",
     "Rozšířené ověření - porovná ID s obsahem prvního sektoru (MIFARE)", false, false},
    {0, 3, "OdeslatIDNameCB", "Odeslat ID a jméno", "", false, false},
    {0, 4, "OvereniOteviraCB", "Ověření otevírá", "", false, false},
    {0, 5, "PovolitHavarieCB", "Povolit příkaz havárie",
     "Při přijetí příkazu havárie bliká a píská", false, false},
    {1, 0, "OznamovatVemoCB", "Oznamovat Vemo",
     "Použít Vemo pro informaci o událostech (přiložení čipu,odchozí tlačítko)", true, false},
    {1, 1, "OznamovatI2CCipCB", "Oznamovat I2C čip", "Použít I2C pro informaci o přiložení čipu",
     true, false},
    {1, 2, "OznamovatI2COdchodCB", "Oznamovat I2C odchod",
     "Použít I2C pro informaci o stisknutí odchodového tlačítka", true, false},
    {1, 3, "OznamovatI2CVemoCB", "Oznamovat I2C Vemo", "Použít I2C pro informaci při zprávě Vemo",
     true, false},
    {0, 7, "OdchodNemeniLEDCB", "Odchod nemění LED", "", true, true},
};
// Hints of the two boxes only the newer reader describes.
constexpr const char* kIdNameHint = "Odeslat ID a jméno v jednom příkazu";
constexpr const char* kOpensHint = "Po ověření provést otevírání (typické pro samostatné čtečky)";

// Runs parallel to the items of kSchemes in BuildContent: choosing "ISO", item 1, stores 26, and a
// stored 26 selects that item again. Changing the order of one list without the other would store
// the wrong scheme.
constexpr int32_t kSchemeItemCodes[] = {10, 26, 170};

// There is no code table for this list: ShowRecord hands the stored number straight to the combo
// as an index, so the position is the value. The number 7 stands for "jqOpen", and inserting an
// item in the middle would change the meaning of records already stored.
constexpr const char* kCommandItems[] = {
    "Byte",          "Zpráva", "brControl (1)", "brControl (2)", "brControl (3)", "brControl (4)",
    "brControl (5)", "jqOpen", "cmdOpen",       "cmdCodeOK",     "doOpen"};

// The text of a granted permission in the settings file. WriteSettings writes it and
// OpenButtonClick compares with it; a different text counts as not granted.
constexpr const char* kChecked = "1";

using pn512text::S;
using pn512text::U;

// The hint on the field and on its label.
void HintWithLabel(QWidget* w, const char* text) {
  w->setToolTip(U(text));
  if (!w->parentWidget()) return;
  // The label is recognised by its buddy link among the direct children of the same parent. The
  // control must therefore be on its page, with its label made, before this runs; otherwise just
  // the control gets the hint.
  for (QLabel* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (l->buddy() == w) l->setToolTip(U(text));
}

// An empty hint leaves the tooltips alone. The hint must not be null, since its first character is
// read.
QLineEdit* Edit(FormPage& page, const char* caption, const char* name, const char* hint = "") {
  QLineEdit* e = page.Edit(caption, name);
  if (*hint) HintWithLabel(e, hint);
  return e;
}

// Makes an editable combo from the first count items of a table, so two reader types can share one
// table and show a different number of items. count must not exceed N. As the user may also type a
// value, whoever reads the combo has to handle text that matches no item.
template <size_t N>
QComboBox* HintedCombo(FormPage& page, const char* caption, const char* name,
                       const char* const (&items)[N], const char* hint = "", size_t count = N) {
  auto* c = page.Add(caption, name, EditableList(new QComboBox(page.Widget())));
  for (size_t i = 0; i < count; ++i) c->addItem(U(items[i]));
  if (*hint) HintWithLabel(c, hint);
  return c;
}

}  // namespace

// Makes a grid with a name in column 0 and a check box in column 1. Each cell gets its item here,
// which lets WriteSettings and OpenButtonClick use the name items without testing for null.
// Permissions count from 1 and rows from 0, so permission 1 is row 0; its first name is simply the
// number.
QTableWidget* TCteckaPN512Form::NewPermissionGrid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(0, 2, parent);
  g->setObjectName(name);
  g->setHorizontalHeaderLabels({U("Jméno"), U("Povolit")});
  g->verticalHeader()->setVisible(false);
  // Rows added to the grid made cost Qt far less to set up than rows it is
  // made with; a form holds three of these.
  g->setRowCount(kCteckaPermissions);
  for (int r = 0; r < kCteckaPermissions; ++r) {
    g->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    auto* bit = new QTableWidgetItem;
    // ItemIsEditable is left out, so the cell can be ticked but no text can be typed into it.
    bit->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    bit->setCheckState(Qt::Unchecked);
    g->setItem(r, 1, bit);
  }
  return g;
}

namespace {

// The item of `code` in a combo whose items stand for `codes`, else the
// value as text.
template <size_t N>
void ShowCoded(QComboBox* c, const int32_t (&codes)[N], int count, int32_t value,
               const std::string& other) {
  // count is the number of items really in the combo and can be smaller than the table. A code
  // that lies in the table beyond count has no item to select and is shown as text, like an
  // unknown one.
  for (int i = 0; i < count && i < int(N); ++i)
    if (codes[i] == value) {
      c->setCurrentIndex(i);
      return;
    }
  SetComboText(c, other);
}

// Writes each byte as two digits and a space and breaks the line after every eighth byte: the
// bytes 10 and 255 become "0A FF ", and 24 bytes fill three lines. The spaces and line breaks stay
// in the memo, so whatever parses the text has to skip them.
std::string HexPairs(std::span<const uint8_t> key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < key.size(); ++i) {
    s += kHex[key[i] >> 4];
    s += kHex[key[i] & 15];
    s += ' ';
    if (i % 8 == 7) s += '\n';
  }
  return s;
}

}  // namespace

TCteckaPN512Form::TCteckaPN512Form(int32_t type, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Commands(*this, type == kCteckaMifareKXType ? kCteckaMifareKXFormKind : kCteckaPN512FormKind),
      type_(type) {
  setObjectName(kx() ? "CteckaMifareKXForm" : "CteckaPN512Form");
  setWindowTitle(U(kx() ? "Čtecka Mifare Kaxon" : "Čtecka PN512"));
  Commands.FormCreate();
  // BuildContent fills the control pointers, so methods that touch controls need the content built
  // first. Authenticate does not.
  Content.Start([this] { BuildContent(); });
}

void TCteckaPN512Form::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage config(PageControl1, "Konfigurace");
  IDEdit = config.Edit("ID/Číslo (1-250)", "IDEdit");
  IDEdit->setProperty(kTagProperty, kNotStoredTag);
  OznamovatEdit = Edit(config, "Oznamovat", "OznamovatEdit", "Cíl, kam rozhraní odesílá data");
  constexpr const char* kTypy[] = {"ID", "Heslo", "Data", "Ověření"};
  TypOznameniCB = HintedCombo(config, "Typ oznámení", "TypOznameniCB", kTypy,
                              "Typ komunikace vnější čtečky připojené na rozhraní");
  constexpr const char* kZpravy[] = {"Karta", "Globální karta", "Data pro potvrzení"};
  ZpravaZJednotkyCB = HintedCombo(config, "Typ zprávy z jednotky", "ZpravaZJednotkyCB", kZpravy,
                                  "Typ zprávy odesílaný nadřazenému zařízení");
  CasReleEdit = Edit(config, "Čas relé [s]", "CasReleEdit", "Doba sepnutí relé [s]");
  constexpr const char* kLeds[] = {"Žádná", "Červená", "Zelená", "Modrá", "Bílá"};
  // The fifth item, "Bílá", is offered just for the type where kx() holds. On the other type a
  // record with that code falls back to text in ShowRecord, because ShowCoded is bounded by the
  // item count.
  DefaultLEDCB =
      HintedCombo(config, "Výchozí LED", "DefaultLEDCB", kLeds,
                  "Výchozí LED co svítí po zapnutí/uplynutí času otevření", kx() ? 5 : 4);
  constexpr const char* kPristup[] = {"Úplný", "Šifrování QWT"};
  PristupZamkuCB = HintedCombo(config, "Přístup k zámku", "PristupZamkuCB", kPristup,
                               "Šifruje otevírání zámku (sepnutí relé)");
  HlasitostEdit = Edit(config, "Hlasitost", "HlasitostEdit", "Hlasitost pípnutí");
  AutoBeepEdit =
      Edit(config, "Automatické pípnutí", "AutoBeepEdit", "Zvuk při zamítnutí (neplatná karta)");
  // Adds a sound number field with a "..." button beside it. The helper captures the local page by
  // reference, which is fine while BuildContent runs; the click handler lives longer and so copies
  // the field pointer e instead.
  auto sound = [&](const char* caption, const char* name, const char* button, const char* hint,
                   QToolButton*& b) {
    QLineEdit* e = Edit(config, caption, name, hint);
    b = new QToolButton(config.Widget());
    b->setObjectName(button);
    b->setText("...");
    config.Beside(b);
    connect(b, &QToolButton::clicked, this, [this, e] { PickSound(*this, e); });
    return e;
  };
  sndOpenEdit = sound("Zvuk otevření", "sndOpenEdit", "SpeedButton1", "Zvuk při platném otevření",
                      SpeedButton1);
  sndDeniedEdit = sound("Zvuk zamítnutí", "sndDeniedEdit", "SpeedButton2",
                        "Zvuk při zamítnutí (neplatná karta)", SpeedButton2);
  sndAutoOpenEdit = sound("Zvuk auto otevření", "sndAutoOpenEdit", "sndAutoOpenSB",
                          "Zvuk při automatickém otevření", sndAutoOpenSB);
  NahradaCB = HintedCombo(config, "Náhrada typu karty", "NahradaCB", kCardItems,
                          "Nahrazení přečtené karty jiným typem, 0 nenahrazuje");
  ZmenaDelkyEdit =
      Edit(config, "Změna délky", "ZmenaDelkyEdit", "Změní délku dat na nastavenou, 0 nemění");
  constexpr const char* kSifrovani[] = {"Žádné", "Jednoduché QWT", "Dvojité QWT", "Inicializace",
                                        "Konfigurace"};
  SifrovaniCB = HintedCombo(config, "Šifrování komunikace", "SifrovaniCB", kSifrovani,
                            "Šifruje komunikaci po sběrnici Vemo");
  UsporadaniEdit = Edit(config, "Uspořádání", "UsporadaniEdit",
                        "Umožňuje přeuspořádat byty v externí čtečce, čísla oddělená čárkami, pro "
                        "první pozici 1");
  ZmenaLEDEdit = Edit(config, "Změna LED", "ZmenaLEDEdit",
                      "Změnit pořadí LED v přijímaných zprávách pro nastavení LED (typicky 1,2,3 - "
                      "nic se nemění)");
  HesloEdit = Edit(config, "Heslo", "HesloEdit", "Heslo pro přístup k jednotce");
  HesloEdit->setEchoMode(QLineEdit::Password);
  PopisEdit = Edit(config, "Popis", "PopisEdit", "Popis jednotky pro identifikaci v systému Vemo");
  // The other type has no such field. ShowRecord and ReadFields test the pointer before they use
  // it, and any new code that touches it has to do the same.
  if (kx()) {
    HavarieIDEdit =
        config.Add("Povolené zařízení havárie", "HavarieIDEdit", new TRangeEdit(config.Widget()));
    HavarieIDEdit->SetMinRange(0);
    HavarieIDEdit->SetMaxRange(255);
  }
  // Makes the box and enters it in ConfigCB, the list through which ShowRecord sets the bits and
  // ReadFields collects them. A box made without this helper would be neither shown nor stored.
  // Bits 3 and 4 of byte 0 have an empty hint in the table and get theirs here when kx() holds.
  auto configBox = [&](FormPage& page, const ConfigBit& b) {
    QCheckBox* box = page.Check(b.caption, b.name);
    const char* hint = b.hint;
    if (kx() && b.byte == 0 && b.bit == 3) hint = kIdNameHint;
    if (kx() && b.byte == 0 && b.bit == 4) hint = kOpensHint;
    if (*hint) box->setToolTip(U(hint));
    ConfigCB.push_back({box, b.byte, b.bit});
  };
  for (const ConfigBit& b : kConfigBits)
    if (!b.opening && (kx() || !b.kxOnly)) configBox(config, b);
  config.End();

  FormPage open(PageControl1, "Otevírání");
  // Eight pairs of device and command. Captions and object names count from 1 but the arrays from
  // 0, so "ZarizeniEdit1" is ZarizeniEdit[0] and shows OteviraniZarizeni[0].
  for (size_t n = 0; n < 8; ++n) {
    const std::string i = std::to_string(n + 1);
    ZarizeniEdit[n] = open.Edit(("Zařízení " + i + " ID").c_str(), ("ZarizeniEdit" + i).c_str());
    PrikazCB[n] = HintedCombo(open, ("Zařízení " + i + " příkaz").c_str(), ("PrikazCB" + i).c_str(),
                              kCommandItems);
  }
  ZpravaOtevreniEdit = Edit(open, "Zpráva pro otevření", "ZpravaOtevreniEdit",
                            "Zpráva ve formátu systému Vemo vyslaná při povolení");
  ZpravaZavreniEdit =
      Edit(open, "Zpráva pro zavření", "ZpravaZavreniEdit",
           "Zpráva ve formátu systému Vemo vyslaná při uplynutí časového intervalu relé");
  OpenByteIDEdit = Edit(open, "Byte ID pro otevření (hex)", "OpenByteIDEdit");
  OpenByteValueEdit = Edit(open, "Byte parametr pro otevření (hex)", "OpenByteValueEdit");
  SifrovaneOtevreniEdit = Edit(open, "Cíl šifrovaného otevření", "SifrovaneOtevreniEdit",
                               "Kam odesílat šifrované otevření");
  AutoOpenEdit =
      open.Add("Automatické otevření [s]", "AutoOpenEdit", new TFloatRangeEdit(open.Widget()));
  // With one decimal place the top of the range, 25.5, is 255 tenths, the largest value a byte can
  // hold.
  AutoOpenEdit->SetDecimals(1);
  AutoOpenEdit->SetMinRange(-1000.0);
  AutoOpenEdit->SetMaxRange(25.5);
  HintWithLabel(
      AutoOpenEdit,
      "Doba, za kterou dojde k otevření, pokud nefunguje komunikace s nadřazeným zařízením. 0 pro "
      "zákaz.\nPokud je povolen, neprovádí se příkazy pro pro otevření při potvrzení.\nFunguje jen "
      "v systému Vemo.");
  for (const ConfigBit& b : kConfigBits)
    if (b.opening && kx()) configBox(open, b);
  open.End();

  FormPage compare(PageControl1, "Porovnávání");
  CardAddressEdit = Edit(compare, "Adresa", "CardAddressEdit",
                         "Adresa čtení ze souboru\nPro DESFIRE by měla být 0\npro MIFARE by měla "
                         "být násobky 4 (4 a více, typicky 4)");
  DesfireAppIDEdit =
      Edit(compare, "Aplikace", "DesfireAppIDEdit", "Číslo aplikace DESFIRE (typicky 1)");
  DesfireFileNoEdit =
      Edit(compare, "Soubor", "DesfireFileNoEdit", "Číslo souboru DESFIRE (typicky 1)");
  constexpr const char* kSchemes[] = {"Základní", "ISO", "AES"};
  AuthenticationSchemeCB =
      HintedCombo(compare, "Způsob ověření", "AuthenticationSchemeCB", kSchemes,
                  "Jakým způsobem se ověřuje komunikace s aplikací DESFIRE "
                  "(doporučeno stejné jako u karty)");
  constexpr const char* kKeys[] = {"DES", "3DES", "3K3DES", "AES"};
  AuthenticationKeyCB =
      HintedCombo(compare, "Typ klíče", "AuthenticationKeyCB", kKeys,
                  "Jaký klíč pro ověření aplikace DESFIRE (doporučeno stejný jako u "
                  "karty)");
  KeyNoEdit = Edit(compare, "Číslo klíče", "KeyNoEdit", "Číslo klíče v DESFIRE (typicky 0)");
  DelkaDatEdit =
      Edit(compare, "Délka dat", "DelkaDatEdit", "Délka dat pro vysílání informací z karty");
  // Makes a key memo together with the radio group that says whether its content is text (item 0)
  // or hex (item 1). KeyFromMemo and ShowKeyBytes rely on this order of the items. The group is
  // also returned through the reference, into the member the caller names.
  auto keyMemo = [&](const char* caption, const char* memoName, const char* groupName,
                     const char* hint, TRadioGroup*& group) {
    auto* memo = compare.Add(caption, memoName, new QPlainTextEdit(compare.Widget()));
    memo->setFixedHeight(60);
    HintWithLabel(memo, hint);
    group = compare.Add("", groupName, new TRadioGroup(compare.Widget()));
    group->SetItems({"Text", "Hex"});
    group->SetColumns(2);
    // Chosen before OnClick is assigned, so that this first selection cannot start a conversion of
    // the memo.
    group->SetItemIndex(0);
    TRadioGroup* g = group;
    group->OnClick = [memo, g] { ToggleKeyMemoMode(memo, g); };
    return memo;
  };
  CardKeyMemo =
      keyMemo("Přístupový klíč", "CardKeyMemo", "CardKeyType",
              "Přístupový klíč ke kartě - MIFARE 6 bytů, DESFIRE až 24 bytů", CardKeyType);
  PevnaCastMemo =
      keyMemo("Pevná část", "PevnaCastMemo", "PevnaCastType",
              "S touto částí se porovnává obsah karty a musí být shodná", PevnaCastType);
  O_CisloEdit = Edit(compare, "Číslo pro porovnávání", "O_CisloEdit",
                     "Uživatelské číslo podle kterého je možno použít rozsah na kartě (0 - "
                     "65535)\nNapříklad číslo popisné");
  // A list of one entry, so that the box goes through configBox and its bit is shown and stored
  // like the others. JednoduchyCipCB is taken from the end of ConfigCB, which is right just as
  // long as no other box is added in between.
  for (const ConfigBit& b : {ConfigBit{0, 6, "JednoduchyCipCB", "Jednoduchý čip",
                                       "Automaticky nastaví adresu (sektor) MIFARE na 4 a adresu "
                                       "DESFIRE na 0\nUmožňuje současné použití MIFARE a DESFIRE",
                                       false, false}}) {
    configBox(compare, b);
    JednoduchyCipCB = ConfigCB.back().box;
  }
  PovoleniSG =
      compare.Add("Povolení", "PovoleniSG", NewPermissionGrid(compare.Widget(), "PovoleniSG"));
  HintWithLabel(PovoleniSG,
                "Povoluje jednotlivé položky. Když se neshoduje žádná položka s klíčem, čtečka "
                "neumožní vstup");
  PovoleniSG->setMinimumHeight(200);
  compare.End();
  // The form itself is the parent and no layout is given here. All permissions of this grid start
  // granted, whereas those of PovoleniSG come from the record in ShowRecord.
  MaskaSG = NewPermissionGrid(this, "MaskaSG");
  for (int32_t r = 1; r <= kCteckaPermissions; ++r) SetGridPermission(MaskaSG, r, true);
  auto* underTabs = new QWidget(this);
  CreateCardPages(underTabs);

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
  HWIDButton = button("HW-ID", "HWIDButton",
                      "Změní ID pokud je propojka programovacího konektoru v pozici 3 a 4");
  ExistButton = button("Existuje", "ExistButton", "Zjistí verzi zařízení");
  LoadSTBtn = button("Šifrovací tabulka", "LoadSTBtn", "Načíst šifrovací tabulku");
  SaveSTBtn = button("Uložit š. tabulku", "SaveSTBtn", "Uložit šifrovací tabulku");
  PristupBtn = button("Přístup", "PristupBtn",
                      "Při zapomenutí hesla a šifrovací tabulky zjedná přístup do čtečky a "
                      "vymaže šifrovací tabulku. Je nutná HW propojka a přístup k rozhraní.");
  HelpButton = button("Nápověda", "HelpButton");
  ServisBtn = button("Servis", "ServisBtn");
  connect(ServisBtn, &QPushButton::clicked, this, &TCteckaPN512Form::ServisBtnClick);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, SaveButton, OpenButton, HWIDButton,
                         ExistButton, LoadSTBtn, SaveSTBtn, PristupBtn, HelpButton, ServisBtn})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(Scrolling(PageControl1), 1);
  left->addWidget(underTabs);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TCteckaPN512Form::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TCteckaPN512Form::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TCteckaPN512Form::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TCteckaPN512Form::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TCteckaPN512Form::OpenButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TCteckaPN512Form::HWIDButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TCteckaPN512Form::ExistButtonClick);
  connect(LoadSTBtn, &QPushButton::clicked, this, &TCteckaPN512Form::LoadSTBtnClick);
  connect(SaveSTBtn, &QPushButton::clicked, this, &TCteckaPN512Form::SaveSTBtnClick);
  connect(PristupBtn, &QPushButton::clicked, this, &TCteckaPN512Form::PristupBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TCteckaPN512Form::HelpButtonClick);

  // Has to stay behind the creation of the controls, because ShowRecord writes to fields on all
  // three pages built above. The record carries no ID, which is why the ID field gets its starting
  // value separately.
  ShowRecord(CteckaPN512Defaults(type_));
  IDEdit->setText("1");
}

void TCteckaPN512Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Logs in to the module with the given ID and password. A result of 0 means that the login failed,
// and callers test for exactly that. The callback lets the login disable and enable this window
// while it runs.
int32_t TCteckaPN512Form::Authenticate(int32_t id, const std::string& password, bool showErrors) {
  return ModuleAuthenticate(Access(), id, password, showErrors, [this](bool on) { Enable(on); });
}

// --- field routines

bool TCteckaPN512Form::Refuse(QWidget* field, const std::string& text) {
  // The result is the constant false, so a check can report the error, lead the user to the field
  // and leave with a single return statement.
  Ui().MessageBox(MsgKind::Error, text, mbOK);
  FocusControlOnPage(field);
  return false;
}

bool TCteckaPN512Form::ReadIntField(QLineEdit* edit, const std::string& label, int32_t min,
                                    int32_t max, int32_t& value) {
  // The qualification is needed: without vemo:: the name would find this method itself, and the
  // call would recurse without end. The same holds for ReadDecimalField below.
  return vemo::ReadIntField(edit, label, min, max, value);
}

bool TCteckaPN512Form::ReadDecimalField(QLineEdit* edit, const std::string& label, int32_t places,
                                        int32_t min, int32_t max, int32_t& value) {
  return vemo::ReadDecimalField(edit, label, places, min, max, value);
}

// Reads a hexadecimal field: "1F" gives 31. Empty, overlong or non-hex text leaves v at -1, which
// fails the range check as long as min is not negative, so one message covers bad digits and bad
// ranges. On refusal value keeps what it had.
bool TCteckaPN512Form::ReadHexField(QLineEdit* edit, const std::string& label, int32_t min,
                                    int32_t max, int32_t& value) {
  const std::string text = S(edit);
  int64_t v = -1;
  // At most eight digits means at most FFFFFFFF, which fits into 64 bits, so stoll cannot throw
  // for range; the digit check rules out its other exception.
  if (!text.empty() && text.size() <= 8 &&
      text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
    v = std::stoll(text, nullptr, 16);
  if (v < min || v > max) return Refuse(edit, RangeErrorText(label, min, max));
  value = int32_t(v);
  return true;
}

bool TCteckaPN512Form::KeyFromMemo(QPlainTextEdit* memo, const TRadioGroup* mode,
                                   const std::string& label, std::span<uint8_t> key) {
  // Clearing first gives a short input a tail of zeros. It also means that the key has already
  // lost its old content when the input is refused.
  std::fill(key.begin(), key.end(), 0);
  const std::string text = memo->toPlainText().toStdString();
  if (mode->ItemIndex() != 1) {
    // The length counts UTF-8 bytes and not characters: a letter such as "č" takes two places of
    // the key.
    if (text.size() > key.size()) return Refuse(memo, "Chyba - " + label + " (délka)");
    std::copy(text.begin(), text.end(), key.begin());
    return true;
  }
  switch (ParseKeyHex(text, key)) {
    case 1:
      return Refuse(memo, "Chyba - " + label + " (hex)");
    case 2:
      return Refuse(memo, "Chyba - " + label + " (délka)");
  }
  return true;
}

// Shows a key as text where that is possible and as hex otherwise, and sets the radio group to
// match, so KeyFromMemo later reads the memo in the right mode. A control byte such as 10 or
// broken UTF-8 forces hex.
void TCteckaPN512Form::ShowKeyBytes(QPlainTextEdit* memo, TRadioGroup* mode,
                                    std::span<const uint8_t> key) {
  bool printable = true;
  for (uint8_t b : key)
    if (b != 0 && b < 32) printable = false;
  const auto* p = reinterpret_cast<const char*>(key.data());
  // A key that fills its whole field has no closing zero, so the search for the end is limited to
  // the size of the key.
  const std::string text(p, strnlen(p, key.size()));
  const bool asText = printable && IsValidUtf8(text);
  // Changing the item with the handler in place could run ToggleKeyMemoMode on the old content of
  // the memo. The handler is therefore set aside for the change and put back before the new text
  // is shown.
  const auto onClick = std::move(mode->OnClick);
  mode->OnClick = nullptr;
  mode->SetItemIndex(asText ? 0 : 1);
  mode->OnClick = onClick;
  memo->setPlainText(U(asText ? text : HexPairs(key)));
}

// Runs after the group has changed, so ItemIndex() is the new mode and the memo still holds the
// content of the old one. Switching to hex turns "AB" into "41 42"; switching back drops blanks
// and line breaks, joins the digits to "4142" and gives "AB" again.
void TCteckaPN512Form::ToggleKeyMemoMode(QPlainTextEdit* memo, TRadioGroup* mode) {
  const std::string text = memo->toPlainText().toStdString();
  if (mode->ItemIndex() == 1) {
    // Text to hex: at most the first 24 bytes, eight to a line.
    std::string hex;
    const size_t n = std::min<size_t>(text.size(), kCardKeySize);
    for (size_t i = 0; i < n; ++i) {
      hex += IntToHex(uint8_t(text[i]), 2);
      if (i + 1 < n) hex += ' ';
      // Breaks the line after the 8th and the 16th byte, so 24 bytes stand in three lines, as in
      // HexPairs.
      if (i == 7 || i == 15) hex += '\n';
    }
    memo->setPlainText(U(hex));
    return;
  }
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\r' && c != '\n') digits += c;
  // Rounded up so that an odd number of digits still gets a buffer of sufficient size; the next
  // test then rejects the odd count before anything is parsed.
  std::vector<uint8_t> bytes((digits.size() + 1) / 2, 0);
  // Not hex: the content counts as text as it stands.
  if (digits.size() % 2 != 0 || ParseKeyHex(digits, bytes) != 0) return;
  const std::string back(bytes.begin(), bytes.end());
  // A NUL or broken UTF-8 cannot stand in the memo: it stays hex.
  if (back.find('\0') != std::string::npos || !IsValidUtf8(back)) {
    // Returning the group to hex must not call this method again: it would take the hex digits for
    // text and turn "41" into "34 31".
    const auto onClick = std::move(mode->OnClick);
    mode->OnClick = nullptr;
    mode->SetItemIndex(1);
    mode->OnClick = onClick;
    return;
  }
  memo->setPlainText(U(back));
}

// r counts from 1, so permission 1 is read from row 0. A cell without an item counts as not
// granted, and SetGridPermission ignores such a cell.
bool TCteckaPN512Form::GridPermission(const QTableWidget* grid, int32_t r) {
  const QTableWidgetItem* item = grid->item(r - 1, 1);
  return item && item->checkState() == Qt::Checked;
}

void TCteckaPN512Form::SetGridPermission(QTableWidget* grid, int32_t r, bool on) {
  if (QTableWidgetItem* item = grid->item(r - 1, 1))
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// --- record and controls

void TCteckaPN512Form::ShowRecord(const TCteckaPN512& r) {
  // Plain numbers are shown in decimal, the form in which ReadIntField takes them back. What this
  // method shows and what ReadFields accepts have to stay matched field by field, or an unchanged
  // form would store different values.
  auto num = [](QLineEdit* e, int32_t v) { e->setText(QString::number(v)); };
  num(OznamovatEdit, r.Oznamovat);
  num(HlasitostEdit, r.Hlasitost);
  num(ZmenaDelkyEdit, r.ZmenaDelky);
  num(SifrovaneOtevreniEdit, r.SifrovaneOtevreni);
  num(sndOpenEdit, r.sndOpen);
  num(sndDeniedEdit, r.sndDenied);
  num(sndAutoOpenEdit, r.sndAutoOpen);
  num(CardAddressEdit, r.CardAddress);
  num(DesfireAppIDEdit, r.DesfireAppID);
  num(DesfireFileNoEdit, r.DesfireFileNo);
  num(KeyNoEdit, r.KeyNo);
  num(O_CisloEdit, r.O_Cislo);
  for (size_t n = 0; n < 8; ++n) {
    num(ZarizeniEdit[n], r.OteviraniZarizeni[n]);
    SetComboIndexOrText(PrikazCB[n], r.OteviraniPrikazy[n]);
  }
  // Stored in tenths of a second: 15 is shown as one and a half seconds. The next field is stored
  // in hundredths, so there 150 stands for the same time.
  CasReleEdit->setText(U(ScaledText(r.CasRele, 10)));
  AutoBeepEdit->setText(U(FloatToStrFixed(r.AutoBeep / 100.0, 2)));
  SetComboIndexOrText(TypOznameniCB, r.TypOznameni);
  SetComboIndexOrText(PristupZamkuCB, r.PristupZamku);
  SetComboIndexOrText(SifrovaniCB, r.Sifrovani);
  // The record counts key types from 1 and the combo from 0: a stored 4 selects item 3, "AES".
  // ReadFields adds the 1 again.
  SetComboIndexOrText(AuthenticationKeyCB, r.AuthenticationKey - 1);
  // Values without an item are shown as Změnit reads them back: in decimal.
  int32_t messageCodes[3];
  for (int i = 0; i < 3; ++i) messageCodes[i] = MessageTypeCode(i);
  ShowCoded(ZpravaZJednotkyCB, messageCodes, 3, r.ZpravaZJednotky,
            std::to_string(r.ZpravaZJednotky));
  // Unlike the neighbouring combos, a value without an item appears here in hex, because
  // ReadFields parses the typed text of this combo as hex. The number of digits, four or two,
  // follows the largest value each type accepts.
  ShowCoded(DefaultLEDCB, kLedCodes, DefaultLEDCB->count(), r.DefaultLED,
            IntToHex(r.DefaultLED, kx() ? 4 : 2));
  ShowCoded(AuthenticationSchemeCB, kSchemeItemCodes, 3, r.AuthenticationScheme,
            std::to_string(r.AuthenticationScheme));
  // The item for an unknown card has a code of its own and lies outside the range the loop asks
  // CardTypeCode about. If neither gives a match, card stays -1 and the number itself is shown.
  int card = r.Nahrada == kUnknownCardCode ? kUnknownCardItem : -1;
  for (int i = 0; i < kUnknownCardItem; ++i)
    if (CardTypeCode(i) == r.Nahrada) card = i;
  if (card >= 0)
    NahradaCB->setCurrentIndex(card);
  else
    SetComboText(NahradaCB, std::to_string(r.Nahrada));
  UsporadaniEdit->setText(U(Joined(r.Usporadani.data(), 8, true)));
  // The number of entries depends on the reader type; ReadFields parses the same count and leaves
  // the rest of the array at zero.
  ZmenaLEDEdit->setText(
      U(Joined(r.ZmenaLED.data(), size_t(CteckaPN512ZmenaLEDCount(type_)), false)));
  ZpravaOtevreniEdit->setText(
      U(StoredMessageText(r.ZpravaOtevreni.data(), r.ZpravaOtevreni.size())));
  ZpravaZavreniEdit->setText(U(StoredMessageText(r.ZpravaZavreni.data(), r.ZpravaZavreni.size())));
  OpenByteIDEdit->setText(U(IntToHex(r.OpenByteID, 2)));
  OpenByteValueEdit->setText(U(IntToHex(r.OpenByteValue, 2)));
  ShowKeyBytes(CardKeyMemo, CardKeyType, r.CardKey);
  ShowKeyBytes(PevnaCastMemo, PevnaCastType, r.O_PevnaCast);
  // After the fixed part, whose text sets the length as it changes.
  num(DelkaDatEdit, r.DelkaDat);
  // Shifts the wanted bit to the lowest place and tests it: a value of 4 in byte 1 ticks the box
  // for bit 2 of that byte. Only boxes that were made for this type are in the list.
  for (const ConfigBox& b : ConfigCB)
    b.box->setChecked((r.Konfigurace[size_t(b.byte)] >> b.bit) & 1);
  for (int32_t n = 1; n <= kCteckaPermissions; ++n)
    SetGridPermission(PovoleniSG, n, PermissionBit(r.O_Povoleni, n));
  ShowDeviceText(HesloEdit, r.Heslo);
  ShowDeviceText(PopisEdit, r.Popis);
  AutoOpenEdit->SetIntValue(r.AutoOpen);
  if (HavarieIDEdit) HavarieIDEdit->SetValue(r.HavarieID);
}

// Checks the fields one after another and stops at the first bad one with false, so the user sees
// one message at a time. The record then already holds the fields read before it and must not be
// taken as complete. The ID goes back through newId, since the record has no place for it.
bool TCteckaPN512Form::ReadFields(int32_t index, TCteckaPN512& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) return false;
  // A combo whose items stand for codes; a typed value is decimal 0..max.
  auto coded = [this](QComboBox* c, const int32_t* codes, int count, int32_t max,
                      const char* message, int32_t& value) {
    // An item chosen from the list gives the code at its position; other text must be a number
    // from 0 to max. In the scheme combo, item 1 and a typed "26" both give 26.
    const int i = ComboItemIndex(c);
    if (i >= 0 && i < count) {
      value = codes[i];
      return true;
    }
    int32_t v = 0;
    if (!ReadComboNumber(S(c), 0, max, v)) return Refuse(c, message);
    value = v;
    return true;
  };
  if (!ReadIntField(OznamovatEdit, "Oznamovat", 0, 255, r.Oznamovat)) return false;
  if (!CheckComboOrInt(TypOznameniCB, 0, 255, "Typ oznámení", r.TypOznameni)) return false;
  if (!ReadDecimalField(CasReleEdit, "Čas relé", 1, 1, 65535, r.CasRele)) return false;
  {
    const int i = ComboItemIndex(DefaultLEDCB);
    const int32_t max = kx() ? 0xFFFF : 0xFF;
    const std::string text = S(DefaultLEDCB);
    // The value -1 stands for unusable input and fails the check below. An item gives its code
    // from kLedCodes; typed text is read as hex, so "10" means 16. The limit is one byte for one
    // type and two bytes for the other.
    int64_t v = -1;
    if (i >= 0) {
      v = kLedCodes[i];
    } else if (!text.empty() && text.size() <= 8 &&
               text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
      v = std::stoll(text, nullptr, 16);
    }
    if (v < 0 || v > max)
      return Refuse(DefaultLEDCB, kx() ? "Chybně zadaná výchozí LED (0-65535)"
                                       : "Chybně zadaná výchozí LED (0-255)");
    r.DefaultLED = int32_t(v);
  }
  if (!ReadIntField(sndAutoOpenEdit, "Zvuk auto otevření", 0, 255, r.sndAutoOpen)) return false;
  if (!ReadIntField(sndOpenEdit, "Zvuk otevření", 0, 255, r.sndOpen)) return false;
  if (!ReadIntField(sndDeniedEdit, "Zvuk zamítnutí", 0, 255, r.sndDenied)) return false;
  if (!ReadIntField(HlasitostEdit, "Hlasitost", 0, 255, r.Hlasitost)) return false;
  if (!ReadDecimalField(AutoBeepEdit, "Automatické pípnutí", 2, 0, 255, r.AutoBeep)) return false;
  {
    const size_t n = size_t(CteckaPN512ZmenaLEDCount(type_));
    // Clears the whole array, because just the first n entries are parsed and older values behind
    // them would otherwise survive in the record.
    r.ZmenaLED.fill(0);
    if (!ParseSignedList(ZmenaLEDEdit, "Změna LED", std::span<uint8_t>(r.ZmenaLED.data(), n)))
      return false;
  }
  // This item is settled first because its code does not come from CardTypeCode. The remaining
  // items get a table built the same way as in ShowRecord, so both directions agree.
  if (ComboItemIndex(NahradaCB) == kUnknownCardItem) {
    r.Nahrada = kUnknownCardCode;
  } else {
    int32_t codes[kUnknownCardItem];
    for (int i = 0; i < kUnknownCardItem; ++i) codes[i] = CardTypeCode(i);
    if (!coded(NahradaCB, codes, kUnknownCardItem, 255, "Chybně zadaná náhrada (0-255)", r.Nahrada))
      return false;
  }
  if (!ReadIntField(ZmenaDelkyEdit, "Změna délky", 0, 32, r.ZmenaDelky)) return false;
  if (!CheckComboOrInt(SifrovaniCB, 0, 255, "Šifrování komunikace", r.Sifrovani)) return false;
  if (!CheckComboOrInt(PristupZamkuCB, 0, 255, "Přístup k zámku", r.PristupZamku)) return false;
  {
    int32_t codes[3];
    for (int i = 0; i < 3; ++i) codes[i] = MessageTypeCode(i);
    if (!coded(ZpravaZJednotkyCB, codes, 3, 255, "Chybně zadaný typ zprávy z jednotky (0-255)",
               r.ZpravaZJednotky))
      return false;
  }
  r.Usporadani.fill(0);
  if (!ParseSignedListText(S(UsporadaniEdit), r.Usporadani))
    return Refuse(UsporadaniEdit,
                  "Chybně zadané uspořádání (max 8 hodnot -127 až 127 oddělených čárkami)");
  // The pointer is tested first, so the type without this field skips the check and the record
  // keeps the value it came with.
  if (HavarieIDEdit && !CheckRangeEdit(HavarieIDEdit, "Povolené zařízení havárie", r.HavarieID))
    return false;
  // Both lengths are checked before either text is stored, so a too long description leaves the
  // old password in the record as well.
  if (!CheckTextBytes(HesloEdit, "Heslo", kPnHesloSize) ||
      !CheckTextBytes(PopisEdit, "Popis", kPnPopisSize))
    return false;
  r.Heslo = DeviceText(HesloEdit);
  r.Popis = DeviceText(PopisEdit);
  if (!ReadIntField(SifrovaneOtevreniEdit, "Cíl šifrovaného otevření", 0, 255, r.SifrovaneOtevreni))
    return false;
  for (QLineEdit* e : {ZpravaOtevreniEdit, ZpravaZavreniEdit}) {
    // One loop serves both messages, and the field being read decides which array of the record is
    // filled.
    auto& message = e == ZpravaOtevreniEdit ? r.ZpravaOtevreni : r.ZpravaZavreni;
    const HexParseResult parsed = ParseHexMessageText(S(e), message);
    if (!parsed)
      return Refuse(e, parsed.kind == HexParseResult::BadHex
                           ? "Chybně zadaná zpráva pro otevření (hex)"
                           : "Chybně zadaná zpráva pro otevření (délka)");
  }
  for (size_t n = 0; n < 8; ++n) {
    // The range check up to 255 comes before the narrowing, so the cast to one byte below loses
    // nothing.
    int32_t v = 0;
    if (!ReadIntField(ZarizeniEdit[n], "Zařízení " + std::to_string(n + 1) + " ID", 0, 255, v))
      return false;
    r.OteviraniZarizeni[n] = uint8_t(v);
  }
  for (size_t n = 0; n < 8; ++n) {
    int32_t v = 0;
    if (!CheckComboOrInt(PrikazCB[n], 0, 255, "Zařízení " + std::to_string(n + 1) + " příkaz", v))
      return false;
    r.OteviraniPrikazy[n] = uint8_t(v);
  }
  if (!CheckFloatRangeEdit(AutoOpenEdit, "Automatické otevření", r.AutoOpen)) return false;
  if (!ReadHexField(OpenByteIDEdit, "Byte ID pro otevření", 0, 255, r.OpenByteID)) return false;
  if (!ReadHexField(OpenByteValueEdit, "Byte parametr pro otevření", 0, 255, r.OpenByteValue))
    return false;
  if (!ReadIntField(CardAddressEdit, "Adresa", 0, 255, r.CardAddress)) return false;
  // The upper limit is the largest three-byte number, the size of a DESFire application ID; 0 is
  // refused.
  if (!ReadIntField(DesfireAppIDEdit, "Aplikace", 1, 16777215, r.DesfireAppID)) return false;
  if (!ReadIntField(DesfireFileNoEdit, "Soubor", 0, 255, r.DesfireFileNo)) return false;
  if (!coded(AuthenticationSchemeCB, kSchemeItemCodes, 3, 255,
             "Chybně zadaný způsob ověření (0-255)", r.AuthenticationScheme))
    return false;
  // Read as an item number from 0 and stored one higher. The limit is 254 so that the stored value
  // stays within 255.
  int32_t keyType = 0;
  if (!CheckComboOrInt(AuthenticationKeyCB, 0, 254, "Typ klíče", keyType)) return false;
  r.AuthenticationKey = keyType + 1;
  if (!ReadIntField(KeyNoEdit, "Číslo klíče", 0, 255, r.KeyNo)) return false;
  if (!ReadIntField(DelkaDatEdit, "Délka dat", 0, 255, r.DelkaDat)) return false;
  // The field holds 16 bits and its hint promises them.
  if (!ReadIntField(O_CisloEdit, "Číslo pro porovnávání", 0, 65535, r.O_Cislo)) return false;
  if (!KeyFromMemo(CardKeyMemo, CardKeyType, "Přístupový klíč", r.CardKey)) return false;
  if (!KeyFromMemo(PevnaCastMemo, PevnaCastType, "Pevná část", r.O_PevnaCast)) return false;
  for (int32_t n = 1; n <= kCteckaPermissions; ++n)
    SetPermissionBit(r.O_Povoleni, n, GridPermission(PovoleniSG, n));
  // The bytes are rebuilt from the boxes alone: ticking the boxes for bits 0 and 2 of a byte gives
  // 5. A bit that has no box on this type's form therefore ends as 0, whatever the record held
  // before.
  r.Konfigurace.fill(0);
  for (const ConfigBox& b : ConfigCB)
    if (b.box->isChecked()) r.Konfigurace[size_t(b.byte)] |= uint8_t(1u << b.bit);
  // No control holds the code table; the record gets the one that Cipher() has at this moment.
  r.CodeTable = Cipher().CodeTable;
  return true;
}

// --- commands

void TCteckaPN512Form::ZmenitButtonClick() {
  ZmenitRecord<TCteckaPN512>(Commands, [this](int32_t index, TCteckaPN512& r, int32_t& newId) {
    return ReadFields(index, r, newId);
  });
}

void TCteckaPN512Form::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // Two passwords are in play: the configured one from the list entry goes to Enter, while the
  // login to the reader uses the one typed in the form.
  const int32_t id = e->ID;
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, type_, password)) return;
  if (Authenticate(id, DeviceText(HesloEdit), true) == 0) {
    // A refusal without a fault has shown nothing and left the form disabled.
    Enable(true);
    Progress().Hide();
    return;
  }
  Progress().SetTitle("Čtu data");
  std::vector<uint8_t> image;
  if (!ReadModuleFlashImage(
          Access(), id, kCteckaPN512ImageSize, true, [this](bool on) { Enable(on); }, image))
    return;
  // The image is decoded into a copy of the stored record. Values that decoding does not set keep
  // what the record had, and the entry in the device list stays as it was: the result is just
  // shown, and it takes Změnit to store it.
  TCteckaPN512 r = *e->Record<TCteckaPN512>();
  std::string popis;
  DecodeMemory(type_, r, image.data(), popis);
  ShowRecord(r);
  Enable(true);
  Progress().Hide();
}

void TCteckaPN512Form::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (!Commands.SelectedEntry()) return;
  const int32_t index = Commands.SelectedIndex();
  // Taken before the change, because ZmenitButtonClick may give the entry a new ID while the
  // reader still answers to the old one. Changing 5 to 7 means logging in and writing to 5 with an
  // image that contains 7.
  const int32_t oldId = Devices()[size_t(index)].ID;
  ZmenitButtonClick();
  // The change may have been refused or may have altered the list, so the index is tested again.
  // The reference to the entry is taken after this point for the same reason: one from before the
  // change could point to an element that has moved.
  if (!Commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  TZarizeni& e = Devices()[size_t(index)];
  std::string password = e.HesloCfg;
  if (!Commands.Enter(oldId, type_, password)) return;
  const WindowEnabler window = [this](bool on) { Enable(on); };
  if (!ModuleWriteLogin(Access(), oldId, DeviceText(HesloEdit), window)) {
    Enable(true);
    Progress().Hide();
    return;
  }
  Progress().SetTitle("Zapisuji zařízení");
  // The reader takes the new ID from its image when the write is committed.
  if (WriteModuleFlashImage(Access(), oldId,
                            CteckaPN512Image(type_, *e.Record<TCteckaPN512>(), e.ID),
                            kCteckaPN512CommitFailed, true, window)) {
    // Cleared just after a successful write; after a failure the entry keeps its mark. The list is
    // redrawn to show the new state, provided the main window exists.
    e.Zmena = 0;
    if (MainForm) MainForm->RefreshDeviceList();
  }
  // Reached after success and failure alike, so the window cannot stay disabled once the write has
  // ended.
  Enable(true);
  Progress().Hide();
}

// Adds to the general form values what needs its own code here: the permission rows and the code
// table. Permission 3 becomes the keys JmenoPovoleni3 and BitPovoleni3. The rows come from
// PovoleniSG; OpenButtonClick reads the same keys, so a renamed key must be changed in both
// places.
void TCteckaPN512Form::WriteSettings(IniFile& ini) {
  SaveFormToIni(this, ini);
  for (int32_t r = 1; r <= kCteckaPermissions; ++r) {
    const std::string n = std::to_string(r);
    ini.WriteString("Porovnávání", "JmenoPovoleni" + n,
                    PovoleniSG->item(r - 1, 0)->text().toStdString());
    ini.WriteString("Porovnávání", "BitPovoleni" + n,
                    GridPermission(PovoleniSG, r) ? kChecked : "0");
  }
  SaveCodeTableKey(ini, "Ctecka");
}

void TCteckaPN512Form::SaveButtonClick() {
  // The file holds the password and the code table.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

void TCteckaPN512Form::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](IniFile& ini) {
        LoadFormFromIni(this, ini);
        // Both grids take the file's names and bits.
        for (QTableWidget* grid : {PovoleniSG, MaskaSG})
          for (int32_t r = 1; r <= kCteckaPermissions; ++r) {
            const std::string n = std::to_string(r);
            // A key absent from the file falls back to what PovoleniSG shows. That grid is filled
            // first, so by the time MaskaSG is handled the fallback already includes the values
            // just loaded, and both grids end up the same.
            QTableWidgetItem* name = grid->item(r - 1, 0);
            name->setText(U(ini.ReadString("Porovnávání", "JmenoPovoleni" + n,
                                           PovoleniSG->item(r - 1, 0)->text().toStdString())));
            const std::string bit = ini.ReadString("Porovnávání", "BitPovoleni" + n,
                                                   GridPermission(PovoleniSG, r) ? kChecked : "0");
            SetGridPermission(grid, r, bit == kChecked);
          }
        LoadCodeTableKey(ini, "Ctecka");
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

void TCteckaPN512Form::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TCteckaPN512Form::ExistButtonClick() {
  Commands.Existuje();
}

void TCteckaPN512Form::LoadSTBtnClick() {
  LoadCodeTableFromDialog();
}

void TCteckaPN512Form::SaveSTBtnClick() {
  SaveCodeTableToDialog();
}

void TCteckaPN512Form::PristupBtnClick() {
  ModulePristup(Commands, type_, "J1", [this](bool on) { Enable(on); });
}

void TCteckaPN512Form::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  TCteckaPN512ServisForm* servis =
      kx() ? CteckaMifareKXServisForm.Raw() : CteckaPN512ServisForm.Raw();
  if (!e || !servis) return;
  // The order matters: the page change below uses the view that building the content installs, and
  // it acts on the device set in DeviceID. It is called by hand because opening the dialog does
  // not change the tab and so sends no signal. The dialog then runs until it is closed.
  EnsureFormContent(*servis);
  servis->Servis.DeviceID = e->ID;
  // Opens configuration mode and starts the pin poll on the first page.
  servis->PageControl1Change();
  servis->exec();
}

void TCteckaPN512Form::HelpButtonClick() {
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

// --- the families

namespace {

// The login disables the form's window and touches no control: the form
// need not be built for it.
TCteckaPN512Form* FormOf(int32_t type) {
  if (type == kCteckaMifareKXType) return CteckaMifareKXForm.Raw();
  return CteckaPN512Form.Raw();
}

// If the form object exists, the login goes through it and can disable its window meanwhile;
// otherwise it runs with an empty callback. Both ways return 0 on failure, which the read and
// write routines below rely on.
int32_t LoginAs(int32_t type, int32_t id, const std::string& password, bool showErrors) {
  if (TCteckaPN512Form* form = FormOf(type)) return form->Authenticate(id, password, showErrors);
  return ModuleAuthenticate(CteckaPN512Access(type), id, password, showErrors, {});
}

// Fills in the routines of one device family for the given type. They are called long after this
// function has returned, so they capture type by value. Both types share the record type; the code
// passed along selects defaults, image layout and form.
void RegisterType(int32_t type) {
  const bool kx = type == kCteckaMifareKXType;
  DeviceFamily f;
  f.name = kx ? "TCteckaMifareKX" : "TCteckaPN512";
  f.typeCodes = {type};
  // A new device starts with the defaults of its type, whereas emptyRecord makes a record without
  // them.
  f.newRecord = [type](int32_t) { return MakeRecord(CteckaPN512Defaults(type)); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TCteckaPN512>(); };
  f.read = [type](int32_t index, int32_t id, int32_t, DeviceReadData& data) {
    // The index may lie outside the list, for a device that has no entry there. r is then null and
    // the login falls back to the default password instead of the record's own.
    const TCteckaPN512* r = index >= 0 && index < int32_t(Devices().size())
                                ? Devices()[size_t(index)].Record<TCteckaPN512>()
                                : nullptr;
    const std::string password = r ? r->Heslo : Cipher().DefaultPassword;
    if (LoginAs(type, id, password, true) == 0) return false;
    return ReadModuleFlashImage(CteckaPN512Access(type), id, kCteckaPN512ImageSize, false, {},
                                data.Image.Flash);
  };
  f.decode = [type](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    TCteckaPN512* r = e.Record<TCteckaPN512>();
    // The decoder gets a bare pointer without a size, so a shorter image has to be turned away
    // here. The record then stays unchanged.
    if (!r || data.Image.Flash.size() < size_t(kCteckaPN512ImageSize)) return;
    DecodeCteckaPN512(type, *r, data.Image.Flash.data(), popis);
  };
  f.write = [type](int32_t index) {
    // The index is used without a test, unlike in read, so the caller must pass one that is in the
    // list.
    TZarizeni& e = Devices()[size_t(index)];
    const TCteckaPN512* r = e.Record<TCteckaPN512>();
    if (!r) return false;
    // The accepted password quietly, then the record's with messages.
    if (LoginAs(type, e.ID, CteckaPN512Access(type).LoginPassword, false) == 0 &&
        LoginAs(type, e.ID, r->Heslo, true) == 0)
      return false;
    if (!WriteModuleFlashImage(CteckaPN512Access(type), e.ID, CteckaPN512Image(type, *r, e.ID),
                               kCteckaPN512CommitFailed, false, {}))
      return false;
    // Reached just when the write has succeeded; each failure above returns false and leaves the
    // mark of an unsent change in place.
    e.Zmena = 0;
    return true;
  };
  f.saveProject = [type](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveCteckaPN512Project(type, e, ini, s);
  };
  f.loadProject = [type](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadCteckaPN512Project(type, e, ini, s);
  };
  // The first three captions repeat those given to the pages in BuildContent. A tab renamed there
  // has to be renamed here as well.
  constexpr const char* kTabs[] = {"Konfigurace",    "Otevírání",      "Porovnávání",
                                   "Přístupový čip", "Jednoduchý čip", "Příkazy čipu"};
  if (kx)
    SetRecordFormSlots<TCteckaPN512>(f, "TCteckaMifareKXForm", &CteckaMifareKXForm,
                                     kCteckaMifareKXFormKind, kTabs);
  else
    SetRecordFormSlots<TCteckaPN512>(f, "TCteckaPN512Form", &CteckaPN512Form, kCteckaPN512FormKind,
                                     kTabs);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace

// Registers each type as a family of its own, so a device finds its routines by its type code even
// though the code behind them is shared.
void RegisterCteckaPN512Family() {
  RegisterType(kCteckaPN512Type);
  RegisterType(kCteckaMifareKXType);
}

}  // namespace vemo
