// The MIFARE/DESFire reader forms on the simulated readers of the demo bus:
// the road a new user takes, the checks of Změnit, the key memos, the
// settings file and the main window's reads. With VEMO_SHOTS naming a
// folder the road's steps are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "devices/access/tests/forms/CteckaPN512Fixture.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

using sim::ModuleDevice;

// Three views of one device are compared here: Open selects the listed entry and shows its form,
// Reader gives the simulated reader with the same id, and Entry gives the program's record of it.
// A read or a store may change one and leave the others, so the tests check them separately.
class CteckaPN512RoadTest : public testing::CteckaPN512Fixture {
 protected:
  testing::RoadShots shots;

  // The base runs first, so the bus already has its reader factory and both forms exist when the
  // demo file loads. A failed load is fatal here, and GoogleTest then skips the test body.
  void SetUp() override {
    CteckaPN512Fixture::SetUp();
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  }
  // Null when the id is not on the bus or the device there is not a ModuleDevice.
  ModuleDevice* Reader(int id) { return dynamic_cast<ModuleDevice*>(bus.Find(id)); }
  // The device must already be in the list: for an unknown id the selection stays as it was, and
  // the click acts on that one. With duplicate ids the last match would win.
  void Open(int32_t id) {
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) form->SetVypisItemIndex(int(i));
    form->VypisClick();
  }
  int32_t Index() const { return form->VypisItemIndex(); }
  // Needs a selected row that holds a TCteckaPN512 record. The reference is to the live record, so
  // a test that compares before and after has to take a copy.
  const TCteckaPN512& Entry() const { return *Devices()[size_t(Index())].Record<TCteckaPN512>(); }
};

// Takes each reader through read, edit, write and a second read, checking the form, the program's
// entry and the reader's flash at each stage. The two cases differ in access level, 1 for the
// PN512 and 2 for the KX.
TEST_F(CteckaPN512RoadTest, BothReadersReadChangeWriteAndReadAgain) {
  AddDevice(73, 57);
  AddDevice(74, 69);
  form->resize(640, 480);
  form->show();
  struct Case {
    int32_t id;
    TCteckaPN512Form* f;
    const char* title;
    const char* popis;
    int level;
  } cases[] = {{73, pn.get(), "Čtecka PN512", "Sklad PN512", 1},
               {74, kx.get(), "Čtecka Mifare Kaxon", "Vchod Mifare KX", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Open(c.id);
    ASSERT_TRUE(c.f->isVisible());
    EXPECT_EQ(c.f->windowTitle().toStdString(), c.title);
    EXPECT_EQ(c.f->HesloEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c.f->PevnaCastMemo->toPlainText(), "Zaruduvare");
    shots.Grab(*c.f, std::string("pn512-opened-") + std::to_string(c.id));

    c.f->ReadButtonClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_EQ(CteckaPN512Access(c.f->Type()).AccessLevel, c.level);
    EXPECT_EQ(c.f->PopisEdit->text().toStdString(), c.popis);
    EXPECT_TRUE(c.f->isEnabled());
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(Entry().Popis, "Čtečka PN512");  // Přečíst leaves the entry alone

    c.f->PopisEdit->setText("Brána");
    // The field is in seconds and the record in tenths, so 12.5 is stored as 125, both in the
    // entry and in flash byte 260.
    c.f->CasReleEdit->setText("12.5");
    // The $ marks hexadecimal input. The form shows the number back in decimal: $0A0B0C returns as
    // 658188.
    c.f->DesfireAppIDEdit->setText("$0A0B0C");
    c.f->WriteButtonClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_EQ(Entry().CasRele, 125);
    EXPECT_EQ(Devices()[size_t(Index())].Popis, "Brána");
    // Writing to the reader leaves the change mark at 0, while Změnit alone sets it to 1.
    EXPECT_EQ(Devices()[size_t(Index())].Zmena, 0);
    ModuleDevice* d = Reader(c.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->flash[260], 125);
    // The application number lies in flash with its high byte first, so 0x0A leads. On type 69 it
    // starts one byte later than on type 57, though the relay time is at 260 on both.
    EXPECT_EQ(d->flash[c.id == 73 ? 318 : 319], 0x0A);
    // The whole write must end in a single commit, not one for each changed field.
    EXPECT_EQ(d->flashCommits, 1);

    // Emptied so that the text can only come back from the reader, not remain from the typing
    // above.
    c.f->PopisEdit->setText("");
    c.f->ReadButtonClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_EQ(c.f->PopisEdit->text(), "Brána");
    EXPECT_EQ(c.f->CasReleEdit->text(), "12.5");
    EXPECT_EQ(c.f->DesfireAppIDEdit->text(), QString::number(0x0A0B0C));
    c.f->PageControl1->setCurrentIndex(2);
    shots.Grab(*c.f, std::string("pn512-read-again-") + std::to_string(c.id));
  }
}

// The card page and the wizard on the demo bus's level-2 reader 74 and its
// blank DESFire chip: twenty card operations in a row, a record made by the
// wizard and its application deleted from the card page in turn, each with
// the 15-byte parameter block enciphered with the system's random bytes.
TEST_F(CteckaPN512RoadTest, TwentyCardOperationsInARowOnTheLevel2ReaderOfTheDemoBus) {
  using W = TPruvodceVytvorenimKartyForm;
  auto list = std::make_unique<TSeznamCipuForm>();
  auto days = std::make_unique<TVyberDnuForm>();
  auto w = std::make_unique<W>();
  SeznamCipuForm = list.get();
  VyberDnuForm = days.get();
  PruvodceVytvorenimKartyForm = w.get();
  // Declared after the three forms, so it is destroyed before them: the global pointers are null
  // by the time the forms are deleted, also when an ASSERT leaves the test early.
  struct Unbind {
    ~Unbind() {
      SeznamCipuForm = nullptr;
      VyberDnuForm = nullptr;
      PruvodceVytvorenimKartyForm = nullptr;
    }
  } unbind;
  AddDevice(74, 69);
  form->show();
  Open(74);
  TCteckaPN512Form* f = kx.get();
  auto* reader = dynamic_cast<sim::CardReader*>(bus.Find(74));
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->Laid());
  f->TypCipuCB->setCurrentIndex(1);
  f->CisloAplikaceEdit->setText("1");
  // The count before the first operation. The check at the end uses the difference, so earlier
  // logins do not matter.
  const int challenges = reader->challenges;
  // Ten rounds of two operations, create and delete, make the twenty. Each round must leave the
  // chip without applications for the next one to start from.
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(f->HandOverToWizard(*w, 74));
    w->TypDesfireRB->setChecked(true);
    w->SetPage(W::pgTypCipu);
    const std::string name = "Jana " + std::to_string(n);
    w->JmenoEdit->setText(QString::fromStdString(name));
    // The memo is emptied before the group changes, so no earlier text is in it at the switch; the
    // eight bytes are typed afterwards.
    w->NovyKlicMemo->clear();
    w->NovyKlicGroup->SetItemIndex(1);
    w->NovyKlicMemo->setPlainText("01 02 03 04 05 06 07 08");
    w->show();
    // Bounded by the page count, so a page that refuses to go on ends the loop and fails the
    // assertion below instead of spinning forever.
    for (int page = 0; page < W::kPageCount && w->CurrentPage() != W::pgVytvoreni; ++page)
      w->DalsiBtnClick();
    ASSERT_EQ(w->CurrentPage(), W::pgVytvoreni);
    w->VytvoritZaznamBtn->click();
    // The operation advances on the simulated clock, so nothing finishes until time is run. A
    // successful creation shows no box.
    clock.RunFor(1000);
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    // Read from the chip itself, so the record must really have been written, not only shown in
    // the wizard.
    ASSERT_EQ(reader->Laid()->HolderName(), name);
    if (n == 0) shots.Grab(*w, "pn512-demo-wizard-record");
    w->hide();

    f->VymazatAppBtn->click();
    clock.RunFor(1000);
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Aplikace odstraněna"});
    // Deleting reports with a box even on success. It has to be cleared, or the next round's check
    // for no messages would fail.
    ui.messages.clear();
    ASSERT_TRUE(reader->Laid()->apps.empty());
    EXPECT_TRUE(f->isEnabled());
  }
  EXPECT_EQ(f->AccessLevel, 2);
  // Twenty logins of the operations, and the new ones the blocks needed.
  EXPECT_GE(reader->challenges - challenges, 20);
  // Only recorded in the test report, not checked, because the random bytes decide how many extra
  // logins are needed. With 23 challenges in all it would be 3.
  RecordProperty("new_logins", reader->challenges - challenges - 20);
  for (int i = 0; i < f->PageControl1->count(); ++i)
    if (f->PageControl1->tabText(i) == "Příkazy čipu") f->PageControl1->setCurrentIndex(i);
  shots.Grab(*f, "pn512-demo-card-page");
}

// "Přečíst čip" on the demo's PN512 (73) as README tells it: "Desfire" and
// the key type "AES" on "Přístupový čip", the rest as the form opens. Each
// read waits for the next chip; the three named chips read with their
// holders, the blank one says so.
TEST_F(CteckaPN512RoadTest, TheDemoChipsReadWithTheSettingsReadmeNames) {
  AddDevice(73, 57);
  form->show();
  Open(73);
  TCteckaPN512Form* f = pn.get();
  ASSERT_EQ(f->TypCipuCB->itemText(1), "Desfire");
  ASSERT_EQ(f->AuthenticationKeyCipCB->itemText(3), "AES");
  f->TypCipuCB->setCurrentIndex(1);
  f->AuthenticationKeyCipCB->setCurrentIndex(3);
  // A set, because eight reads over four chips meet some of them again; each has to turn up at
  // least once, in whatever order.
  std::set<std::string> seen;
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    ui.messages.clear();
    // Without this a read that filled in nothing would pass for the previous holder. Now it would
    // add an empty name and fail the comparison at the end.
    f->JmenoUzivateleEdit->clear();
    f->PrecistCipBtn->click();
    // Long enough on the simulated clock for the next chip to come and be read.
    clock.RunFor(7000);
    if (ui.messages.empty()) {
      seen.insert(f->JmenoUzivateleEdit->text().toStdString());
      if (seen.size() == 1) shots.Grab(*f, "pn512-demo-chip-read");
    } else {
      EXPECT_EQ(ui.Texts(),
                std::vector<std::string>{"Chyba při práci s kartou:Aplikace nenalezena"});
      seen.insert("(blank)");
    }
    EXPECT_TRUE(f->isEnabled());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Jana Dvořáková", "Petr Novák", "Eva Malá", "(blank)"}));
}

// Unlike the form's read button, the read of all puts what it read into the device entries, so
// their descriptions change here.
TEST_F(CteckaPN512RoadTest, TheMainWindowsReadAndTheFamilyReadBothWork) {
  AddDevice(73, 57);
  AddDevice(74, 69);
  form->ReadAll(false);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(CteckaPN512Access(69).AccessLevel, 2);
  EXPECT_EQ(Devices()[0].Popis, "Sklad PN512");
  EXPECT_EQ(Devices()[1].Popis, "Vchod Mifare KX");
  EXPECT_EQ(Devices()[1].Record<TCteckaPN512>()->Konfigurace[1], 9);

  // The family's read on its own runs under the progress window as in the
  // read of all; without it the read ends at once, showing nothing.
  const DeviceFamily* family = FamilyFor(69);
  ASSERT_NE(family, nullptr);
  DeviceReadData data;
  // No progress window is up yet, so the read gives false without a message. The same call
  // succeeds once the window is shown.
  EXPECT_FALSE(family->read(1, 74, 69, data));
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  progress.Show("Čtu zařízení");
  ASSERT_TRUE(family->read(1, 74, 69, data));
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(data.Image.Flash.size(), 480u);
}

// The first read proves that login and table are good, so the second can fail only because of the
// one flipped bit in the stored table.
TEST_F(CteckaPN512RoadTest, Level2WithAnotherTableShowsNothing) {
  AddDevice(74, 69);
  Open(74);
  kx->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The reader's stored table no longer is the program's; it still logs in
  // with the one it loaded.
  Reader(74)->flash[5] ^= 1;
  // A marker that is on neither the reader nor the entry: if it is still there afterwards, the
  // failed read touched no field.
  kx->PopisEdit->setText("nepřečteno");
  kx->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při dešifrování dat z FLASH"});
  EXPECT_EQ(kx->PopisEdit->text(), "nepřečteno");
  EXPECT_TRUE(kx->isEnabled());
  EXPECT_FALSE(progress.visible);
}

// Looks the box up by its Qt object name, at any depth in the form. A name that does not exist
// gives null, which the callers dereference unchecked.
QCheckBox* Box(TCteckaPN512Form& f, const char* name) {
  return f.findChild<QCheckBox*>(name);
}

// Fills the fields with values at the edges of what they accept, stores them with Změnit and
// compares the record, then shows the record and stores it again. Nothing is written to the
// reader, so the entry ends marked as changed.
TEST_F(CteckaPN512RoadTest, ZmenitStoresWhatTheFieldsSay) {
  AddDevice(73, 57);
  AddDevice(74, 69);
  Open(73);
  // Rounded to tenths: 0.06 s is 0.6 of a tenth and becomes 1, the smallest time allowed. 0.04
  // would round to 0 and is refused in the next test.
  pn->CasReleEdit->setText("0.06");
  // LED values are typed in hexadecimal, so FF is 255.
  pn->DefaultLEDCB->setEditText("FF");
  // The fourth byte, 06, agrees with the six bytes of the message; with 07 there the next test
  // expects a length error. The rest of the stored array stays zero.
  pn->ZpravaOtevreniEdit->setText("0301FF06050A");
  pn->UsporadaniEdit->setText("3,1,2");
  // Hex has to be chosen before the text is set, since changing the type converts what the memo
  // holds. Letter case, extra spaces and line breaks do not matter, and missing bytes up to 24
  // become zero.
  pn->CardKeyType->SetItemIndex(1);
  pn->CardKeyMemo->setPlainText("A1 b2\n  C3");
  // Item 16 is not stored as its index but as 255, and 255 is shown as this item again.
  pn->NahradaCB->setCurrentIndex(16);  // "Neznámý"
  pn->ZpravaZJednotkyCB->setEditText("7");
  // Checking the simple chip presets the DESFire fields; they stay editable.
  pn->JednoduchyCipCB->setChecked(true);
  // Set after the box is checked, or its presets would replace them. The first item is stored as
  // 1, not 0, and the scheme typed below is taken as decimal.
  pn->AuthenticationKeyCB->setCurrentIndex(0);  // DES
  pn->AuthenticationSchemeCB->setEditText("200");
  Box(*pn, "OdeslatJmenoCB")->setChecked(true);
  // Permissions count from 1, bits from 0: number 120 is bit 119, that is byte 14, bit 7. Clearing
  // it turns 0xFF into 0x7F.
  TCteckaPN512Form::SetGridPermission(pn->PovoleniSG, 120, false);
  pn->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  TCteckaPN512 r = Entry();
  EXPECT_EQ(r.CasRele, 1);
  EXPECT_EQ(r.DefaultLED, 255);
  EXPECT_EQ(std::vector<int>(r.ZpravaOtevreni.begin(), r.ZpravaOtevreni.begin() + 7),
            (std::vector<int>{3, 1, 0xFF, 6, 5, 0x0A, 0}));
  EXPECT_EQ(r.Usporadani, (std::array<uint8_t, 8>{3, 1, 2, 0, 0, 0, 0, 0}));
  std::array<uint8_t, 24> key{0xA1, 0xB2, 0xC3};
  EXPECT_EQ(r.CardKey, key);
  EXPECT_EQ(r.Nahrada, 255);
  EXPECT_EQ(r.ZpravaZJednotky, 7);
  EXPECT_EQ(r.AuthenticationKey, 1);
  EXPECT_EQ(r.AuthenticationScheme, 200);
  EXPECT_EQ(r.Konfigurace, (std::array<uint8_t, 4>{0x43, 0, 0, 0}));
  EXPECT_EQ(r.O_Povoleni[14], 0x7F);
  EXPECT_EQ(r.CodeTable, Cipher().CodeTable);
  EXPECT_EQ(Devices()[size_t(Index())].Zmena, 1);

  // Shown back: the key in hex, eight pairs a line.
  pn->ShowRecord(r);
  EXPECT_EQ(pn->CardKeyType->ItemIndex(), 1);
  // One full line: eight pairs, each with a space after it, make 24 characters, and the line break
  // is the 25th.
  EXPECT_EQ(pn->CardKeyMemo->toPlainText().toStdString().substr(0, 25),
            "A1 B2 C3 00 00 00 00 00 \n");
  EXPECT_EQ(pn->ZpravaZJednotkyCB->currentText(), "7");
  EXPECT_EQ(pn->NahradaCB->currentText(), "Neznámý");
  EXPECT_EQ(pn->DefaultLEDCB->currentText(), "FF");
  EXPECT_EQ(pn->AuthenticationSchemeCB->currentText(), "200");
  // Storing the shown record unchanged must give the same record, so showing loses nothing, not
  // even values outside the lists.
  pn->ZmenitButtonClick();
  EXPECT_EQ(Entry(), r);

  // The newer form: "Bílá", typed 100 is 256, four LED values, its own bits.
  Open(74);
  kx->DefaultLEDCB->setEditText("100");
  kx->ZmenaLEDEdit->setText("3,2,1,4");
  Box(*kx, "OznamovatI2CVemoCB")->setChecked(true);
  Box(*kx, "OdchodNemeniLEDCB")->setChecked(true);
  kx->HavarieIDEdit->setText("44");
  kx->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Entry().DefaultLED, 256);
  EXPECT_EQ(Entry().ZmenaLED, (std::array<uint8_t, 4>{3, 2, 1, 4}));
  EXPECT_EQ(Entry().Konfigurace, (std::array<uint8_t, 4>{0x81, 0x09, 0, 0}));
  EXPECT_EQ(Entry().HavarieID, 44);
  kx->ShowRecord(Entry());
  EXPECT_EQ(kx->DefaultLEDCB->currentText(), "Bílá");
}

// Each case spoils one field of an otherwise good form and expects one box with its text, an
// untouched entry and the page of that field in front.
TEST_F(CteckaPN512RoadTest, ZmenitRefusesBadFieldsAndKeepsTheEntry) {
  AddDevice(73, 57);
  Open(73);
  const TCteckaPN512 before = Entry();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string text;
    QWidget* field;
  } cases[] = {
      {"relay 0.04", [&] { pn->CasReleEdit->setText("0.04"); }, "Chyba - Čas relé (0.1-6553.5)",
       pn->CasReleEdit},
      {"relay comma", [&] { pn->CasReleEdit->setText("5,0"); }, "Chyba - Čas relé (0.1-6553.5)",
       pn->CasReleEdit},
      {"LED 100", [&] { pn->DefaultLEDCB->setEditText("100"); },
       "Chybně zadaná výchozí LED (0-255)", pn->DefaultLEDCB},
      {"message length", [&] { pn->ZpravaOtevreniEdit->setText("0301FF07050A"); },
       "Chybně zadaná zpráva pro otevření (délka)", pn->ZpravaOtevreniEdit},
      {"closing hex", [&] { pn->ZpravaZavreniEdit->setText("03XXFF06050A"); },
       "Chybně zadaná zpráva pro otevření (hex)", pn->ZpravaZavreniEdit},
      {"order empty", [&] { pn->UsporadaniEdit->setText(""); },
       "Chybně zadané uspořádání (max 8 hodnot -127 až 127 oddělených čárkami)",
       pn->UsporadaniEdit},
      {"key 25 bytes",
       [&] {
         // One byte more than the 24 the key can hold, with hex chosen first so that the text is
         // counted as bytes.
         pn->CardKeyType->SetItemIndex(1);
         pn->CardKeyMemo->setPlainText(QString("01 ").repeated(25));
       },
       "Chyba - Přístupový klíč (délka)", pn->CardKeyMemo},
      {"key type", [&] { pn->AuthenticationKeyCB->setEditText("255"); },
       "Chyba - Typ klíče (0-254)", pn->AuthenticationKeyCB},
      {"application", [&] { pn->DesfireAppIDEdit->setText("0"); }, "Chyba - Aplikace (1-16777215)",
       pn->DesfireAppIDEdit},
      {"scheme", [&] { pn->AuthenticationSchemeCB->setEditText("AA"); },
       "Chybně zadaný způsob ověření (0-255)", pn->AuthenticationSchemeCB},
  };
  pn->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back good values after the previous case, so only the field spoiled next can be
    // refused.
    pn->ShowRecord(before);
    pn->IDEdit->setText("73");
    ui.messages.clear();
    c.set();
    pn->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_FALSE(pn->Validated());
    EXPECT_EQ(Entry(), before);
    // The field's parent is taken as its tab page, so this holds only for fields placed directly
    // on a page.
    EXPECT_EQ(pn->PageControl1->currentWidget(), c.field->parentWidget());
  }
}

TEST_F(CteckaPN512RoadTest, KeyMemosShowTextOrHexAndToggle) {
  std::array<uint8_t, 24> key{};
  key[0] = 'A';
  // One unprintable byte is enough to show the whole key in hex, all 24 bytes with the zeros. Once
  // it is a letter, the key is shown as text up to the first zero.
  key[1] = 5;
  TCteckaPN512Form::ShowKeyBytes(pn->PevnaCastMemo, pn->PevnaCastType, key);
  EXPECT_EQ(pn->PevnaCastType->ItemIndex(), 1);
  EXPECT_EQ(pn->PevnaCastMemo->toPlainText().toStdString(),
            "41 05 00 00 00 00 00 00 \n00 00 00 00 00 00 00 00 \n00 00 00 00 00 00 00 00 \n");
  key[1] = 'b';
  TCteckaPN512Form::ShowKeyBytes(pn->PevnaCastMemo, pn->PevnaCastType, key);
  EXPECT_EQ(pn->PevnaCastType->ItemIndex(), 0);
  EXPECT_EQ(pn->PevnaCastMemo->toPlainText(), "Ab");
  // A click converts the memo.
  pn->PevnaCastType->SetItemIndex(1);
  // The conversion covers just the two characters in the memo, without the padding zeros or the
  // trailing space that ShowKeyBytes gives.
  EXPECT_EQ(pn->PevnaCastMemo->toPlainText(), "41 62");
  pn->PevnaCastType->SetItemIndex(0);
  EXPECT_EQ(pn->PevnaCastMemo->toPlainText(), "Ab");
}

TEST_F(CteckaPN512RoadTest, SettingsFileFillsBothGridsAndKeepsAMissingTable) {
  AddDevice(73, 57);
  Open(73);
  testing::TempFolder dir("pn512_settings");
  const std::string path = dir.Path("a.Ctecka");
  pn->OznamovatEdit->setText("9");
  pn->PevnaCastType->SetItemIndex(1);
  const QString memo = pn->PevnaCastMemo->toPlainText();  // in hex now
  // Grid rows count from 0 and permissions from 1, so row 4 is permission 5, saved under the keys
  // ending in 5.
  pn->PovoleniSG->item(4, 0)->setText("Sklep");
  TCteckaPN512Form::SetGridPermission(pn->PovoleniSG, 5, false);
  Cipher().CodeTable[0] = 0x5A;
  // The answer the next file dialog will get, so it has to be set before the button is clicked.
  ui.fileAnswers = {{true, path}};
  pn->SaveButtonClick();
  ASSERT_TRUE(std::filesystem::exists(path));
  // The file carries the code table, so the group must not be able to read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  {
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Konfigurace", "OznamovatEdit", ""), "9");
    EXPECT_EQ(ini.ReadString("Porovnávání", "JmenoPovoleni5", ""), "Sklep");
    EXPECT_EQ(ini.ReadString("Porovnávání", "BitPovoleni5", ""), "0");
    EXPECT_EQ(ini.ReadString("Porovnávání", "PevnaCastType", ""), "1");
    EXPECT_FALSE(ini.ValueExists("Konfigurace", "IDEdit"));
    EXPECT_EQ(ini.ReadString("Ctecka", "CodeTable", "").substr(0, 2), "5A");
    // Makes a settings file without a table; UpdateFile puts the removal on disk before the form
    // opens the file.
    ini.DeleteKey("Ctecka", "CodeTable");
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Takes the fields back to the entry's values, so whatever is found after opening must have come
  // from the file.
  pn->ShowRecord(Entry());
  pn->PovoleniSG->item(4, 0)->setText("5");
  // Differs from the saved 5A, so the last check can tell a table that was kept from one that was
  // loaded.
  Cipher().CodeTable[0] = 0x11;
  ui.fileAnswers = {{true, path}};
  pn->OpenButtonClick();
  EXPECT_EQ(pn->OznamovatEdit->text(), "9");
  EXPECT_EQ(pn->PevnaCastType->ItemIndex(), 1);
  // As saved (the file keeps no line breaks), not converted again.
  EXPECT_EQ(pn->PevnaCastMemo->toPlainText().simplified(), memo.simplified());
  // The names and bits were edited in one grid only and are saved once; opening must fill both.
  // Permission 6 shows that the neighbour of the cleared one stays allowed.
  for (QTableWidget* grid : {pn->PovoleniSG, pn->MaskaSG}) {
    EXPECT_EQ(grid->item(4, 0)->text(), "Sklep");
    EXPECT_FALSE(TCteckaPN512Form::GridPermission(grid, 5));
    EXPECT_TRUE(TCteckaPN512Form::GridPermission(grid, 6));
  }
  EXPECT_EQ(Cipher().CodeTable[0], 0x11);
}

TEST_F(CteckaPN512RoadTest, ProjectFileKeepsTheRecord) {
  AddDevice(74, 69);
  TCteckaPN512& r = *Devices()[0].Record<TCteckaPN512>();
  r.HavarieID = 3;
  r.ZmenaLED = {3, 2, 1, 4};
  // This field is not kept in the project file: the 9 set here comes back as 0, while the rest of
  // the record must match.
  r.Rezerva = 9;
  testing::TempFolder dir("pn512_project");
  const std::string path = dir.Path("a.rediredi");
  ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved);
  // A copy, taken before the list is cleared, because r refers to a record inside it and is no
  // longer valid afterwards.
  const TCteckaPN512 saved = r;
  ClearDevices();
  ASSERT_TRUE(OpenProjectFile(path));
  ASSERT_EQ(Devices().size(), 1u);
  TCteckaPN512 expected = saved;
  expected.Rezerva = 0;
  EXPECT_EQ(*Devices()[0].Record<TCteckaPN512>(), expected);
}

}  // namespace
}  // namespace vemo
