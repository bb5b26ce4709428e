// The 125 kHz readers' logins and enciphered images, end to end against the
// simulated readers on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/access/CteckaRFID.h"
#include "mainwindow/ReaderLogin.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

using sim::ModuleDevice;

// Runs logins, reads and writes of the EEPROM record and the FLASH cipher table against simulated
// readers of types 60 and 68. A test adds a reader that grants a chosen level, logs in, moves the
// image and then compares the reader's memory, the requests sent and the message boxes. The level
// steers the transfer: level 1 sends the exact bytes in clear, level 2 whole enciphered blocks.
// The cipher settings and the permission dialog are global, so TearDown clears both. A test that
// checks requests sets seen after its login, because Requests lists only the frames from there on.
class CteckaRFIDBusTest : public testing::SimFixture {
 protected:
  ModuleDevice* reader = nullptr;
  ModuleAccess access;
  bool enabled = false;
  WindowEnabler window = [this](bool on) { enabled = on; };
  int32_t type = 60;

  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    Cipher().DefaultPassword = "trombix";
  }
  void TearDown() override {
    // The dialog set by a test refers to that test's local variables, so it must not outlive the
    // test.
    ModulePermissionDialog() = {};
    ResetCipher();
    SimFixture::TearDown();
  }
  void AddReader(int32_t t, int id, uint8_t level) {
    type = t;
    auto dev = std::make_unique<ModuleDevice>(id, uint16_t(t));
    // The device is made directly and not by a factory, so it has to be told where in its EEPROM
    // the password lies; the login is checked against the bytes there.
    dev->passwordAt = ModuleDevice::kReaderPasswordAt;
    dev->grantedLevel = level;
    reader = static_cast<ModuleDevice*>(&bus.Add(std::move(dev)));
    const TDevMemory m = EncodeCteckaRFID(t, CteckaRFIDDefaults(t), id);
    // Only the EEPROM is filled. The cipher table in FLASH stays as the simulated device brings
    // it.
    std::copy(m.Eeprom.begin(), m.Eeprom.end(), reader->eeprom.begin());
    reader->configMode = true;
    progress.Show("Inicializuji");
  }
  // Index of the first bus frame that Requests looks at.
  size_t seen = 0;
  // (ID, command, address, count) of the memory requests, and the logins.
  std::vector<std::vector<int>> Requests() const {
    std::vector<std::vector<int>> out;
    const auto& frames = bus.SentOnBus();
    for (size_t i = seen; i < frames.size(); ++i) {
      const sim::Bytes& f = frames[i];
      if (f.size() >= 9 && f[0] == 1 && (f[5] == 3 || f[5] == 4 || f[5] == 14 || f[5] == 15))
        out.push_back({f[1], f[5], f[6] | f[7] << 8, f[8]});
      // A login frame is noted as the ID and -1, so its place among the memory requests can be
      // checked too.
      if (f.size() == 8 && f[0] == 3 && f[4] == 3 && f[5] == 3) out.push_back({f[1], -1});
    }
    return out;
  }
  // The data of the EEPROM write at `address` to `id`.
  std::vector<uint8_t> WrittenAt(int id, int address) const {
    // Searches from the first frame on the bus, whatever seen holds, and returns the first match
    // as it went over the wire, so still enciphered at level 2. Without a match the result is
    // empty.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() > 10 && f[0] == 1 && f[1] == id && f[5] == 3 && (f[6] | f[7] << 8) == address)
        return {f.begin() + 9, f.begin() + 9 + f[8]};
    return {};
  }
};

TEST_F(CteckaRFIDBusTest, LevelsDecideTheSizeRead) {
  struct Case {
    int32_t type;
    uint8_t level;
    // Level 1 reads just the bytes in use, 115 or 116. Level 2 can only decipher whole 32-byte
    // blocks, so both types round up to four of them, 128 bytes.
    size_t size;
  } cases[] = {{60, 1, 115}, {60, 2, 128}, {68, 1, 116}, {68, 2, 128}};
  int id = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
    // Readers of earlier cases stay on the bus, so each case takes an ID of its own.
    AddReader(c.type, ++id, c.level);
    ASSERT_EQ(ModuleAuthenticate(access, id, "trombix", true, window), c.level);
    TDevMemory image;
    ASSERT_TRUE(ReadModuleMemory(access, CteckaMemory(c.type), id, false, window, image));
    EXPECT_EQ(image.Eeprom.size(), c.size);
    EXPECT_EQ(image.Flash,
              std::vector<uint8_t>(kDefaultCodeTable.begin(), kDefaultCodeTable.end()));
    TCteckaRFID r;
    std::string popis;
    DecodeCteckaRFID(c.type, r, image, popis);
    // Holds at level 2 as well: the bytes read beyond the record do not reach its fields.
    EXPECT_EQ(r, CteckaRFIDDefaults(c.type));
    EXPECT_TRUE(ui.messages.empty());
  }
}

// The first FLASH block (after 4 EEPROM blocks) goes unanswered, retries too.
void NoFlash(ModuleDevice& d) {
  for (int n = 5; n < 40; ++n) d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
}

TEST_F(CteckaRFIDBusTest, FailedReadsSayWhyAndLeaveNoImage) {
  struct Case {
    const char* name;
    int32_t type;
    uint8_t level;
    // Applied after the login, so that the login succeeds and only the read meets the damage.
    std::function<void(ModuleDevice&)> spoil;
    std::string text;
  } cases[] = {
      {"ID", 60, 2, [](ModuleDevice& d) { d.eeprom[0] ^= 1; }, kEepromDecipherText},
      {"table", 60, 2, [](ModuleDevice& d) { d.flash[200] ^= 1; }, kFlashDecipherText},
      {"PC table", 68, 2,
       [](ModuleDevice&) {
         // The EEPROM is read before the FLASH, so a wrong table on the PC shows up there first
         // and gives the EEPROM text, not the FLASH one.
         auto& t = Cipher().CodeTable;
         std::rotate(t.begin(), t.begin() + 1, t.end());
       },
       kEepromDecipherText},
      {"FLASH 60", 60, 1, NoFlash, "Chyba při načítání šifrovací tabulky"},
      {"FLASH 68", 68, 1, NoFlash, "Chyba při načítání dat z FLASH"},
  };
  int id = 70;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back the PC's own table after the case that rotated it.
    ResetCipher();
    ui.messages.clear();
    AddReader(c.type, ++id, c.level);
    ASSERT_EQ(ModuleAuthenticate(access, id, "trombix", true, window), c.level);
    c.spoil(*reader);
    TDevMemory image;
    enabled = false;
    EXPECT_FALSE(ReadModuleMemory(access, CteckaMemory(c.type), id, true, window, image));
    // In the FLASH cases the EEPROM part had already arrived whole, yet it is dropped too: a
    // failed read leaves no half image behind.
    EXPECT_TRUE(image.Eeprom.empty());
    EXPECT_TRUE(image.Flash.empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_TRUE(enabled);
  }
}

TEST_F(CteckaRFIDBusTest, Type60WritesInTwoPhasesAndARenewedLevel1SendsTheRestInClear) {
  AddReader(60, 71, 2);
  ASSERT_EQ(ModuleAuthenticate(access, 71, "trombix", true, window), 2);
  // The device grants only level 1 from its next login on.
  reader->grantedLevel = 1;
  TCteckaRFID r = CteckaRFIDDefaults(60);
  r.Popis = "Sklad";
  // The image carries the new ID 73 while the reader still answers to 71.
  const TDevMemory image = EncodeCteckaRFID(60, r, 73);
  seen = bus.SentOnBus().size();
  // Block 0 goes to the old ID 71 and makes the reader take 73. The write then has to log in again
  // under the new ID before it sends the rest.
  ASSERT_TRUE(WriteModuleMemory(access, kCteckaRFIDMemory, 71, 73, true, window, image,
                                access.LoginPassword));
  // The second login replaces the level of the first, and the remaining blocks follow the new one.
  EXPECT_EQ(access.AccessLevel, 1);
  EXPECT_EQ(reader->id, 73);
  EXPECT_EQ(std::vector<uint8_t>(reader->eeprom.begin(), reader->eeprom.begin() + 115),
            image.Eeprom);
  // The last EEPROM block has 115 - 96 = 19 bytes, because level 1 does not fill it up. At level 2
  // it would have 32.
  std::vector<std::vector<int>> expected = {
      {71, 3, 0, 32}, {73, -1}, {73, 3, 32, 32}, {73, 3, 64, 32}, {73, 3, 96, 19}};
  for (int a = 0; a < 256; a += 32) expected.push_back({73, 14, a, 32});
  // The table is committed by a request at address 255 with count 0, unlike the 480-byte image,
  // whose commit goes to address 0.
  expected.push_back({73, 14, 255, 0});
  EXPECT_EQ(Requests(), expected);
  // Block 0 went enciphered, the rest plain.
  EXPECT_NE(WrittenAt(71, 0),
            std::vector<uint8_t>(image.Eeprom.begin(), image.Eeprom.begin() + 32));
  EXPECT_EQ(WrittenAt(73, 32),
            std::vector<uint8_t>(image.Eeprom.begin() + 32, image.Eeprom.begin() + 64));
}

TEST_F(CteckaRFIDBusTest, APasswordWithCzechLettersLogsInAfterItIsWritten) {
  int id = 80;
  for (const int32_t t : {60, 68}) {
    for (const uint8_t level : {1, 2}) {
      SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(level));
      AddReader(t, ++id, level);
      ASSERT_EQ(ModuleAuthenticate(access, id, "trombix", true, window), level);
      TCteckaRFID r = CteckaRFIDDefaults(t);
      // The č takes two bytes in UTF-8, so these seven characters fill eight bytes.
      r.Heslo = "heslo č";
      r.Popis = "Čtečka na dvoře";  // "ř" would straddle the 16-byte field
      const TDevMemory image = EncodeCteckaRFID(t, r, id);
      ASSERT_TRUE(WriteModuleMemory(access, CteckaMemory(t), id, id, true, window, image,
                                    access.LoginPassword));
      // Stored as the login sends it.
      TLoginBlock block;
      ASSERT_TRUE(BuildLoginBlock("heslo č", block));
      // Nine bytes: the eight of the password and the zero that ends it.
      const std::string stored(reader->eeprom.begin() + ModuleDevice::kReaderPasswordAt,
                               reader->eeprom.begin() + ModuleDevice::kReaderPasswordAt + 9);
      // The explicit length of 10 keeps the zeros, at which a plain literal would end.
      EXPECT_EQ(stored, std::string("heslo \xC4\x8D\0\0", 10).substr(0, 9));
      EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "heslo \xC4\x8D");
      // The real proof: the reader compares this login with the bytes just written.
      ASSERT_EQ(ModuleAuthenticate(access, id, "heslo č", true, window), level);
      TDevMemory back;
      ASSERT_TRUE(ReadModuleMemory(access, CteckaMemory(t), id, false, window, back));
      TCteckaRFID shown;
      std::string popis;
      DecodeCteckaRFID(t, shown, back, popis);
      EXPECT_EQ(shown.Heslo, "heslo č");
      // The text up to "dvo" takes 15 bytes. The two of ř would need 16 and 17, so the whole
      // letter is left out and the last byte of the field stays free.
      EXPECT_EQ(shown.Popis, "Čtečka na dvo");
      EXPECT_TRUE(ui.messages.empty());
    }
  }
}

TEST_F(CteckaRFIDBusTest, Level2WritesWholeEncipheredBlocksFilledWithFF) {
  for (int32_t t : {60, 68}) {
    SCOPED_TRACE(t);
    ResetCipher();
    const int id = t == 60 ? 71 : 72;
    AddReader(t, id, 2);
    ASSERT_EQ(ModuleAuthenticate(access, id, "trombix", true, window), 2);
    const TDevMemory image = EncodeCteckaRFID(t, CteckaRFIDDefaults(t), id);
    seen = bus.SentOnBus().size();
    ASSERT_TRUE(WriteModuleMemory(access, CteckaMemory(t), id, id, false, window, image,
                                  access.LoginPassword));
    std::vector<uint8_t> plain = image.Eeprom;
    // The record's 115 or 116 bytes are filled up to four whole blocks, so the reader ends up with
    // 13 or 12 bytes of 0xFF after it.
    plain.resize(128, 0xFF);
    EXPECT_EQ(std::vector<uint8_t>(reader->eeprom.begin(), reader->eeprom.begin() + 128), plain);
    const auto req = Requests();
    // One pass on type 68: no login between the blocks.
    const size_t logins =
        size_t(std::count_if(req.begin(), req.end(), [](const auto& q) { return q[1] == -1; }));
    // Type 60 logs in again after block 0 even though the ID stays the same here.
    EXPECT_EQ(logins, t == 68 ? 0u : 1u);
    EXPECT_EQ(req.back(), (std::vector<int>{id, 14, 255, 0}));
    EXPECT_EQ(reader->flashCommits, 1);
  }
}

TEST_F(CteckaRFIDBusTest, RefusedLoginAndCancelledDialogEndSilently) {
  AddReader(60, 71, 1);
  access.LoginPassword = "spatne";
  // Both stored passwords are wrong, and differ, so neither can let the login in before the dialog
  // is asked.
  Cipher().AccessPassword = "jine";
  int asked = 0;
  ModulePermissionDialog() = [&] {
    ++asked;
    return false;
  };
  // Cancelling the dialog ends the login at once: it is asked a single time, the level stays 0 and
  // no message appears.
  EXPECT_FALSE(ModuleLogin(access, 71));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(access.AccessLevel, 0);
  EXPECT_TRUE(ui.messages.empty());
  // The dialog's password gets in.
  ModulePermissionDialog() = [&] {
    // The dialog hands its password over through the cipher settings; returning true makes the
    // login try again with it.
    Cipher().AccessPassword = "trombix";
    return true;
  };
  EXPECT_TRUE(ModuleLogin(access, 71));
  EXPECT_EQ(access.AccessLevel, 1);
  // The key agreed at the login is kept with the access data as well.
  EXPECT_EQ(access.LoginKey, Cipher().SessionKey);
}

TEST_F(CteckaRFIDBusTest, PristupRestoresTheBuiltInTableOnlyWithTheJumper) {
  AddReader(68, 72, 2);
  // The reader's own table now differs from the PC's built-in one, so an ordinary login cannot
  // work until the table is restored.
  reader->codeTable[0] ^= 1;
  std::fill(reader->flash.begin(), reader->flash.begin() + 256, 0x11);
  // Its password and table are lost.
  std::copy_n("zapomenute", 11, reader->eeprom.begin() + ModuleDevice::kReaderPasswordAt);
  // Each attempt enters configuration mode anew: a failed one leaves it.
  auto enter = [] { return OpenConfigSession(72) == stOk; };
  // Without the jumper the reader refuses, which gives one message and leaves the table as it was.
  EXPECT_FALSE(RestoreModuleAccess(72, enter, window));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kDefaultConfigText});
  ui.messages.clear();
  reader->jumper = true;
  // From here on the same call succeeds; the jumper is the only thing changed since the refused
  // attempt.
  seen = bus.SentOnBus().size();
  EXPECT_TRUE(RestoreModuleAccess(72, enter, window));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(
      std::equal(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), reader->flash.begin()));
  // The factory password, the default device password, lets the login in;
  // the forgotten one and an empty one stay out.
  EXPECT_EQ(ModuleAuthenticate(access, 72, "trombix", false, window), 2);
  // A result of 0 means that the login was refused; otherwise the level granted is returned.
  EXPECT_EQ(ModuleAuthenticate(access, 72, "zapomenute", false, window), 0);
  EXPECT_EQ(ModuleAuthenticate(access, 72, "", false, window), 0);
}

}  // namespace
}  // namespace vemo
