// Reading and writing generic devices as their descriptions prescribe, end
// to end against a simulated generic device on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "devices/other/tests/AnyDeviceBusFixture.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// The secured module's layout: EEPROM 100 bytes in blocks of 16 with its ID
// at 0, FLASH of 64 in blocks of 16, the login of type 1 before reading.
std::string Secured(const std::string& flashAttrs = "addressing='32' write_result='14'",
                    const std::string& scripts =
                        "<BEFORE_READ><Authorize type='1'/></BEFORE_READ>"
                        "<AFTER_WRITE><FlashComplete>0</FlashComplete></AFTER_WRITE>") {
  // With both arguments empty the description has no FLASH attributes and no scripts, so a test
  // gets the default transfer settings and no login. The text parameter Heslo at address 20
  // carries access='1'; the login test below gives it a value in the form to replace the password
  // passed to ReadMemory.
  return "<M><EEPROM size='100'><BlockSize>16</BlockSize>"
         "<byte name='ID' address='0' DevID='1'>12</byte>"
         "<text name='Heslo' address='20' length='16' access='1'></text></EEPROM>"
         "<FLASH size='64' " +
         flashAttrs +
         "><BlockSize>16</BlockSize><hex name='Verze' address='0' length='2'/></FLASH>" + scripts +
         "</M>";
}

// Built by hand rather than from the description, so a test must keep it in step with the
// simulated device: 32-bit addressing goes with addressing32 and result 14, 16-bit with result 7.
// A mismatch makes the FLASH part fail for reasons the test is not about.
TAnyDevice Record(bool flash32 = true) {
  TAnyDevice r;
  r.EepromSize = 100;
  r.EepromBlockSize = 16;
  r.FlashSize = 64;
  r.FlashBlockSize = 16;
  r.FlashAddressing = flash32 ? 32 : 16;
  r.FlashWriteResult = flash32 ? 14 : 7;
  return r;
}

// Sets the simulated device up as the secured module for the tests below. A test that wants a
// plain or 16-bit device describes it again and changes the device settings itself, because both
// sides have to agree.
class AnyDeviceTransferTest : public testing::AnyDeviceBusTest {
 protected:
  void SetUp() override {
    AnyDeviceBusTest::SetUp();
    device->levels["tajne"] = 2;
    device->levelInBit7 = true;
    device->addressing32 = true;
    device->flashDoneCode = 14;
    device->eepromBlock = 16;
    // Contents are distinct within each memory, so a swapped or shifted block cannot go unnoticed:
    // EEPROM byte i is i * 3 cut to eight bits, FLASH runs through 0x80 to 0xBF. The loop starts
    // at 1 because byte 0 is the module's ID.
    for (size_t i = 1; i < 100; ++i) device->eeprom[i] = uint8_t(i * 3);
    for (size_t i = 0; i < 64; ++i) device->flash[i] = uint8_t(0xA0 ^ i);
    Describe(Secured());
  }
  // Data bytes of the EEPROM writes in order, deciphered with the key the
  // device holds.
  Bytes WrittenEeprom(size_t from = 0) const {
    // `from` counts write frames, not bytes, so a caller can skip the frames of an earlier write.
    // In a frame, byte 8 is the number of data bytes and the data starts at byte 9. Each block is
    // deciphered on its own.
    Bytes out;
    const auto frames = Requests(3);
    for (size_t i = from; i < frames.size(); ++i) {
      Bytes block(frames[i].begin() + 9, frames[i].begin() + 9 + frames[i][8]);
      CodeTableDecrypt(device->codeTable, device->challenge.data(), block.data(), 8,
                       int32_t(block.size()), 3 * int32_t(block.size()));
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }
};

// Enciphered transfers use whole blocks only: 100 bytes in blocks of 16 need seven blocks, so 7 *
// 16 = 112 bytes are requested. The 12 surplus bytes must not reach the image, which stays 100
// long.
TEST_F(AnyDeviceTransferTest, Level2MovesWholeEncipheredBlocks) {
  TAnyDevice r = Record();
  ASSERT_TRUE(state.ReadMemory(r, true, "tajne"));
  EXPECT_EQ(state.AccessLevel, 2);
  EXPECT_EQ(state.AuthPassword, "tajne");
  int requested = 0;
  for (const sim::Bytes& f : Requests(4)) requested += f[8];
  EXPECT_EQ(requested, 112);
  EXPECT_EQ(r.Eeprom, Bytes(device->eeprom.begin(), device->eeprom.begin() + 100));
  EXPECT_EQ(r.Flash, device->flash);
  EXPECT_FALSE(Requests(27).empty());
  EXPECT_TRUE(Requests(15).empty());
  EXPECT_TRUE(ui.messages.empty());

  // The write sends 112 bytes whose last 12 are 0xFF before enciphering; the
  // record keeps its plain image, so a second write sends the same bytes.
  r.Eeprom[50] = 0x55;
  // Starts non-empty so that the check for an empty text proves WriteMemory clears it on success.
  std::string error = "x";
  state.WriteMemory(error, r, 12, "tajne");
  EXPECT_EQ(error, "");
  const Bytes first = WrittenEeprom();
  ASSERT_EQ(first.size(), 112u);
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 100), r.Eeprom);
  EXPECT_EQ(Bytes(first.begin() + 100, first.end()), Bytes(12, 0xFF));
  EXPECT_EQ(device->eeprom, r.Eeprom);
  EXPECT_EQ(device->flash, r.Flash);
  EXPECT_EQ(device->flash32Commits, 1);
  // The number of frames so far is the index of the second write's first frame, so frames + 1 is
  // its second block and matches index 1 of the first write. Had enciphering been done in r.Eeprom
  // itself, the second call would encipher the block twice and the wire bytes would differ.
  const size_t frames = Requests(3).size();
  const sim::Bytes wireFirst = Requests(3)[1];
  state.WriteMemory(error, r, 12, "tajne");
  EXPECT_EQ(error, "");
  EXPECT_EQ(Requests(3)[frames + 1], wireFirst);
  EXPECT_EQ(WrittenEeprom(frames), first);
}

// A wrong key has to be recognised from the deciphered data, as the transfer itself succeeds. The
// read then fails with one message, leaves no garbage in the image and does not go on to the
// FLASH.
TEST_F(AnyDeviceTransferTest, AWrongKeyClearsTheImage) {
  // The device enciphers with another key than the login gave the program.
  progress.onUpdate = [this](testing::FakeProgress&) {
    // Flipping one bit of the program's session key guarantees a different key whatever the login
    // produced. It is done from the progress callback because the login would otherwise set the
    // key again.
    device->challenge[0] = uint8_t(Cipher().SessionKey[0] ^ 1);
  };
  TAnyDevice r = Record();
  // Filled with 7 so that the zeros expected afterwards can only come from the failed read, not
  // from an untouched image.
  r.Eeprom.assign(100, 7);
  bool enabled = false;
  state.Window = [&enabled](bool on) { enabled = on; };
  EXPECT_FALSE(state.ReadMemory(r, true, "tajne"));
  EXPECT_EQ(r.Eeprom, Bytes(100, 0));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při dešifrování dat z EEPROM"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(Requests(27).empty());
}

// ReadMemory is always given "tajne"; each case changes which password the device knows and what
// the form holds. A value in the form wins over the argument, an empty one falls back to it. With
// type 1 a refused login lowers the access to level 1 and reads plain, without type it stops
// before any read request.
TEST_F(AnyDeviceTransferTest, ALoginDecidesTheRead) {
  struct Case {
    const char* name;
    std::string script;
    std::string granted;  // the password the device knows
    std::string grid;     // the access parameter's value in the form
    bool read;
    int32_t level;
  } cases[] = {
      // Without type a refusal ends the read, without a message.
      {"refused", "<Authorize/>", "jine", "", false, 0},
      {"type 1 refused reads plain", "<Authorize type='1'/>", "jine", "", true, 1},
      {"the grid's password", "<Authorize/>", "zmrzlina", "zmrzlina", true, 2},
      {"an empty grid value", "<Authorize/>", "tajne", "", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Describe(Secured("", "<BEFORE_READ>" + c.script + "</BEFORE_READ>"));
    device->levels = {{c.granted, 2}};
    device->levelInBit7 = false;
    device->addressing32 = false;
    state.Hodnoty = {{"Heslo", "text", c.grid, "20", "EEPROM"}};
    bus.ClearTrace();
    const size_t before = Requests(4).size();
    TAnyDevice r = Record(false);
    EXPECT_EQ(state.ReadMemory(r, true, "tajne"), c.read);
    EXPECT_EQ(state.AccessLevel, c.level);
    EXPECT_EQ(Requests(4).size() > before, c.read);
    if (c.read) {
      EXPECT_EQ(r.Eeprom, Bytes(device->eeprom.begin(), device->eeprom.begin() + 100));
    }
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(AnyDeviceTransferTest, WithoutALoginTheMemoryIsPlain) {
  // Another device's level-2 login does not make this one enciphered.
  Describe(Secured("", ""));
  device->addressing32 = false;
  // A level left over from an earlier login. If ReadMemory kept it, it would ask for whole blocks
  // and decipher plain data.
  state.AccessLevel = 2;
  TAnyDevice r = Record(false);
  ASSERT_TRUE(state.ReadMemory(r, false, "tajne"));
  EXPECT_EQ(state.AccessLevel, 1);
  int requested = 0;
  for (const sim::Bytes& f : Requests(4)) requested += f[8];
  // Plain reads ask for exactly the memory's size: six blocks of 16 and a last one of 4, not the
  // 112 bytes of an enciphered read.
  EXPECT_EQ(requested, 100);
  EXPECT_EQ(r.Eeprom, Bytes(device->eeprom.begin(), device->eeprom.begin() + 100));
  EXPECT_EQ(r.Flash, device->flash);
}

// Commands 27 and 15 read the FLASH with 32-bit and 16-bit addresses. The attribute is read as a
// number, so 0x20 equals 32, and a missing attribute means 16.
TEST_F(AnyDeviceTransferTest, FlashAddressingPicksTheCommands) {
  struct Case {
    std::string attr;
    bool flash32;
    uint8_t used, unused;
  } cases[] = {{"addressing='32'", true, 27, 15},
               {"addressing='0x20'", true, 27, 15},
               {"addressing='16'", false, 15, 27},
               {"", false, 15, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Describe(Secured(c.attr, ""));
    device->addressing32 = c.flash32;
    DeviceDescription d;
    ASSERT_EQ(LoadDeviceDescription(kType, d), DeviceDescription::Ok);
    TAnyDevice r = Record();
    // Replaces the 32 set by Record(), so the command choice depends on the attribute under test
    // alone.
    r.FlashAddressing = ReadMemoryInfo(d.Child("FLASH"), MemoryKind::FLASH).Addressing;
    // Requests add up over the cases, so the counts are taken before the read and compared with
    // those after it.
    const size_t used = Requests(c.used).size(), unused = Requests(c.unused).size();
    ASSERT_TRUE(state.ReadMemory(r, false, ""));
    EXPECT_EQ(r.Flash, device->flash);
    EXPECT_GT(Requests(c.used).size(), used);
    EXPECT_EQ(Requests(c.unused).size(), unused);
  }
}

TEST_F(AnyDeviceTransferTest, ANewIdTakesEffectAfterTheEeprom) {
  // The device answers to 11; the image's ID byte says 12.
  device->id = 11;
  device->eeprom[0] = 11;
  state.DeviceID = 11;
  Describe(Secured("addressing='32' write_result='14'",
                   "<AFTER_WRITE><FlashComplete>0</FlashComplete></AFTER_WRITE>"));
  TAnyDevice r = Record();
  r.Eeprom.assign(100, 1);
  r.Eeprom[0] = 12;
  r.Flash.assign(64, 2);
  std::string error;
  state.WriteMemory(error, r, 11, "");
  EXPECT_EQ(error, "");
  EXPECT_EQ(state.DeviceID, 12);
  // Byte 1 of a frame is the address. The first block carries the ID byte, so it still goes to 11;
  // once it is stored the device answers to 12, and the remaining EEPROM blocks and the whole
  // FLASH must go there.
  const auto eeprom = Requests(3);
  ASSERT_GE(eeprom.size(), 2u);
  EXPECT_EQ(eeprom[0][1], 11);
  for (size_t i = 1; i < eeprom.size(); ++i) EXPECT_EQ(eeprom[i][1], 12);
  for (const sim::Bytes& f : Requests(26)) EXPECT_EQ(f[1], 12);
  EXPECT_EQ(device->flash32Commits, 1);
  EXPECT_EQ(device->eeprom, r.Eeprom);
  EXPECT_EQ(device->flash, r.Flash);
}

// An image ID of 0 is not taken over as an address. The write completes under address 12, and no
// frame may go out to address 0.
TEST_F(AnyDeviceTransferTest, AnIdByteThatIsNoIdKeepsTheAddress) {
  Describe(Secured("", ""));
  device->addressing32 = false;
  device->flashDoneCode = 7;
  TAnyDevice r = Record(false);
  r.Eeprom.assign(100, 0);
  std::string error;
  state.WriteMemory(error, r, 12, "");
  EXPECT_EQ(error, "");
  for (const sim::Bytes& f : bus.SentOnBus()) EXPECT_NE(f[1], 0);
  EXPECT_EQ(state.DeviceID, 12);
}

// The reported address is the start of the block that failed: 16 is the second FLASH block, 32 the
// third EEPROM block. The EEPROM is written first, so its error is the one returned.
TEST_F(AnyDeviceTransferTest, ShortTransfersAreReported) {
  Describe(Secured("write_result='14'", ""));
  device->addressing32 = false;
  device->FailWriteAt(sim::MemoryDevice::Memory::Flash, 16);
  TAnyDevice r = Record(false);
  r.FlashWriteResult = 14;
  r.Eeprom.assign(100, 0);
  r.Eeprom[0] = 12;
  r.Flash.assign(64, 3);
  std::string error;
  state.WriteMemory(error, r, 12, "");
  EXPECT_EQ(error, "Chyba při zápisu FLASH na adrese 16");

  device->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 32);
  state.WriteMemory(error, r, 12, "");
  EXPECT_EQ(error, "Chyba při zápisu EEPROM na adrese 32");

  // The first EEPROM block is never answered; the FLASH is not asked for.
  const auto silenceFirstBlock = [this] {
    for (int n = 1; n <= 5; ++n) device->FailRequest(n, sim::MemoryDevice::Fault::Silent);
  };
  silenceFirstBlock();
  const size_t flashReads = Requests(15).size();
  EXPECT_FALSE(state.ReadMemory(r, false, ""));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(r.Eeprom.size(), 100u);
  silenceFirstBlock();
  // The second argument decides whether a failure is shown: the same silence gave no message with
  // false and gives one with true.
  EXPECT_FALSE(state.ReadMemory(r, true, ""));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při načítání dat z EEPROM"});
  EXPECT_EQ(Requests(15).size(), flashReads);
}

// A missing description is not reported as an error: the read returns false, the write returns
// with an empty text, and nothing goes out on the bus.
TEST_F(AnyDeviceTransferTest, NoDescriptionMovesNothing) {
  std::filesystem::remove(dir.Path() / "ZabezpecenyModul.xml");
  TAnyDevice r = Record();
  EXPECT_FALSE(state.ReadMemory(r, true, ""));
  std::string error = "x";
  state.WriteMemory(error, r, 12, "");
  EXPECT_EQ(error, "");
  EXPECT_TRUE(bus.SentOnBus().empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AnyDeviceTransferTest, TheDeliveredSecuredModuleRoundTrips) {
  // The description shipped in data/ against the demo bus's device settings.
  std::filesystem::copy_file(testing::SourceDir() + "/data/ZabezpecenyModul.xml",
                             dir.Path() / "ZabezpecenyModul.xml",
                             std::filesystem::copy_options::overwrite_existing);
  device->levels = {{"trombix", 2}};
  DeviceDescription d;
  ASSERT_EQ(LoadDeviceDescription(kType, d), DeviceDescription::Ok);
  const TMemoryInfo ee = ReadMemoryInfo(d.Child("EEPROM"), MemoryKind::EEPROM);
  const TMemoryInfo fl = ReadMemoryInfo(d.Child("FLASH"), MemoryKind::FLASH);
  // Sizes, block sizes, results and addressing all come from the delivered file, so a wrong value
  // there makes this test fail.
  TAnyDevice r;
  r.EepromSize = ee.Size;
  r.EepromBlockSize = ee.BlockSize;
  r.EepromWriteResult = ee.WriteResult;
  r.FlashSize = fl.Size;
  r.FlashBlockSize = fl.BlockSize;
  r.FlashWriteResult = fl.WriteResult;
  r.FlashAddressing = fl.Addressing;
  ASSERT_TRUE(state.ReadMemory(r, true, "trombix"));
  EXPECT_EQ(state.AccessLevel, 2);
  FillDefaults(d.Child("EEPROM"), r.Eeprom);
  // The ID byte must stay 12 after the defaults are filled in, since writing another ID would move
  // the device to another address in mid-write.
  r.Eeprom[0] = 12;
  std::string error;
  state.WriteMemory(error, r, 12, "trombix");
  EXPECT_EQ(error, "");
  EXPECT_EQ(device->eeprom, r.Eeprom);
  EXPECT_EQ(device->flash32Commits, 1);
  TAnyDevice again = r;
  ASSERT_TRUE(state.ReadMemory(again, true, "trombix"));
  EXPECT_EQ(again.Eeprom, r.Eeprom);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

TEST_F(AnyDeviceTransferTest, TheDemoBusSecuredModuleReadsWithTheDefaultPassword) {
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::SourceDir() + "/data/sim/demo.ini", err)) << err;
  std::filesystem::copy_file(testing::SourceDir() + "/data/ZabezpecenyModul.xml",
                             dir.Path() / "ZabezpecenyModul.xml",
                             std::filesystem::copy_options::overwrite_existing);
  state.DeviceID = 101;
  TAnyDevice r = Record();
  r.FlashWriteResult = 14;
  ASSERT_TRUE(state.ReadMemory(r, true, ShippedDefaultPassword()));
  EXPECT_EQ(state.AccessLevel, 2);
  // The description starts right behind the ID byte; "Vstup sklad" has 11 characters and so fills
  // bytes 1 to 11.
  EXPECT_EQ(std::string(r.Eeprom.begin() + 1, r.Eeprom.begin() + 12), "Vstup sklad");
  std::string error;
  state.WriteMemory(error, r, 101, ShippedDefaultPassword());
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
