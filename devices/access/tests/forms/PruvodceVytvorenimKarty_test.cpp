// The card creation wizard on simulated readers, on the virtual clock: its
// page flow with the checks, the chip-type detection, the two card
// operations with their buffers and results, and the hand-over between the
// reader forms and the wizard.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/tests/support/TestPaths.h"
#include "controls/GroupsUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "devices/access/tests/forms/CteckaPN512Fixture.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/CardReader.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;
using sim::Bytes;
using sim::CardReader;
using sim::SimChip;
using W = TPruvodceVytvorenimKartyForm;

using testing::kDesfireUid;
using testing::kMifareUid;

// Puts the wizard beside a simulated reader and drives it as a user would, through its fields and
// buttons. Use selects a reader and lets its form hand its values over to the wizard; a test then
// walks the pages, starts an operation, runs the virtual clock and checks the messages, the
// uploads the reader received and the chip's content. The forms are reachable through the
// program's global pointers, which hold only while this object owns them. A test that calls Use
// again works from then on with the new reader and form.
class PruvodceTest : public testing::CteckaPN512Fixture {
 protected:
  std::unique_ptr<TSeznamCipuForm> list;
  std::unique_ptr<TVyberDnuForm> days;
  std::unique_ptr<W> w;
  CardReader* reader = nullptr;
  TCteckaPN512Form* f = nullptr;

  void SetUp() override {
    CteckaPN512Fixture::SetUp();
    list = std::make_unique<TSeznamCipuForm>();
    SeznamCipuForm = list.get();
    days = std::make_unique<TVyberDnuForm>();
    VyberDnuForm = days.get();
    w = std::make_unique<W>();
    PruvodceVytvorenimKartyForm = w.get();
    Use(73, 57);
  }
  // Each global pointer is cleared before its form is destroyed, so nothing can reach a dead form
  // through it. The order is the reverse of SetUp: the wizard goes first, and the base fixture,
  // whose reader forms the wizard refers to, goes last.
  void TearDown() override {
    PruvodceVytvorenimKartyForm = nullptr;
    w.reset();
    VyberDnuForm = nullptr;
    days.reset();
    SeznamCipuForm = nullptr;
    list.reset();
    CteckaPN512Fixture::TearDown();
  }
  // A reader on the bus, selected, and the wizard handed over from its form.
  void Use(int id, uint16_t type, uint8_t level = 0) {
    f = UseReader(id, type, reader, level);
    // ASSERT leaves only this helper, not the test that called it. From SetUp a failure here still
    // keeps the test body from running, because gtest skips the body after a fatal failure in
    // SetUp; from a test body the next statement runs.
    ASSERT_TRUE(f->HandOverToWizard(*w, id));
  }
  // Through the pages from the current one to "Vytvoření", no box on the way.
  void WalkToTheEnd() {
    // The count bounds the walk: a page whose check refuses to go on would otherwise keep the loop
    // running forever. The refusal then shows up in the two checks below. Messages must be empty
    // beforehand, as an older box would fail the walk too.
    for (int n = 0; n < W::kPageCount && w->CurrentPage() != W::pgVytvoreni; ++n) w->DalsiBtnClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    ASSERT_EQ(w->CurrentPage(), W::pgVytvoreni);
  }
  // Lists the current page and each page a click leads to. A click that leaves the page unchanged
  // ends the list, so it stops at the last page going forward and at the first going back, and
  // also at a page whose check refuses. The wizard stays where the walk ended.
  std::vector<W::Page> Chain(bool back) {
    std::vector<W::Page> pages{w->CurrentPage()};
    for (int n = 0; n < W::kPageCount; ++n) {
      back ? w->ZpetBtnClick() : w->DalsiBtnClick();
      if (w->CurrentPage() == pages.back()) break;
      pages.push_back(w->CurrentPage());
    }
    return pages;
  }
  // Index 1 is the hexadecimal mode. The memo is emptied before the mode changes and filled only
  // afterwards, so the switch never meets text that was meant for the other mode.
  static void Hex(QPlainTextEdit* memo, TRadioGroup* mode, const char* text) {
    memo->clear();
    mode->SetItemIndex(1);
    memo->setPlainText(text);
  }
};

TEST_F(PruvodceTest, PagesFollowTheChipTypeBothWays) {
  using P = std::vector<W::Page>;
  // MIFARE goes through eight pages and DESFire through ten; the two extra ones are those for the
  // card's own key, the current one near the start and the new one just before the name.
  const P mifare = {W::pgTypCipu,  W::pgKlicAplikace, W::pgNovyKlicApp, W::pgPevnaCast,
                    W::pgOmezeni,  W::pgPovoleni,     W::pgJmeno,       W::pgVytvoreni};
  const P desfire = {W::pgTypCipu,  W::pgKlicCipu,      W::pgKlicAplikace, W::pgNovyKlicApp,
                     W::pgPevnaCast, W::pgOmezeni,      W::pgPovoleni,     W::pgNovyKlicKarty,
                     W::pgJmeno,    W::pgVytvoreni};
  for (bool des : {false, true}) {
    SCOPED_TRACE(des);
    (des ? w->TypDesfireRB : w->TypMifareRB)->setChecked(true);
    w->SetPage(W::pgTypCipu);
    // Cleared in each round, so that the second chip type has to set it again by reaching the last
    // page and cannot pass on the flag left by the first.
    w->WizardReached = false;
    const P forth = Chain(false);
    EXPECT_EQ(forth, des ? desfire : mifare);
    EXPECT_TRUE(w->WizardReached);
    // The walk back starts on the last page, where the walk forth ended, so its list has to be
    // reversed before the two can be compared.
    P back = Chain(true);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, forth);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  }
  // "Nevím" stays on the first page and leaves nothing to go on with.
  w->NevimTypRB->setChecked(true);
  EXPECT_FALSE(w->DalsiBtn->isEnabled());
  w->DalsiBtnClick();
  EXPECT_EQ(w->CurrentPage(), W::pgTypCipu);
  w->TypMifareRB->setChecked(true);
  EXPECT_TRUE(w->DalsiBtn->isEnabled());
}

TEST_F(PruvodceTest, PageChecksKeepThePageWithTheirMessage) {
  w->TypDesfireRB->setChecked(true);
  // SetPage goes straight to a page without the checks of those before it, so each check can be
  // tried on its own.
  w->SetPage(W::pgKlicCipu);
  // One character too many: the key holds 24 bytes.
  w->CipKlicMemo->setPlainText(QString(25, 'k'));
  w->DalsiBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Přístupový klíč ke kartě (délka)"});
  EXPECT_EQ(w->CurrentPage(), W::pgKlicCipu);
  ui.messages.clear();
  // Three lines of eight bytes, parted by spaces, a bare line feed and a carriage return with line
  // feed, all of which must be skipped. Byte 8 is then the first of the second line, 0x88, and
  // byte 23 the last of the third, 0x08.
  Hex(w->CipKlicMemo, w->CipKlicGroup,
      "00 11 22 33 44 55 66 77\n88 99 AA BB CC DD EE FF\r\n01 02 03 04 05 06 07 08");
  w->DalsiBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(w->CurrentPage(), W::pgKlicAplikace);
  EXPECT_EQ(w->CardKey[8], 0x88);
  EXPECT_EQ(w->CardKey[23], 0x08);

  // 16777216 is 2 to the 24th, one above the highest number that fits three bytes. The lowest, 0,
  // is accepted below.
  w->CisloAplikaceEdit->setText("16777216");
  w->DalsiBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Čislo aplikace (0-16777215)"});
  EXPECT_EQ(w->CurrentPage(), W::pgKlicAplikace);
  ui.messages.clear();
  w->CisloAplikaceEdit->setText("0");
  w->DalsiBtnClick();
  EXPECT_EQ(w->CurrentPage(), W::pgNovyKlicApp);

  // MIFARE: an empty text key is the transport key.
  w->TypMifareRB->setChecked(true);
  w->SetPage(W::pgKlicAplikace);
  w->AppKlicMemo->clear();
  w->DalsiBtnClick();
  TCardKey transport{};
  // The key is zeroed first and only its first six bytes become 0xFF, so the comparisons also
  // require the rest of the wizard's key to be zero.
  std::fill_n(transport.begin(), 6, 0xFF);
  EXPECT_EQ(w->AppKey, transport);
  w->NovyKlicMemo->clear();
  w->DalsiBtnClick();
  EXPECT_EQ(w->NewAppKey, transport);

  // Limits in their order, then the days from any digits.
  w->SetPage(W::pgOmezeni);
  w->DoMinEdit->setText("60");
  w->DalsiBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Časové omezení vstupu do (minut) (0-59)"});
  ui.messages.clear();
  w->DoMinEdit->setText("59");
  w->PovoleneDnyEdit->setText("7, 1");
  w->DalsiBtnClick();
  EXPECT_EQ(w->CurrentPage(), W::pgPovoleni);
  // Digit d sets bit d-1: the 7 gives bit 6 (64) and the 1 gives bit 0 (1), together 65. The comma
  // and the space are passed over.
  EXPECT_EQ(w->Days, 0b1000001);

  // The card keeps the holder's name in 24 bytes: a longer one is refused
  // on its page rather than cut on the card.
  struct Name {
    const char* text;
    bool fits;
  } names[] = {{"Jiří Černohorský-Žďárský", false},  // 24 letters, 32 bytes
               {"Jan Novák Dvořák Kopta", false},    // 25 bytes
               {"Jan Novák Dvořák Kopa", true},      // 24 bytes
               {"ěščřžýáíéúůě", true}};              // 12 letters, 24 bytes
  for (const Name& n : names) {
    SCOPED_TRACE(n.text);
    // A name that fits moves the wizard on to the last page, so every round has to go back to the
    // name page first.
    w->SetPage(W::pgJmeno);
    w->JmenoEdit->setText(QString::fromUtf8(n.text));
    ui.messages.clear();
    w->DalsiBtnClick();
    if (n.fits) {
      EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
      EXPECT_EQ(w->CurrentPage(), W::pgVytvoreni);
    } else {
      EXPECT_EQ(ui.Texts(),
                std::vector<std::string>{
                    "Chyba - Jméno může mít nejvýše 24 bajtů (písmeno s diakritikou zabírá dva)"});
      EXPECT_EQ(w->CurrentPage(), W::pgJmeno);
    }
  }
}

TEST_F(PruvodceTest, SmallButtonsAndTheDaysDialog) {
  // Key text, mode and key type are moved off their defaults first, so the button has something to
  // reset.
  w->CipKlicGroup->SetItemIndex(1);
  w->CipKlicMemo->setPlainText("41 42");
  w->AuthenticationKeyCipCB->setCurrentIndex(3);
  w->MamPrazdnyCipBtn->click();
  EXPECT_TRUE(w->CipKlicMemo->toPlainText().isEmpty());
  EXPECT_EQ(w->CipKlicGroup->ItemIndex(), 0);
  EXPECT_EQ(w->AuthenticationKeyCipCB->currentIndex(), 0);
  EXPECT_EQ(w->AuthenticationSchemeCipCB->currentIndex(), 0);

  Hex(f->CardKeyMemo, f->CardKeyType, "AA BB");
  w->StejneJakoVeCtecceBtn->click();
  EXPECT_EQ(w->NovyKlicMemo->toPlainText(), "AA BB");
  EXPECT_EQ(w->NovyKlicGroup->ItemIndex(), 1);
  f->PevnaCastMemo->setPlainText("Zaruduvare");
  f->PevnaCastType->SetItemIndex(0);
  w->StejneJakoVeCtecceBtn1->click();
  EXPECT_EQ(w->PevnaCipMemo->toPlainText(), "Zaruduvare");

  // 7 then 1: Sunday and Monday ticked, written back in ascending order.
  w->PovoleneDnyEdit->setText("7-1");
  bool ticks = false;
  // The click below does not return until the dialog is closed, so the code that looks at the
  // boxes and confirms must be queued beforehand; it runs inside the dialog's own event loop.
  // Without the click on BitBtn1 the test would hang.
  QTimer::singleShot(0, [&] {
    ticks = days->CheckBox1->isChecked() && days->CheckBox7->isChecked() &&
            !days->CheckBox2->isChecked();
    days->BitBtn1->click();
  });
  w->NastavOtevDnyBtn->click();
  EXPECT_TRUE(ticks);
  EXPECT_EQ(w->PovoleneDnyEdit->text(), "17");

  // Help: the shown page's caption; the abort button closes with 3.
  std::vector<std::string> opened;
  // The opener collects the addresses instead of starting a browser. Both it and the current
  // directory, from which the help files are found, are process-wide and have to be put back, or
  // later tests would run with them.
  SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  const fs::path old = fs::current_path();
  fs::current_path(testing::SourceDir() + "/data");
  for (int p = 0; p < W::kPageCount; ++p) {
    w->SetPage(W::Page(p));
    w->HelpBtn->click();
  }
  fs::current_path(old);
  SetUrlOpener({});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(opened.size(), size_t(W::kPageCount));
  // Every page's file is there: no "Není soubor s nápovědou".
  EXPECT_NE(QUrl::fromPercentEncoding(QByteArray::fromStdString(opened[4]))
                .toStdString()
                .find("CteckaPN512/Pruvodce/Pevná část.html"),
            std::string::npos)
      << opened[4];
  w->show();
  w->NevimTypRB->setChecked(true);
  w->ZrustiBtn->click();
  EXPECT_EQ(w->result(), 3);
  EXPECT_FALSE(w->TimerOn());
}

TEST_F(PruvodceTest, NevimFindsTheChipTypeOfTheLastChip) {
  // Each case names, as a pointer to member, the radio button the wizard must tick by itself once
  // the reader has told it about the chip.
  struct Case {
    int id;
    uint16_t type;
    uint8_t level;
    SimChip chip;
    QRadioButton* W::*checked;
  } cases[] = {{73, 57, 1, SimChip::Desfire(kDesfireUid), &W::TypDesfireRB},
               {75, 69, 2, SimChip::Desfire(kDesfireUid), &W::TypDesfireRB},
               {76, 57, 1, SimChip::Mifare(kMifareUid, 2), &W::TypMifareRB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Use(c.id, c.type, c.level);
    reader->LayChip(bus, c.chip);
    reader->RemoveChip();  // the last chip counts, not the chip lying there
    w->show();
    w->NevimTypRB->setChecked(true);
    EXPECT_TRUE(w->TimerOn());
    EXPECT_FALSE(w->DalsiBtn->isEnabled());
    clock.RunFor(1000);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_TRUE((w.get()->*c.checked)->isChecked());
    EXPECT_FALSE(w->TimerOn());
    EXPECT_TRUE(w->DalsiBtn->isEnabled());
    // The answer ends the asking: a whole second has run, yet the reader was queried only once.
    EXPECT_EQ(reader->lastChipQueries, 1);
    w->hide();
  }
  // No answer, then the notice of an expired key: each a box, and it goes on.
  Use(77, 57, 1);
  w->show();
  w->NevimTypRB->setChecked(true);
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepříšla odpověď čipu"});
  EXPECT_TRUE(w->TimerOn());
  reader->keyExpired = true;
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Nepříšla odpověď čipu", "Vypršela platnost klíče"}));
  // Hidden, the wizard stops asking.
  w->hide();
  clock.RunFor(1000);
  EXPECT_FALSE(w->TimerOn());
}

TEST_F(PruvodceTest, CreateRecordWithTheDefaults) {
  // The fifteen bytes of the parameter block. The types differ in byte 0, which is 4 for MIFARE
  // and 0 for DESFire, the same values TakeBackFromWizard puts in the reader form's address field,
  // and in byte 4, which is 0 for MIFARE and the key type's list index plus one for DESFire.
  struct Case {
    bool desfire;
    Bytes params;
  } cases[] = {{false, {4, 0, 0, 10, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 7}},
               {true, {0, 0, 0, 10, 1, 0, 0, 1, 1, 9, 1, 3, 0, 0, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desfire);
    (c.desfire ? w->TypDesfireRB : w->TypMifareRB)->setChecked(true);
    w->SetPage(W::pgTypCipu);
    w->JmenoEdit->setText("Jan Novák");
    if (c.desfire) Hex(w->NovyKlicMemo, w->NovyKlicGroup, "01 02 03 04 05 06 07 08");
    // The window must be shown: isVisible() on the result label further down is false in Qt as
    // long as its window is hidden, whatever the label's own state.
    w->show();
    WalkToTheEnd();
    reader->RemoveChip();
    bus.ClearTrace();
    // An empty MIFARE key left on the transport key is asked about first.
    ui.answers = {mbYes};
    w->VytvoritZaznamBtn->click();
    EXPECT_EQ(ui.messages.size(), c.desfire ? 0u : 1u);
    ui.messages.clear();
    // The command comes last, after all its buffers are in the reader. Buffer 3 is too long for
    // one upload and goes in two, the second starting at 32.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"U1", "U2", "U3", "U3@32", "U4", "U5", "U6", "C202"}));
    ASSERT_EQ(Uploads(2).size(), 1u);
    EXPECT_EQ(Uploads(2)[0], c.params);
    ASSERT_EQ(Uploads(6).size(), 1u);
    EXPECT_EQ(Uploads(6)[0].size(), 24u);
    const Bytes record = reader->buffers[3];
    EXPECT_EQ(record[39], 127);
    EXPECT_EQ(record[42], 23);
    EXPECT_EQ(record[46], 0xFF);
    EXPECT_EQ(record[24], 0xFF);
    EXPECT_TRUE(std::all_of(record.begin() + 48, record.end(), [](uint8_t b) { return b == 0; }));
    if (c.desfire) {
      // Basic DES: both application keys doubled.
      EXPECT_EQ(Bytes(reader->buffers[5].begin(), reader->buffers[5].begin() + 16),
                (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
    } else {
      EXPECT_EQ(Bytes(reader->buffers[5].begin(), reader->buffers[5].begin() + 10),
                (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x80, 0xFF}));
    }
    // The operation now waits for a chip: the wizard is locked and the progress window counts up
    // to 10000, the ten seconds of the limit in milliseconds, while a timer looks at the state
    // every 200 ms.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(progress.visible);
    EXPECT_EQ(progress.title, "Přiložte čip");
    EXPECT_EQ(progress.max, 10000);
    EXPECT_EQ(w->TimerInterval(), 200);
    w->PridatDoSeznamuCB->setChecked(true);
    reader->LayChip(bus, c.desfire ? SimChip::Desfire(kDesfireUid) : SimChip::Mifare(kMifareUid));
    clock.RunFor(1000);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_TRUE(w->ZaznamVytvorenLabel->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(w->TimerOn());
    EXPECT_EQ(reader->Laid()->HolderName(), "Jan Novák");
    // The list outlives the round, so the MIFARE record is still in it when the DESFire one is
    // added.
    ASSERT_EQ(list->Rows().size(), c.desfire ? 2u : 1u);
    EXPECT_EQ(list->Rows().back().name, "Jan Novák");
  }
}

// A level-2 reader like the demo bus's: the parameter block goes after a new
// login when the first challenge would spoil it, then twenty records in a
// row with the system's random bytes, none failing.
TEST_F(PruvodceTest, AtLevelTwoTwentyRecordsInARowWithANewLoginWhereNeeded) {
  Use(77, 69, 2);
  w->TypMifareRB->setChecked(true);
  w->SetPage(W::pgTypCipu);
  w->show();
  WalkToTheEnd();
  reader->LayChip(bus, SimChip::Mifare(kMifareUid));
  const Bytes params = {4, 0, 0, 10, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 7};
  // The first challenge is made to spoil the parameter block and the second to leave it whole. The
  // first round must therefore log in twice, and the login key it ends with is the second
  // challenge.
  reader->nextChallenges = {ChallengeFor(params, true), ChallengeFor(params, false)};
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE(n);
    const int challenges = reader->challenges;
    // The number makes each name different, so the holder read from the chip cannot be left over
    // from the round before. The wizard stays on the last page throughout, so the name has to be
    // read from its field when the button is clicked, not when the name page is left.
    const std::string name = "Jan Novák " + std::to_string(n);
    w->JmenoEdit->setText(QString::fromStdString(name));
    ui.messages.clear();
    ui.answers = {mbYes};  // the MIFARE sector stays on the transport key
    w->VytvoritZaznamBtn->click();
    clock.RunFor(1000);
    // The single box is the question about the transport key. An error would add a second one, so
    // the count and the kind together show that the record went through.
    ASSERT_EQ(ui.messages.size(), 1u) << ui.Texts().back();
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
    ASSERT_EQ(reader->buffers[2], params);
    ASSERT_EQ(reader->Laid()->HolderName(), name);
    EXPECT_TRUE(w->isEnabled());
    if (n == 0) {
      EXPECT_EQ(reader->challenges, challenges + 2);
      EXPECT_EQ(f->LoginKey, ChallengeFor(params, false));
      EXPECT_EQ(f->AccessLevel, 2);
    }
  }
}

TEST_F(PruvodceTest, AfterTheCardKeyChangedTheRecordUsesTheNewKey) {
  struct Case {
    int newType;
    uint8_t scheme;
  } cases[] = {{3, 0xAA}, {1, 0x1A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newType);
    // Each round needs a fresh chip, since the one before ended up with a changed card key.
    reader->LayChip(bus, SimChip::Desfire(kDesfireUid));
    w->TypDesfireRB->setChecked(true);
    w->SetPage(W::pgTypCipu);
    Hex(w->NovyKlicKartyMemo, w->NovyKlicKartyGroup,
        "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    w->AuthenticationKeyNewCB->setCurrentIndex(c.newType);
    w->show();
    WalkToTheEnd();
    bus.ClearTrace();
    w->ZmenitKlicKartyBtn->click();
    ASSERT_EQ(Sent(), (std::vector<std::string>{"U1", "U2", "U5", "C51"})) << ui.Texts()[0];
    // The change still logs in with the old key, scheme 10 and type 1, and names the new type in
    // byte 5: list index 3 gives 4, index 1 gives 2. The second round expects 10 and 1 again
    // although the first ended with the new key's values, so walking the pages anew must return to
    // the key fields.
    EXPECT_EQ(Uploads(2)[0], (Bytes{0, 0, 0, 10, 1, uint8_t(c.newType + 1), 0, 0, 1, 9, 1, 3, 0, 0, 7}));
    clock.RunFor(1000);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    ASSERT_TRUE(w->KlicZmenenLabel->isVisible());
    bus.ClearTrace();
    w->VytvoritZaznamBtn->click();
    ASSERT_EQ(Uploads(1).size(), 1u);
    ASSERT_EQ(Uploads(2).size(), 1u);
    // Buffer 1 carries the key used to get into the card. After the change it must start with the
    // new key's 10 11 12, and the scheme and type in the parameter block must follow that key as
    // well.
    const Bytes cardKey = Uploads(1)[0];
    EXPECT_EQ(Bytes(cardKey.begin(), cardKey.begin() + 3), (Bytes{0x10, 0x11, 0x12}));
    EXPECT_EQ(Uploads(2)[0][3], c.scheme);
    EXPECT_EQ(Uploads(2)[0][4], c.newType + 1);
    clock.RunFor(1000);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_TRUE(w->ZaznamVytvorenLabel->isVisible());
    w->hide();
  }
}

TEST_F(PruvodceTest, ResultErrorsTimeLimitAndStop) {
  w->TypDesfireRB->setChecked(true);
  w->show();
  WalkToTheEnd();
  // A result for another operation.
  w->VytvoritZaznamBtnClick();
  // A frame from reader 73 that reports operation 51, the key change, 50 ms into a pending create,
  // which is 202. The wizard must name the stray number, unlock itself and not claim that a record
  // was made.
  bus.InjectBusFrame({4, 255, 73, 11, 0, 4, 44, 51, 0, 0, 0}, bus.NowUs() + 50'000);
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nevyžádaná odpověď 51"});
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(w->ZaznamVytvorenLabel->isVisible());
  // A card error. The reader still waits for a chip for the first create.
  ui.messages.clear();
  reader->pending = 0;
  reader->resultCodes = {3};
  reader->LayChip(bus, SimChip::Desfire(kDesfireUid));
  w->VytvoritZaznamBtnClick();
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba authentikace"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].title, "Chyba při práci s kartou");
  EXPECT_TRUE(w->isEnabled());
  // Ten seconds without a chip: enabled again, silently.
  ui.messages.clear();
  reader->RemoveChip();
  w->VytvoritZaznamBtnClick();
  // 9800 ms is just short of the ten-second limit, so the wizard still waits. Another 600 ms makes
  // 10400, past the limit with room for the 200 ms timer to notice it.
  clock.RunFor(9800);
  EXPECT_FALSE(w->isEnabled());
  EXPECT_GT(progress.pos, 9000);
  clock.RunFor(600);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(w->TimerOn());
  // Stop: the cancel; not taken, the progress window comes back.
  w->VytvoritZaznamBtnClick();
  bus.ClearTrace();
  bus.SetSilent(true);
  // Hiding the progress window is how the user's stop reaches the wizard, which notices it on its
  // next timer turn; 250 ms covers one such turn. With the bus silent the cancel gets no answer,
  // so the operation has to stay pending and the window return.
  progress.visible = false;
  clock.RunFor(250);
  EXPECT_TRUE(progress.visible);
  EXPECT_FALSE(w->isEnabled());
  bus.SetSilent(false);
  progress.visible = false;
  clock.RunFor(450);
  // Only the second cancel got to the reader; the one sent into silence is not counted.
  EXPECT_EQ(reader->cancels, 1);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(w->PendingOperation.operation, 0);
  EXPECT_FALSE(w->TimerOn());
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(PruvodceTest, StopEndsOnASilentConfiguratorAtTheTimeLimitAndOnAPulledOneAtOnce) {
  w->TypDesfireRB->setChecked(true);
  w->show();
  WalkToTheEnd();
  // With no chip on the reader the create cannot finish by itself, so it is the stop that has to
  // end it.
  reader->RemoveChip();
  ExpectStopEndsOnASilentAndAPulledConfigurator(
      *w, [&] { w->VytvoritZaznamBtnClick(); },
      [&] { return w->TimerOn() || w->PendingOperation.operation != 0; });
}

TEST_F(PruvodceTest, HandOverAndTakeBack) {
  // The casts give both elements the same type, which a braced list in a range-for needs; the
  // second form is of a derived class.
  for (TCteckaPN512Form* r : {static_cast<TCteckaPN512Form*>(pn.get()), static_cast<TCteckaPN512Form*>(kx.get())}) {
    EXPECT_TRUE(r->PruvodceBtn->isEnabled());
    EXPECT_TRUE(r->Pruvodce2Btn->isEnabled());
  }
  Hex(f->CipKlicMemo, f->CipKlicGroup, "00 41");
  f->AppKlicMemo->setPlainText("aplikace");
  f->AuthenticationSchemeCipCB->setCurrentIndex(2);
  f->AuthenticationKeyNewCB->setCurrentIndex(1);
  f->CisloAplikaceEdit->setText("77");
  f->OdHodEdit->setText("6");
  f->RozsahDoEdit->setText("500");
  f->PovoleneDnyEdit->setText("135");
  f->MaskaSG->item(4, 0)->setText("Sklad");
  TCteckaPN512Form::SetGridPermission(f->MaskaSG, 5, false);
  f->JmenoUzivateleEdit->setText("Eva");
  // Leftovers of an earlier run, which the hand-over has to wipe: the result label, the reached
  // flag and the current page.
  w->KlicZmenenLabel->show();
  w->WizardReached = true;
  w->SetPage(W::pgJmeno);
  ASSERT_TRUE(f->HandOverToWizard(*w, 73));
  EXPECT_FALSE(w->WizardReached);
  EXPECT_EQ(w->CurrentPage(), W::pgTypCipu);
  // The wizard is not shown in this test, so isVisible() would be false in any case. isHidden()
  // tells whether the label itself was hidden.
  EXPECT_TRUE(w->KlicZmenenLabel->isHidden());
  EXPECT_EQ(w->DeviceID, 73);
  EXPECT_EQ(w->ReaderForm, f);
  EXPECT_EQ(w->CipKlicMemo->toPlainText(), "00 41");  // not converted on the way
  EXPECT_EQ(w->CipKlicGroup->ItemIndex(), 1);
  EXPECT_EQ(w->AppKlicMemo->toPlainText(), "aplikace");
  EXPECT_EQ(w->AuthenticationSchemeCipCB->currentIndex(), 2);
  EXPECT_EQ(w->AuthenticationKeyNewCB->currentIndex(), 1);
  EXPECT_EQ(w->CisloAplikaceEdit->text(), "77");
  EXPECT_EQ(w->OdHodEdit->text(), "6");
  EXPECT_EQ(w->RozsahDoEdit->text(), "500");
  EXPECT_EQ(w->PovoleneDnyEdit->text(), "135");
  EXPECT_EQ(w->MaskaSG->item(4, 0)->text(), "Sklad");
  EXPECT_FALSE(TCteckaPN512Form::GridPermission(w->MaskaSG, 5));
  EXPECT_EQ(w->JmenoEdit->text(), "Eva");

  // The wizard's changes come back, but not its lists or application.
  w->TypDesfireRB->setChecked(true);
  w->AppKlicMemo->setPlainText("jina");
  w->AuthenticationSchemeCipCB->setCurrentIndex(0);
  w->CisloAplikaceEdit->setText("5");
  w->DoMinEdit->setText("30");
  TCteckaPN512Form::SetGridPermission(w->MaskaSG, 1, false);
  w->JmenoEdit->setText("Petr");
  f->TakeBackFromWizard(*w);
  EXPECT_EQ(f->AppKlicMemo->toPlainText(), "jina");
  EXPECT_EQ(f->AuthenticationSchemeCipCB->currentIndex(), 2);
  EXPECT_EQ(f->CisloAplikaceEdit->text(), "77");
  EXPECT_EQ(f->DoMinEdit->text(), "30");
  EXPECT_FALSE(TCteckaPN512Form::GridPermission(f->MaskaSG, 1));
  EXPECT_EQ(f->JmenoUzivateleEdit->text(), "Petr");
  EXPECT_EQ(f->TypCipuCB->currentText(), "Desfire");
  EXPECT_EQ(f->CipAddressEdit->text(), "0");
  w->TypMifareRB->setChecked(true);
  f->TakeBackFromWizard(*w);
  EXPECT_EQ(f->TypCipuCB->currentText(), "Mifare");
  EXPECT_EQ(f->CipAddressEdit->text(), "4");
  EXPECT_EQ(f->FileCipEdit->text(), "1");
  EXPECT_EQ(f->PocetKlicuCipEdit->text(), "1");

  // Grids of different lengths: a warning and no wizard.
  w->MaskaSG->setRowCount(121);
  EXPECT_FALSE(f->HandOverToWizard(*w, 73));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"neshodné masky"});
  EXPECT_EQ(ui.messages[0].title, "Chyba programátora");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
}

TEST_F(PruvodceTest, TheButtonOpensTheWizardModallyAndTakesItsValuesBack) {
  f->JmenoUzivateleEdit->setText("Karel");
  bool opened = false;
  // The click on the reader form's button returns only when the wizard closes, so the user's steps
  // are queued first and run inside the wizard's event loop. A failed check in WalkToTheEnd leaves
  // only that helper, so the closing click is still reached and the test does not hang.
  QTimer::singleShot(0, [&] {
    opened = w->isVisible() && w->JmenoEdit->text() == "Karel";
    w->TypDesfireRB->setChecked(true);
    WalkToTheEnd();
    // Changed after the walk, so the form must take the field's value as it is at closing. The
    // abort button does not discard it, because the last page had been reached.
    w->JmenoEdit->setText("Karel IV");
    w->ZrustiBtn->click();
  });
  f->Pruvodce2Btn->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(f->JmenoUzivateleEdit->text(), "Karel IV");
  EXPECT_EQ(f->TypCipuCB->currentText(), "Desfire");

  // Left before the last page: nothing comes back.
  QTimer::singleShot(0, [&] {
    // Opening the wizard again cleared the reached flag, and no page is turned this time, so the
    // new name is dropped.
    w->JmenoEdit->setText("Nikdo");
    w->ZrustiBtn->click();
  });
  f->PruvodceBtn->click();
  EXPECT_EQ(f->JmenoUzivateleEdit->text(), "Karel IV");
}

}  // namespace
}  // namespace vemo
