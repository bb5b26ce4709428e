// The MIFARE/DESFire readers' 480-byte FLASH image on the simulated readers,
// end to end on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/access/CteckaPN512.h"
#include "devices/access/CteckaRFID.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReaderLogin.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

using sim::ModuleDevice;

// Drives the reading and writing of the readers' FLASH image through the login and memory calls,
// with a simulated reader answering on the bus. A test puts a reader with a known image on the
// bus, logs in with ModuleAuthenticate and only then starts the transfer, since the level granted
// decides whether the data travel enciphered. The outcome is judged from the frames sent, the
// reader's own FLASH, the message boxes and the last value given to the window callback. The
// cipher settings and the device list are shared globals, so they are reset around each test.
class CteckaPN512BusTest : public testing::SimFixture {
 protected:
  ModuleDevice* reader = nullptr;
  ModuleAccess access;
  bool enabled = false;
  // Keeps just the last value passed, so a test that first sets enabled to false can tell that the
  // call ended by enabling the window again.
  WindowEnabler window = [this](bool on) { enabled = on; };

  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    ResetDeviceList();
    // Set after the reset and before an image is built, because the defaults take their password
    // from here and the tests log in with it.
    Cipher().DefaultPassword = "trombix";
    sim::AddRfidReaderFactory(bus);
  }
  void TearDown() override {
    ResetCipher();
    ResetDeviceList();
    SimFixture::TearDown();
  }
  // A reader made by the bus file's factory, holding a new entry's image.
  void AddReader(int32_t type, int id, uint8_t level) {
    std::unique_ptr<sim::SimDevice> dev = bus.makeDevice(id, uint16_t(type));
    ASSERT_TRUE(dev);
    // The bus owns the reader and this pointer only observes it. The cast relies on the factory
    // making a ModuleDevice for the type.
    reader = static_cast<ModuleDevice*>(&bus.Add(std::move(dev)));
    reader->grantedLevel = level;
    const std::vector<uint8_t> img = CteckaPN512Image(type, CteckaPN512Defaults(type), id);
    std::copy(img.begin(), img.end(), reader->flash.begin());
    reader->configMode = true;
    // A read with the progress window hidden ends as stopped, so the window has to be up before a
    // test begins its transfer.
    progress.Show("Inicializuji");
  }
  // (ID, command, address, count) of the FLASH requests since `from`.
  std::vector<std::vector<int>> FlashRequests(size_t from) const {
    std::vector<std::vector<int>> out;
    const auto& frames = bus.SentOnBus();
    for (size_t i = from; i < frames.size(); ++i) {
      const sim::Bytes& f = frames[i];
      // Nine bytes are the least that lets the count at f[8] be read. The address comes low byte
      // first: 0x80 and 0x01 give 384.
      if (f.size() >= 9 && f[0] == 1 && (f[5] == 14 || f[5] == 15))
        out.push_back({f[1], f[5], f[6] | f[7] << 8, f[8]});
    }
    return out;
  }
};

TEST_F(CteckaPN512BusTest, ANewEntryGoesOutIn32ByteBlocksAndIsCommitted) {
  AddReader(57, 73, 1);
  // Old contents after the table, but the password.
  std::fill(reader->flash.begin() + 257, reader->flash.begin() + 480, 0xEE);
  // Eight characters take in the terminating zero. On type 57 the password starts at byte 392, and
  // the login below needs it intact.
  std::copy_n("trombix", 8, reader->flash.begin() + 392);
  ASSERT_EQ(ModuleAuthenticate(access, 73, "trombix", true, window), 1);
  // Taken after the login, so that only the requests of the transfer itself are compared.
  const size_t from = bus.SentOnBus().size();
  const std::vector<uint8_t> img = CteckaPN512Image(57, CteckaPN512Defaults(57), 73);
  ASSERT_TRUE(WriteModuleFlashImage(access, 73, img, kCteckaPN512CommitFailed, true, window));
  EXPECT_TRUE(ui.messages.empty());
  std::vector<std::vector<int>> expected;
  // 480 bytes make 15 blocks, at 0, 32 and so on up to 448. The request with count 0 that follows
  // them is the commit.
  for (int a = 0; a < 480; a += 32) expected.push_back({73, 14, a, 32});
  expected.push_back({73, 14, 0, 0});
  EXPECT_EQ(FlashRequests(from), expected);
  EXPECT_EQ(reader->flashCommits, 1);
  const auto& f = reader->flash;
  EXPECT_TRUE(std::all_of(f.begin() + 374, f.begin() + 389, [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(f[281], 1);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 273, f.begin() + 281),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Byte 462 lies past the last field of type 57, so a zero here shows that the unused tail is
  // written over the old 0xEE too.
  EXPECT_EQ(f[462], 0);
}

TEST_F(CteckaPN512BusTest, AFailedCommitCounts479) {
  AddReader(57, 73, 1);
  ASSERT_EQ(ModuleAuthenticate(access, 73, "trombix", true, window), 1);
  // The 15 blocks pass; the commit and its retries go unanswered.
  for (int n = 16; n < 30; ++n) reader->FailRequest(n, sim::MemoryDevice::Fault::Silent);
  enabled = false;
  EXPECT_FALSE(WriteModuleFlashImage(access, 73, CteckaPN512Image(57, CteckaPN512Defaults(57), 73),
                                     kCteckaPN512CommitFailed, true, window));
  // The commit goes out at address 0, yet the box names 479, the last byte of the 480-byte image.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu do FLASH na adrese 479"});
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(progress.visible);
}

TEST_F(CteckaPN512BusTest, Level2ChecksTheTableLevel1DoesNot) {
  struct Case {
    int32_t type;
    uint8_t level;
    bool otherTable;
    const char* text;  // null: read
  } cases[] = {{69, 2, false, nullptr},
               {69, 2, true, "Chyba při dešifrování dat z FLASH"},
               {57, 1, true, nullptr}};
  int id = 73;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
    // Undoes the rotated table of the case before, which would otherwise carry over.
    ResetCipher();
    ui.messages.clear();
    AddReader(c.type, ++id, c.level);
    // Popis starts at byte 408 on type 57 and 409 on type 69, so its second letter is at 410 or
    // 411. The X is not in the defaults, so finding it proves that the text came from the reader.
    reader->flash[c.type == 69 ? 411 : 410] = 'X';  // Popis "ČXečka ..." (Č is two bytes)
    ASSERT_EQ(ModuleAuthenticate(access, id, "trombix", true, window), c.level);
    // Rotated only after the login, so that the read alone meets the difference between the two
    // tables.
    if (c.otherTable)
      std::rotate(Cipher().CodeTable.begin(), Cipher().CodeTable.begin() + 1,
                  Cipher().CodeTable.end());
    std::vector<uint8_t> image;
    const size_t from = bus.SentOnBus().size();
    const bool ok = ReadModuleFlashImage(access, id, kCteckaPN512ImageSize, true, window, image);
    // The failing case asks for its 15 blocks as well: the table is judged only once the whole
    // image is in.
    EXPECT_EQ(FlashRequests(from).size(), 15u);
    if (c.text) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(image.empty());
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), reader->flash.begin()));
    TCteckaPN512 r;
    std::string popis;
    DecodeCteckaPN512(c.type, r, image.data(), popis);
    EXPECT_EQ(popis.substr(0, 3), "\xC4\x8CX");
  }
}

TEST_F(CteckaPN512BusTest, Level2WritesEncipheredAndTheReaderTakesTheNewId) {
  AddReader(69, 74, 2);
  ASSERT_EQ(ModuleAuthenticate(access, 74, "trombix", true, window), 2);
  TCteckaPN512 r = CteckaPN512Defaults(69);
  r.Popis = "Vrátnice";
  r.HavarieID = 5;
  // Built for ID 76 while the write below is still addressed to 74; the reader changes its ID from
  // the image.
  const std::vector<uint8_t> img = CteckaPN512Image(69, r, 76);
  const size_t from = bus.SentOnBus().size();
  ASSERT_TRUE(WriteModuleFlashImage(access, 74, img, kCteckaPN512CommitFailed, false, window));
  EXPECT_TRUE(std::equal(img.begin(), img.end(), reader->flash.begin()));
  // Enciphered on the wire.
  const auto& frames = bus.SentOnBus();
  bool plainSeen = false;
  // The block at 384 covers bytes 384 to 415, which on type 69 include the password from 393. A
  // size above 40 guarantees nine header bytes and 32 of data.
  for (size_t i = from; i < frames.size(); ++i)
    if (frames[i].size() > 40 && frames[i][5] == 14 && (frames[i][6] | frames[i][7] << 8) == 384)
      plainSeen = std::equal(frames[i].begin() + 9, frames[i].begin() + 41, img.begin() + 384);
  EXPECT_FALSE(plainSeen);
  EXPECT_EQ(reader->id, 76);
}

// Without the progress window (its Stop) a read ends at once: no error box
// but the one word that it was stopped, the form enabled again.
TEST_F(CteckaPN512BusTest, AStoppedReadSaysSoOnce) {
  struct Case {
    int32_t type;
    int id;
  } cases[] = {{57, 73}, {68, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    if (c.type == 68) {
      // Type 68 keeps its record in EEPROM, so it is set up by hand instead of through AddReader,
      // which loads a FLASH image.
      reader = static_cast<ModuleDevice*>(&bus.Add(bus.makeDevice(c.id, uint16_t(c.type))));
      const TDevMemory m = EncodeCteckaRFID(68, CteckaRFIDDefaults(68), c.id);
      std::copy(m.Eeprom.begin(), m.Eeprom.end(), reader->eeprom.begin());
      reader->grantedLevel = 2;
      reader->configMode = true;
    } else {
      AddReader(c.type, c.id, 2);
    }
    ASSERT_EQ(ModuleAuthenticate(access, c.id, "trombix", true, window), 2);
    // Hidden only after the login, so that the read is the first to find the window gone.
    progress.Hide();
    enabled = false;
    bool read;
    if (c.type == 68) {
      TDevMemory image;
      read = ReadModuleMemory(access, CteckaMemory(68), c.id, true, window, image);
    } else {
      std::vector<uint8_t> image;
      read = ReadModuleFlashImage(access, c.id, kCteckaPN512ImageSize, true, window, image);
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
    ui.messages.clear();
    EXPECT_TRUE(enabled);
  }
}

}  // namespace
}  // namespace vemo
