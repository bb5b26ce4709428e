// Generic devices in the device list on the demo bus, as a new user meets
// them: scan, read all, open each, Přečíst, edit, Zapsat, read again, save and
// open the project, configure all, and the console of the secured module.
// With VEMO_SHOTS naming a folder every step is also grabbed as a PNG.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "devices/other/AnyDeviceUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "devices/other/tests/forms/AnyDeviceFixture.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/DescribedDevice.h"

namespace vemo {
namespace {

class AnyDeviceRoadTest : public testing::AnyDeviceFixture {
 protected:
  void SetUp() override {
    AnyDeviceFixture::SetUp();
    RegisterAnyDeviceFamily();
  }

  // The demo bus scanned with the window shown.
  void ScanTheDemoBus() {
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
    form->resize(640, 480);
    form->show();
    ASSERT_TRUE(form->FastSearch(1, 254));
    ASSERT_GE(testing::IndexOfId(100), 0);
    ASSERT_GE(testing::IndexOfId(101), 0);
  }
  sim::DescribedDevice& Device(int id) { return *dynamic_cast<sim::DescribedDevice*>(bus.Find(id)); }
  TZarizeni& Entry(int id) { return Devices()[size_t(testing::IndexOfId(id))]; }
  const TAnyDevice& Record(int id) { return *Entry(id).Record<TAnyDevice>(); }
  // The messages shown, without the demo gateway's old-firmware note.
  std::string Problems() const {
    std::string all;
    for (const std::string& t : ui.Texts())
      if (t.find("firmware") == std::string::npos) all += t + "\n";
    return all;
  }
  void Open(int id) { testing::OpenEntry(*form, testing::IndexOfId(id)); }
};

TEST_F(AnyDeviceRoadTest, ScanReadEditWriteSaveOpenConfigure) {
  ASSERT_NO_FATAL_FAILURE(ScanTheDemoBus());
  // A new entry carries the description's defaults.
  EXPECT_EQ(Record(100).EepromSize, 64);
  EXPECT_EQ(Record(101).FlashAddressing, 32);

  // Read all: both generic devices are read (the secured one logs in with
  // the default device password); every other demo device has no
  // description here and is counted as not read, without a message.
  form->ReadAll(true);
  EXPECT_EQ(Problems(), "");
  EXPECT_EQ(Entry(100).Popis, "Chodba");
  EXPECT_EQ(Entry(101).Popis, "Vstup sklad");
  EXPECT_EQ(Entry(100).Zmena, 0);
  EXPECT_EQ(Entry(101).Zmena, 0);
  EXPECT_EQ(Record(101).Eeprom, Device(101).eeprom);
  shots.Grab(*form, "read-all");

  // Open 100: its form shows the description's parameters with the read values.
  Open(100);
  ASSERT_TRUE(any->isVisible());
  EXPECT_EQ(any->windowTitle().toStdString(), "Testovací modul");
  EXPECT_EQ(Value("ID"), "100");
  EXPECT_EQ(Value("Popis"), "Chodba");
  shots.Grab(*any, "open-100");

  // Přečíst, change a value, Zapsat, read again.
  any->ReadButtonClick();
  ASSERT_EQ(Problems(), "");
  SetValue("Režim", "7");
  any->WriteButtonClick();
  ASSERT_EQ(Problems(), "");
  EXPECT_EQ(Device(100).eeprom[17], 128 + 7);  // signed bytes are stored offset by 128
  EXPECT_EQ(Entry(100).Zmena, 0);
  SetValue("Režim", "0");
  any->ReadButtonClick();
  EXPECT_EQ(Value("Režim"), "7");
  shots.Grab(*any, "read-again-100");

  // Open 101: the secured module's form, its Servis button and console.
  Open(101);
  EXPECT_EQ(any->windowTitle().toStdString(), "Zabezpečený modul");
  EXPECT_FALSE(any->ServisBtn->isHidden());
  EXPECT_EQ(Value("Popis"), "Vstup sklad");
  shots.Grab(*any, "open-101");

  // Save the project and open it again: both records, with their own IDs.
  const TAnyDevice before100 = Record(100), before101 = Record(101);
  testing::TempFolder folder("any_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, folder.Path("demo.rediredi")));
  EXPECT_EQ(Record(100).Eeprom, before100.Eeprom);
  EXPECT_EQ(Record(101).Eeprom, before101.Eeprom);
  // Bytes no parameter covers come back 0.
  EXPECT_EQ(TPamet(Record(101).Flash.begin(), Record(101).Flash.begin() + 32),
            TPamet(before101.Flash.begin(), before101.Flash.begin() + 32));
  EXPECT_EQ(Entry(100).Popis, "Chodba");
  // A type without a description keeps its entry and ID, with an empty record.
  ASSERT_GE(testing::IndexOfId(10), 0);
  EXPECT_EQ(Record(10).EepromSize, 0);
  EXPECT_TRUE(Record(10).Eeprom.empty());
  Open(100);
  EXPECT_EQ(Value("Režim"), "7");
  shots.Grab(*form, "opened-project");

  // Configure all: each generic device gets its own record through its own
  // description; the ones without a description are written nothing.
  SetValue("Popis", "Sklep");
  any->ZmenitButtonClick();
  ASSERT_EQ(Problems(), "");
  TAnyDevice* r101 = Entry(101).Record<TAnyDevice>();
  r101->Eeprom[1] = 'W';
  form->KonfigurovatButtonClick();
  // Demo devices with a configuration password of their own refuse the
  // configuration mode here (no family knows it); nothing fails to write.
  EXPECT_EQ(Problems().find("zápisu"), std::string::npos) << Problems();
  EXPECT_EQ(std::string(Device(100).eeprom.begin() + 1, Device(100).eeprom.begin() + 6), "Sklep");
  EXPECT_EQ(Device(101).eeprom[1], 'W');
  EXPECT_EQ(Device(101).eeprom[0], 101);
  EXPECT_EQ(Entry(100).Zmena, 0);
  EXPECT_EQ(Entry(101).Zmena, 0);
  EXPECT_FALSE(any->isVisible());
  shots.Grab(*form, "configured");
}

TEST_F(AnyDeviceRoadTest, FailuresKeepWhatWasReadAndTheChangedMark) {
  ASSERT_NO_FATAL_FAILURE(ScanTheDemoBus());
  form->ReadAll(true);
  ui.messages.clear();

  // A configure-all write that fails says where and leaves the entry changed.
  Device(100).FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 8);
  form->KonfigurovatButtonClick();
  const std::vector<std::string> texts = ui.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Chyba při zápisu EEPROM na adrese 8"),
            texts.end());
  EXPECT_EQ(Entry(100).Zmena, 1);
  EXPECT_EQ(Entry(101).Zmena, 0);
  Device(100).ClearWriteFaults();
  ui.messages.clear();

  // A read that fails in the FLASH keeps the fresh EEPROM image and counts
  // as not read. The EEPROM takes 8 requests, every later one goes unanswered.
  Device(100).eeprom[17] = 5;
  for (int n = 9; n <= 60; ++n) Device(100).FailRequest(n, sim::MemoryDevice::Fault::Silent);
  form->ReadAll(true);
  EXPECT_EQ(Record(100).Eeprom[17], 5);
  EXPECT_EQ(Entry(100).Zmena, 1);
  EXPECT_EQ(Entry(101).Zmena, 0);
  EXPECT_EQ(Problems(), "");
}

}  // namespace
}  // namespace vemo
