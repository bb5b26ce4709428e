// The chip pages of the MIFARE/DESFire reader forms on simulated readers, on
// the virtual clock: what each command loads and starts, the polling with
// its results, stop and time limit, the simple chip on both chip kinds, the
// chip check and the permission-name files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "buslink/ModalResult.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GroupsUnit.h"
#include "devices/access/CardPage.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/tests/forms/CteckaPN512Fixture.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/CardReader.h"

namespace vemo {
namespace {

using sim::Bytes;
using sim::CardReader;
using sim::SimChip;

using testing::kDesfireUid;
using testing::kMifareUid;

// Drives the form on one simulated reader at a time. A button loads the reader's buffers and
// starts a command, a chip is laid on, and the form polls on the virtual clock until a result, a
// stop or the time limit. Tests check the order of the traffic through Sent() and the contents
// through Uploads() and reader->buffers.
class CteckaPN512CardTest : public testing::CteckaPN512Fixture {
 protected:
  std::unique_ptr<TSeznamCipuForm> list;
  // Neither this nor f is owned here. Use() replaces both, so after a switch to another reader the
  // two pointers always belong together.
  CardReader* reader = nullptr;
  TCteckaPN512Form* f = nullptr;
  testing::RoadShots shots;

  void SetUp() override {
    CteckaPN512Fixture::SetUp();
    list = std::make_unique<TSeznamCipuForm>();
    // The form reaches the chip list through this global pointer, so it is set before a reader
    // form is opened and cleared before the list is destroyed.
    SeznamCipuForm = list.get();
    Use(73, 57);
  }
  void TearDown() override {
    SeznamCipuForm = nullptr;
    list.reset();
    CteckaPN512Fixture::TearDown();
  }
  void Use(int id, uint16_t type) { f = UseReader(id, type, reader); }
  void ClearTrace() { bus.ClearTrace(); }
  // The order matters: changing the mode converts the text already in the memo, so the memo is
  // emptied first and the new text goes in only once the mode is hex.
  void Hex(QPlainTextEdit* memo, TRadioGroup* mode, const char* text) {
    memo->clear();
    mode->SetItemIndex(1);
    memo->setPlainText(text);
  }
};

Bytes Zeros(size_t n) {
  return Bytes(n, 0);
}

TEST_F(CteckaPN512CardTest, CreateRecordLoadsTheBuffersInOrderAndAsksAboutAnEmptyMifareKey) {
  // An empty new key on MIFARE: asked first, No sends nothing at all.
  ui.answers = {mbNo};
  ClearTrace();
  f->VytvoritZaznam2Btn->click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(ui.messages[0].text,
            "Nový klíč není zadán. Čip zůstane chráněn jen veřejným transportním klíčem FF FF FF "
            "FF FF FF. Pokračovat?");
  // The question comes before any traffic, so No leaves the reader's buffers as they were.
  EXPECT_TRUE(CarriedWrites().empty());
  ui.messages.clear();

  f->NovyKlicMemo->setPlainText("KLIC01");
  f->JmenoUzivateleEdit->setText("Jan Novák");
  f->CipAddressEdit->setText("4");
  ClearTrace();
  f->VytvoritZaznamBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // U with a number is an upload to that buffer, @32 its second part from byte 32, and C the
  // command. The command goes last, since the reader works with whatever the buffers hold when it
  // starts.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"U1", "U2", "U3", "U3@32", "U4", "U5", "U6", "C202"}));
  // The application key: MIFARE's transport key for the empty text.
  Bytes transport = Zeros(24);
  // Six bytes of FF, the length of a MIFARE key, in a buffer of 24 whose rest stays zero.
  std::fill_n(transport.begin(), 6, 0xFF);
  EXPECT_EQ(reader->buffers[4], transport);
  // The six letters fill bytes 0 to 5, four fixed bytes follow, and zeros pad the block to 24.
  EXPECT_EQ(reader->buffers[5], (Bytes{'K', 'L', 'I', 'C', '0', '1', 0xFF, 0x07, 0x80, 0xFF, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reader->buffers[2][4], 0);  // no key type on MIFARE
  // While a command is pending the form is disabled, Timer1 polls for the result and the progress
  // window counts up to its limit in milliseconds.
  EXPECT_EQ(f->PendingOperation, 202);
  EXPECT_EQ(f->PendingID, 73);
  EXPECT_FALSE(f->isEnabled());
  EXPECT_TRUE(progress.visible);
  EXPECT_EQ(progress.title, "Přiložte čip");
  EXPECT_EQ(progress.max, 10000);
  EXPECT_TRUE(f->Timer1On());

  // The chip is laid only after the command has started, so the result has to be found by polling
  // and not in the reply to the start.
  reader->LayChip(bus, SimChip::Mifare(kMifareUid));
  clock.RunFor(1000);
  ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Záznam vytvořen"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_TRUE(f->isEnabled());
  // The result undoes the whole waiting state together: window, timer, pending number and lock.
  // One left behind would block or confuse the next command.
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(f->Timer1On());
  EXPECT_EQ(f->PendingOperation, 0);
  EXPECT_EQ(reader->Laid()->HolderName(), "Jan Novák");
}

TEST_F(CteckaPN512CardTest, TheChipTabIsCheckedIntoTheBuffers) {
  f->NovyKlicMemo->setPlainText("KLIC01");
  f->PovoleneDnyEdit->setText("7x1");
  // Builds the buffers without sending them, so the bytes can be checked with no chip or polling
  // involved.
  ASSERT_TRUE(f->BuildCardOperation(TCteckaPN512Form::bcAll));
  // Each digit from 1 to 7 sets the bit one below it and other characters are skipped: 7 gives 64
  // and 1 gives 1, together 65.
  EXPECT_EQ(f->RecordData[39], 0b1000001);
  EXPECT_EQ(f->RecordData[42], 23);
  EXPECT_EQ(f->RecordData[46], 0xFF);
  f->PovoleneDnyEdit->setText("");
  ASSERT_TRUE(f->BuildCardOperation(TCteckaPN512Form::bcAll));
  EXPECT_EQ(f->RecordData[39], 0);

  // The fixed part: hex with its length byte, text as it stands.
  Hex(f->PevnaCipMemo, f->PevnaCipGroup, "41 42");
  ASSERT_TRUE(f->BuildCardOperation(TCteckaPN512Form::bcAll));
  // The length byte counts itself, so two bytes of data are stored as 3, 0x41, 0x42.
  EXPECT_EQ(Bytes(f->RecordData.begin(), f->RecordData.begin() + 4), (Bytes{3, 0x41, 0x42, 0}));
  f->PevnaCipGroup->SetItemIndex(0);
  // Switching the mode converts the memo, so the same two bytes now stand as letters and are
  // stored without a length byte.
  EXPECT_EQ(f->PevnaCipMemo->toPlainText(), "AB");
  ASSERT_TRUE(f->BuildCardOperation(TCteckaPN512Form::bcAll));
  EXPECT_EQ(Bytes(f->RecordData.begin(), f->RecordData.begin() + 3), (Bytes{0x41, 0x42, 0}));

  // A leading $ marks a hex number, so $10 is 16.
  f->CisloAplikaceEdit->setText("$10");
  ASSERT_TRUE(f->BuildCardOperation(TCteckaPN512Form::bcRead));
  EXPECT_EQ(f->Params.Application(), 16u);
  // Each row puts one field just past a limit. The application number takes three bytes, so
  // 16777215 is the highest and 16777216 the first one refused.
  struct Case {
    QWidget* field;
    const char* text;
    const char* message;
    const char* good;
  } cases[] = {
      {f->CisloAplikaceEdit, "0", "Chyba - Číslo aplikace (1-16777215)", "1"},
      {f->CisloAplikaceEdit, "16777216", "Chyba - Číslo aplikace (1-16777215)", "1"},
      {f->AuthenticationKeyCipCB, "255", "Chyba - Typ klíče karty (1-254)", "1"},
      {f->AuthenticationKeyNewCB, "0", "Chyba - Typ klíče aplikace (1-254)", "1"},
      {f->AuthenticationSchemeCipCB, "256", "Chybně zadané nové ověření karty (1-255)", "1"},
      {f->OdHodEdit, "25", "Chyba - Časové omezení vstupu od (hodin) (0-24)", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui.messages.clear();
    // The table holds plain widgets, and the cast that succeeds tells a line edit from a combo
    // box.
    if (auto* e = qobject_cast<QLineEdit*>(c.field)) e->setText(c.text);
    if (auto* cb = qobject_cast<QComboBox*>(c.field)) cb->setCurrentText(c.text);
    EXPECT_FALSE(f->BuildCardOperation(TCteckaPN512Form::bcAll));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    // The field is made valid again, or the next case would stop at this one and report the wrong
    // message. A combo box goes back to its first item.
    if (auto* e = qobject_cast<QLineEdit*>(c.field)) e->setText(c.good);
    if (auto* cb = qobject_cast<QComboBox*>(c.field)) cb->setCurrentIndex(0);
  }
}

TEST_F(CteckaPN512CardTest, ReadingTheNameTwiceReadsTheSameSector) {
  SimChip chip = SimChip::Mifare(kMifareUid);
  chip.Program(Zeros(48), "Eva Malá");
  reader->LayChip(bus, chip);
  f->CipAddressEdit->setText("4");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Cleared in each pass, so a name left from the first run cannot pass for the second.
    f->JmenoUzivateleEdit->clear();
    f->PrecitstJmenoBtn->click();
    // The name is read from 8 when the address field says 4. The second run must give 8 again:
    // adding the offset to an already shifted value would give 12.
    EXPECT_EQ(reader->buffers[2][0], 8);
    clock.RunFor(1000);
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_EQ(f->JmenoUzivateleEdit->text(), "Eva Malá");
    EXPECT_EQ(f->JCCardNameEdit->text(), "Eva Malá");
    EXPECT_TRUE(f->isEnabled());
  }
}

// A level-2 reader like the demo bus's: a parameter block its challenge
// would spoil goes after a new login, and the record read back is
// deciphered with the new key; a reader that keeps handing out a spoiling
// challenge ends with the checksum error once; then twenty reads in a row
// with the system's random bytes.
TEST_F(CteckaPN512CardTest, AtLevelTwoEveryReadSucceedsWithANewLoginWhereNeeded) {
  // The last argument opens the reader at access level 2, where the form has to log in before it
  // may work.
  f = UseReader(76, 69, reader, 2);
  CardRecord rec;
  rec.FixedPart = FixedPartFromText("Zaruduvare");
  rec.NumberFrom = 1234;
  const auto encoded = rec.Encode();
  SimChip chip = SimChip::Mifare(kMifareUid);
  // The chip takes the first 48 bytes of the encoded record; the holder's name is given apart from
  // it.
  chip.Program(Bytes(encoded.begin(), encoded.begin() + 48), "Eva Malá");
  reader->LayChip(bus, chip);
  f->CipAddressEdit->setText("4");
  // Empties both fields before reading, so each check sees what this read brought and not an older
  // result.
  const auto read = [&] {
    f->RozsahOdEdit->clear();
    f->JmenoUzivateleEdit->clear();
    f->PrecistCipBtn->click();
    clock.RunFor(1000);
  };
  read();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Kept from a read that worked, because ChallengeFor() needs the exact parameter block to make a
  // challenge that spoils it or leaves it intact.
  const Bytes params = reader->buffers[2];

  // The first login gets the spoiling challenge and the second a good one, so one read takes two
  // challenges and ends with the key from the second.
  reader->nextChallenges = {ChallengeFor(params, true), ChallengeFor(params, false)};
  int challenges = reader->challenges;
  read();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(reader->challenges, challenges + 2);
  EXPECT_EQ(f->AccessLevel, 2);
  EXPECT_EQ(f->LoginKey, ChallengeFor(params, false));
  EXPECT_EQ(f->RozsahOdEdit->text(), "1234");
  EXPECT_EQ(f->JmenoUzivateleEdit->text(), "Eva Malá");

  // One for the first login and one for each repeat allowed, so no attempt gets a usable
  // challenge.
  reader->nextChallenges.assign(1 + kCardRelogins, ChallengeFor(params, true));
  challenges = reader->challenges;
  bus.ClearTrace();
  read();
  ASSERT_EQ(ui.messages.size(), 1u);
  // Only the beginning is compared, since the checksum values after it depend on the data; rfind
  // with position 0 tests for a prefix.
  EXPECT_EQ(ui.messages[0].text.rfind("Chyba kontrolního součtu (je ", 0), 0u) << ui.Texts()[0];
  EXPECT_EQ(reader->challenges, challenges + 1 + kCardRelogins);
  // One attempt at the parameter block and no start command: once the upload has failed, the
  // reader must not run on old buffers.
  EXPECT_EQ(Sent(), std::vector<std::string>{"U2"});
  EXPECT_TRUE(f->isEnabled());

  // No challenges are queued now, so the reader makes its own and spoiling ones may come up by
  // chance. ASSERT stops at the first bad read, and the trace names its number.
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE(n);
    ui.messages.clear();
    read();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    ASSERT_EQ(f->RozsahOdEdit->text(), "1234");
    ASSERT_EQ(f->JmenoUzivateleEdit->text(), "Eva Malá");
  }
}

TEST_F(CteckaPN512CardTest, ResultsForAnotherOperationErrorsTimeLimitAndStop) {
  // A result for 202 while 187 is pending.
  f->PrecistCipBtnClick();
  ASSERT_EQ(f->PendingOperation, 187);
  // Sent as if from the reader, 50 ms ahead on the bus clock, so that polling meets it. It carries
  // 202, which the message shows in hex as 0xCA.
  bus.InjectBusFrame({4, 255, 73, 11, 0, 4, 44, 202, 0, 0, 0}, bus.NowUs() + 50'000);
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nevyžádaná odpověď 0xCA"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // An answer that does not match still ends the waiting, so the form does not stay locked.
  EXPECT_TRUE(f->isEnabled());

  // An error code, single step and sequence.
  ui.messages.clear();
  f->PrecistCipBtnClick();
  // Queued before the chip is laid, so the command already waiting ends with this code.
  reader->resultCodes = {2};
  reader->LayChip(bus, SimChip::Mifare(kMifareUid));
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při práci s kartou:Aplikace nenalezena"});
  ui.messages.clear();
  // Without a chip the next command waits, which gives the test time to see that the sequence
  // timer is running.
  reader->RemoveChip();
  f->CardKeyMemo->setPlainText("KLIC01");
  f->OveritCipBtnClick();
  // The chip check runs as a sequence on Timer2, while a single command is polled by Timer1. The
  // two paths also word the error differently: only the sequence has a space after the colon.
  EXPECT_TRUE(f->Timer2On());
  reader->resultCodes = {2};
  reader->LayChip(bus, SimChip::Mifare(kMifareUid));
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při práci s kartou: Aplikace nenalezena"});

  // Ten seconds without a chip end silently.
  ui.messages.clear();
  reader->RemoveChip();
  f->PrecistCipBtnClick();
  // At 9800 ms the wait is still on; another 600 ms passes the limit of 10000.
  clock.RunFor(9800);
  EXPECT_TRUE(progress.visible);
  EXPECT_GT(progress.pos, 9000);
  clock.RunFor(600);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(f->Timer1On());

  // Stop: the cancel each tick until the configurator takes it; the form is
  // free at once, and a late result is still reported.
  f->PrecistCipBtnClick();
  ClearTrace();
  bus.SetSilent(true);
  // Hiding the progress window is how the test plays the user's stop.
  progress.visible = false;
  clock.RunFor(250);
  EXPECT_TRUE(progress.visible);  // shown again: the cancel was not taken
  EXPECT_FALSE(f->isEnabled());
  bus.SetSilent(false);
  progress.visible = false;
  // The configurator answers again, so a repeated cancel gets through. At least two were sent, but
  // the reader counts one, since those sent into the silence never arrived.
  clock.RunFor(450);
  const std::vector<std::string> sent = Sent();
  EXPECT_GE(std::count(sent.begin(), sent.end(), "X"), 2);
  EXPECT_EQ(reader->cancels, 1);
  EXPECT_TRUE(f->isEnabled());
  EXPECT_EQ(f->PendingOperation, 0);
  // Timer1 keeps running after the stop although nothing is pending. Without it the late result
  // below would go unreported.
  EXPECT_TRUE(f->Timer1On());
  bus.InjectBusFrame({4, 255, 73, 11, 0, 4, 44, 187, 0, 0, 0}, bus.NowUs() + 50'000);
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nevyžádaná odpověď 0xBB"});
}

TEST_F(CteckaPN512CardTest, StopEndsOnASilentConfiguratorAtTheTimeLimitAndOnAPulledOneAtOnce) {
  // The helper gets two lambdas: one starts the command, the other tells whether the form is still
  // waiting, by timer or by pending number.
  ExpectStopEndsOnASilentAndAPulledConfigurator(
      *f, [&] { f->PrecistCipBtnClick(); },
      [&] { return f->Timer1On() || f->PendingOperation != 0; });
}

TEST_F(CteckaPN512CardTest, SimpleChipOnDesfireChangesTheMasterKeyFirstThenCreatesTheRecord) {
  Hex(f->CardKeyMemo, f->CardKeyType, "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
  f->PevnaCastMemo->setPlainText("Zaruduvare");
  f->JCCardNameEdit->setText("Karta009");
  f->PridatDoSeznamuCB->setChecked(true);
  reader->LayChip(bus, SimChip::Desfire(kDesfireUid));
  // Empties the trace, so Sent() and Uploads() start counting at this click.
  ClearTrace();
  f->JednoduchyBtn->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(f->Timer2On());
  clock.RunFor(2000);
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // C1 finds the kind of chip, C52 with its three uploads changes the master key, and only then
  // are the buffers loaded again for C202. The record must come last, because its step already
  // works with the new key.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"C1", "U1", "U2", "U5", "C52", "U1", "U2", "U3",
                                              "U3@32", "U4", "U5", "U6", "C202"}));
  const Bytes key = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                     0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  const auto params = Uploads(2), cardKeys = Uploads(1);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0], (Bytes{0, 0, 0, 0x0A, 1, 4, 0, 0, 1, 9, 1, 3, 0, 0, 7}));
  EXPECT_EQ(params[1], (Bytes{0, 0, 0, 0xAA, 4, 0, 0, 1, 1, 9, 1, 3, 0, 0, 7}));
  EXPECT_EQ(cardKeys[0], Zeros(24));
  // Buffer 1 is loaded once in each step. In the second it holds the typed key, sixteen bytes
  // padded to 24, which the first step put on the chip.
  EXPECT_EQ(cardKeys[1], key);
  EXPECT_EQ(Uploads(4)[0], Zeros(24));
  EXPECT_TRUE(f->ZaznamVytvorenLabel->isVisible() || !f->isVisible());
  // isVisible() is also false when a parent window is hidden; isHidden() tells whether the label
  // itself was hidden, so it holds with or without the form on screen.
  EXPECT_FALSE(f->ZaznamVytvorenLabel->isHidden());
  // The field already offers the name for the next chip, while the chip and the list keep the one
  // just used.
  EXPECT_EQ(f->JCCardNameEdit->text(), "Karta010");
  f->PageControl1->setCurrentWidget(f->JednoduchyCipSheet);
  shots.Grab(*f, "pn512-simple-chip");
  EXPECT_EQ(reader->Laid()->HolderName(), "Karta009");
  // The row is added because the box for the list was ticked above.
  ASSERT_EQ(list->Rows().size(), 1u);
  EXPECT_EQ(list->Rows()[0].name, "Karta009");
  EXPECT_EQ(list->Rows()[0].type, "DesFire");
  EXPECT_TRUE(f->isEnabled());

  // The chip as the reader compares it.
  f->OveritCipBtnClick();
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Data souhlasí\r\nKarta009"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  // After a check the name field is emptied; the holder's name appears in the message instead.
  EXPECT_EQ(f->JCCardNameEdit->text(), "");
  f->PageControl1->setCurrentWidget(f->MaskaSG->parentWidget());
  shots.Grab(*f, "pn512-chip-tab");
}

TEST_F(CteckaPN512CardTest, SimpleChipOnMifareCreatesTheRecordAtOnce) {
  // Switches to the other kind of reader form, whose order of uploads differs as well: buffer 4
  // goes first here.
  Use(74, 69);
  f->CardKeyMemo->setPlainText("KLIC01");
  f->PevnaCastMemo->setPlainText("Zaruduvare");
  f->JCCardNameEdit->setText("Karta009");
  reader->LayChip(bus, SimChip::Mifare(kMifareUid));
  ClearTrace();
  f->JednoduchyBtnClick();
  clock.RunFor(2000);
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // On MIFARE there is no separate step for the master key, so the record's buffers follow the
  // detection at once.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"C1", "U4", "U2", "U3", "U3@32", "U5", "U6", "C202"}));
  EXPECT_EQ(Uploads(2)[0], (Bytes{4, 0, 0, 0xAA, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 4}));
  EXPECT_EQ(Uploads(4)[0], Bytes(24, 0xFF));
  // This form counts on without the leading zeros: Karta009 is followed by Karta10, where the
  // other form gives Karta010.
  EXPECT_EQ(f->JCCardNameEdit->text(), "Karta10");
  // The box for the list was not ticked, so nothing is added.
  EXPECT_TRUE(list->Rows().empty());

  // A chip of no known kind.
  ui.messages.clear();
  reader->LayChip(bus, SimChip::Mifare(kMifareUid, 9));
  f->JednoduchyBtnClick();
  clock.RunFor(1000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybný typ čipu"});
  EXPECT_TRUE(f->isEnabled());
}

TEST_F(CteckaPN512CardTest, AFailedUploadOfTheSecondStepIsRepeatedOnYes) {
  f->CardKeyMemo->setPlainText("0123456789ABCDEF");
  reader->LayChip(bus, SimChip::Desfire(kDesfireUid));
  // Three uploads of the first step, then the card key, the parameters and
  // the record's first half.
  reader->failUpload = 6;
  ClearTrace();
  f->JednoduchyBtnClick();
  clock.RunFor(3000);
  // Two messages follow each other: the write was not confirmed, then whether to repeat it. With
  // no answers queued, the question counts as Yes.
  ASSERT_EQ(ui.Texts(), (std::vector<std::string>{"Zařízení nepotvrdilo zápis pro 3",
                                                  "Chyba nahrávání dat 3. Opakovat?"}));
  // Only the failed upload is sent again, and the sequence goes on from there. The master key has
  // been changed by then, so starting over would present the wrong key to the chip.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"C1", "U1", "U2", "U5", "C52", "U1", "U2", "U3", "U3",
                                              "U3@32", "U4", "U5", "U6", "C202"}));
  EXPECT_FALSE(f->ZaznamVytvorenLabel->isHidden());
  EXPECT_EQ(f->JCCardNameEdit->text(), "2");

  // No leaves the form idle.
  ui.messages.clear();
  reader->LayChip(bus, SimChip::Desfire({0x04, 1, 2, 3, 4, 5, 6}));
  // Again past the three uploads of the first step: the fourth is the card key of the second one,
  // hence buffer 1 in the message.
  reader->failUpload = 4;
  // Two answers for two messages: the first dismisses the error, the second declines the repeat.
  ui.answers = {mbAbort, mbNo};
  f->JednoduchyBtnClick();
  clock.RunFor(3000);
  EXPECT_EQ(ui.Texts().back(), "Chyba nahrávání dat 1. Opakovat?");
  // Declining must clear the lock, the sequence timer and the pending number, or the form could
  // not start another command.
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(f->Timer2On());
  EXPECT_EQ(f->PendingOperation, 0);
}

TEST_F(CteckaPN512CardTest, TheChipCheckComparesWithTheReadersSettings) {
  // Without a key the comparison tab is brought up.
  f->OveritCipBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nastavte nejdříve přístupový klíč"});
  EXPECT_EQ(f->PageControl1->tabText(f->PageControl1->currentIndex()), "Porovnávání");

  CardRecord rec;
  rec.FixedPart = FixedPartFromText("Zaruduvare");
  rec.Permissions.fill(0xFF);
  // The only number set apart from the form's settings; it is what the first comparison has to
  // find.
  rec.NumberFrom = 1;
  const auto bytes = rec.Encode();
  SimChip chip = SimChip::Desfire(kDesfireUid);
  chip.Program(Bytes(bytes.begin(), bytes.begin() + 48), "Jana");
  reader->LayChip(bus, chip);
  f->TypCipuCB->setCurrentIndex(1);
  // Any key that is not empty gets past the first check; here a single byte does.
  Hex(f->CardKeyMemo, f->CardKeyType, "00");
  f->PevnaCastMemo->setPlainText("Zaruduvare");
  ui.messages.clear();
  f->OveritCipBtn->click();
  clock.RunFor(1000);
  // The fixed part agrees, so the comparison goes on to the range and stops at the first
  // difference: 1 on the chip against 0 in the form.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Rozsah od je 1, má být 0"});

  ui.messages.clear();
  f->PevnaCastMemo->setPlainText("Jiná");
  f->OveritCipBtnClick();
  clock.RunFor(1000);
  // The range still differs, yet only the fixed part is reported: it is compared first, and one
  // difference ends the check.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Pevná část se neshoduje"});
}

TEST_F(CteckaPN512CardTest, PermissionNameFilesNameBothGrids) {
  testing::WorkingFolder dir;
  const std::string three = (dir.Path() / "tri.txt").string();
  // The line ends are mixed on purpose: the first has a carriage return, the others do not. The
  // name must come out without it. The temporary stream closes at the end of the statement, so the
  // file is complete before it is read.
  std::ofstream(three) << "Vchod\r\nSklad\nKancelář\n";
  f->MaskaSG->item(5, 0)->setText("Staré");
  ui.fileAnswers = {{true, three}};
  f->NacitstPovoleniBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.fileRequests.back().filter, "Textový soubor (*.txt)");
  for (QTableWidget* g : {f->PovoleniSG, f->MaskaSG}) {
    EXPECT_EQ(g->item(0, 0)->text(), "Vchod");
    EXPECT_EQ(g->item(2, 0)->text(), "Kancelář");
    // Rows past the end of the file are blanked, up to the last of the 120.
    EXPECT_EQ(g->item(3, 0)->text(), "");
    EXPECT_EQ(g->item(119, 0)->text(), "");
  }

  // A name edited in one grid is the other's too.
  f->PovoleniSG->item(4, 0)->setText("Garáž");
  EXPECT_EQ(f->MaskaSG->item(4, 0)->text(), "Garáž");
  const std::string saved = (dir.Path() / "ulozeno.txt").string();
  ui.fileAnswers = {{true, saved}};
  f->UlozitPovoleniBtnClick();
  std::vector<std::string> names;
  // Starts as true, so the false expected below must have been set by the call.
  bool truncated = true;
  ASSERT_TRUE(LoadPermissionNames(saved, names, truncated));
  EXPECT_FALSE(truncated);
  // The saved file has a line for each of the 120 rows, blank names included, so each name keeps
  // its row when loaded again.
  ASSERT_EQ(names.size(), 120u);
  EXPECT_EQ(names[4], "Garáž");

  // Too many lines: the first 120 and a word about the rest.
  std::string many;
  for (int i = 1; i <= 125; ++i) many += "P" + std::to_string(i) + "\n";
  std::ofstream(dir.Path() / "mnoho.txt") << many;
  ui.fileAnswers = {{true, (dir.Path() / "mnoho.txt").string()}};
  f->NacitstPovoleniBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor má více než 120 řádků, další řádky nebyly načteny."});
  // Row 119 is the 120th name; P121 to P125 are dropped.
  EXPECT_EQ(f->MaskaSG->item(119, 0)->text(), "P120");

  // An unreadable one changes nothing.
  ui.messages.clear();
  // A folder in place of a file, which cannot be read as text.
  ui.fileAnswers = {{true, dir.Path().string()}};
  f->NacitstPovoleniBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor nelze otevřít: " + dir.Path().string()});
  EXPECT_EQ(f->MaskaSG->item(119, 0)->text(), "P120");
}

TEST_F(CteckaPN512CardTest, CopyingBetweenTheComparisonTabAndTheChipTab) {
  f->PevnaCastMemo->setPlainText("Zaruduvare");
  Hex(f->CardKeyMemo, f->CardKeyType, "01 02");
  f->DesfireAppIDEdit->setText("7");
  f->PageControl1->setCurrentIndex(f->PageControl1->indexOf(f->MaskaSG->parentWidget()));
  f->PorvovnavaniCipBtnClick();
  EXPECT_EQ(f->PevnaCipMemo->toPlainText(), "Zaruduvare");
  // The key is copied together with its mode; hex digits put into a text field would mean other
  // bytes.
  EXPECT_EQ(f->NovyKlicGroup->ItemIndex(), 1);
  EXPECT_EQ(f->NovyKlicMemo->toPlainText(), "01 02");
  EXPECT_EQ(f->CisloAplikaceEdit->text(), "7");

  // Ticked by the user it presets the DESFire fields; a record shown does not.
  f->JednoduchyCipCB->setChecked(true);
  // setChecked() does not send Qt's clicked signal, so ticking from code, as showing a record
  // does, leaves the 7 alone.
  EXPECT_EQ(f->DesfireAppIDEdit->text(), "7");
  f->JednoduchyCipCB->setChecked(false);
  // click() does send the signal. The box was unticked just before, so this click ticks it and the
  // presets replace the 7.
  f->JednoduchyCipCB->click();
  EXPECT_EQ(f->DesfireAppIDEdit->text(), "1");
  EXPECT_EQ(f->AuthenticationSchemeCB->currentText(), "AES");

  // Text to hex and back; a zero byte keeps it hex.
  f->CardKeyMemo->clear();
  f->CardKeyType->SetItemIndex(0);
  f->CardKeyMemo->setPlainText("Klic");
  f->CardKeyType->SetItemIndex(1);
  // The bytes of the letters K, l, i and c.
  EXPECT_EQ(f->CardKeyMemo->toPlainText(), "4B 6C 69 63");
  f->CardKeyType->SetItemIndex(0);
  EXPECT_EQ(f->CardKeyMemo->toPlainText(), "Klic");
  Hex(f->CardKeyMemo, f->CardKeyType, "00 41");
  f->CardKeyType->SetItemIndex(0);
  // A zero byte cannot stand in the text, so the switch is taken back, and both mode and memo stay
  // as they were.
  EXPECT_EQ(f->CardKeyType->ItemIndex(), 1);
  EXPECT_EQ(f->CardKeyMemo->toPlainText(), "00 41");

  // Seven bytes on MIFARE are too many for a chip key.
  f->AppKlicMemo->setPlainText("1234567");
  EXPECT_FALSE(f->AppKlicMemo->styleSheet().isEmpty());
  f->TypCipuCB->setCurrentIndex(1);
  // The mark goes away without the text being touched, so changing the chip type must check the
  // key again.
  EXPECT_TRUE(f->AppKlicMemo->styleSheet().isEmpty());
}

// Only the digits at the end of a name count on. With true they keep their width, 009 to 010; with
// false the leading zeros go, 009 to 10. Past the width the number grows, 99 to 100, and a name
// without digits at its end stays as it is.
TEST(CardPage, TheChipNameCountsOn) {
  struct Case {
    const char* name;
    const char* pn512;
    const char* kx;
  } cases[] = {{"Karta009", "Karta010", "Karta10"}, {"A99", "A100", "A100"},
               {"Karta", "Karta", "Karta"},          {"1", "2", "2"},
               {"", "", ""},                         {"x0", "x1", "x1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextChipName(c.name, true), c.pn512) << c.name;
    EXPECT_EQ(NextChipName(c.name, false), c.kx) << c.name;
  }
}

}  // namespace
}  // namespace vemo
