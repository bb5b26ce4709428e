// The reader interface on the simulated bus: the road a new user takes on the
// demo bus (scan, Přečíst, change, Zapsat with a new ID, read again, the
// service window), the checks of Změnit, the settings file and the
// configure-all run past a device that refuses the login. With VEMO_SHOTS
// naming a folder the road's steps are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "devices/access/RozhraniCteckyServisUnit.h"
#include "devices/access/RozhraniCteckyUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/ReaderInterface.h"

namespace vemo {
namespace {

using sim::ReaderInterface;

// Shared by two cases below, the empty text and "1,a", which must give the same message.
constexpr const char* kUsporadani =
    "Chybně zadané uspořádání (max 32 hodnot -127 až 127 oddělených čárkami)";

// A carried bus frame as the PC wrote it: configurator frame from byte 4 on.
struct BusWrite {
  // For the reset request, cmd 11, MemoryWrites leaves lo, hi and n at zero, because only the ID
  // and the command are compared there.
  uint8_t id, cmd, lo, hi, n;
};

// Base of both groups of tests in this file: it owns the reader interface form and its service
// window, loads the demo bus and offers short ways to the selected entry, its record and the
// simulated device.
class RozhraniCteckyRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TRozhraniCteckyForm> rc;
  std::unique_ptr<TRozhraniCteckyServisForm> servis;
  testing::RoadShots shots;

  // The factory is added before the bus file is loaded, so that device 70 can be made as a
  // ReaderInterface. The forms are built after their family is registered.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    Hw().DevTypes.push_back({55, "Rozhraní čtečky", "RozhraniCtecky"});
    RegisterRozhraniCteckyFamily();
    rc = std::make_unique<TRozhraniCteckyForm>();
    servis = std::make_unique<TRozhraniCteckyServisForm>();
    RozhraniCteckyForm = rc.get();
    RozhraniCteckyServisForm = servis.get();
    sim::AddReaderInterfaceFactory(bus);
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  }
  // The globals are cleared before the forms they point to are freed, and the base fixture is
  // taken down last.
  void TearDown() override {
    RozhraniCteckyForm = nullptr;
    RozhraniCteckyServisForm = nullptr;
    servis.reset();
    rc.reset();
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // The bus owns the device; the caller gets a plain pointer, or null when the ID is unknown or
  // belongs to another kind of device.
  ReaderInterface* Device(int id) { return dynamic_cast<ReaderInterface*>(bus.Find(id)); }
  int32_t Index() const { return form->VypisItemIndex(); }
  // Needs a selected row, as the index is used without a check.
  TZarizeni& Entry() { return Devices()[size_t(Index())]; }
  // The reference leads into the list entry, so it shows later changes too. A test that compares
  // before and after has to take a copy.
  const TRozhraniCtecky& Record() { return *Entry().Record<TRozhraniCtecky>(); }
  // The assertions end only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
  // test as well. Unlike a blocking dialog, the form is still open when this returns.
  void Open(int32_t id) {
    const int index = testing::IndexOfId(id);
    ASSERT_GE(index, 0);
    testing::OpenEntry(*form, index);
    ASSERT_TRUE(rc->isVisible());
  }
  // The memory and reset requests the PC sent since the trace was cleared.
  std::vector<BusWrite> MemoryWrites() const {
    std::vector<BusWrite> out;
    for (const sim::Bytes& w : CarriedWrites()) {
      if (w.size() < 4 + 7 || w[4] != 1) continue;
      const uint8_t cmd = w[4 + 5];
      if (cmd == 3 || cmd == 14)
        out.push_back({w[4 + 1], cmd, w[4 + 6], w[4 + 7], w[4 + 8]});
      else if (cmd == 11)
        out.push_back({w[4 + 1], cmd, 0, 0, 0});
    }
    return out;
  }
};

// Follows one device through a change of its ID. The pointer dev stays the same object throughout,
// while the list entry and the frames move from 70 to 75.
TEST_F(RozhraniCteckyRoadTest, ScanReadChangeWriteUnderANewIdAndReadAgain) {
  ReaderInterface* dev = Device(70);
  ASSERT_NE(dev, nullptr);
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(70, 79));  // the readers' IDs
  ASSERT_NO_FATAL_FAILURE(Open(70));
  EXPECT_EQ(rc->windowTitle(), "Rozhraní čtečky");
  EXPECT_EQ(rc->IDEdit->text(), "70");
  EXPECT_EQ(rc->HesloEdit->echoMode(), QLineEdit::Password);
  shots.Grab(*rc, "rozhrani-opened");

  // Drops what the search may have reported, so that the next check speaks of the read alone.
  ui.messages.clear();
  rc->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(rc->PopisEdit->text(), "Vchod A");
  // Times are kept in tenths of a second: the stored 30 is shown as 3.0.
  EXPECT_EQ(rc->AutoOpenEdit->text(), "3.0");
  EXPECT_EQ(rc->TargetIDEdit->text(), "1");
  EXPECT_EQ(rc->BitRateEdit->text(), "57600");
  EXPECT_TRUE(rc->AutoOpenCB->isChecked());
  EXPECT_EQ(rc->HesloEdit->text(), "");
  EXPECT_TRUE(rc->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(Record().Popis, "Rozhrani ctecky");  // Přečíst leaves the entry alone
  shots.Grab(*rc, "rozhrani-read");

  rc->PopisEdit->setText("Brána");
  rc->HesloEdit->setText("tajne");
  // Chosen because it cannot be stored exactly. The bit rate is kept in hundreds, so 9650 becomes
  // 96 in the EEPROM and comes back as 9600 further down.
  rc->BitRateEdit->setText("9650");
  rc->IDEdit->setText("75");
  // The trace must be empty before the write, because the blocks are counted and addressed by
  // their position below.
  bus.ClearTrace();
  rc->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Entry().ID, 75);
  EXPECT_EQ(Entry().Popis, "Brána");
  // Zmena marks an entry that differs from its device; a complete write clears it.
  EXPECT_EQ(Entry().Zmena, 0);
  EXPECT_EQ(dev->id, 75);
  EXPECT_EQ(dev->eeprom[19], 96);
  EXPECT_EQ(dev->StoredPassword(), "tajne");

  // EEPROM in blocks of 8 from the old ID, FLASH in blocks of 16 and its
  // commit to the new one, then the reset to the old ID.
  std::vector<BusWrite> w = MemoryWrites();
  // 12 blocks of 8 are 96 bytes of EEPROM and 16 blocks of 16 are 256 bytes of FLASH; with the
  // commit and the reset that makes 30 requests.
  ASSERT_EQ(w.size(), 12u + 16u + 1u + 1u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(w[i].cmd, 3);
    // The addresses run from 0 to 88, without gaps or repeats.
    EXPECT_EQ(w[i].lo, i * 8);
    EXPECT_EQ(w[i].n, 8);
  }
  EXPECT_EQ(w[0].id, 70);
  for (size_t i = 12; i < 28; ++i) {
    EXPECT_EQ(w[i].cmd, 14);
    EXPECT_EQ(w[i].id, 75);
    // The last block, i = 27, starts at 15 * 16 = 240, so the low byte is enough and the high byte
    // stays 0 in this loop.
    EXPECT_EQ(w[i].lo, (i - 12) * 16 % 256);
    EXPECT_EQ(w[i].hi, (i - 12) * 16 / 256);
    EXPECT_EQ(w[i].n, 16);
  }
  EXPECT_EQ(w[28].cmd, 14);
  // The commit uses the same command as the FLASH blocks and differs by its length of zero.
  EXPECT_EQ(w[28].n, 0);
  EXPECT_EQ(w[29].cmd, 11);
  EXPECT_EQ(w[29].id, 70);

  // The device now wants the new password.
  rc->PopisEdit->setText("");
  // Both fields are emptied first: the password to get the refusal, the description so that it
  // would show if a refused read still filled the form.
  rc->HesloEdit->setText("");
  rc->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Přístup zamítnut"}));
  // The refusal must also release the form and hide the progress display, or the user could not
  // type the password and try again.
  EXPECT_TRUE(rc->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(rc->PopisEdit->text(), "");
  ui.messages.clear();
  rc->HesloEdit->setText("tajne");
  rc->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(rc->PopisEdit->text(), "Brána");
  EXPECT_EQ(rc->BitRateEdit->text(), "9600");
  shots.Grab(*rc, "rozhrani-read-again");

  // The service window's hardware test.
  dev->hwResult = 0;
  // The service window addresses the device by its own DeviceID, so it has to be given the new ID.
  servis->DeviceID = 75;
  servis->show();
  servis->TestHWBtnClick();
  EXPECT_EQ(servis->VysledekTestuLabel->text(), "Výsledek testu OK");
  EXPECT_TRUE(ui.messages.empty());
  shots.Grab(*servis, "rozhrani-servis");
  // Nápověda keeps its own width beside the result column.
  EXPECT_LE(servis->HelpBtn->width(), servis->HelpBtn->sizeHint().width() + 8);
  servis->hide();
}

// One wrong field at a time: each case expects exactly its own message and an untouched record.
TEST_F(RozhraniCteckyRoadTest, ZmenitChecksEveryFieldWithItsMessage) {
  AddDevice(70, 55);
  ASSERT_NO_FATAL_FAILURE(Open(70));
  struct Case {
    QLineEdit* edit;
    const char* text;
    const char* message;
  };
  // Each text just misses its rule. "3,5" has a comma where a point is needed, 25.55 is above
  // 25.5, the relay time starts at 0.1 so that 0 is refused, and 256, 33, 576001, 9 and 255 are
  // one above their limits.
  const Case cases[] = {
      {rc->AutoOpenEdit, "3,5", "Chyba - Automatické otevření (0.0-25.5)"},
      {rc->AutoOpenEdit, "25.55", "Chyba - Automatické otevření (0.0-25.5)"},
      {rc->CasReleEdit, "0", "Chyba - Čas relé (0.1-25.5)"},
      {rc->TargetIDEdit, "256", "Chyba - Oznamovat (0-255)"},
      {rc->ZmenaDelkyEdit, "33", "Chyba - změna délky (0-32)"},
      {rc->BitRateEdit, "576001", "Chyba - serial bitrate (0-576000)"},
      {rc->DelkaKlavesniceEdit, "9", "Chyba - počet číslic klávesnice (0-8)"},
      {rc->CasLedEdit, "x", "Chyba - čas LED (0.0-25.5)"},
      {rc->UsporadaniEdit, "", kUsporadani},
      {rc->UsporadaniEdit, "1,a", kUsporadani},
      {rc->IDEdit, "255", "Chybně zadané ID (1-254)"},
  };
  // A copy on purpose, since Record() gives a reference that would change along with the entry.
  const TRozhraniCtecky before = Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString old = c.edit->text();
    c.edit->setText(QString::fromUtf8(c.text));
    ui.messages.clear();
    // Set back in each round, so that a refused change which still marks the entry is noticed.
    Entry().Zmena = 0;
    rc->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{c.message}));
    EXPECT_FALSE(rc->ZmenitOK);
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(Entry().Zmena, 0);
    // The old text must return, otherwise this field would still be wrong in the next round and
    // its message could come instead of the expected one.
    c.edit->setText(old);
  }

  struct ComboCase {
    QComboBox* combo;
    const char* text;
    const char* message;
  };
  // The default LED is typed in hexadecimal: "1G" has a letter that is no digit, and "100" is 256,
  // one above the limit. The message type is decimal, so "AA" is no number there.
  const ComboCase combos[] = {
      {rc->DefaultLEDCB, "1G", "Chybně zadaná výchozí LED (0-255)"},
      {rc->DefaultLEDCB, "100", "Chybně zadaná výchozí LED (0-255)"},
      {rc->NahradaCB, "256", "Chybně zadaná náhrada (0-255)"},
      {rc->ZpravaZJednotkyCB, "AA", "Chybně zadaný typ zprávy z jednotky (0-255)"},
      {rc->TypCteckyCB, "300", "Chyba - typ čtečky (0-255)"},
      {rc->PConfigCB, "-1", "Chyba - svorka P (0-255)"},
  };
  for (const ComboCase& c : combos) {
    SCOPED_TRACE(c.text);
    // Typing into a combo box does not choose an item, so the index taken here still names the
    // item to return to.
    const int old = c.combo->currentIndex();
    c.combo->setEditText(QString::fromUtf8(c.text));
    ui.messages.clear();
    rc->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{c.message}));
    EXPECT_EQ(Record(), before);
    c.combo->setCurrentIndex(old);
  }
}

// Types values whose stored form differs from the typed one, then shows the record again to see
// what the way back makes of them.
TEST_F(RozhraniCteckyRoadTest, ZmenitStoresWhatIsTypedAndShowsItBack) {
  AddDevice(70, 55);
  ASSERT_NO_FATAL_FAILURE(Open(70));
  // 3.5 is stored as 35 tenths.
  rc->AutoOpenEdit->setText("3.5");
  // The second decimal is cut off, not rounded up: 0.25 becomes 2 tenths and is shown as 0.2
  // later.
  rc->CasReleEdit->setText("0.25");
  // An empty place between commas counts as zero, and the places not typed are filled with zeros
  // up to 32.
  rc->UsporadaniEdit->setText("1,,3");
  // Read as hexadecimal, so "10" is stored as 16 and shown as "10" again.
  rc->DefaultLEDCB->setEditText("10");
  // The item for an unknown replacement stands for the value 255 and comes back by its name, not
  // as a number.
  rc->NahradaCB->setCurrentIndex(kNahradaUnknownItem);
  rc->ZpravaZJednotkyCB->setEditText("170");
  rc->PConfigCB->setEditText("5");
  rc->TypCteckyCB->setCurrentIndex(4);
  rc->PopisEdit->setText("Sklad");
  rc->HesloEdit->setText("abc");
  rc->InvertValuesCB->setChecked(true);
  rc->RS232RXCB->setChecked(true);
  rc->PullUpTxD1CB->setChecked(false);
  // The code table has no field on the form. Změnit takes it from the shared cipher state into the
  // record, which is checked below as DeviceCodeTable.
  Cipher().CodeTable[1] = 0x42;
  ui.messages.clear();
  rc->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(rc->ZmenitOK);
  // Copied, because the record is shown again after the shared table has been changed.
  const TRozhraniCtecky r = Record();
  EXPECT_EQ(r.AutoOpenTime, 35);
  EXPECT_EQ(r.CasRele, 2);
  EXPECT_EQ(r.Usporadani[0], 1);
  EXPECT_EQ(r.Usporadani[1], 0);
  EXPECT_EQ(r.Usporadani[2], 3);
  for (size_t i = 3; i < 32; ++i) EXPECT_EQ(r.Usporadani[i], 0) << i;
  EXPECT_EQ(r.DefaultLED, 16);
  EXPECT_EQ(r.Nahrada, 255);
  EXPECT_EQ(r.ZpravaZJednotky, 170);
  EXPECT_EQ(r.PConfig, 5);
  EXPECT_EQ(r.TypCtecky, 4);
  EXPECT_EQ(r.Config & 8, 8);
  // The whole byte is compared, 2 + 128 = 130, so a bit left over from the unticked pull-up would
  // fail. Of Config only the bit of value 8 is looked at.
  EXPECT_EQ(r.InputConfig, 2 | 128);
  EXPECT_EQ(r.Heslo, "abc");
  EXPECT_EQ(r.DeviceCodeTable[1], 0x42);
  EXPECT_EQ(Entry().Popis, "Sklad");
  EXPECT_EQ(Entry().Zmena, 1);

  // The shared table is put back to the default first; only then does the 0x42 found at the end
  // prove that ShowRecord loaded it from the record.
  Cipher().CodeTable = kDefaultCodeTable;
  rc->ShowRecord(r);
  EXPECT_EQ(rc->DefaultLEDCB->currentText(), "10");
  EXPECT_EQ(rc->NahradaCB->currentText(), "Neznámý");
  EXPECT_EQ(rc->ZpravaZJednotkyCB->currentText(), "170");
  EXPECT_EQ(rc->PConfigCB->currentText(), "5");
  EXPECT_EQ(rc->CasReleEdit->text(), "0.2");
  EXPECT_EQ(rc->UsporadaniEdit->text().left(8), "1,0,3,0,");
  EXPECT_EQ(Cipher().CodeTable[1], 0x42);  // the shown device's table
}

TEST_F(RozhraniCteckyRoadTest, SettingsFileKeepsTheFormAndItsTable) {
  AddDevice(70, 55);
  ASSERT_NO_FATAL_FAILURE(Open(70));
  testing::TempFolder dir("rozhrani_settings");
  const std::string path = dir.Path("vchod.RozhraniCtecky");
  rc->PopisEdit->setText("Vchod C");
  rc->HesloEdit->setText("heslo");
  rc->DefaultLEDCB->setCurrentIndex(3);
  rc->OdchodNemeniLEDCB->setChecked(true);
  Cipher().CodeTable[0] = 0x11;
  // The file dialog takes its answer from this queue, so the answer has to be there before the
  // button is pressed.
  ui.fileAnswers.push_back({true, path});
  rc->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "RozhraniCtecky");
  // The file holds the password, so the group must not be able to read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  {
    const IniFile ini(path);
    const std::vector<std::string> keys = ini.ReadSection("RozhraniCtecky");
    // The order is checked at the borders of the groups: 23 keys end with CasLED at index 22, the
    // next 13 begin with AutoOpen at 23, and the table closes the section.
    ASSERT_EQ(keys.size(), 23u + 13u + 1u);
    EXPECT_EQ(keys.front(), "TargetID");
    EXPECT_EQ(keys[22], "CasLED");
    EXPECT_EQ(keys[23], "AutoOpen");
    EXPECT_EQ(keys.back(), "CodeTable");
    // A combo box is saved by its text, not by its index 3.
    EXPECT_EQ(ini.ReadString("RozhraniCtecky", "DefaultLED", ""), "Modrá");
    // The table is written as hexadecimal digits, so the first two characters are byte 0, set to
    // 0x11 above.
    EXPECT_EQ(ini.ReadString("RozhraniCtecky", "CodeTable", "").substr(0, 2), "11");
  }

  // The form and the table are changed after saving, otherwise loading would have nothing visible
  // to bring back.
  rc->PopisEdit->setText("jiný");
  rc->DefaultLEDCB->setCurrentIndex(0);
  rc->OdchodNemeniLEDCB->setChecked(false);
  Cipher().CodeTable[0] = 0;
  // A copy of the list entry, to show that loading fills the form without touching the entry.
  const TRozhraniCtecky entry = Record();
  ui.fileAnswers.push_back({true, path});
  rc->OpenButtonClick();
  EXPECT_EQ(rc->PopisEdit->text(), "Vchod C");
  EXPECT_EQ(rc->HesloEdit->text(), "heslo");
  EXPECT_EQ(rc->DefaultLEDCB->currentIndex(), 3);
  EXPECT_TRUE(rc->OdchodNemeniLEDCB->isChecked());
  EXPECT_EQ(Cipher().CodeTable[0], 0x11);
  EXPECT_EQ(Record(), entry);  // only the form
}

// Runs the configuration of the whole list twice, first with a wrong password in the record and
// then with the right one.
TEST_F(RozhraniCteckyRoadTest, ConfigureAllPassesARefusingDeviceOverSilently) {
  ReaderInterface* dev = Device(70);
  ASSERT_NE(dev, nullptr);
  const std::string secret = "jine";
  // Puts the four characters at 64 to 67; the zero at 68 ends the password there.
  std::copy(secret.begin(), secret.end(), dev->eeprom.begin() + 64);
  dev->eeprom[68] = 0;
  // Taken after the password is in place, so that the comparison covers the whole EEPROM including
  // it.
  const sim::Bytes before = dev->eeprom;
  const int index = AddDevice(70, 55);
  Devices()[size_t(index)].Record<TRozhraniCtecky>()->Heslo = "sandrum";
  ui.messages.clear();
  bus.ClearTrace();
  form->KonfigurovatButtonClick();
  // Other messages are allowed in this run; only one with the word for an error would break the
  // silence.
  for (const std::string& t : ui.Texts()) EXPECT_EQ(t.find("Chyba"), std::string::npos) << t;
  // The entry stays marked as changed, so a later run tries it again.
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 1);
  EXPECT_EQ(dev->eeprom, before);
  EXPECT_TRUE(MemoryWrites().empty());

  // With the device's password the same run writes it.
  Devices()[size_t(index)].Record<TRozhraniCtecky>()->Heslo = secret;
  // A value that can be found again at EEPROM byte 23, which shows that the record was really
  // written.
  Devices()[size_t(index)].Record<TRozhraniCtecky>()->CasLED = 45;
  form->KonfigurovatButtonClick();
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(dev->eeprom[23], 45);
}

TEST_F(RozhraniCteckyRoadTest, ReadAllLogsInWithTheRecordsPassword) {
  const int index = AddDevice(70, 55);
  // No form is opened here: the entry and its record are filled directly. The 30 tenths are the
  // 3.0 that the form shows for this device.
  form->ReadAll(false);
  EXPECT_EQ(Devices()[size_t(index)].Popis, "Vchod A");
  EXPECT_EQ(Devices()[size_t(index)].Record<TRozhraniCtecky>()->AutoOpenTime, 30);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
}

TEST_F(RozhraniCteckyRoadTest, PristupClearsTheTableAndPasswordWithTheJumper) {
  ReaderInterface* dev = Device(70);
  ASSERT_NE(dev, nullptr);
  // A password of one character, so that its removal can be seen.
  dev->eeprom[64] = 'x';
  dev->eeprom[65] = 0;
  dev->jumper = true;
  AddDevice(70, 55);
  ASSERT_NO_FATAL_FAILURE(Open(70));
  // Answers the question that the button asks before it clears anything.
  ui.answers.push_back(mbYes);
  rc->BitBtn2Click();
  EXPECT_EQ(dev->defaultsRestored, 1);
  EXPECT_EQ(dev->StoredPassword(), "");
  EXPECT_TRUE(rc->isEnabled());
  EXPECT_FALSE(progress.visible);
}

// --- the service window

class RozhraniCteckyServisTest : public RozhraniCteckyRoadTest {
 protected:
  // An assertion that fails in the base SetUp returns only from there and this method goes on, so
  // the device is checked here before DeviceID is set.
  void SetUp() override {
    RozhraniCteckyRoadTest::SetUp();
    dev = Device(70);
    ASSERT_NE(dev, nullptr);
    servis->DeviceID = 70;
  }
  // Owned by the bus; looked up anew for each test.
  ReaderInterface* dev = nullptr;
};

TEST_F(RozhraniCteckyServisTest, HardwareTestShowsItsVerdictAndItsHelpPage) {
  testing::WorkingFolder cwd;
  // Result 3 is the verdict of a short circuit between two pins; the device reports the pins
  // beside it, and both appear in the text.
  dev->hwResult = 3;
  dev->hwPin1 = 5;
  dev->hwPin2 = 7;
  servis->TestHWBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(servis->VysledekTestuLabel->text(), "Vývod 5 má zkrat na vývod 7");
  ASSERT_EQ(dev->serviceRequests.size(), 1u);
  EXPECT_EQ(dev->serviceRequests[0][3], 8);
  EXPECT_EQ(dev->serviceRequests[0][6], 3);
  {
    // No page ships for this verdict, also not in data/.
    testing::HelpPages help;
    // The page name is built from the caption as shown, pin numbers included.
    servis->VysledekTestuLabelClick();
    EXPECT_TRUE(help.opened.empty());
  }
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Není soubor s nápovědou:RozhraniCtecky/Servis/"
                                                  "Vývod 5 má zkrat na vývod 7.html"}));

  // A code without a text keeps the caption.
  dev->hwResult = 9;
  // Result 9 has no text, so the label still shows the verdict of the earlier run.
  servis->TestHWBtnClick();
  EXPECT_EQ(servis->VysledekTestuLabel->text(), "Vývod 5 má zkrat na vývod 7");
}

TEST_F(RozhraniCteckyServisTest, SerialTestsPiezoRelayAndReset) {
  // Only the first serial test is made to fail; the second keeps its own result and must still say
  // OK.
  dev->serial5VResult = 2;
  servis->SerialTest1BtnClick();
  EXPECT_EQ(servis->Test1Label->text(), "Chyba");
  servis->SerialTest2BtnClick();
  EXPECT_EQ(servis->Test2Label->text(), "OK");
  servis->PiezoTestBtnClick();
  EXPECT_EQ(dev->piezoTests, 1);
  servis->ReleBtnClick();
  EXPECT_EQ(dev->relayPulses, 1);
  // Set by hand, so that the device leaving configuration mode shows that the reset arrived.
  dev->configMode = true;
  servis->ResetBtnClick();
  EXPECT_FALSE(dev->configMode);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(RozhraniCteckyServisTest, NoAnswerAndARefusedConfigurationMode) {
  dev->silentService = true;
  // Preset to a good result, so that an old OK left standing after a failed request would be
  // noticed.
  servis->Test1Label->setText("OK");
  servis->SerialTest1BtnClick();
  EXPECT_EQ(servis->Test1Label->text(), "Nepodařilo se odeslat požadavek");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].text, "Nepodařilo se odeslat požadavek");

  ui.messages.clear();
  dev->silentService = false;
  dev->SetPassword("zamceno");
  // Takes the device out of configuration mode, so that the window has to enter it again and meets
  // the new password.
  dev->configMode = false;
  dev->serviceRequests.clear();
  servis->TestHWBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při inicializaci"}));
  // The refusal must come before the test itself: no service request may reach the device.
  EXPECT_TRUE(dev->serviceRequests.empty());
}

}  // namespace
}  // namespace vemo
