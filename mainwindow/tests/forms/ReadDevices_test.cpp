// Reading listed devices from the main window ("Přečíst prvky v seznamu"),
// against simulated devices of a test family on the virtual clock.
#include "mainwindow/ReadDevices.h"

#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::MemoryDevice;
using Bytes = std::vector<uint8_t>;

// Sets simulated devices and list entries side by side, reads the list through the main form, and
// checks the records, the bus frames, the progress captions and the messages. The family
// registered in SetUp works in two stages: read collects raw bytes into a DeviceReadData, and
// decode moves them into the entry's TestRecord. Zmena is the verdict used throughout: 1 for an
// entry just added, 0 once it has been read. Faults, passwords and Stop are set up per test,
// usually with a second device that shows whether the run went on.
constexpr int32_t kTestType = 70;

// The test family's record: what its read collected.
struct TestRecord {
  Bytes eeprom;
  Bytes flash;
  // Stays 0 when an entry was refused or its read failed, even if some of its bytes had already
  // arrived.
  int decodes = 0;
};

class ReadDevicesTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    // The cipher state is shared, and a typed password replaces its default. Tests below count on
    // starting from "trombix".
    ResetCipher();
    DeviceFamily f;
    f.name = "TestRecord";
    f.typeCodes = {kTestType};
    f.newRecord = [](int32_t) { return MakeRecord(TestRecord{}); };
    // EEPROM 12 into the buffer, FLASH 40 at 16 in blocks of 16 (whole blocks
    // on the bus) into the image.
    f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& d) {
      bool ok = ReadEepromStep(id, 12, d.Buffer.data());
      // The step writes through a raw pointer, so the image needs its 40 bytes beforehand.
      d.Image.Flash.assign(40, 0);
      // The call stands before "&& ok" on purpose: the other way round, a failed EEPROM step would
      // skip the FLASH.
      ok = ReadFlashStep(id, 40, 16, 16, d.Image.Flash.data()) && ok;
      return ok;
    };
    f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& d, std::string& popis) {
      TestRecord& r = *e.Record<TestRecord>();
      // Takes just the 12 bytes that read asked for.
      r.eeprom.assign(d.Buffer.begin(), d.Buffer.begin() + 12);
      r.flash = d.Image.Flash;
      ++r.decodes;
      popis = "Přečteno " + std::to_string(e.ID);
    };
    RegisterDeviceFamily(f);
  }

  // Adds a device to the bus, which keeps ownership, and returns a reference for further setup.
  // The memory patterns depend on the ID, so bytes from a wrong device or address stand out. They
  // wrap at 256: for ID 26 the EEPROM starts with 260 - 256 = 4.
  MemoryDevice& Device(int id, const std::string& password = "") {
    auto& d = static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(id, kTestType)));
    for (size_t i = 0; i < d.eeprom.size(); ++i) d.eeprom[i] = uint8_t(id * 10 + i);
    for (size_t i = 0; i < d.flash.size(); ++i) d.flash[i] = uint8_t(id + 3 * i);
    d.password = password;
    return d;
  }
  TZarizeni& Entry(int index) { return Devices()[size_t(index)]; }
  const TestRecord& Record(int index) { return *Entry(index).Record<TestRecord>(); }

  // Memory reads that went out on the bus to `id`: (command, address, count).
  std::vector<std::array<int, 3>> Reads(int id) const {
    // Command 4 reads EEPROM and 15 reads FLASH. The address comes low byte first, so 16 and 1
    // mean 16 + 256 = 272. Repeated tries appear as repeated items.
    std::vector<std::array<int, 3>> out;
    for (const auto& f : bus.SentOnBus())
      if (f.size() == 10 && f[0] == 1 && f[1] == id && (f[5] == 4 || f[5] == 15))
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
};

TEST_F(ReadDevicesTest, ReadsEveryEntryWithTheFamilysSizes) {
  for (int id : {9, 3, 5}) {
    Device(id);
    form->AddDevice(id, kTestType);
  }
  ASSERT_TRUE(form->ReadItems->isEnabled());
  form->ReadItems->trigger();

  for (int i = 0; i < 3; ++i) {
    const int id = Entry(i).ID;
    SCOPED_TRACE(id);
    // Compares with the device's own memory. FLASH bytes 16 to 55 are the 40 that the family asks
    // for.
    const auto& d = static_cast<MemoryDevice&>(*bus.Find(id));
    EXPECT_EQ(Record(i).eeprom, Bytes(d.eeprom.begin(), d.eeprom.begin() + 12));
    EXPECT_EQ(Record(i).flash, Bytes(d.flash.begin() + 16, d.flash.begin() + 56));
    EXPECT_EQ(Entry(i).Zmena, 0);
    EXPECT_EQ(Entry(i).Popis, "Přečteno " + std::to_string(id));
    // The 12 EEPROM bytes go as 8 + 4. The FLASH takes three whole blocks, 48 bytes on the bus, of
    // which the record keeps 40.
    EXPECT_EQ(Reads(id), (std::vector<std::array<int, 3>>{
                             {4, 0, 8}, {4, 8, 4}, {15, 16, 16}, {15, 32, 16}, {15, 48, 16}}));
  }
  EXPECT_EQ(Entry(0).ID, 3);  // list order
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(progress.visible);
  const std::vector<std::string> captions(progress.titles.begin(), progress.titles.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"Čtu zařízení", "Čtu zařízení: 3, Bastra Bix+",
                                                "Čtu zařízení: 5, Bastra Bix+",
                                                "Čtu zařízení: 9, Bastra Bix+"}));
  // The main gauge counts entries, not bytes.
  EXPECT_EQ(progress.pos, 3);
  EXPECT_EQ(progress.max, 3);
}

TEST_F(ReadDevicesTest, HexViewCaptionsAndUnknownTypes) {
  Device(26);
  form->AddDevice(26, kTestType);
  // Switches the form's captions to hexadecimal IDs, so 26 is shown as 0x1A. ReadingCaption itself
  // goes by its second argument, as the next checks show.
  form->HexadecimalniMI->trigger();
  form->ReadAll(true);
  EXPECT_EQ(progress.titles.back(), "Čtu zařízení: 0x1A, Bastra Bix+");
  EXPECT_EQ(ReadingCaption(Entry(0), false), "Čtu zařízení: 26, Bastra Bix+");
  TZarizeni unknown;
  unknown.ID = 4;
  // A type without a name is shown as four hexadecimal digits, here 0123.
  unknown.Typ = 0x123;
  EXPECT_EQ(ReadingCaption(unknown, true), "Čtu zařízení: 0x04, 0123");
}

// A duplicate within the list is skipped without a message, unlike two devices answering on one
// ID, which the next test covers.
TEST_F(ReadDevicesTest, TwoEntriesWithOneIdReadNothing) {
  Device(5);
  Device(7);
  form->AddDevice(5, kTestType);
  form->AddDevice(5, kTestType);
  form->AddDevice(7, kTestType);
  form->ReadAll(true);
  EXPECT_TRUE(Reads(5).empty());
  EXPECT_EQ(Entry(0).Zmena, 1);
  EXPECT_EQ(Entry(1).Zmena, 1);
  EXPECT_EQ(Record(0).decodes, 0);
  EXPECT_EQ(Entry(2).Zmena, 0);  // the others are read
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReadDevicesTest, TwoDevicesOnOneIdAskFirst) {
  Device(5);
  Device(5);
  form->AddDevice(5, kTestType);
  // The question comes before any memory read, so answering No leaves ID 5 without a single one.
  ui.answers = {mbNo};
  form->ReadAll(true);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "2 zařízení se stejným ID (5)\r\nBastra Bix+\r\nBastra Bix+\r\n\r\nMám ho zkusit "
            "přečíst (s chybama)?");
  EXPECT_TRUE(Reads(5).empty());
  EXPECT_EQ(Entry(0).Zmena, 1);
}

TEST_F(ReadDevicesTest, TypedPasswordServesTheRestOfTheRun) {
  Device(3, "tajne");
  Device(5, "tajne");
  Device(8);
  for (int id : {3, 5, 8}) form->AddDevice(id, kTestType);
  ASSERT_EQ(Cipher().DefaultPassword, "trombix");
  // Both answers are used up by device 3. Device 5 opens with "tajne" without a prompt, because
  // the password that worked has become the default.
  ui.promptAnswers = {{true, "spatne"}, {true, "tajne"}};
  form->ReadAll(true);
  // Device 3: none, trombix, spatne, tajne; device 5: none, tajne. Each EEPROM
  // read opens the mode again without a password, which is open by then.
  std::vector<std::string> inits;
  // Picks the frames that open the mode, leaving out device 8, which has no password. A 9-byte
  // frame carries none; otherwise the password runs from byte 8 to before the last two, so
  // "trombix" makes 17 bytes.
  for (const auto& f : bus.SentOnBus())
    if (f.size() >= 9 && f[0] == 1 && f[5] == 1 && f[1] != 8)
      inits.push_back(std::to_string(f[1]) + ":" +
                      (f.size() == 9 ? "-" : std::string(f.begin() + 8, f.end() - 2)));
  EXPECT_EQ(inits, (std::vector<std::string>{"3:-", "3:trombix", "3:spatne", "3:tajne", "3:-",
                                             "5:-", "5:tajne", "5:-"}));
  EXPECT_EQ(ui.prompts.size(), 2u);
  EXPECT_EQ(Cipher().DefaultPassword, "tajne");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Entry(i).Zmena, 0) << i;
}

TEST_F(ReadDevicesTest, CancelledPromptFailsThatDeviceOnly) {
  Device(3, "tajne");
  Device(5);
  form->AddDevice(3, kTestType);
  form->AddDevice(5, kTestType);
  ui.promptAnswers = {{false, ""}};
  form->ReadAll(true);
  EXPECT_EQ(Entry(0).Zmena, 1);
  EXPECT_EQ(Record(0).decodes, 0);
  EXPECT_EQ(Entry(1).Zmena, 0);
  // A cancelled prompt must not alter the default password for the devices that follow.
  EXPECT_EQ(Cipher().DefaultPassword, "trombix");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReadDevicesTest, FailedStepKeepsTheEntryAsItWas) {
  auto& d = Device(3);
  Device(5);
  form->AddDevice(3, kTestType);
  form->AddDevice(5, kTestType);
  // Decoding would overwrite this text with "Přečteno 3", so its survival shows that decode was
  // not run.
  Entry(0).Popis = "Vstup";
  // The EEPROM fails; the FLASH step still runs.
  for (int n = 1; n <= 5; ++n) d.FailRequest(n, MemoryDevice::Fault::Silent);
  form->ReadAll(true);
  EXPECT_EQ(Entry(0).Zmena, 1);
  EXPECT_EQ(Entry(0).Popis, "Vstup");
  EXPECT_EQ(Record(0).decodes, 0);
  EXPECT_EQ(Reads(3).size(), 5u + 3u);  // five tries of the first block, then the FLASH
  EXPECT_EQ(Entry(1).Zmena, 0);
}

TEST_F(ReadDevicesTest, StopKeepsTheEntriesReadSoFar) {
  for (int id : {3, 5, 9}) {
    Device(id);
    form->AddDevice(id, kTestType);
  }
  // The user presses Stop while device 5 is being read.
  progress.onUpdate = [](testing::FakeProgress& p) {
    // Hiding the progress window is what the run takes as Stop. Caption and second gauge together
    // place it within the read of device 5, when device 3 is already finished.
    if (p.title == "Čtu zařízení: 5, Bastra Bix+" && p.gauge2) p.visible = false;
  };
  form->ReadAll(true);
  EXPECT_EQ(Entry(0).Zmena, 0);
  EXPECT_EQ(Record(0).decodes, 1);
  // The interrupted entry keeps its mark just like device 9, which was not reached.
  EXPECT_EQ(Entry(1).Zmena, 1);
  EXPECT_EQ(Entry(2).Zmena, 1);
  EXPECT_TRUE(Reads(9).empty());
  EXPECT_EQ(progress.titles.back(), "Čtu zařízení: 5, Bastra Bix+");
}

TEST_F(ReadDevicesTest, ChecksBeforeTheRun) {
  Device(3);
  form->AddDevice(3, kTestType);
  // No interface: nothing at all.
  Hw().HardwareKind = 0;
  // With no hardware kind set, the run ends before any message and before the progress window
  // opens.
  form->ReadAll(true);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(progress.titles.empty());
  // A silent configurator.
  Hw().HardwareKind = hkConfigurator;
  bus.SetSilent(true);
  form->ReadAll(true);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "USB konfigurátor neodpovídá, zkuste to znovu");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_TRUE(progress.titles.empty());
  EXPECT_EQ(Entry(0).Zmena, 1);
  // Without checks (right after a scan) the run goes straight to the devices.
  bus.SetSilent(false);
  // Without this, the first write found below could be one from the refused run above.
  bus.ClearTrace();
  ReadAll(false, {});
  EXPECT_EQ(Entry(0).Zmena, 0);
  ASSERT_FALSE(PcWrites().empty());
  EXPECT_NE(PcWrites()[0][0], 0);  // no ping first
}

TEST_F(ReadDevicesTest, AddDeviceAndRefreshListsTheEntry) {
  EXPECT_EQ(form->AddDeviceAndRefresh(7, kTestType), 0);
  // The result is the index at which the entry landed. ID 3 sorts before 7 and also gets 0, which
  // moves 7 to index 1, so an index kept from an earlier call can go stale.
  EXPECT_EQ(form->AddDeviceAndRefresh(3, kTestType), 0);
  EXPECT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Entry(1).ID, 7);
  EXPECT_EQ(Entry(1).Zmena, 1);
}

TEST_F(ReadDevicesTest, FamilyWithoutReaderIsNotRead) {
  Device(4);
  bus.AddGeneric(6, 0x99);
  // Sorted behind ID 4, this entry has index 1. It stays marked while the other one is read as
  // usual.
  form->AddDevice(6, 0x99);  // no family and no generic family yet
  form->AddDevice(4, kTestType);
  form->ReadAll(true);
  EXPECT_EQ(Entry(1).Zmena, 1);
  EXPECT_EQ(Entry(0).Zmena, 0);
}

}  // namespace
}  // namespace vemo
