/*
 * Runs the settings window of one KX door panel. The tables kRows and kBits describe its controls:
 * BuildContent creates them, ShowFields fills them from a record, and ZmenitButtonClick checks
 * them and builds a new record for the selected device entry. Přečíst brings a record from the
 * panel into the window and leaves the entry's record to Změnit, while Zapsat runs Změnit first
 * and sends the accepted record. The key map, the actions and the chip accesses have no control
 * here; they live in other dialogs, are handed over by ShareWithDialogs and collected again by
 * ZmenitButtonClick.
 */
#include "devices/kxpanel/GensaLorvinKXUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "controls/EditsUnit.h"
#include "controls/QtScrollBody.h"
#include "controls/QtText.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/PanelCfgExportUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TGensaLorvinKXForm> GensaLorvinKXForm;

namespace {

using R = TGensaLorvinKX;
using G = TDefinovanaBrana;

// How a value control edits its field (see the table below).
enum class K {
  Int,       // TRangeEdit, the field as it stands
  Tenths,    // TFloatRangeEdit, one decimal; the field holds tenths
  Real,      // TFloatRangeEdit whose real value is the field
  Input,     // TRangeInput with its own label
  Hex,       // TRangeEdit in two hex digits
  Text,      // QLineEdit
  List,      // QComboBox, the field the index
  External,  // PrikazVnejsiCB
  GateInt,   // a defined gate's number
  GateCmd,   // a defined gate's command
};

// The values index the pages BuildContent makes from kGensaLorvinKXTabs, so their order must
// follow the order of those captions.
enum Page { kBasic, kCalls, kKeypad, kInput, kGates, kHardware };

// One value control: how it is built, shown and checked, and which member it edits. An integer row
// sets `field`, a text row `text`, a gate row `gate` with `gateIndex`. The Real row sets none of
// them, as ShowFields and ZmenitButtonClick name its member directly.
struct Row {
  const char* name;
  // Selects the branch in three switches: BuildContent, ShowFields and ZmenitButtonClick. A new
  // kind needs a case in each of them, with the same control type, because the casts there are
  // static.
  K kind;
  const char* label;
  // In the units the control shows, so a Tenths row gives seconds. List rows leave both at 0,
  // since their range is the list itself.
  double min, max;
  Page page;
  int32_t R::*field = nullptr;
  std::string R::*text = nullptr;
  // Limits typing in the edit; 0 sets no limit. It is separate from `max`, the byte count that
  // Změnit checks.
  int maxLength = 0;
  int32_t G::*gate = nullptr;
  // 0 to 3, the position in DefinovanaBrana and, for command rows, in DefBranaPrikazCB; the
  // captions count from 1.
  int gateIndex = 0;
};

constexpr Row N(const char* name, K kind, const char* label, double min, double max, Page page,
                int32_t R::*field) {
  // The initialisers are positional, so the order of Row's members matters here and in the two
  // helpers below. Members left out keep their null or 0 defaults.
  return {name, kind, label, min, max, page, field};
}
// A text row: `max` is the bytes of its field in the panel.
constexpr Row T(const char* name, const char* label, int32_t bytes, Page page, std::string R::*text,
                int maxLength) {
  return {name, K::Text, label, 0, double(bytes), page, nullptr, text, maxLength};
}
constexpr Row Gate(const char* name, K kind, const char* label, double min, double max,
                   int32_t G::*gate, int index) {
  // `field` and `text` stay null, which is how ShowFields and ZmenitButtonClick come to use the
  // gate pointer.
  return {name, kind, label, min, max, kGates, nullptr, nullptr, 0, gate, index};
}

// Shared by the table row and the range error in ZmenitButtonClick, which then name the control
// alike.
constexpr const char* kExternalLabel = "Příkaz pro vnější";

// Every value control in the order Změnit checks it. Ranges are those the
// image can hold: a wider one would reach the panel as its low bits.
const Row kRows[] = {
    N("KameraEdit", K::Int, "Kamera (číslo)", 0, 255, kBasic, &R::Kamera),
    N("InfoDeviceEdit", K::Int, "Zařízení Vemo", 0, 255, kBasic, &R::InfoDevice),
    N("JazykCB", K::List, "Jazyk", 0, 0, kBasic, &R::Jazyk),
    T("HesloCfgEdit", "Konfigurační heslo", kKXHesloBytes, kBasic, &R::HesloCfg, kKXHesloBytes),
    T("PopisEdit", "Popis", kKXPopisBytes, kBasic, &R::Popis, 24),
    N("SkupinaHavarieEdit", K::Int, "Skupina havárie", 0, 255, kBasic, &R::SkupinaHavarie),
    T("TextHavarieEdit", "Text při havárii", kKXHavarieBytes, kBasic, &R::TextHavarie, 0),
    N("CasVolaniEdit", K::Int, "Doba vyzvánění [s]", 1, 255, kCalls, &R::CasVolani),
    N("CasZruseniVolaniEdit", K::Tenths, "Čas zrušení volání [s]", 0.0, 25.5, kCalls,
      &R::CasZruseniVolani),
    N("MaxDelkaHovoruEdit", K::Int, "Max. délka hovoru [s]", 1, 255, kCalls, &R::MaxDelkaHovoru),
    N("CasVarovaniEdit", K::Int, "Doba varování [s]", 0, 255, kCalls, &R::CasVarovani),
    N("SkupinaEdit", K::Int, "Skupina", 0, 255, kCalls, &R::Skupina),
    N("MonitorIDEdit", K::Int, kKXMonitorIDCaption, 0, 255, kCalls, &R::MonitorID),
    N("PrioritaEdit", K::Int, "Priorita", 0, 255, kCalls, &R::Priorita),
    N("PrioritaUkonceniHovoruEdit", K::Int, "Priorita zrušení", 0, 255, kCalls,
      &R::PrioritaUkonceniHovoru),
    N("VirtualCallMinEdit", K::Int, "Minimální virtuál číslo", 0, 65535, kCalls,
      &R::VirtualCallMin),
    N("VirtualCallMaxEdit", K::Int, "Maximální virtuál číslo", 0, 65535, kCalls,
      &R::VirtualCallMax),
    N("MaxPocetPresmerovaniEdit", K::Int, "Max. počet přesměrování", 0, 255, kCalls,
      &R::MaxPocetPresmerovani),
    N("MinCallAsEdit", K::Int, "Min. volání jako", 0, 255, kCalls, &R::MinCallAs),
    N("MaxCallAsEdit", K::Int, "Max. volání jako", 0, 255, kCalls, &R::MaxCallAs),
    N("CallAsDeviceEdit", K::Int, "Číslo pro volání jako", 0, 255, kCalls, &R::CallAsDevice),
    N("CasDoVolbyEdit", K::Tenths, "Čas do volby [s]", 0.1, 25.5, kKeypad, &R::CasDoVolby),
    N("CasHeslaEdit", K::Tenths, "Čas hesla [s]", 0.1, 25.5, kKeypad, &R::CasHesla),
    N("MinimalniCisloEdit", K::Int, "Minimální číslo", 0, 255, kKeypad, &R::MinimalniCislo),
    N("MaximalniCisloEdit", K::Int, "Maximální číslo", 0, 255, kKeypad, &R::MaximalniCislo),
    N("CasDisplejeEdit", K::Tenths, "Doba svitu displeje [s]", 0.1, 25.5, kKeypad, &R::CasDispleje),
    N("CasZamkuEdit", K::Tenths, "Doba otevření zámku [s]", 0.1, 6553.5, kInput, &R::CasZamku),
    N("ZmenaOteviraniEdit", K::Hex, "Změna otevírání", 0, 255, kInput, &R::ZmenaOtevirani),
    N("CasBranyEdit", K::Tenths, "Doba otevření brány [s]", 0.0, 6553.5, kInput, &R::CasBrany),
    N("ZmenaOdchozihoTlacitkaEdit", K::Hex, "Odchozí tlačítko", 0, 255, kInput,
      &R::ZmenaOdchozihoTlacitka),
    N("VyberZamkuEdit", K::Tenths, "Výběr zámku [s]", 0.0, 25.5, kInput, &R::VyberZamku),
    N("DvereHavarieEdit", K::Hex, "Dveře při havárii", 0, 255, kInput, &R::DvereHavarie),
    N("VemoMinEdit", K::Int, "Minimální ID Vemo", 0, 255, kInput, &R::VemoMin),
    N("VemoMaxEdit", K::Int, "Maximální ID Vemo", 0, 255, kInput, &R::VemoMax),
    N("BranaIDEdit", K::Int, kKXBranaIDCaption, 0, 255, kInput, &R::BranaID),
    N("TlacitkoBranyEdit", K::Int, "Tlačítko pro bránu", 0, 255, kInput, &R::TlacitkoBrany),
    N("TlacitkoZamkuEdit", K::Int, "Tlačítko pro zámek", 0, 255, kInput, &R::TlacitkoZamku),
    N("TlacitkoVnejsiEdit", K::Int, "Tlačítko pro vnější", 0, 255, kInput, &R::TlacitkoVnejsi),
    N("CteckaGensaEdit", K::Int, "Čtečka gensa", 0, 255, kInput, &R::CteckaGensa),
    N("CasAutoOpenEdit", K::Tenths, "Auto otevření [s]", 0.0, 25.5, kInput, &R::CasAutoOpen),
    N("OpenAkceInput", K::Input, "Otevření spustí akci", 0, 255, kInput, &R::OpenAkce),
    N("PrikazNeplatneKartyCB", K::List, "Neplatná karta", 0, 0, kInput, &R::PrikazNeplatneKarty),
    N("PrikazVnejsiCB", K::External, kExternalLabel, 0, 255, kInput, &R::PrikazVnejsi),
    Gate("DefBranaIDEdit1", K::GateInt, "ID 1", 0, 255, &G::ID, 0),
    Gate("DefBranaIDEdit2", K::GateInt, "ID 2", 0, 255, &G::ID, 1),
    Gate("DefBranaIDEdit3", K::GateInt, "ID 3", 0, 255, &G::ID, 2),
    Gate("DefBranaIDEdit4", K::GateInt, "ID 4", 0, 255, &G::ID, 3),
    Gate("DefBranaPrikazCB1", K::GateCmd, "Příkaz 1", 0, 255, &G::Prikaz, 0),
    Gate("DefBranaPrikazCB2", K::GateCmd, "Příkaz 2", 0, 255, &G::Prikaz, 1),
    Gate("DefBranaPrikazCB3", K::GateCmd, "Příkaz 3", 0, 255, &G::Prikaz, 2),
    Gate("DefBranaPrikazCB4", K::GateCmd, "Příkaz 4", 0, 255, &G::Prikaz, 3),
    Gate("DefBranaParametrEdit1", K::GateInt, "Parametr  1", 0, 255, &G::Parametr, 0),
    Gate("DefBranaParametrEdit2", K::GateInt, "Parametr 2", 0, 255, &G::Parametr, 1),
    Gate("DefBranaParametrEdit3", K::GateInt, "Parametr 3", 0, 255, &G::Parametr, 2),
    Gate("DefBranaParametrEdit4", K::GateInt, "Parametr 4", 0, 255, &G::Parametr, 3),
    Gate("DefBranaTlacitkoEdit1", K::GateInt, "Tlačítko 1", 0, 255, &G::Tlacitko, 0),
    Gate("DefBranaTlacitkoEdit2", K::GateInt, "Tlačítko 2", 0, 255, &G::Tlacitko, 1),
    Gate("DefBranaTlacitkoEdit3", K::GateInt, "Tlačítko 3", 0, 255, &G::Tlacitko, 2),
    Gate("DefBranaTlacitkoEdit4", K::GateInt, "Tlačítko 4", 0, 255, &G::Tlacitko, 3),
    N("RizeniHlasitostiEdit", K::Int, "Řízení hlasitosti", 0, 8, kHardware, &R::RizeniHlasitosti),
    N("CasRizeniHlasitostiEdit", K::Int, "Čas řízení hlasitosti", 1, 100, kHardware,
      &R::CasRizeniHlasitosti),
    N("CitlivostLinkyEdit", K::Int, "Citlivost linky", 0, 255, kHardware, &R::CitlivostLinky),
    N("HlasitostLinkyEdit", K::Int, "Hlasitost linky", 0, 255, kHardware, &R::HlasitostLinky),
    N("VysilaciVykonIREdit", K::Int, "Detekce přiblížení", 0, 2, kHardware, &R::VysilaciVykonIR),
    N("MaxPodsvetleniEdit", K::Int, "Maximální jas", 0, 255, kHardware, &R::MaxPodsvetleni),
    N("VyvazeniLinkyEdit", K::Int, "Vyvážení linky", 0, 32, kHardware, &R::VyvazeniLinky),
    N("CasPodsvetleniEdit", K::Int, "Doba podsvětlení [s]", 0, 255, kHardware, &R::CasPodsvetleni),
    N("HlasitostMelodieEdit", K::Int, "Hlasitost melodie", 0, 255, kHardware, &R::HlasitostMelodie),
    N("MinSvetloPrisvituEdit", K::Real, "Min. osvětlení pro přísvit", -1000.0, 1000.0, kHardware,
      nullptr),
    N("HlasitostMelodieLinkyEdit", K::Int, "Hlasitost melodie linky", 0, 255, kHardware,
      &R::HlasitostMelodieLinky),
};

// The stored value is the position in the list, so reordering the items would change the meaning
// of records already saved. The same holds for kNeplatnaKartaItems.
constexpr const char* kJazykItems[] = {"Česky", "Anglicky"};
constexpr const char* kNeplatnaKartaItems[] = {"doDenied", "doSoundLED", "extCardResult",
                                               "Spustit skript"};
// Stored as position plus one: "brControl (1)" is 1, "jqOpen" is 5 and "cmdOpen" is 7. Numbers
// without an item are shown and typed as text.
constexpr const char* kExternalItems[] = {"brControl (1)", "brControl (2)", "brControl (3)",
                                          "brControl (4)", "jqOpen",        "doOutputs",
                                          "cmdOpen"};
// Unlike the lists above, the position means nothing here: GateCommandText and GateCommandFromText
// convert between the number and the text.
constexpr const char* kGateItems[] = {"brControl", "jqOpen", "doOutputs", "cmdOpen"};

// The option check boxes: bit, name, caption, page.
struct Bit {
  // Bit position in BitConfig1 and at the same time the index in BitCB.
  int bit;
  const char* name;
  const char* caption;
  Page page;
};
// Bits 0 to 20 appear once each, grouped by page; within a page the order of the rows is the order
// in which the boxes are added. BuildContent, ShowFields and ZmenitButtonClick all walk this
// table, so a new option needs a row here and room in BitCB.
const Bit kBits[] = {
    {0, "VypinatKameruCB", "Vypínat kameru", kBasic},
    {1, "VypinatPrisvitCB", "Vypínat přísvit", kBasic},
    {6, "CX2070xAECCB", "AEC v kodeku CX2070x", kBasic},
    {7, "BlizkeAECCB", "Blízké AEC", kBasic},
    {8, "VzdaleneAECCB", "Vzdálené AEC", kBasic},
    {9, "EkvalizerMikrofonuCB", "Ekvalizér mikrofonu", kBasic},
    {10, "EkvalizerReproduktoruCB", "Ekvalizér reproduktoru", kBasic},
    {12, "PovolitKonfiguraciSDCB", "Povolit konfiguraci z SD karty", kBasic},
    {18, "SetreniEnergieCB", "Šetření energie při záloze", kBasic},
    {19, "OznamovatRedirediCB", "Oznamovat události ústředně", kBasic},
    {2, "PresmerujCallAsCB", "Přesměrovat jako volání jako", kCalls},
    {5, "RealneVyzvaneniCB", "Reálné vyzvánění", kCalls},
    {3, "PrepocitatKlavesniciCB", "Přepočítat klávesnici", kKeypad},
    {4, "PristupDeaktivujeAlarmCB", "Přístup deaktivuje alarm", kInput},
    {11, "PouzitPristupSDCB", "Použít přístupy z SD karty", kInput},
    {13, "UkladaniPristupuCB", "Ukládat přístupy", kInput},
    {14, "UkladatCisloKartyCB", "Ukládat číslo karty", kInput},
    {15, "UkladatIDKartyCB", "Ukládat ID karty", kInput},
    {16, "UkladatJmenoKartyCB", "Ukládat jméno karty", kInput},
    {17, "ZmenaOteviraniCipyCB", "Změna otevírání i pro čipy", kInput},
    {20, "I2CCipJeGlobalniCB", "Čip z I2C je globální", kInput},
};

struct PopupItem {
  const char* name;
  const char* caption;
  // A mask, not a position as in Bit, because it is tested and combined directly with the value of
  // a hex field.
  int bit;
};
// BuildContent reads this table by the size of DvereKXPopupItems, so the two must have the same
// length.
constexpr PopupItem kPopupItems[] = {
    {"DvereKXPopupDvere", "Dveře", 0x10},
    {"DvereKXPopupBrana", "Brána", 0x20},
    {"DvereKXPopupDef1", "Definovaná brána 1", 0x01},
    {"DvereKXPopupDef2", "Definovaná brána 2", 0x02},
    {"DvereKXPopupDef3", "Definovaná brána 3", 0x04},
    {"DvereKXPopupDef4", "Definovaná brána 4", 0x08},
    {"DvereKXPopupVnejsi", "Vnější čtečka", 0x40},
};

std::string S(const QComboBox* cb) {
  return cb->currentText().toStdString();
}

// Taking the array by reference lets the compiler supply the item count, so a list can grow
// without a separate length to maintain. The items are UTF-8 literals.
template <size_t n>
QComboBox* List(QWidget* parent, const char* const (&items)[n], bool editable) {
  auto* cb = EditableList(new QComboBox(parent), editable);
  for (const char* item : items) cb->addItem(QString::fromUtf8(item));
  return cb;
}

// The message comes first and the focus moves afterwards, so the user lands on the control that
// was refused.
void ErrorOk(QWidget* control, const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
  FocusControlOnPage(control);
}

}  // namespace

// The controls are not created here: BuildContent is handed to Content as a callback. Code in this
// constructor must therefore not rely on any control pointer being set.
TGensaLorvinKXForm::TGensaLorvinKXForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GensaLorvinKXForm");
  setWindowTitle("Gensa Lorvin KX");
  FormCreate();
  // The dialogs hold the defaults from start-up, the controls or not.
  TGensaLorvinKX defaults;
  SetDefaults(defaults, "");
  // Uses ShareWithDialogs and not ShowRecord, because showing the fields would need the controls.
  ShareWithDialogs(defaults);
  Content.Start([this] { BuildContent(); });
}

// Creates pages, controls and buttons, then connects the signals and shows the defaults last, when
// every control ShowFields looks up by name exists.
void TGensaLorvinKXForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  // The page helpers live only as long as this function. Later code reaches the controls through
  // member pointers or by object name.
  std::vector<std::unique_ptr<FormPage>> pages;
  for (const char* caption : kGensaLorvinKXTabs)
    pages.push_back(std::make_unique<FormPage>(PageControl1, caption));

  // Kept out of kRows because the ID belongs to the device entry and not to the record;
  // ZmenitButtonClick checks it separately through ReadFormId.
  IDEdit = pages[kBasic]->Add("ID (1-254)", "IDEdit", new TRangeEdit(pages[kBasic]->Widget()));
  IDEdit->SetMinRange(1);
  IDEdit->SetMaxRange(254);
  // Rows are added in table order, which makes it the visual order on each page as well as the
  // order of checking.
  for (const Row& row : kRows) {
    FormPage& page = *pages[row.page];
    QWidget* parent = page.Widget();
    switch (row.kind) {
      case K::Int:
      case K::GateInt:
      case K::Hex: {
        auto* e = page.Add(row.label, row.name, new TRangeEdit(parent));
        e->SetMinRange(int32_t(row.min));
        e->SetMaxRange(int32_t(row.max));
        if (row.kind == K::Hex) {
          e->SetIsHex(true);
          e->SetHexDigits(2);
          // Each hex field gets a button of its own, but they share one popup menu; the captured
          // edit tells DvereSelClick which field the menu works on.
          auto* sel = new QToolButton(parent);
          sel->setText("...");
          page.Beside(sel);
          connect(sel, &QToolButton::clicked, this, [this, e] { DvereSelClick(e); });
          const std::string n = row.name;
          // A reference to the member pointer, so the assignment below fills the member itself.
          // Any hex row other than the two named falls to DvereHavarieSel, so a further one needs
          // its own branch.
          QToolButton*& slot = n == "ZmenaOteviraniEdit"           ? ZmenaOteviraniSel
                               : n == "ZmenaOdchozihoTlacitkaEdit" ? ZmenaOdchozihoTlacitkaSel
                                                                   : DvereHavarieSel;
          slot = sel;
          // Cuts the four letters "Edit" off the name: "DvereHavarieEdit" gives "DvereHavarieSel".
          sel->setObjectName(n.substr(0, n.size() - 4) + "Sel");
        }
        break;
      }
      case K::Tenths:
      case K::Real: {
        auto* e = page.Add(row.label, row.name, new TFloatRangeEdit(parent));
        e->SetDecimals(1);
        // For Tenths the limits are in seconds while the field counts tenths: 25.5 s is 255, the
        // top of one byte, and 6553.5 s is 65535, the top of 16 bits.
        e->SetMinRange(row.min);
        e->SetMaxRange(row.max);
        break;
      }
      case K::Input: {
        // This control brings its own label, so it is placed with Wide instead of Add. Its object
        // name has to be set by hand, as Control finds it by that name.
        auto* in = new TRangeInput(parent);
        in->setObjectName(row.name);
        in->SetCaption(row.label);
        in->SetLabelPosition(lpLeft);
        in->SetMinRange(int32_t(row.min));
        in->SetMaxRange(int32_t(row.max));
        page.Wide(in);
        break;
      }
      case K::Text: {
        const std::string n = row.name;
        // Every text row that is neither of the two named ones counts as TextHavarieEdit, so a new
        // text row needs its own case here.
        const int which = n == "HesloCfgEdit" ? 0 : n == "PopisEdit" ? 1 : 2;
        auto* e = page.Add(row.label, row.name, new QLineEdit(parent));
        // The test matters: a maximum length of 0 would make QLineEdit refuse all input, while 0
        // in the table means no limit.
        if (row.maxLength > 0) e->setMaxLength(row.maxLength);
        (which == 0 ? HesloCfgEdit : which == 1 ? PopisEdit : TextHavarieEdit) = e;
        break;
      }
      case K::List: {
        // Both lists are closed, since their stored value is an index and free text would have
        // none.
        const bool jazyk = std::string(row.name) == "JazykCB";
        QComboBox* cb =
            jazyk ? List(parent, kJazykItems, false) : List(parent, kNeplatnaKartaItems, false);
        page.Add(row.label, row.name, cb);
        (jazyk ? JazykCB : PrikazNeplatneKartyCB) = cb;
        break;
      }
      case K::External:
        // Editable, because the field takes 0 to 255 and the list names only 1 to 7.
        PrikazVnejsiCB = page.Add(row.label, row.name, List(parent, kExternalItems, true));
        break;
      case K::GateCmd:
        DefBranaPrikazCB[size_t(row.gateIndex)] =
            page.Add(row.label, row.name, List(parent, kGateItems, true));
        break;
    }
  }
  // A device password is never shown on screen.
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  // Each box goes into the slot of its bit number, so BitCB is in bit order although the table is
  // sorted by page.
  for (const Bit& b : kBits) BitCB[size_t(b.bit)] = pages[b.page]->Check(b.caption, b.name);
  AkceBtn = pages[kCalls]->Button("Akce", "AkceBtn");
  Klavesnice = pages[kKeypad]->Button("Tlačítka", "Klavesnice");
  KodyBtn = pages[kInput]->Button("Přístupy v čipu", "KodyBtn");
  KodySDBtn = pages[kInput]->Button("Přístupy na SD kartě", "KodySDBtn");
  BuildSoubory(pages[kKXSouboryPage]->Widget());
  Casvtable = new QLabel(pages[kKXZaznamyPage]->Widget());
  Casvtable->setObjectName("Casvtable");
  pages[kKXZaznamyPage]->Wide(Casvtable);
  // The callback looks up the selection whenever it is called, so the clock follows the device
  // selected at that moment; -1 stands for none.
  Clock1 = new PanelClockDisplay(
      *this, PageControl1, Casvtable,
      [this] {
        const TZarizeni* e = Commands.SelectedEntry();
        return e ? e->ID : -1;
      },
      true);
  NastavitCasBtn = pages[kKXZaznamyPage]->Button("Nastavit čas", "NastavitCasBtn");
  BuildCardLists(*pages[kKXZaznamyPage]);
  FormPage& exportPage = *pages[kKXExportPage];
  exportPage.Label("Nastavení se exportuje do souboru pro SD kartu panelu, bez konfigurátoru.");
  exportPage.Label("Po vložení karty panel soubor načte a nastaví zadaný čas.");
  exportPage.Label("Před exportem stiskněte Změnit: soubor se píše z potvrzeného nastavení.");
  ExportTime.Build(exportPage, "Přidat minut");
  ExportBtn = exportPage.Button("Export do souboru", "ExportBtn");
  SaveDialog2 = PanelCfgDialog();
  // The ID and the export's clock belong to the panel at hand, not to a settings file.
  for (QWidget* w :
       std::initializer_list<QWidget*>{IDEdit, ExportTime.SetTimeCB, ExportTime.HodinEdit,
                                       ExportTime.MinutEdit, ExportTime.DateEdit1})
    w->setProperty(kTagProperty, kNotStoredTag);
  // Runs over all pages only after the last control has been added, including those of the export
  // page above.
  for (auto& p : pages) p->End();

  DvereKXPopupMenu = new QMenu(this);
  DvereKXPopupMenu->setObjectName("DvereKXPopupMenu");
  for (size_t i = 0; i < DvereKXPopupItems.size(); ++i) {
    QAction* a = DvereKXPopupMenu->addAction(QString::fromUtf8(kPopupItems[i].caption));
    a->setObjectName(kPopupItems[i].name);
    a->setCheckable(true);
    // The mask travels with the action, so showing and collecting the value need no second look
    // into the table.
    a->setData(kPopupItems[i].bit);
    connect(a, &QAction::triggered, this, &TGensaLorvinKXForm::DvereKXPopupClick);
    DvereKXPopupItems[i] = a;
  }

  auto* buttons = new QHBoxLayout;
  // Takes the member pointer by reference and fills it; the order of the calls below is the order
  // of the buttons in the row.
  const auto button = [&](QPushButton*& b, const char* caption, const char* name) {
    b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    buttons->addWidget(b);
  };
  button(OtevritButton, "Otevřít", "OtevritButton");
  button(UlozitButton, "Uložit", "UlozitButton");
  button(PrecistButton, "Přečíst", "PrecistButton");
  button(ZapsatButton, "Zapsat", "ZapsatButton");
  button(ExistujeButton, "Existuje", "ExistujeButton");
  button(ZmenitButton, "Změnit", "ZmenitButton");
  button(HWIDButton, "HW-ID", "HWIDButton");
  button(ServisBtn, "Servis", "ServisBtn");
  button(NapovedaButton, "Nápověda", "NapovedaButton");
  auto* layout = new QVBoxLayout(this);
  // The stretch of 1 gives spare height to the pages, while the button row keeps its own height.
  layout->addWidget(Scrolling(PageControl1), 1);
  layout->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::ZmenitButtonClick);
  connect(UlozitButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::UlozitButtonClick);
  connect(OtevritButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::OtevritButtonClick);
  connect(ExportBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::ExportBtnClick);
  connect(PrecistButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::PrecistButtonClick);
  connect(ZapsatButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::ZapsatButtonClick);
  connect(ExistujeButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::ExistujeButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::HWIDButtonClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::ServisBtnClick);
  connect(NapovedaButton, &QPushButton::clicked, this, &TGensaLorvinKXForm::NapovedaButtonClick);
  connect(Klavesnice, &QPushButton::clicked, this, &TGensaLorvinKXForm::KlavesniceClick);
  connect(AkceBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::AkceBtnClick);
  connect(KodyBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::KodyBtnClick);
  connect(NastavitCasBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::NastavitCasBtnClick);
  // Uses clicked and not toggled: clicked comes from the user's action only, so setting the box
  // from code does not run the slot.
  connect(ExportTime.SetTimeCB, &QCheckBox::clicked, this, &TGensaLorvinKXForm::SetTimeCBClick);
  ExportTime.AddMinEdit->OnChange = [this] { AddMinEditChange(); };

  TGensaLorvinKX defaults;
  SetDefaults(defaults, "");
  // ShowFields and not ShowRecord: the constructor has already shared the defaults, and sharing
  // them again would overwrite whatever the dialogs have received since.
  ShowFields(defaults);
}

TGensaLorvinKXForm::~TGensaLorvinKXForm() = default;

void TGensaLorvinKXForm::FormCreate() {
  Commands.FormCreate();
}

void TGensaLorvinKXForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Unlocks the window and hides the progress display. Called when a read or write has gone through,
// and when Zapsat finds the entry gone after Enter.
void TGensaLorvinKXForm::Finish() {
  setEnabled(true);
  Progress().Hide();
}

// Searches all child widgets by object name and gives null if none matches. The callers cast and
// use the result without a test, so each name in kRows must be the object name of a built control.
QWidget* TGensaLorvinKXForm::Control(const std::string& name) const {
  return findChild<QWidget*>(Q(name));
}

// For a complete record, such as one just read from the panel: the visible fields and the parts
// held by the dialogs change together.
void TGensaLorvinKXForm::ShowRecord(const TGensaLorvinKX& r) {
  ShowFields(r);
  ShareWithDialogs(r);
}

void TGensaLorvinKXForm::ShowFields(const TGensaLorvinKX& r) {
  for (const Row& row : kRows) {
    QWidget* c = Control(row.name);
    // Text and Real rows get 0 here, but their cases below read the record directly and ignore it.
    const int32_t v = row.field  ? r.*row.field
                      : row.gate ? r.DefinovanaBrana[size_t(row.gateIndex)].*row.gate
                                 : 0;
    switch (row.kind) {
      case K::Int:
      case K::Hex:
      case K::GateInt:
        static_cast<TRangeEdit*>(c)->SetValue(v);
        break;
      case K::Tenths:
        // Takes the whole number of tenths, so a field of 15 appears as 1.5; the Real row passes
        // its value unscaled.
        static_cast<TFloatRangeEdit*>(c)->SetIntValue(v);
        break;
      case K::Real:
        static_cast<TFloatRangeEdit*>(c)->SetValue(r.MinSvetloPrisvitu);
        break;
      case K::Input:
        static_cast<TRangeInput*>(c)->SetValue(v);
        break;
      case K::Text:
        ShowDeviceText(static_cast<QLineEdit*>(c), r.*row.text);
        break;
      case K::List: {
        auto* cb = static_cast<QComboBox*>(c);
        // An index outside the list, as a record from elsewhere may hold, selects the first item.
        cb->setCurrentIndex(v >= 0 && v < cb->count() ? v : 0);
        break;
      }
      case K::External: {
        auto* cb = static_cast<QComboBox*>(c);
        // Undoes the plus one of the stored value: 3 selects item 2, "brControl (3)". With seven
        // items, 0 or 200 is shown as a plain number.
        if (v >= 1 && v <= cb->count()) {
          cb->setCurrentIndex(v - 1);
        } else {
          // Must come before the text is set, because clearing the selection also clears the edit
          // line and would wipe the number.
          cb->setCurrentIndex(-1);
          cb->setEditText(QString::number(v));
        }
        break;
      }
      case K::GateCmd:
        SetComboText(static_cast<QComboBox*>(c), GateCommandText(v));
        break;
    }
  }
  // Each box shows its own bit: a BitConfig1 of 0x41 has bits 0 and 6 set and checks
  // VypinatKameruCB and CX2070xAECCB.
  for (const Bit& b : kBits) BitCB[size_t(b.bit)]->setChecked((r.BitConfig1 >> b.bit) & 1);
}

// Hands over the parts of the record without a control on this form. ZmenitButtonClick takes them
// back from the same places, so a part added here must be added there too. The access dialog is
// skipped when it does not exist.
void TGensaLorvinKXForm::ShareWithDialogs(const TGensaLorvinKX& r) {
  DoorPanels().KeyMap = r.Tlacitka;
  DoorPanels().Actions = r.Akce;
  if (PristupKXForm) PristupKXForm.Raw()->Pristupy = r.Pristupy;
}

// Accepts the form as a whole or not at all. Values are gathered in a local record, and the first
// failed check returns before the entry is touched. Nothing is returned, so ZapsatButtonClick
// learns the outcome from Commands.ChangeAccepted.
void TGensaLorvinKXForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  const int32_t index = Commands.SelectedIndex();
  int32_t newId = 0;
  if (!ReadFormId(IDEdit->Text(), index, newId)) {
    FocusControlOnPage(IDEdit);
    return;
  }
  // Starts from a fresh record, not a copy of the stored one. Whatever has no control on this form
  // must therefore be carried over explicitly below, or it would fall back to its initial value.
  TGensaLorvinKX r;
  for (const Row& row : kRows) {
    QWidget* c = Control(row.name);
    int32_t v = 0;
    switch (row.kind) {
      case K::Int:
      case K::Hex:
      case K::GateInt:
        if (!CheckRangeEdit(static_cast<TRangeEdit*>(c), row.label, v)) return;
        break;
      case K::Tenths:
        if (!CheckFloatRangeEdit(static_cast<TFloatRangeEdit*>(c), row.label, v)) return;
        break;
      case K::Real:
        if (!CheckFloatRangeEditReal(static_cast<TFloatRangeEdit*>(c), row.label,
                                     r.MinSvetloPrisvitu))
          return;
        // The value is already in the record, and the row has no integer for the code after the
        // switch to store. Text rows leave the same way.
        continue;
      case K::Input:
        if (!CheckRangeInput(static_cast<TRangeInput*>(c), v)) return;
        break;
      case K::Text:
        if (!CheckTextBytes(static_cast<QLineEdit*>(c), row.label, size_t(row.max))) return;
        r.*row.text = DeviceText(static_cast<QLineEdit*>(c));
        continue;
      case K::List:
        // With nothing selected Qt reports -1, which is stored as 0, the first item.
        v = std::max(0, static_cast<QComboBox*>(c)->currentIndex());
        break;
      case K::External: {
        auto* cb = static_cast<QComboBox*>(c);
        const int item = ComboItemIndex(cb);
        // A text matching an item takes its position plus one, so "jqOpen" at position 4 gives 5.
        // Other text is converted by ExternalCommandFromText, and the range check below covers
        // both ways.
        v = item >= 0 ? item + 1 : ExternalCommandFromText(S(cb));
        if (v < 0 || v > 255) {
          ErrorOk(c, std::string("Chyba - ") + kExternalLabel + " (0-255)");
          return;
        }
        break;
      }
      case K::GateCmd:
        v = GateCommandFromText(S(static_cast<QComboBox*>(c)));
        // The command is typed freely, so the converted number needs its own check; the message
        // gives the limits in hex, 00 to FF.
        if (v < 0 || v > 0xFF) {
          ErrorOk(c, std::string("Chyba - ") + row.label + " (00-FF)");
          return;
        }
        break;
    }
    // Only integer and gate rows get this far, and each has exactly one of the two pointers set.
    if (row.field)
      r.*row.field = v;
    else if (row.gate)
      r.DefinovanaBrana[size_t(row.gateIndex)].*row.gate = v;
    // The panel's monitor and gate numbers are IDs on the bus as well.
    if ((row.field == &R::MonitorID || row.field == &R::BranaID) &&
        CheckIDConflict("[" + std::string(row.label) + "] ", index, v)) {
      FocusControlOnPage(c);
      return;
    }
  }
  for (const Bit& b : kBits)
    if (BitCB[size_t(b.bit)]->isChecked()) r.BitConfig1 |= 1 << b.bit;
  // Every check is done by now, so from here on the function runs through to Accept without a
  // further refusal.
  TGensaLorvinKX& stored = *e->Record<TGensaLorvinKX>();
  // The gates' switch flags are not the form's to change.
  for (size_t g = 0; g < r.DefinovanaBrana.size(); ++g)
    r.DefinovanaBrana[g].Sepnout = stored.DefinovanaBrana[g].Sepnout;
  // Collects what the key map and action dialogs hold now, including edits made since the record
  // was last shown.
  r.Tlacitka = DoorPanels().KeyMap;
  r.Akce = DoorPanels().Actions;
  if (PristupKXForm) r.Pristupy = PristupKXForm.Raw()->Pristupy;
  // Has to precede the move below, after which the text in `r` can no longer be relied on.
  e->Popis = DeviceBytesToText(r.Popis);
  stored = std::move(r);
  // Called after the record is in place, and with the checked ID, which may differ from the one
  // the entry had before.
  Commands.Accept(*e, newId);
  if (MainForm) MainForm->SetVypisItemIndex(index);
}

bool TGensaLorvinKXForm::ReadConfiguration(int32_t id, bool interactive, KXImage& image) {
  return ReadKXConfiguration(
      id, interactive, [this](bool on) { setEnabled(on); }, image);
}

// The panel is addressed by `busId`, while `newId` is the ID its entry now has; the two differ
// when the user has renumbered the panel.
bool TGensaLorvinKXForm::WriteMemory(int32_t busId, int32_t newId, bool interactive,
                                     const TGensaLorvinKX& r) {
  return WriteKXMemory(
      busId, newId, interactive, [this](bool on) { setEnabled(on); }, r);
}

bool TGensaLorvinKXForm::SendPcTime(int32_t id) {
  return SendPanelTime(id);
}

void TGensaLorvinKXForm::FindItemUsingID(std::string& text, int32_t id, int32_t index) {
  KXFindItemUsingID(text, id, index);
}

// Reads the panel into the window. The index and ID are kept instead of the entry pointer, and the
// list is checked again at the end, because it may have become shorter while the panel was being
// read.
void TGensaLorvinKXForm::PrecistButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const int32_t index = Commands.SelectedIndex();
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !e->Record<TGensaLorvinKX>()) return;
  const int32_t id = e->ID;
  // The password typed into the form, not the entry's.
  std::string password = DeviceText(HesloCfgEdit);
  if (!Commands.Enter(id, kGensaLorvinKXType, password)) return;
  KXImage image;
  if (!ReadConfiguration(id, true, image)) return;
  // Decoded into a record of its own and only shown, so the entry's stored record stays as it was
  // until Změnit.
  TGensaLorvinKX shown;
  DecodeMemory(shown, image);
  ShowRecord(shown);
  // The panel asks for its own password from now on; the rest waits for Změnit.
  if (index < int32_t(Devices().size())) Devices()[size_t(index)].HesloCfg = shown.HesloCfg;
  Finish();
}

// Accepts the form and then writes the result to the panel. For a panel renumbered from 5 to 9,
// Enter and the write still address 5, and 9 goes along as the new ID.
void TGensaLorvinKXForm::ZapsatButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (!Commands.SelectedEntry()) return;
  const int32_t index = Commands.SelectedIndex();
  // Must be read before ZmenitButtonClick, which may give the entry a new ID while the panel still
  // answers to the old one.
  const int32_t oldId = Commands.SelectedEntry()->ID;
  ZmenitButtonClick();
  // A refused form ends the write here, before anything is sent to the panel.
  if (!Commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  // The entry's password and not the one in the form: a newly typed password is unknown to the
  // panel until the write has succeeded.
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!Commands.Enter(oldId, kGensaLorvinKXType, password)) return;
  // The list is checked again after Enter, as the entry may have gone meanwhile; Finish then gives
  // the window back to the user.
  if (index >= int32_t(Devices().size())) {
    Finish();
    return;
  }
  // A copy, so the data being written does not depend on the list staying unchanged during the
  // transfer.
  const TGensaLorvinKX r = *Devices()[size_t(index)].Record<TGensaLorvinKX>();
  const int32_t newId = Devices()[size_t(index)].ID;
  if (!WriteMemory(oldId, newId, true, r)) return;
  // Reached only after a successful write. After a failed one the entry keeps its old password and
  // its Zmena value, so the next attempt still enters with the password used before.
  if (index < int32_t(Devices().size())) {
    TZarizeni& e = Devices()[size_t(index)];
    e.HesloCfg = r.HesloCfg;
    e.Zmena = 0;
    if (MainForm) MainForm->RefreshDeviceList();
  }
  Finish();
}

void TGensaLorvinKXForm::ExistujeButtonClick() {
  Commands.Existuje();
}

void TGensaLorvinKXForm::HWIDButtonClick() {
  // Hands over ZmenitButtonClick as a callback, so an ID taken in this way passes the same checks
  // as a click on Změnit.
  Commands.HWID(IDEdit->Text(), [this] { ZmenitButtonClick(); });
}

void TGensaLorvinKXForm::NapovedaButtonClick() {
  // The help page is chosen by the caption of the current tab, so renaming a tab also affects its
  // help.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TGensaLorvinKXForm::KlavesniceClick() {
  OpenKeyMapDialog();
}

void TGensaLorvinKXForm::AkceBtnClick() {
  OpenActionsDialog("GensaLorvinKX\\Akce.html");
}

// Lends the access dialog to this panel. The limit and the device ID are set before the grid is
// filled; the ID is left alone when the selection is not a KX panel. Edits stay in the dialog
// until ZmenitButtonClick collects them.
void TGensaLorvinKXForm::KodyBtnClick() {
  if (!PristupKXForm) return;
  PristupKXForm->MaxPocet = kKXMaxPristupy;
  const TZarizeni* e = Commands.SelectedEntry();
  if (e && e->Typ == kGensaLorvinKXType && e->Record<TGensaLorvinKX>())
    PristupKXForm->IDZarizeni = e->ID;
  PristupKXForm->FillGrid();
  PristupKXForm->PrecistKartu = [this](TPristupKX& Card, int32_t ID) {
    ReadPresentedCard(Card, ID);
  };
  PristupKXForm->ShowModal();
  // The callback captures this form, but the dialog exists beyond this call, so it is dropped as
  // soon as the modal run ends.
  PristupKXForm->PrecistKartu = nullptr;
}

void TGensaLorvinKXForm::ServisBtnClick() {
  // The clock is switched off before anything else, so it is off while the service window is open.
  Clock1->Off();
  const TZarizeni* e = Commands.SelectedEntry();
  if (!GensaLorvinKXServisForm || !e) return;
  GensaLorvinKXServisForm->DeviceID = e->ID;
  // Taken from the form's edit, as in Přečíst, so a password typed but not yet accepted is the one
  // used.
  GensaLorvinKXServisForm->DevicePassword = DeviceText(HesloCfgEdit);
  GensaLorvinKXServisForm->exec();
}

void TGensaLorvinKXForm::DvereSelClick(TRangeEdit* target) {
  // Remembered because the popup is shared and popup() returns at once; the choice arrives later
  // in DvereKXPopupClick.
  popupTarget_ = target;
  const int32_t v = target->Value();
  // Ticks the items whose bit is set: 0x31 ticks Dveře (0x10), Brána (0x20) and Definovaná brána 1
  // (0x01).
  for (QAction* a : DvereKXPopupItems) a->setChecked((v & a->data().toInt()) != 0);
  DvereKXPopupMenu->popup(QCursor::pos());
}

// Qt toggles a checkable action before it sends triggered, so the items already show the new
// state. The value is rebuilt from all of them: with 0x31 shown, a click on Brána leaves 0x11.
void TGensaLorvinKXForm::DvereKXPopupClick() {
  if (!popupTarget_) return;
  int32_t v = 0;
  for (QAction* a : DvereKXPopupItems)
    if (a->isChecked()) v |= a->data().toInt();
  popupTarget_->SetValue(v);
}

void TGensaLorvinKXForm::Timer1Timer() {
  Clock1->Tick();
}

void TGensaLorvinKXForm::CasvtableClick() {
  Clock1->Click();
}

void TGensaLorvinKXForm::NastavitCasBtnClick() {
  // The log entry is passed as a callback, so Clock1 decides when it is written and supplies the
  // ID.
  Clock1->SetTime([](int32_t id) { AppendAccessLog(id, kKXSetTimeAction); });
}

void TGensaLorvinKXForm::SetTimeCBClick() {
  ExportTime.ShowNow();
}

void TGensaLorvinKXForm::AddMinEditChange() {
  ExportTime.AddMinEditChange();
}

// --- the family

void RegisterGensaLorvinKXFamily() {
  // A local copy is completed with the form's slots and the help pages and then moved into the
  // registry, so every addition has to come before the last line.
  DeviceFamily f = GensaLorvinKXFamily();
  SetRecordFormSlots<TGensaLorvinKX>(f, "TGensaLorvinKXForm", &GensaLorvinKXForm,
                                     kGensaLorvinKXFormKind, kGensaLorvinKXTabs);
  f.helpPages.push_back(std::string(kGensaLorvinKXFormKind.helpFolder) + "\\Akce.html");
  for (const char* page : kKXServisPages) f.helpPages.push_back(KXPageHelp(page));
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
