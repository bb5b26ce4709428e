/*
 * Builds the wizard's ten pages and runs them. The chip type picked on the first page decides the
 * route, and the forward button checks a page and stores its values in members before moving on.
 * On the last page two buttons turn those members into buffers, upload them under the reader
 * form's login and send a command byte. A timer tick then waits for the answer; it switches itself
 * off and is started again while there is more to wait for. The same timer looks for the chip type
 * on the first page, and PendingOperation tells the tick which of the two jobs it has.
 */
#include "devices/access/PruvodceVytvorenimKartyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "controls/GroupsUnit.h"
#include "devices/access/CteckaPN512Unit.h"
#include "devices/access/QtCteckaPN512FormText.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"

namespace vemo {

FormRef<TPruvodceVytvorenimKartyForm> PruvodceVytvorenimKartyForm;

namespace {

using pn512text::kEmptyNewKeyQuestion;
using pn512text::kMifareKeySize;
using pn512text::kOperationMs;
using pn512text::kPollMs;
using pn512text::kPutChip;
using pn512text::kSchemeCodes;
using pn512text::kTickMs;
using pn512text::S;
using pn512text::U;

// Pause between two looks for the chip while "Nevím" is selected; an operation in progress uses
// kTickMs on the same timer instead.
constexpr int kDetectMs = 1000;
// Counted in bytes, as the name lies in the upload buffer. kListNameChars below counts characters
// of the text, so the two limits cut differently once a letter takes more than one byte.
constexpr size_t kNameSize = 24;
constexpr size_t kListNameChars = 23;

// Indexed by Page, so the order must follow the enum. A caption is also the tab text from which
// HelpBtnClick makes the help file's name; rewording one here means renaming its help page.
constexpr const char* kCaptions[] = {
    "Typ čipu", "Klíč k čipu", "Klíč k aplikaci", "Nový klíč k aplikaci", "Pevná část",
    "Omezení",  "Povolení",    "Klíč čipu",       "Jméno nositele",       "Vytvoření"};
// Parallel to kCaptions and Page: entry i names the sheet whose title is caption i.
constexpr const char* kSheetNames[] = {
    "TypCipuSheet", "KlicCipuSheet", "KlicAplikaceSheet",  "NovyKlicAppSheet", "PevnaCastSheet",
    "OmezeniSheet", "PovoleniSheet", "NovyKlicKartySheet", "JmenoSheet",       "VytvoreniSheet"};

// Qt keeps the checked button of an exclusive group checked until another one is chosen. Lifting
// the exclusivity for a moment leaves the group with no choice at all.
void Uncheck(QRadioButton* rb) {
  rb->setAutoExclusive(false);
  rb->setChecked(false);
  rb->setAutoExclusive(true);
}

}  // namespace

// --- building the form

TPruvodceVytvorenimKartyForm::TPruvodceVytvorenimKartyForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("PruvodceVytvorenimKartyForm");
  setWindowTitle(U("Průvodce vytvořením karty"));
  resize(560, 460);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// The widgets come first and the signals are connected at the end. PageChanged and MarkChipKeys
// use widgets from several pages, so a signal raised halfway through the building would reach null
// pointers.
void TPruvodceVytvorenimKartyForm::BuildContent() {
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // The buttons lead through the pages, not the tabs.
  PageControl1->tabBar()->hide();
  layout->addWidget(PageControl1, 1);
  std::array<QGridLayout*, kPageCount> grids{};
  // Tabs are added in enum order, which is what lets CurrentPage and SetPage convert between a tab
  // index and a Page without a table.
  for (int i = 0; i < kPageCount; ++i) {
    Sheets[i] = new QWidget(PageControl1);
    Sheets[i]->setObjectName(kSheetNames[i]);
    PageControl1->addTab(Sheets[i], U(kCaptions[i]));
    grids[size_t(i)] = new QGridLayout(Sheets[i]);
    auto* title = new QLabel("<b>" + U(kCaptions[i]) + "</b>", Sheets[i]);
    grids[size_t(i)]->addWidget(title, 0, 0, 1, 3);
  }
  auto memo = [](QWidget* parent, const char* memoName, const char* groupName,
                 TRadioGroup*& group) {
    return TCteckaPN512Form::NewKeyMemo(parent, memoName, groupName, group, 64);
  };
  auto button = [](QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(U(caption), parent);
    b->setObjectName(name);
    return b;
  };
  auto combo = [](QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* i : items) c->addItem(U(i));
    return c;
  };
  auto edit = [](QWidget* parent, const char* name, const char* text) {
    auto* e = new QLineEdit(U(text), parent);
    e->setObjectName(name);
    return e;
  };
  // The label starts out under the buddy's parent; where that is the small holder made by pair,
  // adding it to the grid moves it to the sheet.
  auto label = [](QGridLayout* g, int row, const char* text, QWidget* buddy) {
    auto* l = new QLabel(U(text), buddy->parentWidget());
    l->setBuddy(buddy);
    g->addWidget(l, row, 0);
  };
  // Gives the spare height to the empty row under the fields, so they stay together at the top of
  // the page.
  auto finish = [&](int page, int row) { grids[size_t(page)]->setRowStretch(row, 1); };

  // Typ čipu
  {
    QWidget* p = Sheets[pgTypCipu];
    QGridLayout* g = grids[pgTypCipu];
    TypMifareRB = new QRadioButton(U("MIFARE (1K, 4K, Ultralight)"), p);
    TypMifareRB->setObjectName("TypMifareRB");
    TypMifareRB->setChecked(true);
    TypDesfireRB = new QRadioButton(U("DESFIRE"), p);
    TypDesfireRB->setObjectName("TypDesfireRB");
    NevimTypRB = new QRadioButton(U("Nevím (poslední přiložený)"), p);
    NevimTypRB->setObjectName("NevimTypRB");
    g->addWidget(TypMifareRB, 1, 0, 1, 3);
    g->addWidget(TypDesfireRB, 2, 0, 1, 3);
    g->addWidget(NevimTypRB, 3, 0, 1, 3);
    finish(pgTypCipu, 4);
  }
  // Klíč k čipu
  {
    QWidget* p = Sheets[pgKlicCipu];
    QGridLayout* g = grids[pgKlicCipu];
    CipKlicMemo = memo(p, "CipKlicMemo", "CipKlicGroup", CipKlicGroup);
    label(g, 1, "Přístupový klíč ke kartě", CipKlicMemo);
    g->addWidget(CipKlicMemo, 1, 1);
    g->addWidget(CipKlicGroup, 1, 2);
    // The item order is part of the protocol: BuildParams uses this index to look up kSchemeCodes.
    AuthenticationSchemeCipCB = combo(p, "AuthenticationSchemeCipCB", {"Základní", "ISO", "AES"});
    label(g, 2, "Způsob ověření karty", AuthenticationSchemeCipCB);
    g->addWidget(AuthenticationSchemeCipCB, 2, 1);
    // The order matters here too, because the key type sent is the index plus one: DES gives 1,
    // AES gives 4.
    AuthenticationKeyCipCB = combo(p, "AuthenticationKeyCipCB", {"DES", "3DES", "3K3DES", "AES"});
    label(g, 3, "Typ klíče karty", AuthenticationKeyCipCB);
    g->addWidget(AuthenticationKeyCipCB, 3, 1);
    MamPrazdnyCipBtn = button(p, "MamPrazdnyCipBtn", "Mám prázdný čip");
    g->addWidget(MamPrazdnyCipBtn, 4, 1);
    finish(pgKlicCipu, 5);
  }
  // Klíč k aplikaci
  {
    QWidget* p = Sheets[pgKlicAplikace];
    QGridLayout* g = grids[pgKlicAplikace];
    AppKlicMemo = memo(p, "AppKlicMemo", "AppKlicGroup", AppKlicGroup);
    label(g, 1, "Přístupový klíč k aplikaci", AppKlicMemo);
    g->addWidget(AppKlicMemo, 1, 1);
    g->addWidget(AppKlicGroup, 1, 2);
    CisloAplikaceEdit = edit(p, "CisloAplikaceEdit", "1");
    label(g, 2, "Číslo aplikace", CisloAplikaceEdit);
    g->addWidget(CisloAplikaceEdit, 2, 1);
    MamPrazdnyCipBtn1 = button(p, "MamPrazdnyCipBtn1", "Mám prázdný čip");
    g->addWidget(MamPrazdnyCipBtn1, 3, 1);
    finish(pgKlicAplikace, 4);
  }
  // Nový klíč k aplikaci
  {
    QWidget* p = Sheets[pgNovyKlicApp];
    QGridLayout* g = grids[pgNovyKlicApp];
    NovyKlicMemo = memo(p, "NovyKlicMemo", "NovyKlicGroup", NovyKlicGroup);
    label(g, 1, "Nový klíč k aplikaci", NovyKlicMemo);
    g->addWidget(NovyKlicMemo, 1, 1);
    g->addWidget(NovyKlicGroup, 1, 2);
    ZmenitKlicCB = new QCheckBox(U("Změnit klíč"), p);
    ZmenitKlicCB->setObjectName("ZmenitKlicCB");
    ZmenitKlicCB->setChecked(true);
    g->addWidget(ZmenitKlicCB, 2, 1);
    StejneJakoVeCtecceBtn = button(p, "StejneJakoVeCtecceBtn", "Stejné jako ve čtečce");
    g->addWidget(StejneJakoVeCtecceBtn, 3, 1);
    finish(pgNovyKlicApp, 4);
  }
  // Pevná část
  {
    QWidget* p = Sheets[pgPevnaCast];
    QGridLayout* g = grids[pgPevnaCast];
    PevnaCipMemo = memo(p, "PevnaCipMemo", "PevnaCipGroup", PevnaCipGroup);
    label(g, 1, "Pevná část", PevnaCipMemo);
    g->addWidget(PevnaCipMemo, 1, 1);
    g->addWidget(PevnaCipGroup, 1, 2);
    StejneJakoVeCtecceBtn1 = button(p, "StejneJakoVeCtecceBtn1", "Stejné jako ve čtečce");
    g->addWidget(StejneJakoVeCtecceBtn1, 2, 1);
    finish(pgPevnaCast, 3);
  }
  // Omezení
  {
    QWidget* p = Sheets[pgOmezeni];
    QGridLayout* g = grids[pgOmezeni];
    // Puts two edits with a separator between them into one holder, so that a range or a time
    // fills a single grid cell. Both pointers are handed back through the reference parameters,
    // and so are set before label uses them.
    auto pair = [&](const char* a, const char* av, QLineEdit*& ea, const char* sep, const char* b,
                    const char* bv, QLineEdit*& eb) {
      auto* w = new QWidget(p);
      auto* h = new QHBoxLayout(w);
      h->setContentsMargins(0, 0, 0, 0);
      ea = edit(w, a, av);
      eb = edit(w, b, bv);
      h->addWidget(ea);
      h->addWidget(new QLabel(sep, w));
      h->addWidget(eb);
      return w;
    };
    QWidget* range =
        pair("RozsahOdEdit", "0", RozsahOdEdit, "-", "RozsahDoEdit", "65535", RozsahDoEdit);
    label(g, 1, "Rozsah", RozsahOdEdit);
    g->addWidget(range, 1, 1);
    PovoleneDnyEdit = edit(p, "PovoleneDnyEdit", "1234567");
    label(g, 2, "Povolené dny", PovoleneDnyEdit);
    g->addWidget(PovoleneDnyEdit, 2, 1);
    NastavOtevDnyBtn = new QToolButton(p);
    NastavOtevDnyBtn->setObjectName("NastavOtevDnyBtn");
    NastavOtevDnyBtn->setText("...");
    g->addWidget(NastavOtevDnyBtn, 2, 2);
    QWidget* from = pair("OdHodEdit", "0", OdHodEdit, ":", "OdMinEdit", "0", OdMinEdit);
    label(g, 3, "Vstup od", OdHodEdit);
    g->addWidget(from, 3, 1);
    QWidget* to = pair("DoHodEdit", "23", DoHodEdit, ":", "DoMinEdit", "59", DoMinEdit);
    label(g, 4, "Vstup do", DoHodEdit);
    g->addWidget(to, 4, 1);
    finish(pgOmezeni, 5);
  }
  // Povolení
  MaskaSG = TCteckaPN512Form::NewPermissionGrid(Sheets[pgPovoleni], "MaskaSG");
  grids[pgPovoleni]->addWidget(MaskaSG, 1, 0, 1, 3);
  // Klíč čipu
  {
    QWidget* p = Sheets[pgNovyKlicKarty];
    QGridLayout* g = grids[pgNovyKlicKarty];
    NovyKlicKartyMemo = memo(p, "NovyKlicKartyMemo", "NovyKlicKartyGroup", NovyKlicKartyGroup);
    label(g, 1, "Nový klíč karty", NovyKlicKartyMemo);
    g->addWidget(NovyKlicKartyMemo, 1, 1);
    g->addWidget(NovyKlicKartyGroup, 1, 2);
    // Same order as AuthenticationKeyCipCB, since both indexes become key types in the same way.
    // Index 3, preselected below, is AES, and VytvoritZaznamBtnClick tests for that very index.
    AuthenticationKeyNewCB = combo(p, "AuthenticationKeyNewCB", {"DES", "3DES", "3K3DES", "AES"});
    AuthenticationKeyNewCB->setCurrentIndex(3);
    label(g, 2, "Nový typ klíče", AuthenticationKeyNewCB);
    g->addWidget(AuthenticationKeyNewCB, 2, 1);
    finish(pgNovyKlicKarty, 3);
  }
  // Jméno nositele
  JmenoEdit = edit(Sheets[pgJmeno], "JmenoEdit", "");
  label(grids[pgJmeno], 1, "Jméno", JmenoEdit);
  grids[pgJmeno]->addWidget(JmenoEdit, 1, 1);
  finish(pgJmeno, 2);
  // Vytvoření
  {
    QWidget* p = Sheets[pgVytvoreni];
    QGridLayout* g = grids[pgVytvoreni];
    ZmenitKlicKartyBtn = button(p, "ZmenitKlicKartyBtn", "Změnit klíč karty");
    KlicZmenenLabel = new QLabel(U("Klíč změněn"), p);
    KlicZmenenLabel->setObjectName("KlicZmenenLabel");
    VytvoritZaznamBtn = button(p, "VytvoritZaznamBtn", "Vytvořit záznam");
    ZaznamVytvorenLabel = new QLabel(U("Záznam vytvořen"), p);
    ZaznamVytvorenLabel->setObjectName("ZaznamVytvorenLabel");
    // Hidden until an operation succeeds. KlicZmenenLabel is more than a display:
    // VytvoritZaznamBtnClick reads its hidden state to decide which card key to send.
    for (QLabel* l : {KlicZmenenLabel, ZaznamVytvorenLabel}) {
      l->setStyleSheet("color: green; font-weight: bold;");
      l->hide();
    }
    PridatDoSeznamuCB = new QCheckBox(U("Přidat do seznamu"), p);
    PridatDoSeznamuCB->setObjectName("PridatDoSeznamuCB");
    g->addWidget(ZmenitKlicKartyBtn, 1, 0);
    g->addWidget(KlicZmenenLabel, 1, 1);
    g->addWidget(VytvoritZaznamBtn, 2, 0);
    g->addWidget(ZaznamVytvorenLabel, 2, 1);
    g->addWidget(PridatDoSeznamuCB, 3, 0);
    finish(pgVytvoreni, 4);
  }

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  HelpBtn = button(this, "HelpBtn", "Nápověda");
  ZpetBtn = button(this, "ZpetBtn", "Zpět");
  DalsiBtn = button(this, "DalsiBtn", "Další");
  DalsiBtn->setDefault(true);
  ZrustiBtn = button(this, "ZrustiBtn", "Zrušit");
  buttons->addWidget(HelpBtn);
  buttons->addStretch(1);
  for (QPushButton* b : {ZpetBtn, DalsiBtn, ZrustiBtn}) buttons->addWidget(b);

  auto click = [this](QAbstractButton* b, void (TPruvodceVytvorenimKartyForm::*slot)()) {
    connect(b, &QAbstractButton::clicked, this, slot);
  };
  click(ZpetBtn, &TPruvodceVytvorenimKartyForm::ZpetBtnClick);
  click(DalsiBtn, &TPruvodceVytvorenimKartyForm::DalsiBtnClick);
  click(ZrustiBtn, &TPruvodceVytvorenimKartyForm::ZrustiBtnClick);
  click(HelpBtn, &TPruvodceVytvorenimKartyForm::HelpBtnClick);
  click(MamPrazdnyCipBtn, &TPruvodceVytvorenimKartyForm::MamPrazdnyCipBtnClick);
  click(MamPrazdnyCipBtn1, &TPruvodceVytvorenimKartyForm::MamPrazdnyCipBtn1Click);
  click(StejneJakoVeCtecceBtn, &TPruvodceVytvorenimKartyForm::StejneJakoVeCtecceBtnClick);
  click(StejneJakoVeCtecceBtn1, &TPruvodceVytvorenimKartyForm::StejneJakoVeCtecceBtn1Click);
  click(NastavOtevDnyBtn, &TPruvodceVytvorenimKartyForm::NastavOtevDnyBtnClick);
  click(ZmenitKlicKartyBtn, &TPruvodceVytvorenimKartyForm::ZmenitKlicKartyBtnClick);
  click(VytvoritZaznamBtn, &TPruvodceVytvorenimKartyForm::VytvoritZaznamBtnClick);
  // Reacts to the page itself rather than to the buttons, so a SetPage call from outside the
  // wizard gets the same treatment.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  // Uses toggled, not clicked, because DetectChipType sets these buttons from code. With "Nevím"
  // selected neither is checked, and the forward button stays disabled until a type is known.
  for (QRadioButton* rb : {TypMifareRB, TypDesfireRB})
    connect(rb, &QRadioButton::toggled, this, [this] {
      DalsiBtn->setEnabled(TypMifareRB->isChecked() || TypDesfireRB->isChecked());
      MarkChipKeys();
    });
  // Detection runs exactly as long as this button is checked. Choosing a type by hand or by
  // detection unchecks it and thereby stops the timer.
  connect(NevimTypRB, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      StartTimer(kDetectMs);
    else
      StopTimer();
  });
  for (QPlainTextEdit* m : {CipKlicMemo, AppKlicMemo, NovyKlicMemo})
    connect(m, &QPlainTextEdit::textChanged, this, [this] { MarkChipKeys(); });
  // These two keys are marked against the full kCardKeySize whatever the chip, unlike the three
  // above, whose limit follows the chip type. The pointers are copied into the lambda because the
  // pairs are gone after the loop.
  for (auto [m, g] :
       {std::pair{PevnaCipMemo, PevnaCipGroup}, std::pair{NovyKlicKartyMemo, NovyKlicKartyGroup}})
    connect(m, &QPlainTextEdit::textChanged, this, [this, m = m, g = g] {
      if (TCteckaPN512Form* r = Reader()) r->MarkKeyMemo(m, g, kCardKeySize);
    });
}

// The timer callback holds this, so it must not outlive the form.
TPruvodceVytvorenimKartyForm::~TPruvodceVytvorenimKartyForm() {
  StopTimer();
}

// The form that opened the wizard comes first, the program-wide one second. Either may be missing,
// so callers test the result for null.
TCteckaPN512Form* TPruvodceVytvorenimKartyForm::Reader() const {
  if (ReaderForm) return ReaderForm;
  return CteckaPN512Form;
}

bool TPruvodceVytvorenimKartyForm::Desfire() const {
  return TypDesfireRB->isChecked();
}

TPruvodceVytvorenimKartyForm::Page TPruvodceVytvorenimKartyForm::CurrentPage() const {
  return Page(PageControl1->currentIndex());
}

void TPruvodceVytvorenimKartyForm::SetPage(Page p) {
  PageControl1->setCurrentIndex(p);
}

// The limit depends on the chip: kMifareKeySize for MIFARE, kCardKeySize for DESFire. While the
// type is unknown there is no limit to judge by, and the marks stay as they were.
void TPruvodceVytvorenimKartyForm::MarkChipKeys() {
  TCteckaPN512Form* r = Reader();
  if (!r || (!TypMifareRB->isChecked() && !TypDesfireRB->isChecked())) return;
  const size_t max = TypMifareRB->isChecked() ? kMifareKeySize : kCardKeySize;
  for (auto [m, g] : {std::pair{CipKlicMemo, CipKlicGroup}, std::pair{AppKlicMemo, AppKlicGroup},
                      std::pair{NovyKlicMemo, NovyKlicGroup}})
    r->MarkKeyMemo(m, g, max);
}

// Results belong to the page on which they were earned, so a change of page clears both labels.
// With KlicZmenenLabel goes the note that the new card key is in force, and the next record is
// sent with CardKey again.
void TPruvodceVytvorenimKartyForm::PageChanged() {
  KlicZmenenLabel->hide();
  ZaznamVytvorenLabel->hide();
  if (CurrentPage() == pgVytvoreni) WizardReached = true;
}

// --- pages

bool TPruvodceVytvorenimKartyForm::ReadKey(QPlainTextEdit* memo, TRadioGroup* mode,
                                           const char* label, TCardKey& key, bool transport) {
  // Without a reader form nothing can be converted, and the page counts as failed.
  TCteckaPN512Form* r = Reader();
  if (!r || !r->KeyFromMemo(memo, mode, label, key)) return false;
  // MIFARE's transport key stands for an empty text key.
  if (transport && !Desfire() && mode->ItemIndex() == 0 && memo->toPlainText().isEmpty()) {
    // The array is longer than a MIFARE key: the first kMifareKeySize bytes become 0xFF and the
    // rest stay zero. Callers ask for this with transport, which the two application key pages do
    // and the card key and fixed part pages do not.
    key.fill(0);
    std::fill_n(key.begin(), kMifareKeySize, 0xFF);
  }
  return true;
}

// Reads as well as checks: a page that passes has left its values in the members that the
// operations send later. A page without a case here, such as the permission grid, passes as it is
// and is read when the record is built.
bool TPruvodceVytvorenimKartyForm::CheckPage(Page p) {
  TCteckaPN512Form* r = Reader();
  if (!r) return false;
  switch (p) {
    case pgKlicCipu:
      return ReadKey(CipKlicMemo, CipKlicGroup, "Přístupový klíč ke kartě", CardKey, false);
    case pgKlicAplikace:
      // The number is read once the key has been accepted, so a bad key is dealt with first. The
      // upper bound 16777215 is the largest value that fits in 24 bits.
      return ReadKey(AppKlicMemo, AppKlicGroup, "Přístupový klíč k aplikaci", AppKey, true) &&
             r->ReadIntField(CisloAplikaceEdit, "Čislo aplikace", 0, 16777215, AppNumber);
    case pgNovyKlicApp:
      return ReadKey(NovyKlicMemo, NovyKlicGroup, "Nový klíč k aplikaci", NewAppKey, true);
    case pgPevnaCast:
      return ReadKey(PevnaCipMemo, PevnaCipGroup, "Pevná část", FixedPart, false);
    case pgOmezeni: {
      const struct {
        QLineEdit* e;
        int32_t max;
        const char* label;
        int32_t* value;
      } kFields[] = {{OdHodEdit, 24, "Časové omezení vstupu od (hodin)", &OdHod},
                     {OdMinEdit, 59, "Časové omezení vstupu od (minut)", &OdMin},
                     {DoHodEdit, 24, "Časové omezení vstupu do (hodin)", &DoHod},
                     {DoMinEdit, 59, "Časové omezení vstupu do (minut)", &DoMin},
                     {RozsahOdEdit, 65535, "Rozsah od", &RangeFrom},
                     {RozsahDoEdit, 65535, "Rozsah do", &RangeTo}};
      // Stops at the first field that is refused, so the user deals with one at a time. The bounds
      // also let the record take hours and minutes as single bytes and the range as 16-bit
      // numbers.
      for (const auto& f : kFields)
        if (!r->ReadIntField(f.e, f.label, 0, f.max, *f.value)) return false;
      // The weekday text has no failing path here; whatever is typed becomes a mask and the page
      // is left.
      Days = WeekdayMaskFromText(S(PovoleneDnyEdit));
      return true;
    }
    case pgNovyKlicKarty:
      // The label of the application key's page, as the reader forms name it.
      return ReadKey(NovyKlicKartyMemo, NovyKlicKartyGroup, "Nový klíč k aplikaci", NewCardKey,
                     false);
    case pgJmeno:
      // The card keeps the holder's name whole or not at all.
      return CheckTextBytes(JmenoEdit, "Jméno", kNameSize);
    default:
      return true;
  }
}

// MIFARE goes from the chip type straight to the application key and from the permissions straight
// to the name. DESFire also passes pgKlicCipu and pgNovyKlicKarty. The first page is handled apart
// because its next page depends on the choice, and with no type chosen it stays.
void TPruvodceVytvorenimKartyForm::DalsiBtnClick() {
  const Page p = CurrentPage();
  if (p == pgTypCipu) {
    if (TypMifareRB->isChecked()) SetPage(pgKlicAplikace);
    if (TypDesfireRB->isChecked()) SetPage(pgKlicCipu);
    return;
  }
  // The last page has no successor, and a page whose check fails stays shown.
  if (p == pgVytvoreni || !CheckPage(p)) return;
  switch (p) {
    case pgPovoleni:
      SetPage(Desfire() ? pgNovyKlicKarty : pgJmeno);
      break;
    case pgJmeno:
      SetPage(pgVytvoreni);
      WizardReached = true;
      break;
    default:
      // Relies on the enum order: pgKlicAplikace leads to pgNovyKlicApp, pgOmezeni to pgPovoleni.
      SetPage(Page(p + 1));
      break;
  }
}

// Walks the forward route backwards and must be changed together with it. Nothing is checked or
// read on the way back, so the members keep what the last forward step stored.
void TPruvodceVytvorenimKartyForm::ZpetBtnClick() {
  switch (const Page p = CurrentPage()) {
    case pgTypCipu:
      break;
    case pgJmeno:
      SetPage(Desfire() ? pgNovyKlicKarty : pgPovoleni);
      break;
    case pgNovyKlicKarty:
      SetPage(pgPovoleni);
      break;
    case pgKlicAplikace:
      SetPage(Desfire() ? pgKlicCipu : pgTypCipu);
      break;
    // Covers the neighbours that do not depend on the chip, for example pgVytvoreni back to
    // pgJmeno.
    default:
      SetPage(Page(p - 1));
      break;
  }
}

void TPruvodceVytvorenimKartyForm::ZrustiBtnClick() {
  StopTimer();
  // Result 3 differs from QDialog's Accepted (1) and Rejected (0), so the caller can tell this
  // button from both.
  done(3);
}

// On the first page this opens CteckaPN512/Pruvodce/Typ čipu.html.
void TPruvodceVytvorenimKartyForm::HelpBtnClick() {
  OpenHelpFile(this, "CteckaPN512/Pruvodce/" +
                         PageControl1->tabText(PageControl1->currentIndex()).toStdString() +
                         ".html");
}

// Returns the page to index 0 throughout: an empty key in the first entry mode, basic
// authentication and DES.
void TPruvodceVytvorenimKartyForm::MamPrazdnyCipBtnClick() {
  CipKlicMemo->clear();
  CipKlicGroup->SetItemIndex(0);
  AuthenticationSchemeCipCB->setCurrentIndex(0);
  AuthenticationKeyCipCB->setCurrentIndex(0);
}

// For MIFARE the empty key in mode 0 is the state that ReadKey turns into the transport key when
// the page is left.
void TPruvodceVytvorenimKartyForm::MamPrazdnyCipBtn1Click() {
  AppKlicMemo->clear();
  AppKlicGroup->SetItemIndex(0);
}

// Takes over the entry mode along with the text, since the same text gives another key in another
// mode.
void TPruvodceVytvorenimKartyForm::StejneJakoVeCtecceBtnClick() {
  if (TCteckaPN512Form* r = Reader())
    TCteckaPN512Form::CopyMemo(NovyKlicMemo, NovyKlicGroup, r->CardKeyMemo, r->CardKeyType);
}

void TPruvodceVytvorenimKartyForm::StejneJakoVeCtecceBtn1Click() {
  if (TCteckaPN512Form* r = Reader())
    TCteckaPN512Form::CopyMemo(PevnaCipMemo, PevnaCipGroup, r->PevnaCastMemo, r->PevnaCastType);
}

void TPruvodceVytvorenimKartyForm::NastavOtevDnyBtnClick() {
  PickWeekdays(PovoleneDnyEdit);
}

// --- card operations

int32_t TPruvodceVytvorenimKartyForm::Login() {
  // Both operations start here. Returns 0 when there is no reader form, no configurator or no
  // access, and the callers then send nothing.
  TCteckaPN512Form* r = Reader();
  if (!r || !CheckHardwareKind(hkConfigurator)) return 0;
  accessLevel_ = r->Authenticate(DeviceID, S(r->HesloEdit), true);
  if (accessLevel_ == 0) return 0;
  // The reader form gets the new level and session key as well, so its own work continues under
  // this login.
  r->AccessLevel = accessLevel_;
  r->LoginKey = Cipher().SessionKey;
  return DeviceID;
}

// Handed to the upload functions as their way to log in again. It stores the new level before
// returning it, so the uploads that follow start from it; 0 means the login failed.
int32_t TPruvodceVytvorenimKartyForm::RenewLogin() {
  TCteckaPN512Form* r = Reader();
  accessLevel_ = r ? r->RenewCardLogin(DeviceID) : 0;
  return accessLevel_;
}

bool TPruvodceVytvorenimKartyForm::Upload(uint8_t buffer, std::span<const uint8_t> data) {
  return UploadCardBuffer(accessLevel_, DeviceID, buffer, 0, data.data(), data.size(),
                          [this] { return RenewLogin(); });
}

bool TPruvodceVytvorenimKartyForm::UploadRecord(
    const std::array<uint8_t, kCardRecordSize>& record) {
  return UploadCardRecord(accessLevel_, DeviceID, record, [this] { return RenewLogin(); });
}

// Fills the block from zero, so nothing from an earlier operation remains. With create true it
// describes a new record, otherwise a change of the card key.
void TPruvodceVytvorenimKartyForm::BuildParams(bool create) {
  const bool mifare = !Desfire();
  Params.bytes.fill(0);
  // A new record on MIFARE gets address 4; a DESFire record and a card key change get 0.
  Params[CardParameterBlock::kAddress] = create && mifare ? 4 : 0;
  // The clamp turns index -1, which a combo box gives when nothing is selected, into the first
  // scheme and keeps the lookup inside the table.
  Params[CardParameterBlock::kAuthentication] =
      kSchemeCodes[std::clamp(AuthenticationSchemeCipCB->currentIndex(), 0, 2)];
  // MIFARE sends 0 here. For DESFire the index moves up by one, so 3DES at index 1 becomes 2, and
  // no selection counts as DES.
  Params[CardParameterBlock::kKeyType] =
      mifare ? 0 : uint8_t(std::max(0, AuthenticationKeyCipCB->currentIndex()) + 1);
  if (create) {
    Params.SetApplication(uint32_t(AppNumber));
  } else {
    // The preselected AES at index 3 is sent as 4.
    Params[CardParameterBlock::kNewKeyType] =
        uint8_t(std::max(0, AuthenticationKeyNewCB->currentIndex()) + 1);
  }
  Params[CardParameterBlock::kFile] = 1;
  Params[CardParameterBlock::kKeySettings] = 9;
  Params[CardParameterBlock::kKeyCount] = 1;
  Params[11] = 3;
  // The check box adds 4 to a base of 3: the byte is 7 when the application key is to be changed
  // and 3 when it is not.
  Params[CardParameterBlock::kFlags] = uint8_t(3 + (ZmenitKlicCB->isChecked() ? 4 : 0));
}

// The buffers must already be in the device, because this sends just the operation code. If the
// command is not confirmed, nothing has been started and the form stays usable.
bool TPruvodceVytvorenimKartyForm::StartOperation(uint8_t operation, const char* notTaken) {
  if (!SendByteMessage(DeviceID, kCardCommandCode, operation)) {
    Ui().MessageBox(MsgKind::Error, notTaken, mbAbort);
    return false;
  }
  // Set before the timer starts: a nonzero operation is what sends the tick to PollOperation, and
  // the start time is the base for the time limit.
  PendingOperation = {DeviceID, operation, Clock().NowMs()};
  Progress().SetTitle(kPutChip);
  Progress().SetGauge2(false);
  Progress().SetGauge(0, kOperationMs, 0);
  Progress().Show(kPutChip);
  StartTimer(kTickMs);
  // Keeps the user from turning pages or starting a second operation while the card is awaited.
  // Each way out of the wait has to enable the form again.
  setEnabled(false);
  return true;
}

void TPruvodceVytvorenimKartyForm::FinishOperation() {
  PendingOperation = {};
  StopTimer();
  setEnabled(true);
  Progress().Hide();
}

void TPruvodceVytvorenimKartyForm::VytvoritZaznamBtnClick() {
  // A MIFARE sector left on the public transport key: the user decides.
  if (!Desfire() && ZmenitKlicCB->isChecked() && NovyKlicGroup->ItemIndex() == 0 &&
      NovyKlicMemo->toPlainText().isEmpty() &&
      Ui().MessageBox(MsgKind::Confirmation, kEmptyNewKeyQuestion, mbYes | mbNo) != mbYes)
    return;
  // Comes after the question about the empty key, so a user who declines causes no login.
  if (Login() == 0) return;
  BuildParams(true);
  // Copies: the pages' buffers stay as read, so a second run sends the same.
  TCardKey appKey = AppKey, newKey = NewAppKey, cardKey = CardKey;
  // On MIFARE the new key is sent in the form MifareSectorTrailer gives it; DESFire takes it as
  // read.
  if (!Desfire()) newKey = MifareSectorTrailer(newKey);
  if (NeedsDesDoubling(Params)) {
    DoubleDesKey(appKey);
    DoubleDesKey(newKey);
  }
  if (!KlicZmenenLabel->isHidden()) {
    // The card key was changed in this run: the new one opens the card now.
    cardKey = NewCardKey;
    // The key type and scheme must match the changed key, not the choices on the old key's page.
    // Index 3 gives type 4 with kAuthAes; index 1 gives type 2 with kAuthIso.
    const int index = std::max(0, AuthenticationKeyNewCB->currentIndex());
    Params[CardParameterBlock::kKeyType] = uint8_t(index + 1);
    Params[CardParameterBlock::kAuthentication] = index == 3 ? kAuthAes : kAuthIso;
  }
  CardRecord record;
  // The fixed part, days, times and range come from the members filled when the pages were left,
  // while the permissions are taken from the grid now.
  std::copy(FixedPart.begin(), FixedPart.end(), record.FixedPart.begin());
  TCteckaPN512Form::GridToPermissions(MaskaSG, record.Permissions);
  record.Weekdays = uint8_t(Days);
  record.FromHour = uint8_t(OdHod);
  record.FromMinute = uint8_t(OdMin);
  record.ToHour = uint8_t(DoHod);
  record.ToMinute = uint8_t(DoMin);
  record.NumberFrom = uint16_t(RangeFrom);
  record.NumberTo = uint16_t(RangeTo);
  // Zero-filled, so a shorter name is padded with zeros; one of exactly 24 bytes fills the buffer
  // and has no terminator.
  std::array<uint8_t, kNameSize> name{};
  const std::string text = S(JmenoEdit);
  std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
  // The chain stops at the first upload that fails. The command is the last step, so the device
  // does not get it with just part of the data in place.
  if (Upload(cbCardKey, cardKey) && Upload(cbParameters, Params.bytes) &&
      UploadRecord(record.Encode()) && Upload(cbApplicationKey, appKey) &&
      Upload(cbNewKey, newKey) && Upload(cbHolderName, name))
    StartOperation(coCreateRecord, "Nepotvrzen příkaz pro vytvoření záznamu");
}

// Needs fewer buffers than a new record: the present card key, the parameters and the new key.
// Success shows KlicZmenenLabel, after which a record made from the same page uses the new key.
void TPruvodceVytvorenimKartyForm::ZmenitKlicKartyBtnClick() {
  if (Login() == 0) return;
  BuildParams(false);
  TCardKey cardKey = CardKey, newKey = NewCardKey;
  if (!Desfire()) newKey = MifareSectorTrailer(newKey);
  if (NeedsDesDoubling(Params)) {
    // The present key follows the general doubling rule, but the new key has a type of its own and
    // is doubled just when that type is DES.
    DoubleDesKey(cardKey);
    if (Desfire() && Params[CardParameterBlock::kNewKeyType] == kKeyDes) DoubleDesKey(newKey);
  }
  if (Upload(cbCardKey, cardKey) && Upload(cbParameters, Params.bytes) && Upload(cbNewKey, newKey))
    StartOperation(coChangeCardKey, "Nepotvrzen příkaz pro změnu klíče karty");
}

// --- the timer

void TPruvodceVytvorenimKartyForm::StartTimer(int intervalMs) {
  // A timer already running at this interval is left alone, so repeated calls do not keep pushing
  // the next tick back. Another interval replaces it, as one timer serves both jobs.
  if (timer_ != 0 && interval_ == intervalMs) return;
  StopTimer();
  interval_ = intervalMs;
  timer_ = Clock().StartTimer(intervalMs, [this] { Timer1Timer(); });
}

// May be called when no timer runs. Zero in timer_ means off, while interval_ keeps its last
// value.
void TPruvodceVytvorenimKartyForm::StopTimer() {
  if (timer_ != 0) Clock().StopTimer(timer_);
  timer_ = 0;
}

void TPruvodceVytvorenimKartyForm::Timer1Timer() {
  // Off for the tick: its waits and boxes must not run another one.
  StopTimer();
  // A hidden wizard does not start the timer again, so the polling ends with this tick.
  if (!isVisible()) return;
  // A running operation comes first; the chip type is looked for just when none is pending and the
  // first page is shown.
  if (PendingOperation.operation != 0)
    PollOperation();
  else if (CurrentPage() == pgTypCipu)
    DetectChipType();
}

void TPruvodceVytvorenimKartyForm::DetectChipType() {
  if (!NevimTypRB->isChecked()) return;
  TCteckaPN512Form* r = Reader();
  // Asks about the button again because the look may have settled the type, or the user may have
  // changed the choice during a wait or a message box.
  const auto again = [this] {
    if (NevimTypRB->isChecked()) StartTimer(kDetectMs);
  };
  if (!r || !CheckHardwareKind(hkConfigurator) ||
      r->Authenticate(DeviceID, S(r->HesloEdit), false) == 0) {
    // No reader, configurator or login yet: tries again after kDetectMs without a message.
    again();
    return;
  }
  ChipReport report;
  switch (WaitLastChip(DeviceID, report)) {
    case LastChipOutcome::NotSent:
      break;
    case LastChipOutcome::KeyExpired:
      Ui().MessageBox(MsgKind::Error, "Vypršela platnost klíče", mbAbort);
      break;
    case LastChipOutcome::NoAnswer:
      Ui().MessageBox(MsgKind::Error, "Nepříšla odpověď čipu", mbAbort);
      break;
    case LastChipOutcome::Chip: {
      // Types 1 to 5, 7 and 8 select MIFARE and 6 selects DESFire. The listed others clear
      // "Nevím", which leaves no choice and ends the detection. A type in none of the lists, such
      // as 9, changes nothing, and the look is repeated.
      const int t = report.type;
      if ((t >= 1 && t <= 5) || t == 7 || t == 8)
        TypMifareRB->setChecked(true);
      else if (t == 6)
        TypDesfireRB->setChecked(true);
      else if (t == 10 || (t >= 32 && t <= 35) || t == 64 || t == 65 || t == 255)
        Uncheck(NevimTypRB);
      break;
    }
  }
  again();
}

void TPruvodceVytvorenimKartyForm::PollOperation() {
  // A copy, because FinishOperation clears PendingOperation before the answer is compared with
  // what was asked.
  const Pending p = PendingOperation;
  switch (StartCardTick(p.ID, p.start, kOperationMs)) {
    case CardTick::Finish:
      FinishOperation();
      return;
    case CardTick::Retry:
      // The start time stays the same, so a retry does not extend the time limit.
      Progress().Show(kPutChip);
      StartTimer(kTickMs);
      return;
    case CardTick::Cancelled:
      // The tick has already switched the timer off, so clearing the operation is enough to end
      // the polling.
      PendingOperation = {};
      setEnabled(true);
      return;
    case CardTick::Poll:
      break;
  }
  TBuf buf{};
  if (WaitBusFrame(ftArray, p.ID, kPollMs, buf.data()))
    if (const std::optional<CardResult> r = DecodeCardResult(buf.data(), buf.size())) {
      // Done before any message box, so the progress window is gone and the form is enabled again
      // when the user reads the result.
      FinishOperation();
      if (r->operation != p.operation) {
        Ui().MessageBox(MsgKind::Error, "Nevyžádaná odpověď " + std::to_string(r->operation),
                        mbAbort);
      } else if (r->code != 0) {
        Ui().MessageBoxTitled(MsgKind::Error, "Chyba při práci s kartou", CardErrorText(r->code),
                              mbAbort);
      } else if (p.operation == coCreateRecord) {
        ZaznamVytvorenLabel->show();
        uint8_t type = 0;
        std::string identifier;
        // The record already counts as created at this point. If the chip cannot be read for the
        // list, just the list entry is left out.
        if (PridatDoSeznamuCB->isChecked() && SeznamCipuForm) {
          // Set before the read, so that the list form reads through the same reader form as the
          // wizard.
          SeznamCipuForm->ReaderForm = Reader();
          if (SeznamCipuForm->ReadChipViaReader(type, identifier))
            SeznamCipuForm->AddChip(type, identifier,
                                    JmenoEdit->text().left(kListNameChars).toStdString());
        }
      } else {
        // From now until the page changes, VytvoritZaznamBtnClick opens the card with NewCardKey.
        KlicZmenenLabel->show();
      }
      return;
    }
  // No usable answer came in this tick. Once more than kOperationMs has passed since the start,
  // the wait ends with neither label shown; until then the gauge moves on and the timer is set for
  // another tick.
  const int64_t elapsed = Clock().NowMs() - p.start;
  if (elapsed > kOperationMs) {
    FinishOperation();
    return;
  }
  Progress().SetGauge(0, kOperationMs, int(elapsed));
  StartTimer(kTickMs);
}

}  // namespace vemo
