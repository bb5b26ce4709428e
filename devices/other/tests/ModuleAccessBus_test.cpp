// The module login and the enciphered configuration, end to end against a
// simulated module on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/common/ModuleAccess.h"
#include "mainwindow/ReaderLogin.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

using sim::ModuleDevice;

// The simulated module answers at ID 83 in configuration mode. Its EEPROM holds the ID in byte 0,
// the encryption mode in byte 8 and the password in bytes 120 to 135. The tests log in through
// access, then read or write, and compare the result with the module's own memory. The cipher
// state is global and is therefore reset on both sides of each test.
class ModuleAccessTest : public testing::SimFixture {
 protected:
  // The bus owns the module; this pointer is good only while the fixture's bus exists.
  ModuleDevice* module = nullptr;
  ModuleAccess access;
  bool enabled = false;
  // Stands in for enabling the window: the last value passed is kept so that a test can see
  // whether the window was released.
  WindowEnabler window = [this](bool on) { enabled = on; };

  void SetUp() override {
    // The base fixture goes first because the module is added to its bus.
    SimFixture::SetUp();
    ResetCipher();
    module = static_cast<ModuleDevice*>(&bus.Add(std::make_unique<ModuleDevice>(83)));
    SetPassword("tajne", 2);
    module->configMode = true;
    // The progress window is open from the start, so a test can see a failed operation close it.
    progress.Show("Inicializuji");
  }
  void TearDown() override {
    // The dialog hook is global and a test's lambda may refer to its locals, so it must not
    // outlive the test.
    ModulePermissionDialog() = {};
    ResetCipher();
    SimFixture::TearDown();
  }
  void SetPassword(const std::string& p, uint8_t mode) {
    // The whole 16-byte field is cleared first, or the end of a longer password would stay behind
    // a shorter one. The password must not exceed 16 characters, since the copy is not bounded.
    std::fill(module->eeprom.begin() + 120, module->eeprom.begin() + 136, 0);
    std::copy(p.begin(), p.end(), module->eeprom.begin() + 120);
    module->eeprom[8] = mode;
  }
  // An image of the module's size with its ID, encryption mode and password.
  TDevMemory Image(uint8_t mode, const std::string& password) {
    TDevMemory m;
    m.Eeprom.assign(168, 0);
    // The pattern i * 7 modulo 256 does not repeat within 168 bytes, so a block written to the
    // wrong place shows up. Byte 0 comes out as 0; the write fills in the ID.
    for (size_t i = 0; i < 168; ++i) m.Eeprom[i] = uint8_t(i * 7);
    m.Eeprom[8] = mode;
    std::fill(m.Eeprom.begin() + 120, m.Eeprom.begin() + 136, 0);
    std::copy(password.begin(), password.end(), m.Eeprom.begin() + 120);
    // The FLASH part is the code table in use at the time of the call.
    m.Flash.assign(Cipher().CodeTable.begin(), Cipher().CodeTable.end());
    return m;
  }
  // (command, address, count) of the EEPROM and FLASH requests on the bus.
  size_t seen = 0;  // frames on the bus before the part a test looks at
  std::vector<std::vector<int>> MemoryRequests() const {
    std::vector<std::vector<int>> out;
    const auto& frames = bus.SentOnBus();
    // Counting starts at seen, so a test can leave out the traffic of its own preparation. The
    // size check protects the reads up to f[8], and each entry begins with the ID the frame went
    // to, ahead of command, address and count.
    for (size_t i = seen; i < frames.size(); ++i)
      if (const sim::Bytes& f = frames[i];
          f.size() >= 9 && f[0] == 1 && (f[5] == 3 || f[5] == 4 || f[5] == 14 || f[5] == 15))
        out.push_back({f[1], f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
};

TEST_F(ModuleAccessTest, Level2ReadsWholeBlocksDecipheredAndChecked) {
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 2);
  EXPECT_EQ(access.LoginPassword, "tajne");
  TDevMemory image;
  ASSERT_TRUE(ReadModuleMemory(access, kRU6Memory, 83, true, window, image));
  // The module has 168 bytes, but level 2 reads whole blocks of 32, and six of them make 192. The
  // bytes past 168 read as 0xFF and do not belong to the settings.
  ASSERT_EQ(image.Eeprom.size(), 192u);
  EXPECT_EQ(std::vector<uint8_t>(image.Eeprom.begin(), image.Eeprom.begin() + 168),
            std::vector<uint8_t>(module->eeprom.begin(), module->eeprom.begin() + 168));
  EXPECT_EQ(image.Eeprom[191], 0xFF);
  EXPECT_EQ(image.Flash,
            std::vector<uint8_t>(Cipher().CodeTable.begin(), Cipher().CodeTable.end()));
  EXPECT_TRUE(ui.messages.empty());
  // Blocks of 32 throughout.
  for (const auto& r : MemoryRequests()) EXPECT_EQ(r[3], 32);
}

TEST_F(ModuleAccessTest, Level1ReadsThePlainSize) {
  // Mode 0 in byte 8 makes the login end at level 1, where the read takes exactly 168 bytes.
  SetPassword("tajne", 0);
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 1);
  TDevMemory image;
  ASSERT_TRUE(ReadModuleMemory(access, kRU6Memory, 83, false, window, image));
  EXPECT_EQ(image.Eeprom.size(), 168u);
}

// A wrong byte in deciphered data shows in two places: the ID in byte 0 and the code table in
// FLASH. Either fault must leave both halves of the image empty, so a caller cannot go on with
// half of it.
TEST_F(ModuleAccessTest, DecipheringFaultsEmptyTheImage) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string text;
  } cases[] = {
      {"ID", [this] { module->eeprom[0] = 84; }, kEepromDecipherText},
      {"table", [this] { module->flash[255] ^= 1; }, kFlashDecipherText},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    // The previous round spoiled the module, so its ID and its table are put right before the next
    // login.
    module->eeprom[0] = 83;
    std::copy(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), module->flash.begin());
    ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 2);
    // The damage is done after the login, so that the login succeeds and the fault appears only in
    // the read.
    c.spoil();
    TDevMemory image;
    // Set to false here so that the true checked below can come only from the read releasing the
    // window.
    enabled = false;
    EXPECT_FALSE(ReadModuleMemory(access, kRU6Memory, 83, true, window, image));
    EXPECT_TRUE(image.Eeprom.empty());
    EXPECT_TRUE(image.Flash.empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(progress.visible);
    // The failed read closed the progress window, and the next round needs it open again.
    progress.Show("Inicializuji");
  }
}

TEST_F(ModuleAccessTest, PersistentLoginTriesTheStoredPasswordsThenAsks) {
  Cipher().AccessPassword = "spatne";
  int asked = 0;
  // The dialog puts the new password into the cipher state and returns true to go on. The login
  // then tries again with it, which is why one call is enough.
  ModulePermissionDialog() = [&] {
    ++asked;
    Cipher().AccessPassword = "tajne";
    return true;
  };
  EXPECT_TRUE(ModuleLogin(access, 83));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(access.AccessLevel, 2);
  EXPECT_EQ(access.LoginPassword, "tajne");
  // Next time the accepted password is enough.
  Cipher().AccessPassword = "spatne";
  // AccessPassword is wrong again, so the login can succeed without asking only through the
  // password kept in access.
  EXPECT_TRUE(ModuleLogin(access, 83));
  EXPECT_EQ(asked, 1);
}

TEST_F(ModuleAccessTest, CancellingThePermissionDialogEndsTheLogin) {
  Cipher().AccessPassword = "spatne";
  ModulePermissionDialog() = [] { return false; };
  EXPECT_FALSE(ModuleLogin(access, 83));
  EXPECT_EQ(access.AccessLevel, 0);
  // After a cancelled dialog neither EEPROM nor FLASH has been touched, because the login comes
  // before those requests.
  EXPECT_TRUE(MemoryRequests().empty());
}

// Changing the ID takes effect with the first block, which carries bytes 0 to 31 and so the ID and
// the mode. That block goes to 83, the module then answers at 84, and a new login there gives the
// session key for the rest. An error in this order would send blocks to an ID where nobody
// answers.
TEST_F(ModuleAccessTest, WriteReLogsInAtTheNewIdAndEnciphersWithTheNewKey) {
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 2);
  // This is a copy, taken so that the key can be compared after the write has replaced it.
  const auto firstKey = Cipher().SessionKey;
  seen = bus.SentOnBus().size();
  TDevMemory image = Image(1, "tajne");
  ASSERT_TRUE(
      WriteModuleMemory(access, kRU6Memory, 83, 84, true, window, image, access.LoginPassword));
  EXPECT_NE(Cipher().SessionKey, firstKey);
  EXPECT_EQ(module->id, 84);
  EXPECT_EQ(module->eeprom[0], 84);
  // Byte 0 is left out because the image has 0 there and the module has its new ID.
  EXPECT_EQ(std::vector<uint8_t>(module->eeprom.begin() + 1, module->eeprom.begin() + 168),
            std::vector<uint8_t>(image.Eeprom.begin() + 1, image.Eeprom.end()));
  EXPECT_TRUE(
      std::equal(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), module->flash.begin()));
  EXPECT_EQ(module->flashCommits, 1);
  const auto req = MemoryRequests();
  ASSERT_FALSE(req.empty());
  EXPECT_EQ(req.front(), (std::vector<int>{83, 3, 0, 32}));
  EXPECT_EQ(req[1], (std::vector<int>{84, 3, 32, 32}));
  // The closing request has address 255 and count 0 and makes the module commit its FLASH, once
  // for the whole table.
  EXPECT_EQ(req.back(), (std::vector<int>{84, 14, 255, 0}));
  // 5 more EEPROM blocks up to 192, 8 table blocks.
  EXPECT_EQ(req.size(), 1u + 5u + 8u + 1u);
  // A read at the new ID gives back what was written.
  TDevMemory back;
  // The module now has mode 1, and the login still reports level 2, as it does for mode 2.
  ASSERT_EQ(ModuleAuthenticate(access, 84, "tajne", true, window), 2);
  ASSERT_TRUE(ReadModuleMemory(access, kRU6Memory, 84, false, window, back));
  EXPECT_EQ(back.Eeprom[5], image.Eeprom[5]);
}

TEST_F(ModuleAccessTest, WriteFromLevel1ToLevel2AndARefusedReLogin) {
  SetPassword("tajne", 0);
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 1);
  // The first block carries mode 2 to a module that was at level 1. The login after it therefore
  // ends at level 2, and the level in access has to follow.
  ASSERT_TRUE(WriteModuleMemory(access, kRU6Memory, 83, 83, false, window, Image(2, "tajne"),
                                access.LoginPassword));
  EXPECT_EQ(access.AccessLevel, 2);
  EXPECT_EQ(module->eeprom[8], 2);
  // Byte 167 is the last one of the image, 1169 modulo 256 = 145, so the blocks after the new
  // login arrived too.
  EXPECT_EQ(module->eeprom[167], uint8_t(167 * 7));

  // The module takes the first block and then refuses the login. The write has to stop there with
  // a single access message.
  module->refuseAfterBlock0 = true;
  ui.messages.clear();
  EXPECT_FALSE(WriteModuleMemory(access, kRU6Memory, 83, 83, false, window, Image(2, "tajne"),
                                 access.LoginPassword));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kAccessText});
}

TEST_F(ModuleAccessTest, AccessRecoveryNeedsTheJumper) {
  // Each attempt enters configuration mode anew: a failed one leaves it.
  auto enter = [] { return OpenConfigSession(83) == stOk; };
  EXPECT_FALSE(RestoreModuleAccess(83, enter, window));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kDefaultConfigText});
  EXPECT_EQ(module->defaultsRestored, 0);
  ui.messages.clear();
  module->jumper = true;
  // One table byte is damaged beforehand, so the comparison at the end shows that the recovery
  // really restored the table.
  module->flash[3] ^= 0x55;
  EXPECT_TRUE(RestoreModuleAccess(83, enter, window));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(module->defaultsRestored, 1);
  EXPECT_FALSE(module->configMode);
  EXPECT_TRUE(
      std::equal(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), module->flash.begin()));
}

TEST_F(ModuleAccessTest, AFailedRecoveryLeavesConfigurationModeBeforeItsBox) {
  auto enter = [] { return OpenConfigSession(83) == stOk; };
  // Starts as true, so the check below also fails if no message appears at all.
  bool modeAtTheBox = true;
  // The mode is sampled at the moment of the message, which shows the order: the module leaves
  // configuration mode first and does not stay in it while the box waits for the user.
  ui.onMessage = [&](const testing::ShownMessage&) { modeAtTheBox = module->configMode; };
  EXPECT_FALSE(RestoreModuleAccess(83, enter, window));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kDefaultConfigText});
  EXPECT_FALSE(modeAtTheBox);
  EXPECT_FALSE(module->configMode);
  // The hook refers to a local variable of this test and is removed before that variable goes
  // away.
  ui.onMessage = {};
}

// The tank-level monitor's FLASH: the table, then the chip list, no commit.
class MonitorMemoryTest : public ModuleAccessTest {
 protected:
  void SetUp() override {
    ModuleAccessTest::SetUp();
    // The module exists only after the base SetUp, so its behaviour is switched here and not
    // earlier.
    module->tableWithoutCommit = true;
  }
  TDevMemory MonitorImage(uint8_t mode) {
    TDevMemory m = Image(mode, "tajne");
    m.Eeprom.resize(296, 0x11);
    m.Flash.assign(256 + 2048, 0xFF);
    // The table is the default one shifted by one place, so it is easy to tell from the default if
    // the wrong one is used.
    for (int i = 0; i < 256; ++i) m.Flash[size_t(i)] = kDefaultCodeTable[size_t((i + 1) % 256)];
    // Three chips of 8 bytes each are numbered 1 to 24; the rest of the 2048-byte list stays 0xFF.
    for (int i = 0; i < 24; ++i) m.Flash[256 + size_t(i)] = uint8_t(i + 1);  // 3 chips
    return m;
  }
};

TEST_F(MonitorMemoryTest, Level2TableTakesOverAndTheChipListGoesUnderANewLogin) {
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 2);
  const TDevMemory image = MonitorImage(2);
  ASSERT_TRUE(WriteModuleMemory(access, kDornMemory, 83, 83, false, window, image, "tajne"));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(module->flashCommits, 0);
  EXPECT_TRUE(std::equal(image.Flash.begin(), image.Flash.end(), module->flash.begin()));
  // The table just written becomes the last one known to the cipher, because the module now uses
  // it for the logins that follow.
  EXPECT_TRUE(
      std::equal(image.Flash.begin(), image.Flash.begin() + 256, Cipher().LastCodeTable.begin()));
  EXPECT_TRUE(IsCodeTableUnchanged());
  EXPECT_EQ(module->eeprom[295], 0x11);

  // Read back: 320 EEPROM bytes, the table and the three chips.
  TDevMemory back;
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 2);
  ASSERT_TRUE(ReadModuleMemory(access, kDornMemory, 83, false, window, back));
  // The 296 bytes are read in whole blocks of 32, and ten of them make 320.
  EXPECT_EQ(back.Eeprom.size(), 320u);
  ASSERT_GE(back.Flash.size(), 256u + 24u);
  EXPECT_EQ(std::vector<uint8_t>(back.Flash.begin() + 256, back.Flash.begin() + 280),
            std::vector<uint8_t>(image.Flash.begin() + 256, image.Flash.begin() + 280));

  // Another table loaded since: Zapsat's login falls back on the last one.
  Cipher().CodeTable = kDefaultCodeTable;
  // The password given here is wrong and the current table is no longer the module's, yet the
  // login succeeds.
  EXPECT_TRUE(MonitorWriteLogin(access, 83, "spatne", window));
  EXPECT_TRUE(IsCodeTableUnchanged());
}

TEST_F(MonitorMemoryTest, Level1WritesAllFlashInClear) {
  SetPassword("tajne", 0);
  ASSERT_EQ(ModuleAuthenticate(access, 83, "tajne", true, window), 1);
  const TDevMemory image = MonitorImage(0);
  ASSERT_TRUE(WriteModuleMemory(access, kDornMemory, 83, 83, false, window, image, "tajne"));
  // All 2304 bytes, table and list, arrive as they stand in the image.
  EXPECT_TRUE(std::equal(image.Flash.begin(), image.Flash.end(), module->flash.begin()));
  EXPECT_EQ(module->flashCommits, 0);
  // Unlike at level 2, writing a table here leaves the program's own table at the default.
  EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);
}

}  // namespace
}  // namespace vemo
