// The 125 kHz reader forms on the simulated readers: the road a new user
// takes on the demo bus, the checks of Změnit, the settings file and
// "Přístup". With VEMO_SHOTS naming a folder the road's steps are grabbed
// there as PNGs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "controls/EditsUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

using sim::ModuleDevice;

// Each test starts with both reader forms built, their global pointers set and the demo bus
// loaded. The base fixture supplies the bus, the device list form and the recorded messages; Open
// reaches a reader's form by a click in that list, as a user would.
class CteckaRFIDRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TCteckaRFIDForm> rfid;
  std::unique_ptr<TCteckaRFIDKXForm> kx;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    // Reading and resetting are done with this password, and the last test expects it in the
    // password field again.
    Cipher().DefaultPassword = Cipher().AccessPassword = "trombix";
    CteckaAccess(60) = {};
    CteckaAccess(68) = {};
    Hw().DevTypes.push_back({60, "Čtečka RFID", "Čtečka RFID"});
    Hw().DevTypes.push_back({68, "Čtečka RFID KX", "Čtečka RFID KX"});
    RegisterCteckaRFIDFamily();
    rfid = std::make_unique<TCteckaRFIDForm>();
    kx = std::make_unique<TCteckaRFIDKXForm>();
    // The globals only borrow the forms, which the unique_ptr members own, so TearDown must null
    // them before the forms go.
    CteckaRFIDForm = rfid.get();
    CteckaRFIDKXForm = kx.get();
    // The reader factory is added before the bus file is loaded, so that readers 71 and 72 can
    // come up as ModuleDevice objects.
    sim::AddRfidReaderFactory(bus);
    std::string err;
    // A fatal failure in SetUp keeps the test body from running on a bus that did not load.
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  }
  // Undoes SetUp: the borrowed pointers first, then the forms, then the access state and cipher,
  // which are process-wide and would carry over into the next test.
  void TearDown() override {
    CteckaRFIDForm = nullptr;
    CteckaRFIDKXForm = nullptr;
    rfid.reset();
    kx.reset();
    ModulePermissionDialog() = {};
    CteckaAccess(60) = {};
    CteckaAccess(68) = {};
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // The cast gives null when the device found is not a ModuleDevice. The pointer stays usable
  // after the reader's ID is changed, which the first test relies on.
  ModuleDevice* Reader(int id) { return dynamic_cast<ModuleDevice*>(bus.Find(id)); }
  // Selects the row by device ID and clicks it. An ID that is not in the list leaves the selection
  // alone, so the click would then open the row selected before.
  void Open(int32_t id) {
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) form->SetVypisItemIndex(int(i));
    form->VypisClick();
  }
  int32_t Index() const { return form->VypisItemIndex(); }
  // Follows the current selection, so it means another device after the next Open. It needs a
  // selected row whose record is a TCteckaRFID; types 60 and 68 both use that record.
  const TCteckaRFID& Entry() const { return *Devices()[size_t(Index())].Record<TCteckaRFID>(); }
};

// Walks the whole road on one reader: open, read, change the name, period and ID, write, and read
// back. It ends with the second reader type read through the main window.
TEST_F(CteckaRFIDRoadTest, ReadChangeWriteAndReadAgainOnTheDemoBus) {
  ModuleDevice* r71 = Reader(71);
  ASSERT_NE(r71, nullptr);
  AddDevice(71, 60);
  form->resize(640, 480);
  form->show();
  Open(71);
  ASSERT_TRUE(rfid->isVisible());
  EXPECT_EQ(rfid->windowTitle(), "Čtečka RFID");
  EXPECT_EQ(rfid->IDEdit->text(), "71");
  EXPECT_EQ(rfid->HesloEdit->echoMode(), QLineEdit::Password);
  shots.Grab(*rfid, "rfid-opened");

  rfid->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // SetUp cleared the access state, so level 1 can only come from the login made by this read.
  EXPECT_EQ(CteckaAccess(60).AccessLevel, 1);
  EXPECT_EQ(rfid->PopisEdit->text(), "Sklad RFID");
  EXPECT_EQ(rfid->PeriodaCteckyEdit->text(), "200");
  EXPECT_TRUE(rfid->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(Entry().Popis, "Čtečka RFID");  // Přečíst leaves the entry alone

  rfid->PopisEdit->setText("Brána");
  // The period is stored in tens and the remainder is dropped: 255 becomes 25 in the entry and in
  // the reader, and shows as 250 when read again.
  rfid->PeriodaCteckyEdit->setText("255");
  // The write goes to the reader under its old ID 71 and gives it the new one, so both the list
  // row and the simulated reader must end up as 75.
  rfid->IDEdit->setText("75");
  rfid->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Entry().PeriodaCtecky, 25);
  EXPECT_EQ(Devices()[size_t(Index())].ID, 75);
  EXPECT_EQ(Devices()[size_t(Index())].Popis, "Brána");
  EXPECT_EQ(Devices()[size_t(Index())].Zmena, 0);
  EXPECT_EQ(r71->id, 75);
  EXPECT_EQ(r71->eeprom[15], 25);
  // The whole write costs one flash commit, however many fields have changed.
  EXPECT_EQ(r71->flashCommits, 1);

  // Emptied first, so that the name seen afterwards must have come from the reader.
  rfid->PopisEdit->setText("");
  rfid->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(rfid->PopisEdit->text(), "Brána");
  EXPECT_EQ(rfid->PeriodaCteckyEdit->text(), "250");
  shots.Grab(*rfid, "rfid-read-again");

  // The level-2 reader through the main window's read of all devices.
  AddDevice(72, 68);
  ui.messages.clear();
  form->ReadAll(false);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(CteckaAccess(68).AccessLevel, 2);
  // The row is searched by ID, so the test does not depend on where the list puts the second
  // device.
  int32_t at = -1;
  for (size_t i = 0; i < Devices().size(); ++i)
    if (Devices()[i].ID == 72) at = int32_t(i);
  // Stops here if the row is missing, since -1 cast to size_t would index far outside the list.
  ASSERT_GE(at, 0);
  EXPECT_EQ(Devices()[size_t(at)].Popis, "Vchod RFID KX");
  EXPECT_EQ(Devices()[size_t(at)].Record<TCteckaRFID>()->Config, 3396);
  // The record is put into the form directly, without a click in the list, as only the picture of
  // the second tab is wanted.
  kx->ShowRecord(*Devices()[size_t(at)].Record<TCteckaRFID>());
  kx->show();
  kx->PageControl->setCurrentIndex(1);
  shots.Grab(*kx, "rfidkx-otevirani");
}

// Takes values through both conversions, form to entry and entry to form. No write button is
// pressed, so what is checked is the entry in the list.
TEST_F(CteckaRFIDRoadTest, ZmenitStoresAndShowsBack) {
  AddDevice(71, 60);
  AddDevice(72, 68);
  Open(71);
  rfid->PeriodaCteckyEdit->setText("255");
  // The fourth byte of the message is its length: 06 for the six bytes given here. The entry's
  // byte after the sixth is expected to be zero.
  rfid->ZpravaOtevreniEdit->setText("010203060506");
  // The LED text is hexadecimal, so "20" is stored as 32.
  rfid->DefaultLEDCB->setEditText("20");
  // This choice is stored as 255 and not as its list position 16, and ShowRecord has to find the
  // way back from 255 to the text.
  rfid->NahradaCB->setCurrentIndex(16);  // "Neznámý"
  rfid->ZpravaZJednotkyCB->setEditText("7");
  rfid->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const TCteckaRFID r = Entry();
  EXPECT_EQ(r.PeriodaCtecky, 25);
  EXPECT_EQ(r.ZpravaOtevreni[3], 6);
  EXPECT_EQ(r.ZpravaOtevreni[6], 0);
  EXPECT_EQ(r.DefaultLED, 32);
  EXPECT_EQ(r.Nahrada, 255);
  EXPECT_EQ(r.ZpravaZJednotky, 7);
  rfid->ShowRecord(r);
  EXPECT_EQ(rfid->PeriodaCteckyEdit->text(), "250");
  EXPECT_EQ(rfid->ZpravaOtevreniEdit->text(), "010203060506");
  EXPECT_EQ(rfid->DefaultLEDCB->currentText(), "20");
  EXPECT_EQ(rfid->NahradaCB->currentText(), "Neznámý");
  EXPECT_EQ(rfid->ZpravaZJednotkyCB->currentText(), "7");
  // Unchanged, the same record again.
  rfid->ZmenitButtonClick();
  EXPECT_EQ(Entry(), r);

  // Moves the selection, so Entry() below is the record of reader 72.
  Open(72);
  kx->DefaultLEDCB->setCurrentIndex(4);  // "Bílá"
  kx->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Encoded to the device's memory image because the colour choice shows in two separate bytes,
  // here 0 and 1.
  const TDevMemory m = EncodeCteckaRFID(68, Entry(), 72);
  EXPECT_EQ(m.Eeprom[21], 0);
  EXPECT_EQ(m.Eeprom[22], 1);
}

// Every case starts from the good record, spoils one field and presses Změnit; the entry must stay
// as it was and a message must appear.
TEST_F(CteckaRFIDRoadTest, ZmenitRefusesBadFieldsAndKeepsTheEntry) {
  AddDevice(71, 60);
  // Occupies ID 40, which the last case then tries to give to the reader.
  AddDevice(40, 9);
  Open(71);
  // A copy, because Entry() returns a reference into the list and would change along with it.
  const TCteckaRFID before = Entry();
  // The values lie just or clearly outside their ranges: length byte 07 in a message of six bytes,
  // 300 and 256 against 255, hexadecimal "100" (256) against FF, and 40 under the lowest period of
  // 50.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string text;
  } cases[] = {
      {"message length", [&] { rfid->ZpravaOtevreniEdit->setText("010203070506"); },
       "Chyba Zpráva pro otevření (délka)"},
      {"device byte", [&] { rfid->ZarizeniEdit[0]->setText("300"); },
       "Chyba - Zařízení 1 ID (0-255)"},
      {"opening target", [&] { rfid->SifrovaneOtevreniEdit->setText("256"); },
       "Chyba - Cíl šifrovaného otevření (0-255)"},
      {"LED", [&] { rfid->DefaultLEDCB->setEditText("100"); }, "Chybně zadaná výchozí LED (0-FF)"},
      {"period", [&] { rfid->PeriodaCteckyEdit->setText("40"); },
       "Chyba - Perioda čtečky (50-2550)"},
      {"order", [&] { rfid->UsporadaniEdit->setText("1,x"); }, "Chyba Uspořádání"},
      {"the other device's ID", [&] { rfid->IDEdit->setText("40"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rfid->ShowRecord(before);
    // ShowRecord is given the record without the ID, so the ID field is set back separately.
    rfid->IDEdit->setText("71");
    ui.messages.clear();
    c.set();
    rfid->ZmenitButtonClick();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.Texts()[0].find(c.text), std::string::npos) << ui.Texts()[0];
    EXPECT_FALSE(rfid->Commands.ChangeAccepted());
    EXPECT_EQ(Entry(), before);
  }
}

// Saves one field and the cipher's code table, changes both, and expects opening the file to
// restore them. Then the table line in the file is shortened by hand.
TEST_F(CteckaRFIDRoadTest, SettingsFileCarriesTheTableAndAShortOneIsZeroFilled) {
  AddDevice(71, 60);
  Open(71);
  testing::TempFolder dir("rfid_settings");
  const std::string path = dir.Path("a.Ctecka");
  rfid->OpenByteIDEdit->setText("1F");
  Cipher().CodeTable[0] = 0x5A;
  ui.fileAnswers = {{true, path}};
  rfid->SaveButtonClick();
  ASSERT_TRUE(std::filesystem::exists(path));
  // The file holds the code table, so the group must not be able to read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  {
    IniFile ini(path);
    // Two hexadecimal digits for each of the table's 256 bytes.
    EXPECT_EQ(ini.ReadString("Ctecka", "CodeTable", "").size(), 512u);
    EXPECT_EQ(ini.ReadString("Otevírání", "OpenByteIDEdit", ""), "1F");
  }
  // Field and table are changed so that the open has something to restore.
  rfid->OpenByteIDEdit->setText("00");
  Cipher().CodeTable[0] = 0;
  ui.fileAnswers = {{true, path}};
  rfid->OpenButtonClick();
  EXPECT_EQ(rfid->OpenByteIDEdit->text(), "1F");
  EXPECT_EQ(Cipher().CodeTable[0], 0x5A);

  // The cases run in order on one table, which is not reset between them. The ten digits of the
  // first give bytes 1 to 5, and everything after them becomes zero.
  struct Case {
    const char* value;
    std::vector<uint8_t> first;
    uint8_t rest;
  } cases[] = {{"0102030405", {1, 2, 3, 4, 5}, 0}, {"", {1, 2, 3, 4, 5}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    {
      IniFile ini(path);
      ini.WriteString("Ctecka", "CodeTable", c.value);
      // The change has to be on disk before the form opens the same path.
      ASSERT_TRUE(ini.UpdateFile());
    }
    ui.fileAnswers = {{true, path}};
    rfid->OpenButtonClick();
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), Cipher().CodeTable.begin()));
    // The last byte stands for the tail that the short value does not reach.
    EXPECT_EQ(Cipher().CodeTable[255], c.rest);
  }
}

// Goes through three outcomes for each reader type: reset refused without the jumper, reset done
// with it, and the question answered with No. Only the jumper's name differs between the forms.
TEST_F(CteckaRFIDRoadTest, PristupNamesTheJumperAndReportsAFailedReset) {
  AddDevice(71, 60);
  AddDevice(72, 68);
  struct Case {
    int32_t id;
    TCteckaRFIDForm* f;
    const char* jumper;
  } cases[] = {{71, nullptr, "J1"}, {72, nullptr, "J3"}};
  cases[0].f = rfid.get();
  cases[1].f = kx.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jumper);
    Open(c.id);
    ModuleDevice* d = Reader(c.id);
    d->jumper = false;  // the demo's readers have theirs set
    ui.messages.clear();
    // Yes answers the question and OK closes the failure message, so the question is the first
    // text and the failure the last.
    ui.answers = {mbYes, mbOK};
    c.f->PristupBtnClick();
    ASSERT_GE(ui.Texts().size(), 2u);
    EXPECT_NE(ui.Texts()[0].find(std::string("konektoru ") + c.jumper + " vývody"),
              std::string::npos);
    EXPECT_EQ(ui.messages[0].title, "Zpřístupnit");
    EXPECT_EQ(ui.Texts().back(), "Chyba při nastavení výchozí konfigurace");
    // A failed reset must give the form back to the user.
    EXPECT_TRUE(c.f->isEnabled());
    // Its password forgotten, the jumper set: "Přístup" brings the factory
    // password back, which the form's own password field holds, so Přečíst
    // gets in without a word.
    std::copy_n("zapomenute", 11, d->eeprom.begin() + ModuleDevice::kReaderPasswordAt);
    d->jumper = true;
    ui.messages.clear();
    // One answer is enough, since a successful reset shows nothing after the question.
    ui.answers = {mbYes};
    c.f->PristupBtnClick();
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(d->defaultsRestored, 1);
    ui.messages.clear();
    c.f->ReadButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_GT(CteckaAccess(c.id == 71 ? 60 : 68).AccessLevel, 0);
    EXPECT_EQ(c.f->HesloEdit->text(), "trombix");
    // No does nothing.
    ui.answers = {mbNo};
    c.f->PristupBtnClick();
    // Still 1, the count from the reset before.
    EXPECT_EQ(d->defaultsRestored, 1);
  }
}

}  // namespace
}  // namespace vemo
