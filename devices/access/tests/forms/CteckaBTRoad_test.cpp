// The Bluetooth reader's form on the simulated reader of the demo bus: the
// road a new user takes (read, add the last phone, write, pair), the checks
// of Změnit, the device list buttons, the pairing page and the settings
// file. With VEMO_SHOTS naming a folder the road's steps are grabbed there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "buslink/tests/support/TestPaths.h"
#include "controls/EditsUnit.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "devices/access/CteckaBTUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/BTReader.h"

namespace vemo {
namespace {

using sim::BTReaderDevice;

// Both the bus address of the simulated reader and the ID of the list entry: SetUp() adds the
// entry under it and Reader() finds the device by it, so the two sides meet only while they share
// this number.
constexpr int kReader = 76;
// Phone addresses are six bytes written as twelve hex digits. Capitals matter, because
// ListedAddresses() prints the FLASH with %02X and the results are compared as plain strings.
constexpr const char* kPhone1 = "001A7DDA7113";
constexpr const char* kPhone2 = "5C0A5B3E9F21";
constexpr const char* kLastPhone = "7C2EBD4109A3";

// Puts one list entry, the form opened on it and the simulated reader behind it together for each
// test. Tests queue the user's answers in ui, press the form's buttons, move time on with
// clock.RunFor() and then compare three places: the form's grid, the stored entry and the reader's
// own state.
class CteckaBTRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TCteckaBTForm> bt;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // The cipher state and CteckaBTAccess() outlive a single test, so they are reset here and
    // again in TearDown(); otherwise a password or code table set by one test would carry over
    // into the next.
    ResetCipher();
    Cipher().DefaultPassword = Cipher().AccessPassword = "trombix";
    // Has to be set before AddDevice(): the new entry is expected to take this code as its PIN.
    Cipher().DefaultAccessCode = "907381";
    CteckaBTAccess() = {};
    Hw().DevTypes.push_back({58, "Čtečka Bluetooth", "Čtečka BT"});
    RegisterCteckaBTFamily();
    bt = std::make_unique<TCteckaBTForm>();
    // The global pointer does not own the form; bt does. It is set before Open(), which brings up
    // the form through the device list.
    CteckaBTForm = bt.get();
    // The factory comes before the bus file is loaded, so that the loader can build the reader the
    // file describes and Reader() has something to find.
    sim::AddRfidReaderFactory(bus);
    std::string err;
    // A fatal failure here keeps the test body from running, while TearDown() still runs, so the
    // cleanup must cope with a setup that stopped at this line.
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
    AddDevice(kReader, 58);
    Open();
  }
  void TearDown() override {
    // Cleared before the form is destroyed, so the global pointer never refers to a dead form.
    CteckaBTForm = nullptr;
    bt.reset();
    CteckaBTAccess() = {};
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // Looks the device up anew on each call. The cast gives null when the address is empty or held
  // by another kind of device; the tests count on the demo bus having this reader at kReader.
  BTReaderDevice* Reader() { return dynamic_cast<BTReaderDevice*>(bus.Find(kReader)); }
  // Selects the first row of the device list and clicks it, as a user would. SetUp() adds just one
  // device, so row 0 is the reader.
  void Open() {
    form->SetVypisItemIndex(0);
    form->VypisClick();
  }
  TZarizeni& EntryOf() { return Devices()[0]; }
  // A reference into the live entry, not a copy: it shows later changes and dies with the device
  // list. Tests that need a state to compare with copy it into a TCteckaBT first.
  const TCteckaBT& Entry() { return *EntryOf().Record<TCteckaBT>(); }
  std::string Cell(int row, int col) { return TCteckaBTForm::CellText(bt->KartySG, row, col); }
  // Finds the page by its caption; an unknown caption changes nothing. Qt reports a page change
  // only when the index differs, so a test that wants a page entered afresh must go to another one
  // first.
  void ShowPage(const char* caption) {
    for (int i = 0; i < bt->PageControl1->count(); ++i)
      if (bt->PageControl1->tabText(i) == QString::fromUtf8(caption))
        bt->PageControl1->setCurrentIndex(i);
  }
  std::string Label() { return bt->BTPrikazLabel->text().toStdString(); }
  // The reader's list as the FLASH holds it.
  std::vector<std::string> ListedAddresses() {
    std::vector<std::string> out;
    // Records are 16 bytes each from offset 256, and a first byte of 0xFF ends the list. Three
    // phones lie at 256, 272 and 288, and the end is found at 304. The size test stands first so
    // that the byte is read only when a whole record still fits.
    for (size_t at = 256; at + 16 <= Reader()->flash.size() && Reader()->flash[at] != 0xFF;
         at += 16) {
      // Twelve hex digits and the closing zero.
      char hex[13];
      // The address takes bytes 9 to 14 of the record and is printed in stored order.
      const uint8_t* a = &Reader()->flash[at + 9];
      std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4],
                    a[5]);
      out.push_back(hex);
    }
    return out;
  }
};

TEST_F(CteckaBTRoadTest, ReadAddTheLastPhoneWriteAndPair) {
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(bt->isVisible());
  EXPECT_EQ(bt->windowTitle().toStdString(), "Čtečka Bluetooth");
  EXPECT_EQ(bt->HesloEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(bt->BTPinEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(bt->IDEdit->text(), "76");
  EXPECT_EQ(Entry().PIN, "907381");
  shots.Grab(*bt, "bt-opened");

  bt->ReadButtonClick();
  // The streamed text is evaluated only when the check fails, that is when a message exists, so
  // indexing [0] is valid here. The same pattern recurs throughout the tests.
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(bt->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(bt->PopisEdit->text().toStdString(), "Vchod Bluetooth");
  ASSERT_EQ(bt->DeviceRows(), 2);
  EXPECT_EQ(Cell(0, 1), kPhone1);
  EXPECT_EQ(Cell(1, 1), kPhone2);
  EXPECT_EQ(Cell(0, 3), "1");  // IDDevices 1
  // The Config bits start at column 5, bit 0 first: 5 is 1 + 4, bits 0 and 2, so columns 5 and 7
  // are set.
  EXPECT_EQ(Cell(1, 5), "1");  // Config 5: Relé and Zpráva
  EXPECT_EQ(Cell(1, 7), "1");
  EXPECT_EQ(Entry().Popis, "Čtečka bluetooth");  // Přečíst leaves the entry alone

  ShowPage("Zařízení");
  bt->PridatPosledniBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(bt->DeviceRows(), 3);
  EXPECT_EQ(Cell(2, 0), "3");
  EXPECT_EQ(Cell(2, 1), kLastPhone);
  EXPECT_EQ(Cell(2, 2), "0");
  // A phone added to a list that has rows takes columns 3 to 9 from the row above it. The entry
  // column starts at 0 and column 10 stays blank, so these two are not inherited.
  for (int c = 3; c <= 9; ++c) EXPECT_EQ(Cell(2, c), Cell(1, c)) << c;
  EXPECT_EQ(Cell(2, 10), "");
  shots.Grab(*bt, "bt-last-phone-added");
  // The reader still offers the same phone. The duplicate is refused by its address, and the row
  // that already has it becomes the current one.
  bt->PridatPosledniBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"ID již existuje v seznamu"});
  EXPECT_EQ(bt->KartySG->currentRow(), 2);
  EXPECT_EQ(bt->DeviceRows(), 3);
  ui.messages.clear();

  bt->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];  // the 6-digit PIN asks nothing
  EXPECT_EQ(Entry().Karty.size(), 3u);
  EXPECT_EQ(EntryOf().Zmena, 1);  // Zapsat leaves the mark
  // Compared with the FLASH itself rather than the grid, so it proves that the write reached the
  // reader in list order.
  EXPECT_EQ(ListedAddresses(), (std::vector<std::string>{kPhone1, kPhone2, kLastPhone}));
  EXPECT_EQ(Reader()->flashCommits, 1);  // 304 bytes: 320 with the end, committed

  // The grid is emptied so that the three rows expected below can come only from the reader.
  bt->KartySG->setRowCount(0);
  bt->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bt->DeviceRows(), 3);

  // Entering this page starts the polling timer without any button; leaving it for another page
  // stops the timer again, as the end of this test checks.
  ShowPage("Připojení");
  EXPECT_EQ(Label(), "Čekám na příkaz");
  EXPECT_TRUE(bt->PairingTimerOn());
  clock.RunFor(4000);
  EXPECT_EQ(Label(), "Do zařízení (telefonu) zadejte kód 482913");
  EXPECT_TRUE(ui.messages.empty());
  shots.Grab(*bt, "bt-pairing-code");
  ShowPage("Konfigurace");
  EXPECT_FALSE(bt->PairingTimerOn());
}

TEST_F(CteckaBTRoadTest, ThePhoneShowsACodeTheUserTypesInEveryMode) {
  BTReaderDevice* r = Reader();
  r->pairingKind = kBTTypeCode;
  r->pairingCode = "5521";
  // The password SetUp() gave the cipher, so the form's login is accepted in the modes that need
  // one.
  bt->HesloEdit->setText("trombix");
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    r->pairingMode = mode;
    // Cleared in each pass so that the count of two prompts belongs to this mode alone.
    ui.prompts.clear();
    // A code of 15 characters is asked again.
    ui.promptAnswers = {{true, "123456789012345"}, {true, "5521"}};
    // From the second pass on, the connection page is already open. Going away and back enters it
    // again, which starts a new round of pairing.
    ShowPage("Konfigurace");
    ShowPage("Připojení");
    clock.RunFor(4000);
    EXPECT_EQ(ui.prompts.size(), 2u);
    // Both queued answers are used up: the overlong one led to a second question, the short one
    // ended the asking.
    EXPECT_TRUE(ui.promptAnswers.empty());
  }
  // One reply for each of the three modes and none refused, so the overlong text never reached the
  // reader as a code.
  EXPECT_EQ(r->repliesAccepted, 3);
  EXPECT_EQ(r->repliesRefused, 0);
  ASSERT_FALSE(ui.prompts.empty());
  EXPECT_EQ(ui.prompts[0], "Kód|Zde zadejte kód zobrazený na vašem zařízení (telefonu)");
  // Cancelled: nothing goes out.
  ui.promptAnswers = {{false, ""}};
  ShowPage("Konfigurace");
  ShowPage("Připojení");
  clock.RunFor(4000);
  // Still the three codes from the loop above; the cancelled prompt added none.
  EXPECT_EQ(r->codesReceived.size(), 3u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CteckaBTRoadTest, AnEncipheredCodeShowsAfterPristup) {
  BTReaderDevice* r = Reader();
  bt->HesloEdit->setText("trombix");
  for (uint8_t mode : {1, 2}) {
    SCOPED_TRACE(int(mode));
    r->pairingMode = mode;
    // Each mode gets a code of its own, with four and then six digits, so a label left over from
    // the first pass cannot satisfy the second.
    r->pairingCode = mode == 1 ? "7351" : "864209";
    ShowPage("Konfigurace");
    ShowPage("Připojení");
    // The login keys the second cipher; it delays the reader's request.
    clock.RunFor(1000);
    // The login falls 1000 ms after the page is opened. At 2500 ms after it the label must still
    // be waiting, and at 4000 ms after it the code must be there, so the wait counts from the
    // login and not from opening the page.
    bt->PristupBtnClick();
    EXPECT_EQ(Label(), "Čekám na příkaz");
    clock.RunFor(2500);
    EXPECT_EQ(Label(), "Čekám na příkaz");
    clock.RunFor(1500);
    EXPECT_EQ(Label(), "Do zařízení (telefonu) zadejte kód " + r->pairingCode);
  }
  // A read in between withdraws the request.
  const int offered = r->pairingsOffered;
  ShowPage("Konfigurace");
  bt->ReadButtonClick();
  clock.RunFor(5000);
  EXPECT_EQ(r->pairingsOffered, offered);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(CteckaBTRoadTest, ThePairingPollRestsWhileTheDebugWindowShows) {
  // Lives on the stack of the test, so the global pointer to it is cleared below, before the
  // window goes out of scope.
  TCteckaBTServisForm debug;
  CteckaBTServisForm = &debug;
  ShowPage("Připojení");
  ASSERT_TRUE(bt->PairingTimerOn());
  bool seen = false;
  // Queued before the click because the button handler returns only after the window closes. The
  // lambda runs inside the window's event loop, looks at the timer there and presses Konec to let
  // the handler return.
  QTimer::singleShot(0, &debug, [&] {
    seen = debug.isVisible();
    EXPECT_FALSE(bt->PairingTimerOn());
    debug.KonecBtn->click();
  });
  bt->ServisBtnClick();
  CteckaBTServisForm = nullptr;
  // Guards the checks inside the lambda: had it never run, they would have passed unnoticed.
  EXPECT_TRUE(seen);
  EXPECT_TRUE(bt->PairingTimerOn());  // back on the connection page

  // Hidden, the form stops polling at its next tick.
  bt->hide();
  clock.RunFor(600);
  EXPECT_FALSE(bt->PairingTimerOn());
  EXPECT_EQ(Label(), "Neaktivní");
}

// Walks through the label's states in turn. The timer runs only in the waiting state; reset, a
// refused login and a failed initialisation each stop it.
TEST_F(CteckaBTRoadTest, TheConnectionPageTellsItsState) {
  ShowPage("Připojení");
  EXPECT_EQ(Label(), "Čekám na příkaz");
  bt->ResetBtnClick();
  EXPECT_EQ(Label(), "Neaktivní");
  EXPECT_FALSE(bt->PairingTimerOn());
  bt->InitBtnClick();
  EXPECT_EQ(Label(), "Čekám na příkaz");
  EXPECT_TRUE(bt->PairingTimerOn());
  // A password other than the one in SetUp(), so the login is refused.
  bt->HesloEdit->setText("jine");
  bt->PristupBtnClick();
  EXPECT_EQ(Label(), "Nemáte oprávnění");
  EXPECT_FALSE(bt->PairingTimerOn());
  bus.MuteDevice(kReader, true);
  // Pressed by the user, the initialisation reports that the muted reader gives no answer;
  // entering the page with the reader still muted, as below, ends just as inactive.
  bt->InitBtnClick();
  EXPECT_EQ(Label(), "Chyba inicializace");
  EXPECT_FALSE(bt->PairingTimerOn());
  ShowPage("Konfigurace");
  ShowPage("Připojení");
  EXPECT_EQ(Label(), "Neaktivní");
}

TEST_F(CteckaBTRoadTest, TheLastDeviceWithoutAnAnswerOrOfAnUnknownKind) {
  ShowPage("Zařízení");
  Reader()->hasLastDevice = false;
  bt->PridatPosledniBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Došlo k chybě, zařízení nebylo přidáno"});
  ui.messages.clear();
  Reader()->hasLastDevice = true;
  // The reader does answer now, but with a kind the form does not accept, so the message differs
  // from the one for no answer. Neither case adds a row.
  Reader()->lastKind = 40;
  bt->PridatPosledniBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Žádné zařízení nebylo ještě připojeno"});
  EXPECT_EQ(bt->DeviceRows(), 0);
  ui.messages.clear();

  // Nahradit takes a new address for the selected row.
  Reader()->lastKind = 150;
  bt->PridatPosledniBtnClick();
  // With no row above to copy from, the new row gets blank targets and a 0 in column 5.
  ASSERT_EQ(bt->DeviceRows(), 1);
  EXPECT_EQ(Cell(0, 3), "");
  EXPECT_EQ(Cell(0, 5), "0");
  EXPECT_EQ(Cell(0, 10), "");
  // Another address is put in the row first, so that the replacement is visible and the reader's
  // phone is not yet in the list.
  TCteckaBTForm::SetCellText(bt->KartySG, 0, 1, kPhone1);
  // The current cell is in the entry column, not the address column: the button goes by the row.
  bt->KartySG->setCurrentCell(0, 2);
  bt->NahraditBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Cell(0, 1), kLastPhone);
}

TEST_F(CteckaBTRoadTest, ListButtonsMoveRemoveAndClear) {
  TCteckaBT r = Entry();
  for (const char* id : {kPhone1, kPhone2, kLastPhone}) {
    TKartaCteckyBT k;
    k.ID = id;
    r.Karty.push_back(k);
  }
  // Marks the second device, so the test sees that the whole row moves and not just the address.
  r.Karty[1].EnterDevice = 2;
  bt->ShowRecord(r);
  bt->KartySG->setCurrentCell(1, 1);
  // The order becomes phone 2, phone 1, last phone. Column 0 is numbered anew by position, and the
  // selection follows the moved row, so the next press meets the top edge.
  bt->UpBtnClick();
  EXPECT_EQ(Cell(0, 1), kPhone2);
  EXPECT_EQ(Cell(0, 2), "2");
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(bt->KartySG->currentRow(), 0);
  bt->UpBtnClick();  // the first row stays
  EXPECT_EQ(Cell(0, 1), kPhone2);
  bt->KartySG->setCurrentCell(1, 1);
  // Phone 1 goes from the middle to the end and stays selected, so the second press finds it on
  // the last row.
  bt->DownBtnClick();
  EXPECT_EQ(Cell(2, 1), kPhone1);
  bt->DownBtnClick();  // the last row stays
  EXPECT_EQ(Cell(2, 1), kPhone1);
  bt->KartySG->setCurrentCell(0, 1);
  bt->OdstranitBtnClick();
  ASSERT_EQ(bt->DeviceRows(), 2);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(1, 0), "2");
  EXPECT_EQ(Cell(0, 1), kLastPhone);
  // Answers only the first question. The second press finds the queue empty, and the question then
  // counts as confirmed, so the list is cleared.
  ui.answers = {mbNo};
  bt->SmazatBtnClick();
  EXPECT_EQ(bt->DeviceRows(), 2);
  bt->SmazatBtnClick();
  EXPECT_EQ(bt->DeviceRows(), 0);
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Opravdu vymazat seznam", "Opravdu vymazat seznam"}));
}

TEST_F(CteckaBTRoadTest, ZmenitStoresWhatTheFieldsSay) {
  TCteckaBT shown = Entry();
  // Stored in the entry before the form is filled, to show that Změnit carries over a value for
  // which the form has no control.
  shown.Konfigurace2 = 7;
  *EntryOf().Record<TCteckaBT>() = shown;
  TKartaCteckyBT k;
  k.ID = "001a7dda7113";
  shown.Karty = {k};
  bt->ShowRecord(shown);
  // Targets 1 to 8 become bits 0 to 7: "1,3,8" gives 1 + 4 + 128 = 133, which is 0x85.
  TCteckaBTForm::SetCellText(bt->KartySG, 0, 3, "1,3,8");
  // Empty pieces are skipped and the order does not matter: 128 + 2 = 130, which is 0x82. Shown
  // again, the list comes back sorted as "2,8".
  TCteckaBTForm::SetCellText(bt->KartySG, 0, 4, "8,,2");
  TCteckaBTForm::SetCellText(bt->KartySG, 0, 2, "254");
  TCteckaBTForm::SetCellText(bt->KartySG, 0, 6, "1");
  TCteckaBTForm::SetCellText(bt->IDDevicesSG, 2, 1, "44");
  TCteckaBTForm::SetCellText(bt->IDDevicesSG, 2, 2, "Výtah");
  // The record holds tenths, so 2.5 is stored as 25.
  bt->CasReleEdit->setValue(2.5);
  bt->ZpravaOtevreniEdit->setText("05 03 FF 06 00 01");
  bt->ZpravaZJednotkyCB->setEditText("7");
  bt->NahradaCB->setCurrentIndex(16);  // "Neznámý"
  // This field is read as hex, so "1F" is 31. That is also why "100", which is 256, is refused in
  // the test of bad fields.
  bt->DefaultLEDCB->setEditText("1F");
  bt->BTPinEdit->setText("1234");
  bt->BTFeaturesEdit->setText("ABCD");
  bt->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Povolit 4 číselný pin pro speciální přístup"});
  ASSERT_TRUE(bt->Validated());
  const TCteckaBT r = Entry();
  ASSERT_EQ(r.Karty.size(), 1u);
  EXPECT_EQ(r.Karty[0].ID, "001a7dda7113");
  EXPECT_EQ(r.Karty[0].IDDevices, 0x85);
  EXPECT_EQ(r.Karty[0].OpenDevices, 0x82);
  EXPECT_EQ(r.Karty[0].EnterDevice, 254);
  EXPECT_EQ(r.Karty[0].Config, 2);
  EXPECT_EQ(r.Karty[0].Typ, 33);
  EXPECT_EQ(r.IDDevice[2], 44);
  EXPECT_EQ(r.IDDeviceName[2], "Výtah");
  EXPECT_EQ(r.CasRele, 25);
  EXPECT_EQ(r.ZpravaOtevreni[3], 6);
  EXPECT_EQ(r.ZpravaOtevreni[5], 1);
  EXPECT_EQ(r.ZpravaZJednotky, 7);
  EXPECT_EQ(r.Nahrada, 255);
  EXPECT_EQ(r.DefaultLED, 0x1F);
  EXPECT_EQ(r.PIN, "1234");
  EXPECT_EQ(r.BTFeatures, 0xABCD);
  EXPECT_EQ(r.Konfigurace2, 7);  // no control: the entry's value stays
  EXPECT_EQ(EntryOf().Zmena, 1);
  bt->ShowRecord(r);
  EXPECT_EQ(Cell(0, 3), "1,3,8");
  EXPECT_EQ(Cell(0, 4), "2,8");
  EXPECT_EQ(bt->ZpravaZJednotkyCB->currentText(), "7");
  EXPECT_EQ(bt->NahradaCB->currentText(), "Neznámý");
  EXPECT_EQ(bt->DefaultLEDCB->currentText(), "1F");
  EXPECT_EQ(bt->ZpravaOtevreniEdit->text(), "0503FF060001");

  // No to the 4-digit question stores nothing.
  ui.messages.clear();
  ui.answers = {mbNo};
  bt->BTPinEdit->setText("4321");
  bt->ZmenitButtonClick();
  EXPECT_FALSE(bt->Validated());
  EXPECT_EQ(Entry().PIN, "1234");
}

TEST_F(CteckaBTRoadTest, ZmenitRefusesBadFieldsAndKeepsTheEntry) {
  // A copy made before anything is shown. It has no devices, so the later comparison would also
  // catch the shown device slipping into the entry.
  const TCteckaBT before = Entry();
  TCteckaBT withDevice = before;
  withDevice.Karty.resize(1);
  withDevice.Karty[0].ID = kPhone1;
  // Builds the action for a table row. The inner lambda takes col and text by value, since the
  // outer call's parameters are gone by the time the action runs.
  auto cell = [&](int col, const char* text) {
    return [this, col, text] { TCteckaBTForm::SetCellText(bt->KartySG, 0, col, text); };
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string text;
    // The control at fault; after the refusal its page must be the one in front.
    QWidget* field;
  } cases[] = {
      {"PIN 5", [&] { bt->BTPinEdit->setText("12345"); }, "PIN musí být mít 4 nebo 6 číslic",
       bt->BTPinEdit},
      {"PIN empty", [&] { bt->BTPinEdit->setText(""); }, "PIN musí být mít 4 nebo 6 číslic",
       bt->BTPinEdit},
      {"PIN letter", [&] { bt->BTPinEdit->setText("12a4"); }, "PIN neobsahuje číslice",
       bt->BTPinEdit},
      {"PIN long", [&] { bt->BTPinEdit->setText("1234567"); }, "Příliš dlouhý PIN", bt->BTPinEdit},
      {"targets 0", cell(3, "1,0"),
       "Chybně zadané Odeslání ID v seznamu zařízení\r\n(max 8 čísel [1..8] oddělené čárkami)",
       bt->KartySG},
      {"targets 9", cell(4, "9"),
       "Chybně zadaný Příkaz otevření v seznamu zařízení\r\n(max 8 čísel [1..8] oddělené čárkami)",
       bt->KartySG},
      {"Vstup 255", cell(2, "255"), "Chybně zadaný vstup v seznamu zařízení (0-254)", bt->KartySG},
      {"ID 11", cell(1, "001A7DDA711"), "Chybně zadané ID v seznamu zařízení", bt->KartySG},
      {"ID 13", cell(1, "001A7DDA71134"), "Chybně zadané ID v seznamu zařízení", bt->KartySG},
      {"message 7 pairs", [&] { bt->ZpravaOtevreniEdit->setText("05 03 FF 06 00 01 02"); },
       "Chybně zadaná zpráva pro otevření (délka)", bt->ZpravaOtevreniEdit},
      {"closing hex", [&] { bt->ZpravaZavreniEdit->setText("05XXFF060001"); },
       "Chybně zadaná zpráva pro zavření (hex)", bt->ZpravaZavreniEdit},
      {"defined", [&] { bt->DefinovanaZpravaEdit->setText("0503FF07"); },
       "Chybně zadaná definovaná zpráva (délka)", bt->DefinovanaZpravaEdit},
      {"message type 300", [&] { bt->ZpravaZJednotkyCB->setEditText("300"); },
       "Chybně zadaný typ zprávy z jednotky (0-255)", bt->ZpravaZJednotkyCB},
      {"card 300", [&] { bt->NahradaCB->setEditText("300"); }, "Chybně zadaná náhrada (0-255)",
       bt->NahradaCB},
      {"LED 100", [&] { bt->DefaultLEDCB->setEditText("100"); },
       "Chybně zadaná výchozí LED (0-255)", bt->DefaultLEDCB},
      {"encryption 300", [&] { bt->SifrovaniCB->setEditText("300"); },
       "Chyba - Šifrování komunikace (0-255)", bt->SifrovaniCB},
      {"auth 6", [&] { bt->BTAuthCB->setEditText("6"); }, "Chyba - Autentikace (0-5)",
       bt->BTAuthCB},
      {"length 9", [&] { bt->ZmenaDelkyEdit->setText("9"); }, "Chyba - Změna délky (0-8)",
       bt->ZmenaDelkyEdit},
      {"link time 0", [&] { bt->CasBTEdit->setText("0"); }, "Chyba - Čas spojení BT (1-255)",
       bt->CasBTEdit},
      {"target grid", [&] { TCteckaBTForm::SetCellText(bt->OpenDevicesSG, 4, 1, "256"); },
       "Chybně zadaný příkaz otevření", bt->OpenDevicesSG},
      {"too many",
       [&] {
         TCteckaBT many = withDevice;
         // One more than the 256 devices allowed.
         many.Karty.assign(257, withDevice.Karty[0]);
         bt->ShowRecord(many);
       },
       "Seznam zařízení může mít nejvýše 256 položek", bt->KartySG},
      {"ID", [&] { bt->IDEdit->setText("255"); }, "Chybně zadané ID (1-254)", bt->IDEdit},
  };
  bt->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts valid values back, so each case fails on its own field alone. The record needs one
    // device, because several cases write into row 0 of the grid.
    bt->ShowRecord(withDevice);
    bt->IDEdit->setText("76");
    ui.messages.clear();
    c.set();
    bt->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_FALSE(bt->Validated());
    EXPECT_EQ(Entry(), before);
    // Compares the page with the direct parent of the field, so a field moved into a nested box
    // would break this check.
    EXPECT_EQ(bt->PageControl1->currentWidget(), c.field->parentWidget());
  }
}

TEST_F(CteckaBTRoadTest, SettingsFileKeepsPagesGridsDevicesAndTheTable) {
  testing::TempFolder dir("bt_settings");
  const std::string path = dir.Path("a.CteckaBT");
  TCteckaBT r = Entry();
  TKartaCteckyBT k;
  k.ID = kPhone2;
  k.IDDevices = 0x05;
  // 0x21 is bits 0 and 5, so columns 5 and 10 are set; the file stores them under "Relé1" and
  // "Otevřít DZ1".
  k.Config = 0x21;
  r.Karty = {k};
  r.IDDevice[0] = 12;
  r.OpenDeviceName[7] = "Brána";
  bt->ShowRecord(r);
  // Typed into the field only, not stored with Změnit: the file is written from what the form
  // shows.
  bt->OznamovatEdit->setText("9");
  Cipher().CodeTable[0] = 0x5A;
  ui.fileAnswers = {{true, path}};
  bt->SaveButtonClick();
  ASSERT_TRUE(std::filesystem::exists(path));
  // The file carries the cipher's code table, so the group must not be able to read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  {
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Konfigurace", "OznamovatEdit", ""), "9");
    EXPECT_FALSE(ini.ValueExists("Konfigurace", "IDEdit"));
    // Keys count from 1 while the arrays count from 0: index 0 is "Cil1" and index 7 is "Popis8".
    EXPECT_EQ(ini.ReadString("OdesilaniID", "Cil1", ""), "12");
    EXPECT_EQ(ini.ReadString("PrikazOtevreni", "Popis8", ""), "Brána");
    EXPECT_EQ(ini.ReadString("Zarizeni", "N1", ""), "1");
    EXPECT_EQ(ini.ReadString("Zarizeni", "ID1", ""), kPhone2);
    EXPECT_EQ(ini.ReadString("Zarizeni", "Odeslání ID1", ""), "1,3");
    EXPECT_EQ(ini.ReadString("Zarizeni", "Relé1", ""), "1");
    EXPECT_EQ(ini.ReadString("Zarizeni", "Otevřít DZ1", ""), "1");
    EXPECT_EQ(ini.ReadString("Ctecka", "CodeTable", "").substr(0, 2), "5A");
  }
  // The form and the code table get other values first, so what is found after opening must come
  // from the file.
  bt->ShowRecord(Entry());
  Cipher().CodeTable[0] = 0x11;
  ui.fileAnswers = {{true, path}};
  bt->OpenButtonClick();
  EXPECT_EQ(bt->OznamovatEdit->text(), "9");
  ASSERT_EQ(bt->DeviceRows(), 1);
  EXPECT_EQ(Cell(0, 1), kPhone2);
  EXPECT_EQ(Cell(0, 3), "1,3");
  EXPECT_EQ(Cell(0, 10), "1");
  EXPECT_EQ(TCteckaBTForm::CellText(bt->IDDevicesSG, 0, 1), "12");
  EXPECT_EQ(TCteckaBTForm::CellText(bt->OpenDevicesSG, 7, 2), "Brána");
  EXPECT_EQ(Cipher().CodeTable[0], 0x5A);

  // Without a "Zarizeni" section the grid stays as it was.
  {
    IniFile ini(path);
    ini.EraseSection("Zarizeni");
    ASSERT_TRUE(ini.UpdateFile());
  }
  // A value that is neither in the file nor in the entry, so a grid cleared or refilled by the
  // opening would show.
  TCteckaBTForm::SetCellText(bt->KartySG, 0, 1, kPhone1);
  ui.fileAnswers = {{true, path}};
  bt->OpenButtonClick();
  ASSERT_EQ(bt->DeviceRows(), 1);
  EXPECT_EQ(Cell(0, 1), kPhone1);
}

TEST_F(CteckaBTRoadTest, TheMainWindowReadsTheReaderAndTheProjectKeepsIt) {
  // Reading from the main window stores into the entry, unlike the form's own read button, which
  // fills just the fields.
  form->ReadAll(false);
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(EntryOf().Popis, "Vchod Bluetooth");
  ASSERT_EQ(Entry().Karty.size(), 2u);
  EXPECT_EQ(Entry().Karty[1].ID, kPhone2);
  testing::TempFolder dir("bt_project");
  const std::string path = dir.Path("a.rediredi");
  ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved);
  {
    IniFile ini(path);
    bool found = false;
    // Searches each section, so the test does not depend on how the project names the section of a
    // device.
    for (const std::string& s : ini.ReadSections()) found |= ini.ValueExists(s, "K_Config10");
    EXPECT_TRUE(found);
  }
  // Copied before ClearDevices(), which removes the entry that Entry() refers to. With the list
  // empty, the comparison below can be met only by what the project file brings back.
  const TCteckaBT saved = Entry();
  ClearDevices();
  ASSERT_TRUE(OpenProjectFile(path));
  ASSERT_EQ(Devices().size(), 1u);
  EXPECT_EQ(Entry(), saved);
}

}  // namespace
}  // namespace vemo
