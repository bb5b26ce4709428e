// The chip pages of the MIFARE/DESFire reader forms: what is written to a
// chip, the one-click simple chip, the chip commands, and the timers that
// poll the reader for the result of the operation started.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "controls/GroupsUnit.h"
#include "devices/access/CardPage.h"
#include "devices/access/CteckaPN512Unit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/QtCteckaPN512FormText.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

constexpr const char* kSingleStepPrefix = "Chyba při práci s kartou:";
constexpr const char* kSequencePrefix = "Chyba při práci s kartou: ";
constexpr const char* kInvalidColor = "#FFAAAA";  // $AAAAFF as the forms write it

using pn512text::kEmptyNewKeyQuestion;
using pn512text::kMifareKeySize;
using pn512text::kOperationMs;
using pn512text::kPollMs;
using pn512text::kPutChip;
using pn512text::kSchemeCodes;
using pn512text::kTickMs;
using pn512text::S;
using pn512text::U;

// A key memo's content: at most `max` bytes as text, or hex pairs.
bool KeyMemoValid(const std::string& text, bool hex, size_t max) {
  if (!hex) return text.size() <= max;
  std::vector<uint8_t> key(max);
  return ParseKeyHex(text, key) == 0;
}

// Types 1-5, 7 and 8 are MIFARE chips, 6 the DESFire.
bool IsMifareChip(int32_t t) {
  return (t >= 1 && t <= 5) || t == 7 || t == 8;
}

}  // namespace

// --- building the pages

void TCteckaPN512Form::CreateCardPages(QWidget* underTabs) {
  auto edit = [](QWidget* parent, const char* name, const char* text) {
    auto* e = new QLineEdit(U(text), parent);
    e->setObjectName(name);
    return e;
  };
  auto combo = [](QWidget* parent, const char* name, std::initializer_list<const char*> items,
                  bool editable) {
    auto* c = EditableList(new QComboBox(parent), editable);
    c->setObjectName(name);
    for (const char* i : items) c->addItem(U(i));
    return c;
  };
  auto check = [](QWidget* parent, const char* name, const char* caption, bool on) {
    auto* c = new QCheckBox(U(caption), parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
  };
  auto button = [](QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(U(caption), parent);
    b->setObjectName(name);
    return b;
  };
  auto memo = [](QWidget* parent, const char* memoName, const char* groupName,
                 TRadioGroup*& group) {
    return NewKeyMemo(parent, memoName, groupName, group, 48);
  };

  // Přístupový čip
  auto* chip = new QWidget(PageControl1);
  PageControl1->addTab(chip, U("Přístupový čip"));
  auto* chipLayout = new QHBoxLayout(chip);
  auto* fields = new QGridLayout;
  chipLayout->addLayout(fields, 1);
  int row = 0;
  auto add = [&](const char* caption, QWidget* w, QWidget* beside = nullptr) {
    auto* l = new QLabel(U(caption), chip);
    l->setBuddy(w);
    fields->addWidget(l, row, 0);
    fields->addWidget(w, row, 1, 1, beside ? 1 : 2);
    if (beside) fields->addWidget(beside, row, 2);
    ++row;
  };
  PevnaCipMemo = memo(chip, "PevnaCipMemo", "PevnaCipGroup", PevnaCipGroup);
  add("Pevná část", PevnaCipMemo, PevnaCipGroup);
  auto* range = new QWidget(chip);
  auto* rangeLayout = new QHBoxLayout(range);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  RozsahOdEdit = edit(range, "RozsahOdEdit", "0");
  RozsahDoEdit = edit(range, "RozsahDoEdit", "65535");
  rangeLayout->addWidget(RozsahOdEdit);
  rangeLayout->addWidget(new QLabel("-", range));
  rangeLayout->addWidget(RozsahDoEdit);
  add("Rozsah", range);
  PovoleneDnyEdit = edit(chip, "PovoleneDnyEdit", "1234567");
  NastavOtevDnyBtn = new QToolButton(chip);
  NastavOtevDnyBtn->setObjectName("NastavOtevDnyBtn");
  NastavOtevDnyBtn->setText("...");
  add("Povolené dny", PovoleneDnyEdit, NastavOtevDnyBtn);
  auto* time = new QWidget(chip);
  auto* timeLayout = new QHBoxLayout(time);
  timeLayout->setContentsMargins(0, 0, 0, 0);
  OdHodEdit = edit(time, "OdHodEdit", "0");
  OdMinEdit = edit(time, "OdMinEdit", "0");
  DoHodEdit = edit(time, "DoHodEdit", "23");
  DoMinEdit = edit(time, "DoMinEdit", "59");
  for (QWidget* w : {static_cast<QWidget*>(OdHodEdit), static_cast<QWidget*>(new QLabel(":", time)),
                     static_cast<QWidget*>(OdMinEdit), static_cast<QWidget*>(new QLabel("-", time)),
                     static_cast<QWidget*>(DoHodEdit), static_cast<QWidget*>(new QLabel(":", time)),
                     static_cast<QWidget*>(DoMinEdit)})
    timeLayout->addWidget(w);
  add("Časové omezení", time);
  JmenoUzivateleEdit = edit(chip, "JmenoUzivateleEdit", "");
  Zmenti = new QToolButton(chip);
  Zmenti->setObjectName("Zmenti");
  Zmenti->setText("...");
  Zmenti->setToolTip(U("Změnit jméno v existujícím záznamu"));
  add("Jméno uživatele", JmenoUzivateleEdit, Zmenti);
  CipKlicMemo = memo(chip, "CipKlicMemo", "CipKlicGroup", CipKlicGroup);
  add("Přístupový klíč ke kartě", CipKlicMemo, CipKlicGroup);
  AppKlicMemo = memo(chip, "AppKlicMemo", "AppKlicGroup", AppKlicGroup);
  add("Přístupový klíč k aplikaci", AppKlicMemo, AppKlicGroup);
  NovyKlicMemo = memo(chip, "NovyKlicMemo", "NovyKlicGroup", NovyKlicGroup);
  add("Nový klíč k aplikaci", NovyKlicMemo, NovyKlicGroup);
  AuthenticationSchemeCipCB =
      combo(chip, "AuthenticationSchemeCipCB", {"Základní", "ISO", "AES"}, true);
  add("Způsob ověření karty", AuthenticationSchemeCipCB);
  AuthenticationKeyCipCB =
      combo(chip, "AuthenticationKeyCipCB", {"DES", "3DES", "3K3DES", "AES"}, true);
  add("Typ klíče karty", AuthenticationKeyCipCB);
  MeneneCisloKliceEdit = edit(chip, "MeneneCisloKliceEdit", "0");
  add("Měněné číslo klíče", MeneneCisloKliceEdit);
  AuthenticationKeyNewCB =
      combo(chip, "AuthenticationKeyNewCB", {"DES", "3DES", "3K3DES", "AES"}, true);
  AuthenticationKeyNewCB->setCurrentIndex(3);
  add("Nový typ klíče", AuthenticationKeyNewCB);
  TypCipuCB = combo(chip, "TypCipuCB", {"Mifare", "Desfire"}, false);
  add("Typ čipu", TypCipuCB);
  CipAddressEdit = edit(chip, "CipAddressEdit", "0");
  add("Adresa", CipAddressEdit);
  CisloAplikaceEdit = edit(chip, "CisloAplikaceEdit", "1");
  add("Číslo aplikace", CisloAplikaceEdit);
  FileCipEdit = edit(chip, "FileCipEdit", "1");
  add("Soubor", FileCipEdit);
  KeyCipEdit = edit(chip, "KeyCipEdit", "0");
  add("Číslo klíče", KeyCipEdit);
  PocetKlicuCipEdit = edit(chip, "PocetKlicuCipEdit", "1");
  add("Počet klíčů", PocetKlicuCipEdit);
  auto* flags = new QWidget(chip);
  auto* flagsLayout = new QHBoxLayout(flags);
  flagsLayout->setContentsMargins(0, 0, 0, 0);
  VytvoritAplikaciCB = check(flags, "VytvoritAplikaciCB", "Vytvořit aplikaci", true);
  VytvoritSouborCB = check(flags, "VytvoritSouborCB", "Vytvořit soubor", true);
  ZmenitKlicCB = check(flags, "ZmenitKlicCB", "Změnit klíč", true);
  for (QCheckBox* c : {VytvoritAplikaciCB, VytvoritSouborCB, ZmenitKlicCB})
    flagsLayout->addWidget(c);
  fields->addWidget(flags, row++, 0, 1, 3);
  auto* keyParams = new QWidget(chip);
  auto* keyLayout = new QGridLayout(keyParams);
  keyLayout->setContentsMargins(0, 0, 0, 0);
  keyLayout->addWidget(new QLabel(U("Parametry klíče"), keyParams), 0, 0, 1, 2);
  Cfg3CB = check(keyParams, "Cfg3CB", "Povolit konfiguraci", true);
  Cfg2CB = check(keyParams, "Cfg2CB", "Záznam bez klíče", false);
  Cfg1CB = check(keyParams, "Cfg1CB", "Viditelná aplikace", false);
  Cfg0CB = check(keyParams, "Cfg0CB", "Pov. změnu klíče", true);
  keyLayout->addWidget(Cfg3CB, 1, 0);
  keyLayout->addWidget(Cfg2CB, 1, 1);
  keyLayout->addWidget(Cfg1CB, 2, 0);
  keyLayout->addWidget(Cfg0CB, 2, 1);
  fields->addWidget(keyParams, row++, 0, 1, 3);
  fields->setRowStretch(row, 1);
  MaskaSG->setMinimumWidth(200);
  chipLayout->addWidget(MaskaSG);

  // Jednoduchý čip
  JednoduchyCipSheet = new QWidget(PageControl1);
  PageControl1->addTab(JednoduchyCipSheet, U("Jednoduchý čip"));
  auto* simple = new QGridLayout(JednoduchyCipSheet);
  auto* l1 = new QLabel(U("Z prázdného čipu vytvoří uzamčený čip heslem pro použití čtečky s "
                          "řídící jednotkou nebo jednotkou JQ"),
                        JednoduchyCipSheet);
  l1->setWordWrap(true);
  simple->addWidget(l1, 0, 0, 1, 3);
  simple->addWidget(
      new QLabel(U("Položte čip na čtečku a klikněte na Vytvořit čip"), JednoduchyCipSheet), 1, 0,
      1, 3);
  JednoduchyBtn = button(JednoduchyCipSheet, "JednoduchyBtn", "Vytvořit čip");
  simple->addWidget(JednoduchyBtn, 2, 0);
  ZaznamVytvorenLabel = new QLabel(U("Záznam vytvořen"), JednoduchyCipSheet);
  ZaznamVytvorenLabel->setObjectName("ZaznamVytvorenLabel");
  ZaznamVytvorenLabel->setStyleSheet("color: green; font-weight: bold;");
  ZaznamVytvorenLabel->hide();
  simple->addWidget(ZaznamVytvorenLabel, 2, 1);
  PridatDoSeznamuCB = check(JednoduchyCipSheet, "PridatDoSeznamuCB", "Přidávat do seznamu", false);
  simple->addWidget(PridatDoSeznamuCB, 3, 0);
  SeznamCipuBtn1 = button(JednoduchyCipSheet, "SeznamCipuBtn1", "Seznam čipů");
  simple->addWidget(SeznamCipuBtn1, 3, 1);
  simple->addWidget(new QLabel(U("Jméno čipu - můžete vyplnit. Pokud obsahuje číslici, zvyšuje "
                                 "se o jedničku"),
                               JednoduchyCipSheet),
                    4, 0, 1, 3);
  JCCardNameEdit = edit(JednoduchyCipSheet, "JCCardNameEdit", "1");
  simple->addWidget(JCCardNameEdit, 5, 0, 1, 2);
  OveritCipBtn = button(JednoduchyCipSheet, "OveritCipBtn", "Ověřit čip");
  simple->addWidget(OveritCipBtn, 6, 0);
  simple->setRowStretch(7, 1);
  simple->setColumnStretch(2, 1);
  JednoduchyCipSheet->installEventFilter(this);
  JCCardNameEdit->installEventFilter(this);

  // Příkazy čipu
  auto* commands = new QWidget(PageControl1);
  PageControl1->addTab(commands, U("Příkazy čipu"));
  auto* grid = new QGridLayout(commands);
  const std::pair<QPushButton**, std::pair<const char*, const char*>> kButtons[] = {
      {&FormatCipuBtn, {"FormatCipuBtn", "Formát čipu"}},
      {&VymazatAppBtn, {"VymazatAppBtn", "Vymazat aplikaci"}},
      {&VymazatSouborBtn, {"VymazatSouborBtn", "Vymazat soubor"}},
      {&ZmenitKlicKartyBtn, {"ZmenitKlicKartyBtn", "Změnit klíč karty"}},
      {&PosledniIDBtn, {"PosledniIDBtn", "Poslední ID čipu"}},
      {&PrecitstCip2Btn, {"PrecitstCip2Btn", "Přečíst čip"}},
      {&PrecitstJmenoBtn, {"PrecitstJmenoBtn", "Přečíst jméno"}},
      {&VytvoritZaznam2Btn, {"VytvoritZaznam2Btn", "Vytvořit záznam"}},
      {&NacitstPovoleniBtn, {"NacitstPovoleniBtn", "Načíst jména povolení"}},
      {&UlozitPovoleniBtn, {"UlozitPovoleniBtn", "Uložit jména povolení"}},
      {&Pruvodce2Btn, {"Pruvodce2Btn", "Průvodce vytvořením"}},
      {&SeznamCipuBtn, {"SeznamCipuBtn", "Seznam čipů"}},
      {&ZmenitZaznamBtn, {"ZmenitZaznamBtn", " Změnit záznam"}},
      {&ZmenitJmenoBtn, {"ZmenitJmenoBtn", " Změnit jméno"}},
  };
  int n = 0;
  for (const auto& [target, texts] : kButtons) {
    *target = button(commands, texts.first, texts.second);
    grid->addWidget(*target, n % 7, n / 7);
    ++n;
  }
  grid->setRowStretch(7, 1);

  // Under the tabs
  auto* under = new QHBoxLayout(underTabs);
  under->setContentsMargins(0, 0, 0, 0);
  VytvoritZaznamBtn = button(underTabs, "VytvoritZaznamBtn", "Záznam");
  PrecistCipBtn = button(underTabs, "PrecistCipBtn", "Přečíst čip");
  PruvodceBtn = button(underTabs, "PruvodceBtn", "Průvodce");
  PorvovnavaniCipBtn = button(underTabs, "PorvovnavaniCipBtn", "Porovnávání - čip");
  for (QPushButton* b : {VytvoritZaznamBtn, PrecistCipBtn, PruvodceBtn, PorvovnavaniCipBtn})
    under->addWidget(b);
  under->addStretch(1);

  PopupMenu1 = new QMenu(this);
  QAction* none = PopupMenu1->addAction(U("Zrušit vše"));
  QAction* all = PopupMenu1->addAction(U("Povolit vše"));
  none->setObjectName("ZrusitVechnaPovoleniMI");
  all->setObjectName("PovolitVsechnaPovoleniMI");
  auto setAll = [this](bool on) {
    if (!popupGrid_) return;
    for (int32_t r = 1; r <= kCteckaPermissions; ++r) SetGridPermission(popupGrid_, r, on);
  };
  connect(none, &QAction::triggered, this, [setAll] { setAll(false); });
  connect(all, &QAction::triggered, this, [setAll] { setAll(true); });
  for (QTableWidget* g : {PovoleniSG, MaskaSG}) {
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
      popupGrid_ = g;
      PopupMenu1->popup(g->viewport()->mapToGlobal(p));
    });
    // A name finished in one grid is the name in the other.
    QTableWidget* other = g == PovoleniSG ? MaskaSG : PovoleniSG;
    connect(g, &QTableWidget::itemChanged, this, [other](QTableWidgetItem* it) {
      if (it->column() != 0) return;
      QTableWidgetItem* mirror = other->item(it->row(), 0);
      if (mirror && mirror->text() != it->text()) mirror->setText(it->text());
    });
  }

  // Key memos: coloured while they hold no valid key.
  for (auto [m, g, chipKey] :
       {std::tuple{CardKeyMemo, CardKeyType, false},
        std::tuple{PevnaCastMemo, PevnaCastType, false},
        std::tuple{PevnaCipMemo, PevnaCipGroup, false}, std::tuple{CipKlicMemo, CipKlicGroup, true},
        std::tuple{AppKlicMemo, AppKlicGroup, true},
        std::tuple{NovyKlicMemo, NovyKlicGroup, true}}) {
    connect(m, &QPlainTextEdit::textChanged, this, [this, m = m, g = g, chipKey = chipKey] {
      if (m == PevnaCastMemo && g->ItemIndex() == 0)
        DelkaDatEdit->setText(QString::number(m->toPlainText().toUtf8().size()));
      MarkKeyMemo(m, g, chipKey && Mifare() ? kMifareKeySize : kCardKeySize);
    });
  }
  connect(TypCipuCB, &QComboBox::currentIndexChanged, this, [this] {
    for (auto [m, g] : {std::pair{CipKlicMemo, CipKlicGroup}, std::pair{AppKlicMemo, AppKlicGroup},
                        std::pair{NovyKlicMemo, NovyKlicGroup}})
      MarkKeyMemo(m, g, Mifare() ? kMifareKeySize : kCardKeySize);
  });

  auto click = [this](QAbstractButton* b, void (TCteckaPN512Form::*slot)()) {
    connect(b, &QAbstractButton::clicked, this, slot);
  };
  click(PrecistCipBtn, &TCteckaPN512Form::PrecistCipBtnClick);
  click(PrecitstCip2Btn, &TCteckaPN512Form::PrecistCipBtnClick);
  click(PrecitstJmenoBtn, &TCteckaPN512Form::PrecitstJmenoBtnClick);
  click(FormatCipuBtn, &TCteckaPN512Form::FormatCipuBtnClick);
  click(VymazatAppBtn, &TCteckaPN512Form::VymazatAppBtnClick);
  click(VymazatSouborBtn, &TCteckaPN512Form::VymazatSouborBtnClick);
  click(VytvoritZaznamBtn, &TCteckaPN512Form::VytvoritZaznamBtnClick);
  click(VytvoritZaznam2Btn, &TCteckaPN512Form::VytvoritZaznamBtnClick);
  click(ZmenitJmenoBtn, &TCteckaPN512Form::ZmenitJmenoBtnClick);
  click(Zmenti, &TCteckaPN512Form::ZmenitJmenoBtnClick);
  click(ZmenitZaznamBtn, &TCteckaPN512Form::ZmenitZaznamBtnClick);
  click(ZmenitKlicKartyBtn, &TCteckaPN512Form::ZmenitKlicKartyBtnClick);
  click(JednoduchyBtn, &TCteckaPN512Form::JednoduchyBtnClick);
  click(OveritCipBtn, &TCteckaPN512Form::OveritCipBtnClick);
  click(PosledniIDBtn, &TCteckaPN512Form::PosledniIDBtnClick);
  click(SeznamCipuBtn, &TCteckaPN512Form::SeznamCipuBtnClick);
  click(SeznamCipuBtn1, &TCteckaPN512Form::SeznamCipuBtnClick);
  click(PorvovnavaniCipBtn, &TCteckaPN512Form::PorvovnavaniCipBtnClick);
  click(NacitstPovoleniBtn, &TCteckaPN512Form::NacitstPovoleniBtnClick);
  click(UlozitPovoleniBtn, &TCteckaPN512Form::UlozitPovoleniBtnClick);
  click(NastavOtevDnyBtn, &TCteckaPN512Form::NastavOtevDnyBtnClick);
  click(PruvodceBtn, &TCteckaPN512Form::Pruvodce2BtnClick);
  click(Pruvodce2Btn, &TCteckaPN512Form::Pruvodce2BtnClick);
  // The user's tick only: a record shown with the bit set keeps its own fields.
  connect(JednoduchyCipCB, &QCheckBox::clicked, this, &TCteckaPN512Form::JednoduchyCipCBChange);
  connect(JmenoUzivateleEdit, &QLineEdit::textChanged, this,
          &TCteckaPN512Form::JmenoUzivateleEditChange);
  connect(PridatDoSeznamuCB, &QCheckBox::toggled, ZaznamVytvorenLabel, &QWidget::hide);
}

TCteckaPN512Form::~TCteckaPN512Form() {
  StopTimers();
}

QPlainTextEdit* TCteckaPN512Form::NewKeyMemo(QWidget* parent, const char* memoName,
                                             const char* groupName, TRadioGroup*& group,
                                             int height) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(memoName);
  m->setFixedHeight(height);
  group = new TRadioGroup(parent);
  group->setObjectName(groupName);
  group->SetItems({"Text", "Hex"});
  group->SetColumns(2);
  group->SetItemIndex(0);
  TRadioGroup* g = group;
  g->OnClick = [m, g] { ToggleKeyMemoMode(m, g); };
  return m;
}

void TCteckaPN512Form::GridToPermissions(const QTableWidget* grid, std::array<uint8_t, 15>& mask) {
  for (int32_t r = 1; r <= grid->rowCount(); ++r) {
    if (r > kCteckaPermissions) {
      Ui().MessageBoxTitled(MsgKind::Warning, "Chyba programátora", "nevhodná délka masky", mbOK);
      break;
    }
    if (GridPermission(grid, r)) mask[size_t(r - 1) / 8] |= uint8_t(1u << ((r - 1) % 8));
  }
}

bool TCteckaPN512Form::Mifare() const {
  return TypCipuCB->currentIndex() != 1;
}

void TCteckaPN512Form::MarkKeyMemo(QPlainTextEdit* memo, const TRadioGroup* mode, size_t maxBytes) {
  const bool ok = KeyMemoValid(S(memo), mode->ItemIndex() == 1, maxBytes);
  memo->setStyleSheet(ok ? QString() : QString("background-color: %1;").arg(kInvalidColor));
}

// --- reading the chip tab

namespace {

// A fixed part: text as its bytes; hex as a length byte counting itself and
// at most 23 data bytes.
bool FixedPartFromMemo(TCteckaPN512Form& f, QPlainTextEdit* memo, TRadioGroup* mode,
                       const std::string& label, std::array<uint8_t, kFixedPartSize>& out) {
  if (mode->ItemIndex() != 1) return f.KeyFromMemo(memo, mode, label, out);
  std::array<uint8_t, kFixedPartSize - 1> data{};
  if (!f.KeyFromMemo(memo, mode, label, data)) return false;
  std::string digits;
  for (char c : S(memo))
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') digits += c;
  out = FixedPartFromBytes(std::span(data.data(), digits.size() / 2));
  return true;
}

}  // namespace

bool TCteckaPN512Form::BuildCardOperation(int mask) {
  const bool mifare = Mifare();
  CardRecord record;
  if (mask & bcRecord) {
    if (!FixedPartFromMemo(*this, PevnaCipMemo, PevnaCipGroup, "Pevná část", record.FixedPart))
      return false;
    int32_t v[6] = {};
    const struct {
      QLineEdit* e;
      int32_t max;
      const char* label;
    } kTimes[] = {{OdHodEdit, 24, "Časové omezení vstupu od (hodin)"},
                  {OdMinEdit, 59, "Časové omezení vstupu od (minut)"},
                  {DoHodEdit, 24, "Časové omezení vstupu do (hodin)"},
                  {DoMinEdit, 59, "Časové omezení vstupu do (minut)"},
                  {RozsahOdEdit, 65535, "Rozsah od"},
                  {RozsahDoEdit, 65535, "Rozsah do"}};
    for (size_t i = 0; i < 6; ++i)
      if (!ReadIntField(kTimes[i].e, kTimes[i].label, 0, kTimes[i].max, v[i])) return false;
    record.FromHour = uint8_t(v[0]);
    record.FromMinute = uint8_t(v[1]);
    record.ToHour = uint8_t(v[2]);
    record.ToMinute = uint8_t(v[3]);
    record.NumberFrom = uint16_t(v[4]);
    record.NumberTo = uint16_t(v[5]);
    record.Weekdays = uint8_t(WeekdayMaskFromText(S(PovoleneDnyEdit)));
    GridToPermissions(MaskaSG, record.Permissions);
  }
  // MIFARE's transport key stands for an empty text key.
  auto key = [&](QPlainTextEdit* memo, TRadioGroup* mode, const char* label, TCardKey& out,
                 bool transport) {
    if (!KeyFromMemo(memo, mode, label, out)) return false;
    if (transport && mifare && mode->ItemIndex() == 0 && memo->toPlainText().isEmpty()) {
      out.fill(0);
      std::fill_n(out.begin(), kMifareKeySize, 0xFF);
    }
    return true;
  };
  if ((mask & (bcFormat | bcDelete | bcCardKey)) &&
      !key(CipKlicMemo, CipKlicGroup, "Přístupový klič ke kartě", CardKey, false))
    return false;
  if ((mask & (bcRead | bcRecord | bcDelete)) &&
      !key(AppKlicMemo, AppKlicGroup, "Přístupový klič k aplikaci", AppKey, true))
    return false;
  if ((mask & (bcRecord | bcCardKey)) &&
      !key(NovyKlicMemo, NovyKlicGroup, "Nový klič k aplikaci", NewKey, true))
    return false;

  const int scheme = ComboItemIndex(AuthenticationSchemeCipCB);
  if (scheme >= 0 && scheme < 3) {
    Params[CardParameterBlock::kAuthentication] = kSchemeCodes[scheme];
  } else {
    int32_t v = 0;
    if (!TryStrToInt(AuthenticationSchemeCipCB->currentText().toStdString(), v) || v < 0 || v > 255)
      return Refuse(AuthenticationSchemeCipCB, "Chybně zadané nové ověření karty (1-255)");
    Params[CardParameterBlock::kAuthentication] = uint8_t(v);
  }
  // A typed type is stored plus one, so it must leave room in its byte.
  int32_t keyType = 0;
  if (!CheckComboOrInt(AuthenticationKeyCipCB, 1, 254, "Typ klíče karty", keyType)) return false;
  Params[CardParameterBlock::kKeyType] = uint8_t(keyType + 1);
  if (mask & (bcRead | bcRecord | bcCardKey)) {
    if (!ReadIntField(MeneneCisloKliceEdit, "Měněné číslo klíče", 0, 255, ChangedKeyNumber))
      return false;
    int32_t t = 0;
    if (!CheckComboOrInt(AuthenticationKeyNewCB, 1, 254, "Typ klíče aplikace", t)) return false;
    NewKeyType = t + 1;
  }
  if (mask & (bcRead | bcRecord | bcDelete)) {
    int32_t v = 0;
    if (!ReadIntField(CipAddressEdit, "Adresa", 0, 255, v)) return false;
    Params[CardParameterBlock::kAddress] = uint8_t(v);
    if (!ReadIntField(CisloAplikaceEdit, "Číslo aplikace", 1, 16777215, v)) return false;
    Params.SetApplication(uint32_t(v));
    if (!ReadIntField(FileCipEdit, "Soubor", 0, 255, v)) return false;
    Params[CardParameterBlock::kFile] = uint8_t(v);
  }
  if (mask & (bcRead | bcRecord | bcDelete | bcCardKey)) {
    int32_t v = 0;
    if (!ReadIntField(KeyCipEdit, "Číslo klíče", 0, 255, v)) return false;
    Params[CardParameterBlock::kKeyNumber] = uint8_t(v);
    Params[2] = 0;
  }
  if (mask & bcRecord) {
    int32_t v = 0;
    if (!ReadIntField(PocetKlicuCipEdit, "Počet klíčů", 1, 16, v)) return false;
    Params[CardParameterBlock::kKeyCount] = uint8_t(v);
    Params[CardParameterBlock::kKeySettings] =
        uint8_t(Cfg0CB->isChecked() | Cfg1CB->isChecked() << 1 | Cfg2CB->isChecked() << 2 |
                Cfg3CB->isChecked() << 3);
    Params[11] = 3;
    Params[12] = Params[13] = 0;
    Params[CardParameterBlock::kFlags] =
        uint8_t(VytvoritAplikaciCB->isChecked() | VytvoritSouborCB->isChecked() << 1 |
                ZmenitKlicCB->isChecked() << 2);
    NameData = HolderNameBytes(S(JmenoUzivateleEdit));
    RecordData = record.Encode();
  }
  return true;
}

// --- the command frame

int32_t TCteckaPN512Form::CardLogin() {
  if (!CheckHardwareKind(hkConfigurator)) return 0;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return 0;
  const int32_t id = e->ID;
  AccessLevel = Authenticate(id, S(HesloEdit), true);
  Enable(true);
  if (AccessLevel == 0) {
    Progress().Hide();
    return 0;
  }
  LoginKey = Cipher().SessionKey;
  return id;
}

int32_t TCteckaPN512Form::RenewCardLogin(int32_t id) {
  AccessLevel = Authenticate(id, S(HesloEdit), false);
  if (AccessLevel != 0) LoginKey = Cipher().SessionKey;
  return AccessLevel;
}

bool TCteckaPN512Form::Upload(int32_t id, uint8_t buffer, std::span<const uint8_t> data,
                              uint8_t offset) {
  return UploadCardBuffer(AccessLevel, id, buffer, offset, data.data(), data.size(),
                          [this, id] { return RenewCardLogin(id); });
}

bool TCteckaPN512Form::UploadRecord(int32_t id) {
  return UploadCardRecord(AccessLevel, id, RecordData, [this, id] { return RenewCardLogin(id); });
}

void TCteckaPN512Form::StartTimer(bool sequence) {
  TimerId& t = sequence ? timer2_ : timer1_;
  if (t == 0)
    t = Clock().StartTimer(kTickMs, [this, sequence] { sequence ? Timer2Timer() : Timer1Timer(); });
}

void TCteckaPN512Form::StopTimers() {
  for (TimerId* t : {&timer1_, &timer2_}) {
    if (*t != 0) Clock().StopTimer(*t);
    *t = 0;
  }
}

bool TCteckaPN512Form::StartCardOperation(int32_t id, uint8_t operation, bool sequence,
                                          const char* notTaken) {
  if (!SendByteMessage(id, kCardCommandCode, operation)) {
    Ui().MessageBox(MsgKind::Error, notTaken, mbAbort);
    return false;
  }
  PendingID = listenId_ = id;
  PendingOperation = operation;
  OperationStart = Clock().NowMs();
  Progress().SetTitle(kPutChip);
  Progress().SetGauge2(false);
  Progress().SetGauge(0, kOperationMs, 0);
  Progress().Show(kPutChip);
  StartTimer(sequence);
  Enable(false);
  return true;
}

void TCteckaPN512Form::FinishCardOperation(int kind, const std::string& text) {
  PendingID = 0;
  PendingOperation = 0;
  StopTimers();
  Enable(true);
  Progress().Hide();
  if (kind == 1) Ui().MessageBox(MsgKind::Error, text, mbAbort);
  if (kind == 2) Ui().MessageBox(MsgKind::Information, text, mbOK);
}

template <class Run>
void TCteckaPN512Form::CardCommand(int mask, Run run) {
  if (!BuildCardOperation(mask)) return;
  // A MIFARE key left empty would leave the chip on the public transport key.
  const bool setsNewKey = (mask & (bcRecord | bcCardKey)) != 0;
  if (setsNewKey && Mifare() && NovyKlicGroup->ItemIndex() == 0 &&
      NovyKlicMemo->toPlainText().isEmpty() &&
      Ui().MessageBox(MsgKind::Confirmation, kEmptyNewKeyQuestion, mbYes | mbNo) != mbYes)
    return;
  const int32_t id = CardLogin();
  if (id == 0) return;
  run(id);
}

void TCteckaPN512Form::PrecistCipBtnClick() {
  CardCommand(bcRead, [this](int32_t id) {
    if (Upload(id, cbParameters, Params.bytes) && Upload(id, cbCardKey, AppKey))
      StartCardOperation(id, coReadRecord, false, "Nepotvrzen příkaz pro čtení čipu");
  });
}

void TCteckaPN512Form::PrecitstJmenoBtnClick() {
  CardCommand(bcRead, [this](int32_t id) {
    // The name lies in the next sector or the next file.
    if (Mifare())
      Params[CardParameterBlock::kAddress] += 4;
    else
      Params[CardParameterBlock::kFile] += 1;
    if (Upload(id, cbParameters, Params.bytes))
      StartCardOperation(id, coReadName, false, "Nepotvrzen příkaz pro čtení jména");
  });
}

void TCteckaPN512Form::FormatCipuBtnClick() {
  if (Ui().MessageBox(MsgKind::Confirmation,
                      "Tento příkaz nefunguje správně z neznámých důvodů, může zablokovat kartu, "
                      "chcete pokračovat",
                      mbYes | mbNo) != mbYes)
    return;
  CardCommand(bcFormat, [this](int32_t id) {
    if (Mifare()) {
      CardKey = AppKey;
      Params[CardParameterBlock::kKeyType] = 0;
    }
    if (Upload(id, cbCardKey, CardKey) && Upload(id, cbParameters, Params.bytes))
      StartCardOperation(id, coFormat, false, "Nepotvrzen příkaz pro smazání aplikace");
  });
}

void TCteckaPN512Form::VymazatAppBtnClick() {
  CardCommand(bcDelete, [this](int32_t id) {
    if (Mifare()) {
      CardKey = AppKey;
      Params[CardParameterBlock::kKeyType] = 0;
    }
    if (Upload(id, cbCardKey, CardKey) && Upload(id, cbParameters, Params.bytes))
      StartCardOperation(id, coDeleteApplication, false, "Nepotvrzen příkaz pro smazání aplikace");
  });
}

void TCteckaPN512Form::VymazatSouborBtnClick() {
  CardCommand(bcDelete, [this](int32_t id) {
    if (Upload(id, cbCardKey, AppKey) && Upload(id, cbParameters, Params.bytes))
      StartCardOperation(id, coDeleteFile, false, "Nepotvrzen příkaz pro smazání souboru");
  });
}

void TCteckaPN512Form::VytvoritZaznamBtnClick() {
  CardCommand(bcAll, [this](int32_t id) {
    if (Mifare()) {
      NewKey = MifareSectorTrailer(NewKey);
      Params[CardParameterBlock::kKeyType] = 0;
    }
    if (NeedsDesDoubling(Params)) {
      DoubleDesKey(AppKey);
      DoubleDesKey(NewKey);
    }
    if (Upload(id, cbCardKey, CardKey) && Upload(id, cbParameters, Params.bytes) &&
        UploadRecord(id) && Upload(id, cbApplicationKey, AppKey) && Upload(id, cbNewKey, NewKey) &&
        Upload(id, cbHolderName, NameData))
      StartCardOperation(id, coCreateRecord, false, "Nepotvrzen příkaz pro vytvoření záznamu");
  });
}

void TCteckaPN512Form::ZmenitJmenoBtnClick() {
  CardCommand(bcAll, [this](int32_t id) {
    if (NeedsDesDoubling(Params)) {
      DoubleDesKey(AppKey);
      DoubleDesKey(NewKey);
    }
    if (Mifare())
      Params[CardParameterBlock::kAddress] += 4;
    else
      Params[CardParameterBlock::kFile] += 1;
    if (Upload(id, cbParameters, Params.bytes) && Upload(id, cbCardKey, AppKey) &&
        Upload(id, cbHolderName, NameData))
      StartCardOperation(id, coChangeName, false, "Nepotvrzen příkaz pro změnu jména");
  });
}

void TCteckaPN512Form::ZmenitZaznamBtnClick() {
  CardCommand(bcAll, [this](int32_t id) {
    if (NeedsDesDoubling(Params)) {
      DoubleDesKey(AppKey);
      DoubleDesKey(NewKey);
    }
    if (Upload(id, cbParameters, Params.bytes) && Upload(id, cbCardKey, AppKey) && UploadRecord(id))
      StartCardOperation(id, coChangeRecord, false, "Nepotvrzen příkaz pro změnu záznamu");
  });
}

void TCteckaPN512Form::ZmenitKlicKartyBtnClick() {
  CardCommand(bcCardKey, [this](int32_t id) {
    if (Mifare()) {
      NewKey = MifareSectorTrailer(NewKey);
      Params[CardParameterBlock::kKeyType] = 0;
    }
    if (NeedsDesDoubling(Params)) DoubleDesKey(CardKey);
    if (!Mifare() && NewKeyType == kKeyDes) DoubleDesKey(NewKey);
    Params[CardParameterBlock::kChangedKey] = uint8_t(ChangedKeyNumber);
    Params[CardParameterBlock::kNewKeyType] = uint8_t(NewKeyType);
    if (Upload(id, cbCardKey, CardKey) && Upload(id, cbParameters, Params.bytes) &&
        Upload(id, cbNewKey, NewKey))
      StartCardOperation(id, coChangeCardKey, false, "Nepotvrzen příkaz pro změnu klíče karty");
  });
}

bool TCteckaPN512Form::RefuseMemoEmpty() {
  FocusControlOnPage(CardKeyMemo);
  const QString style = CardKeyMemo->styleSheet();
  CardKeyMemo->setStyleSheet("background-color: red;");
  CardKeyMemo->repaint();
  Ui().MessageBox(MsgKind::Error, "Nastavte nejdříve přístupový klíč", mbAbort);
  CardKeyMemo->setStyleSheet(style);
  return false;
}

void TCteckaPN512Form::JednoduchyBtnClick() {
  if (timer1_ != 0) Clock().StopTimer(timer1_);
  timer1_ = 0;
  ZaznamVytvorenLabel->hide();
  std::array<uint8_t, kFixedPartSize> fixed{};
  if (!KeyFromMemo(CardKeyMemo, CardKeyType, "Nový klič k aplikaci", NewKey) ||
      !FixedPartFromMemo(*this, PevnaCastMemo, PevnaCastType, "Pevná část", fixed))
    return;
  CardRecord record;
  record.FixedPart = fixed;
  record.Permissions.fill(0xFF);
  record.Weekdays = 127;
  record.FromHour = record.FromMinute = record.ToMinute = 0;
  record.ToHour = 24;
  record.NumberFrom = 0;
  record.NumberTo = 65535;
  RecordData = record.Encode();
  NameData = HolderNameBytes(S(JCCardNameEdit));
  if (CardKeyMemo->toPlainText().isEmpty()) {
    RefuseMemoEmpty();
    return;
  }
  const int32_t id = CardLogin();
  if (id != 0) StartCardOperation(id, coSimpleChip, true, "Nepotvrzen příkaz pro čtení čipu");
}

void TCteckaPN512Form::OveritCipBtnClick() {
  ZaznamVytvorenLabel->hide();
  if (timer1_ != 0) Clock().StopTimer(timer1_);
  timer1_ = 0;
  if (CardKeyMemo->toPlainText().isEmpty()) {
    RefuseMemoEmpty();
    return;
  }
  if (!KeyFromMemo(CardKeyMemo, CardKeyType, "Nový klič k aplikaci", AppKey)) return;
  const int32_t id = CardLogin();
  if (id == 0) return;
  Params.bytes = {uint8_t(Mifare() ? 4 : 0), 0, 0, kAuthAes, kKeyAes, 0, 0, 1, 1, 9, 1, 3, 0, 0, 0};
  if (Upload(id, cbParameters, Params.bytes) && Upload(id, cbCardKey, AppKey))
    StartCardOperation(id, coReadRecord, true, "Nepotvrzen příkaz pro čtení čipu");
}

void TCteckaPN512Form::PosledniIDBtnClick() {
  const int32_t id = CardLogin();
  if (id != 0) QueryLastChip(id);
}

void TCteckaPN512Form::SeznamCipuBtnClick() {
  if (timer2_ != 0) Clock().StopTimer(timer2_);
  timer2_ = 0;
  ZaznamVytvorenLabel->hide();
  if (!BuildCardOperation(bcRead)) return;
  if (Mifare())
    Params[CardParameterBlock::kAddress] += 4;
  else
    Params[CardParameterBlock::kFile] += 1;
  if (!SeznamCipuForm) return;
  SeznamCipuForm->ReaderForm = this;
  SeznamCipuForm->ShowModal();
}

void TCteckaPN512Form::CopyMemo(QPlainTextEdit* to, TRadioGroup* toMode, const QPlainTextEdit* from,
                                const TRadioGroup* fromMode) {
  // Emptied first, so the mode change converts nothing.
  to->clear();
  toMode->SetItemIndex(fromMode->ItemIndex());
  to->setPlainText(from->toPlainText());
}

void TCteckaPN512Form::PorvovnavaniCipBtnClick() {
  const QString tab = PageControl1->tabText(PageControl1->currentIndex());
  if (tab == U("Přístupový čip")) {
    CopyMemo(PevnaCipMemo, PevnaCipGroup, PevnaCastMemo, PevnaCastType);
    CopyMemo(NovyKlicMemo, NovyKlicGroup, CardKeyMemo, CardKeyType);
    SetComboText(AuthenticationKeyNewCB, AuthenticationKeyCB->currentText().toStdString());
    CipAddressEdit->setText(CardAddressEdit->text());
    CisloAplikaceEdit->setText(DesfireAppIDEdit->text());
    FileCipEdit->setText(DesfireFileNoEdit->text());
    KeyCipEdit->setText(KeyNoEdit->text());
  } else if (tab == U("Porovnávání")) {
    CopyMemo(PevnaCastMemo, PevnaCastType, PevnaCipMemo, PevnaCipGroup);
    CopyMemo(CardKeyMemo, CardKeyType, AppKlicMemo, AppKlicGroup);
    SetComboText(AuthenticationKeyCB, AuthenticationKeyNewCB->currentText().toStdString());
    SetComboText(AuthenticationSchemeCB, AuthenticationSchemeCipCB->currentText().toStdString());
    CardAddressEdit->setText(CipAddressEdit->text());
    DesfireAppIDEdit->setText(CisloAplikaceEdit->text());
    DesfireFileNoEdit->setText(FileCipEdit->text());
    KeyNoEdit->setText(KeyCipEdit->text());
  }
}

void TCteckaPN512Form::NacitstPovoleniBtnClick() {
  FileDialogRequest req;
  req.title = "Načíst jména povolení";
  req.filter = "Textový soubor (*.txt)";
  req.defaultExt = "txt";
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  std::vector<std::string> names;
  bool truncated = false;
  if (!LoadPermissionNames(path, names, truncated)) {
    Ui().MessageBox(MsgKind::Error, "Soubor nelze otevřít: " + path, mbOK);
    return;
  }
  for (QTableWidget* g : {PovoleniSG, MaskaSG})
    for (int r = 0; r < g->rowCount(); ++r)
      g->item(r, 0)->setText(size_t(r) < names.size() ? U(names[size_t(r)]) : QString());
  if (truncated)
    Ui().MessageBox(MsgKind::Warning, "Soubor má více než 120 řádků, další řádky nebyly načteny.",
                    mbOK);
}

void TCteckaPN512Form::UlozitPovoleniBtnClick() {
  FileDialogRequest req;
  req.title = "Uložit jména povolení";
  req.filter = "Textový soubor (*.txt)";
  req.defaultExt = "txt";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  std::vector<std::string> names;
  for (int r = 0; r < PovoleniSG->rowCount(); ++r)
    names.push_back(PovoleniSG->item(r, 0)->text().toStdString());
  if (!SavePermissionNames(path, names))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TCteckaPN512Form::NastavOtevDnyBtnClick() {
  PickWeekdays(PovoleneDnyEdit);
}

void TCteckaPN512Form::Pruvodce2BtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !PruvodceVytvorenimKartyForm) return;
  TPruvodceVytvorenimKartyForm& w = *PruvodceVytvorenimKartyForm;
  if (!HandOverToWizard(w, e->ID)) return;
  w.ShowModal();
  if (w.WizardReached) TakeBackFromWizard(w);
}

bool TCteckaPN512Form::HandOverToWizard(TPruvodceVytvorenimKartyForm& w, int32_t id) {
  if (w.MaskaSG->rowCount() != MaskaSG->rowCount()) {
    Ui().MessageBoxTitled(MsgKind::Warning, "Chyba programátora", "neshodné masky", mbOK);
    return false;
  }
  w.ReaderForm = this;
  w.KlicZmenenLabel->hide();
  w.ZaznamVytvorenLabel->hide();
  w.DeviceID = id;
  w.SetPage(TPruvodceVytvorenimKartyForm::pgTypCipu);
  CopyMemo(w.CipKlicMemo, w.CipKlicGroup, CipKlicMemo, CipKlicGroup);
  CopyMemo(w.AppKlicMemo, w.AppKlicGroup, AppKlicMemo, AppKlicGroup);
  CopyMemo(w.NovyKlicMemo, w.NovyKlicGroup, NovyKlicMemo, NovyKlicGroup);
  CopyMemo(w.PevnaCipMemo, w.PevnaCipGroup, PevnaCipMemo, PevnaCipGroup);
  // A typed number stands for no item of the wizard's lists.
  for (auto [to, from] : {std::pair{w.AuthenticationSchemeCipCB, AuthenticationSchemeCipCB},
                          std::pair{w.AuthenticationKeyCipCB, AuthenticationKeyCipCB},
                          std::pair{w.AuthenticationKeyNewCB, AuthenticationKeyNewCB}})
    to->setCurrentIndex(std::max(0, ComboItemIndex(from)));
  w.CisloAplikaceEdit->setText(CisloAplikaceEdit->text());
  for (auto [to, from] : WizardEdits(w)) to->setText(from->text());
  CopyGrid(w.MaskaSG, MaskaSG);
  w.JmenoEdit->setText(JmenoUzivateleEdit->text());
  w.WizardReached = false;
  return true;
}

void TCteckaPN512Form::TakeBackFromWizard(const TPruvodceVytvorenimKartyForm& w) {
  CopyMemo(CipKlicMemo, CipKlicGroup, w.CipKlicMemo, w.CipKlicGroup);
  CopyMemo(AppKlicMemo, AppKlicGroup, w.AppKlicMemo, w.AppKlicGroup);
  CopyMemo(NovyKlicMemo, NovyKlicGroup, w.NovyKlicMemo, w.NovyKlicGroup);
  CopyMemo(PevnaCipMemo, PevnaCipGroup, w.PevnaCipMemo, w.PevnaCipGroup);
  for (auto [from, to] : WizardEdits(const_cast<TPruvodceVytvorenimKartyForm&>(w)))
    to->setText(from->text());
  CopyGrid(MaskaSG, w.MaskaSG);
  JmenoUzivateleEdit->setText(w.JmenoEdit->text());
  const bool desfire = w.TypDesfireRB->isChecked();
  TypCipuCB->setCurrentIndex(desfire ? 1 : 0);
  CipAddressEdit->setText(desfire ? "0" : "4");
  FileCipEdit->setText("1");
  KeyCipEdit->setText("0");
  PocetKlicuCipEdit->setText("1");
  MeneneCisloKliceEdit->setText("0");
}

std::vector<std::pair<QLineEdit*, QLineEdit*>> TCteckaPN512Form::WizardEdits(
    TPruvodceVytvorenimKartyForm& w) const {
  return {{w.OdHodEdit, OdHodEdit},
          {w.OdMinEdit, OdMinEdit},
          {w.DoHodEdit, DoHodEdit},
          {w.DoMinEdit, DoMinEdit},
          {w.RozsahOdEdit, RozsahOdEdit},
          {w.RozsahDoEdit, RozsahDoEdit},
          {w.PovoleneDnyEdit, PovoleneDnyEdit}};
}

void TCteckaPN512Form::CopyGrid(QTableWidget* to, const QTableWidget* from) {
  for (int r = 0; r < from->rowCount() && r < to->rowCount(); ++r) {
    to->item(r, 0)->setText(from->item(r, 0)->text());
    to->item(r, 1)->setCheckState(from->item(r, 1)->checkState());
  }
}

void TCteckaPN512Form::JednoduchyCipCBChange() {
  if (!JednoduchyCipCB->isChecked()) return;
  DesfireAppIDEdit->setText("1");
  DesfireFileNoEdit->setText("1");
  SetComboText(AuthenticationSchemeCB, "AES");
  SetComboText(AuthenticationKeyCB, "AES");
  KeyNoEdit->setText("0");
}

void TCteckaPN512Form::JmenoUzivateleEditChange() {
  JCCardNameEdit->setText(JmenoUzivateleEdit->text());
}

// --- polling

void TCteckaPN512Form::Timer1Timer() {
  Tick(false);
}

void TCteckaPN512Form::Timer2Timer() {
  Tick(true);
}

void TCteckaPN512Form::Tick(bool sequence) {
  // Off for the tick: its waits and boxes must not run another one.
  if (sequence) {
    if (timer2_ != 0) Clock().StopTimer(timer2_);
    timer2_ = 0;
  } else {
    StopTimers();
  }
  const CardTick start = PendingOperation == 0
                             ? (Progress().Visible() ? CardTick::Poll : CardTick::Cancelled)
                             : StartCardTick(PendingID, OperationStart, kOperationMs);
  switch (start) {
    case CardTick::Finish:
      FinishCardOperation(4);
      return;
    case CardTick::Retry:
      Progress().Show(kPutChip);
      StartTimer(sequence);
      return;
    case CardTick::Cancelled:
      PendingID = 0;
      PendingOperation = 0;
      Enable(true);
      break;
    case CardTick::Poll:
      break;
  }
  TBuf buf{};
  // After a cancel only the cancelled reader is heard.
  if (WaitBusFrame(ftArray, listenId_, kPollMs, buf.data())) {
    if (const std::optional<CardResult> r = DecodeCardResult(buf.data(), buf.size())) {
      const std::string error = CardResultError(*r, uint8_t(PendingOperation),
                                                sequence ? kSequencePrefix : kSingleStepPrefix);
      if (!error.empty()) {
        FinishCardOperation(1, error);
        return;
      }
      if (!HandleResult(*r, sequence)) return;
    }
  }
  TimeCheck(sequence);
}

void TCteckaPN512Form::TimeCheck(bool sequence) {
  const int64_t elapsed = Clock().NowMs() - OperationStart;
  if (elapsed > kOperationMs) {
    PendingID = 0;
    PendingOperation = 0;
    StopTimers();
    Enable(true);
    Progress().Hide();
    return;
  }
  Progress().SetGauge(0, kOperationMs, int(elapsed));
  StartTimer(sequence);
}

bool TCteckaPN512Form::HandleResult(const CardResult& r, bool sequence) {
  if (sequence) {
    switch (r.operation) {
      case coSimpleChip:
        return SimpleChipReported(r);
      case coChangeMasterKey:
        return SimpleChipSecondStep();
      case coCreateRecord:
        SimpleChipDone();
        return false;
      case coReadRecord:
        ChipCheckResult(r);
        return false;
    }
    return true;
  }
  switch (r.operation) {
    case coReadRecord:
      ReadRecordResult(r);
      return false;
    case coReadName:
      JmenoUzivateleEdit->setText(U(DecodeNameResult(r)));
      FinishCardOperation(4);
      PageControl1->setCurrentIndex(PageControl1->indexOf(MaskaSG->parentWidget()));
      JmenoUzivateleEdit->setFocus();
      JmenoUzivateleEdit->selectAll();
      return false;
  }
  static const std::pair<uint8_t, const char*> kDone[] = {
      {coCreateRecord, "Záznam vytvořen"}, {coDeleteApplication, "Aplikace odstraněna"},
      {coDeleteFile, "Soubor odstraněn"},  {coChangeCardKey, "Hlavní klíč je kartě změněn"},
      {coFormat, "Čip naformátován"},      {coChangeRecord, "Záznam změněn"},
      {coChangeName, "Jméno změněno"}};
  for (const auto& [op, text] : kDone)
    if (r.operation == op) {
      FinishCardOperation(2, text);
      return false;
    }
  return true;
}

void TCteckaPN512Form::ReadRecordResult(const CardResult& r) {
  const auto data = DecodeRecordResult(r, LoginKey);
  if (!data) {
    FinishCardOperation(1, "Chyba při čtení jména karty");
    return;
  }
  const CardRecord rec = CardRecord::Decode(*data);
  ShowKeyBytes(PevnaCipMemo, PevnaCipGroup, rec.FixedPart);
  for (int32_t n = 1; n <= kCteckaPermissions; ++n)
    SetGridPermission(MaskaSG, n, (rec.Permissions[size_t(n - 1) / 8] >> ((n - 1) % 8)) & 1);
  PovoleneDnyEdit->setText(U(WeekdayMaskToText(rec.Weekdays)));
  OdHodEdit->setText(QString::number(rec.FromHour));
  OdMinEdit->setText(QString::number(rec.FromMinute));
  DoHodEdit->setText(QString::number(rec.ToHour));
  DoMinEdit->setText(QString::number(rec.ToMinute));
  RozsahOdEdit->setText(QString::number(rec.NumberFrom));
  RozsahDoEdit->setText(QString::number(rec.NumberTo));
  JmenoUzivateleEdit->clear();
  std::string name;
  const bool named = WaitHolderNameReport(listenId_, name);
  if (named) JmenoUzivateleEdit->setText(U(name));
  FinishCardOperation(4);
  PageControl1->setCurrentIndex(PageControl1->indexOf(MaskaSG->parentWidget()));
  if (!named) FinishCardOperation(1, "Chyba při čtení jména karty");
}

bool TCteckaPN512Form::SimpleChipReported(const CardResult& r) {
  ChipType = r.data.empty() ? 0 : r.data[0];
  const bool mifare = IsMifareChip(ChipType);
  const auto chip = DecodeSimpleChipResult(r, Cipher().SessionKey);
  if ((!mifare && ChipType != 6) || !chip) {
    FinishCardOperation(1, "Chybný typ čipu");
    return false;
  }
  ChipIdText = HexBytes(chip->id);
  const int32_t id = PendingID;
  if (!mifare) {
    // The card master key from the factory's zero DES key to the reader's AES key.
    Params.bytes = {0, 0, 0, kAuthBasic, kKeyDes, kKeyAes, 0, 0, 1, 9, 1, 3, 0, 0, 7};
    NewKeyType = kKeyAes;
    ChangedKeyNumber = 0;
    CardKey.fill(0);
    if (!Upload(id, cbCardKey, CardKey) || !Upload(id, cbParameters, Params.bytes) ||
        !Upload(id, cbNewKey, NewKey)) {
      FinishCardOperation(4);
      return false;
    }
    if (!SendByteMessage(id, kCardCommandCode, coChangeMasterKey)) {
      FinishCardOperation(1, "Nepotvrzen příkaz pro změnu klíče karty");
      return false;
    }
    PendingOperation = coChangeMasterKey;
  } else {
    Params.bytes = {4, 0, 0, kAuthAes, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 4};
    NewKey = MifareSectorTrailer(NewKey);
    AppKey.fill(0xFF);
    if (!Upload(id, cbApplicationKey, AppKey) || !Upload(id, cbParameters, Params.bytes) ||
        !UploadRecord(id) || !Upload(id, cbNewKey, NewKey) || !Upload(id, cbHolderName, NameData)) {
      FinishCardOperation(4);
      return false;
    }
    if (!SendByteMessage(id, kCardCommandCode, coCreateRecord)) {
      FinishCardOperation(1, "Nepotvrzen příkaz pro vytvoření záznamu");
      return false;
    }
    PendingOperation = coCreateRecord;
  }
  OperationStart = Clock().NowMs();
  Progress().SetGauge(0, kOperationMs, 0);
  Progress().Show(kPutChip);
  return true;
}

bool TCteckaPN512Form::SimpleChipSecondStep() {
  const int32_t id = PendingID;
  // The card key is now the reader's key; an AES application 1 with a zero
  // key gets the record, the name and then that key.
  Params.bytes = {0, 0, 0, kAuthAes, kKeyAes, 0, 0, 1, 1, 9, 1, 3, 0, 0, 7};
  AppKey.fill(0);
  const auto step = [&](int n) {
    switch (n) {
      case 0:
        return Upload(id, cbCardKey, NewKey);
      case 1:
        return Upload(id, cbParameters, Params.bytes);
      case 2:
        return Upload(id, cbRecord, std::span(RecordData).first(32));
      case 3:
        return Upload(id, cbRecord, std::span(RecordData).subspan(32), 32);
      case 4:
        return Upload(id, cbApplicationKey, AppKey);
      case 5:
        return Upload(id, cbNewKey, NewKey);
      case 6:
        return Upload(id, cbHolderName, NameData);
      default:
        return SendByteMessage(id, kCardCommandCode, coCreateRecord);
    }
  };
  for (int n = 0; n < 8;) {
    if (step(n)) {
      ++n;
      continue;
    }
    FinishCardOperation(4);
    const std::string question =
        n < 7 ? "Chyba nahrávání dat " + std::to_string(n + 1) + ". Opakovat?"
              : "Nepotvrzen příkaz pro vytvoření záznamu. Opakovat?";
    if (Ui().MessageBox(MsgKind::Confirmation, question, mbYes | mbNo) != mbYes) return false;
  }
  PendingID = listenId_ = id;
  PendingOperation = coCreateRecord;
  OperationStart = Clock().NowMs();
  Progress().SetGauge(0, kOperationMs, 0);
  Progress().Show(kPutChip);
  Enable(false);
  return true;
}

void TCteckaPN512Form::SimpleChipDone() {
  const QString old = JCCardNameEdit->text();
  JCCardNameEdit->setText(U(NextChipName(old.toStdString(), !kx())));
  ZaznamVytvorenLabel->show();
  FinishCardOperation(4);
  if (PridatDoSeznamuCB->isChecked() && SeznamCipuForm)
    SeznamCipuForm->AddChip(ChipType, ChipIdText, old.left(31).toStdString());
}

void TCteckaPN512Form::ChipCheckResult(const CardResult& r) {
  const auto data = DecodeRecordResult(r, LoginKey);
  std::array<uint8_t, kFixedPartSize> fixed{};
  std::string refused;
  if (!FixedPartFromMemo(*this, PevnaCastMemo, PevnaCastType, "Pevná část", fixed)) {
    refused = "Chybně vyplněná pevná část";
  } else if (!data || !std::equal(fixed.begin(), fixed.end(), data->begin())) {
    refused = "Pevná část se neshoduje";
  } else if (!std::all_of(data->begin() + 24, data->begin() + 39,
                          [](uint8_t b) { return b == 0xFF; })) {
    refused = "Povolení není úplné";
  } else if (const int from = (*data)[44] | (*data)[45] << 8; from != 0) {
    refused = "Rozsah od je " + std::to_string(from) + ", má být 0";
  } else if (const int to = (*data)[46] | (*data)[47] << 8; to != 65535) {
    refused = "Rozsah do je " + std::to_string(to) + ", má být 65535";
  }
  std::string name;
  if (!refused.empty()) {
    // The reader sends the name after the record anyway; taken here, it
    // cannot pass for the answer of the next login.
    WaitHolderNameReport(listenId_, name);
    FinishCardOperation(1, refused);
    return;
  }
  JmenoUzivateleEdit->clear();
  JmenoUzivateleEditChange();
  if (WaitHolderNameReport(listenId_, name))
    FinishCardOperation(2, "Data souhlasí\r\n" + name);
  else
    FinishCardOperation(1, "Chyba při čtení jména");
}

bool TCteckaPN512Form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == JednoduchyCipSheet && event->type() == QEvent::MouseButtonPress)
    ZaznamVytvorenLabel->hide();
  if (watched == JCCardNameEdit && event->type() == QEvent::FocusIn) ZaznamVytvorenLabel->hide();
  return QWidget::eventFilter(watched, event);
}

}  // namespace vemo
