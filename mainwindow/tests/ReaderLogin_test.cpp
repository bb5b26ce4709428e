// The reader login and the enciphered reader FLASH, end to end against a
// simulated reader on the virtual clock.
#include "mainwindow/ReaderLogin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "mainwindow/ReadDevices.h"
#include "platform/Random.h"
#include "sim/devices/ReaderDevice.h"

namespace vemo {
namespace {

using sim::ReaderDevice;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;
using Fault = ReaderDevice::LoginFault;

// Notes at every message box whether the window was enabled and the progress
// window visible.
class WatchingUi : public testing::FakeUi {
 public:
  // Both pointers are followed without a check in MessageBox, so SetUp fills them in before this
  // object is given to SetPorts.
  const bool* windowEnabled = nullptr;
  const testing::FakeProgress* progress = nullptr;
  std::vector<std::string> states;
  MsgButton MessageBox(MsgKind kind, const std::string& text, unsigned buttons) override {
    states.push_back(std::string(*windowEnabled ? "enabled" : "disabled") +
                     (progress->visible ? " progress" : ""));
    return FakeUi::MessageBox(kind, text, buttons);
  }
};

// Each test logs in to a simulated reader at address 20 through Login. The outcome can be seen
// from three sides: the values handed back in used and key, the frames on the bus, and what the
// reader recorded in its challenge and blocks. The watching UI adds the state of the window at
// each message.
class ReaderLoginTest : public testing::SimFixture {
 protected:
  WatchingUi watching;
  bool windowEnabled = false;
  WindowEnabler window = [this](bool enabled) { windowEnabled = enabled; };
  ReaderDevice* reader = nullptr;

  void SetUp() override {
    // The base fixture prepares the bus, the clock and its own ports first; SetPorts then puts the
    // watching UI in place of the plain one and keeps the same clock.
    SimFixture::SetUp();
    ResetCipher();
    watching.windowEnabled = &windowEnabled;
    watching.progress = &progress;
    SetPorts({&watching, &progress, &clock});
    // The bus owns the device, and this pointer only borrows it to set faults and read what
    // arrived.
    reader = static_cast<ReaderDevice*>(&bus.Add(std::make_unique<ReaderDevice>(20, 57)));
    reader->levels = {{"heslo", 1}, {"sifra", 2}, {"", 1}};
    progress.Show("Inicializuji 20");
  }
  void TearDown() override {
    // The random source and the cipher state, including its code table, are shared beyond one
    // test, and some tests replace them. Without these resets a fixed filler or another table
    // would carry over.
    SetRandomSource({});
    ResetCipher();
    SimFixture::TearDown();
  }

  uint8_t Login(const std::string& password, bool showErrors = true) {
    // Recognisable values are put in first, so a test can tell an output that was left alone from
    // one that was written.
    used = "old";
    key.fill(0xEE);
    return AuthenticateDevice(20, password, showErrors, window, used, key);
  }
  // The 16 enciphered bytes of the responses that went out.
  std::vector<Bytes> Responses() const {
    std::vector<Bytes> out;
    // A response frame is 24 bytes long: seven header bytes, the 16 enciphered ones and the sum,
    // which the range leaves out at the end.
    for (const auto& f : bus.SentOnBus())
      if (f.size() == 24 && f[0] == 4 && f[6] == 5) out.emplace_back(f.begin() + 7, f.end() - 1);
    return out;
  }

  std::string used;
  TSessionKey key{};
};

TEST_F(ReaderLoginTest, GrantsTheLevelOfThePassword) {
  struct Case {
    std::string password;
    uint8_t level;
  } cases[] = {{"heslo", 1}, {"sifra", 2}, {"", 1}, {"spatne", 0}};
  // The unknown password gives level 0 but still hands back the password and the key, because the
  // exchange itself was completed. That separates a refusal from the failures tested below, which
  // leave both outputs unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(Login(c.password), c.level);
    EXPECT_EQ(used, c.password);
    EXPECT_EQ(key, reader->challenge);
    EXPECT_EQ(Cipher().SessionKey, reader->challenge);
  }
  // A refusal at level 0 is the caller's to report.
  EXPECT_TRUE(watching.messages.empty());
  EXPECT_TRUE(progress.visible);
  // The frames of the last login: request, response, each with its sum.
  const auto& sent = bus.SentOnBus();
  // The last case is the refused password, so these are its frames. Byte 3 is the frame's length,
  // 8 for the request and 24 for the response.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], WithSum({3, 20, 255, 8, 3, 3, 0, 0}));
  const Bytes& r = sent.back();
  ASSERT_EQ(r.size(), 24u);
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 7), (Bytes{4, 20, 255, 24, 0, 17, 5}));
  EXPECT_EQ(r, WithSum(r));
}

TEST_F(ReaderLoginTest, PlainBlockHoldsPasswordZerosAndFiller) {
  // A predictable source makes the filler visible: it counts up from A0, so each expected block
  // shows where the zeros end and the filler starts.
  SetRandomSource([](uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(0xA0 + i);
    return true;
  });
  // Two zeros follow the password as far as they fit, and the filler takes the rest: "heslo"
  // leaves 16 - 5 - 2 = 9 filler bytes, A0 to A8. Fifteen characters leave room for one zero, and
  // from sixteen on the password is cut and nothing follows it.
  struct Case {
    std::string password;
    Bytes plain;
  } cases[] = {
      {"",
       {0, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD}},
      {"heslo",
       {'h', 'e', 's', 'l', 'o', 0, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8}},
      {"0123456789abcde",
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 0}},
      {"0123456789abcdefXYZ",
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    Login(c.password);
    // What the device deciphered with its own copy of the table.
    ASSERT_FALSE(reader->blocks.empty());
    EXPECT_EQ(Bytes(reader->blocks.back().begin(), reader->blocks.back().end()), c.plain);
    TLoginBlock block;
    ASSERT_TRUE(BuildLoginBlock(c.password, block));
    EXPECT_EQ(Bytes(block.begin(), block.end()), c.plain);
  }
  // A long password counts by its first 16 bytes.
  reader->levels["0123456789abcdef-device"] = 2;
  EXPECT_EQ(Login("0123456789abcdef-typed"), 2);
}

TEST_F(ReaderLoginTest, TwoLoginsSendDifferentBlocks) {
  EXPECT_EQ(Login("heslo"), 1);
  const TSessionKey first = key;
  EXPECT_EQ(Login("heslo"), 1);
  EXPECT_NE(key, first);
  const auto responses = Responses();
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_NE(responses[0], responses[1]);
  // Also the filler itself differs, not only the key.
  ASSERT_EQ(reader->blocks.size(), 2u);
  EXPECT_NE(reader->blocks[0], reader->blocks[1]);
  // The first seven bytes are "heslo" and its two zeros, which must agree; the difference lies in
  // the nine filler bytes after them.
  EXPECT_EQ(Bytes(reader->blocks[0].begin(), reader->blocks[0].begin() + 7),
            Bytes(reader->blocks[1].begin(), reader->blocks[1].begin() + 7));
}

TEST_F(ReaderLoginTest, FailuresShowTheirMessages) {
  // The first three cases end before a response goes out, the last two after it. When random bytes
  // cannot be had the login stops there, so no block with a predictable filler is sent.
  struct Case {
    Fault fault;
    bool randomFails;
    const char* text;
    bool responseSent;
  } cases[] = {
      {Fault::NoChallenge, false, "Chyba při inicializaci náhodného čísla", false},
      {Fault::WrongChallenge, false, "Chyba při inicializaci náhodného čísla", false},
      {Fault::None, true, "Chyba při inicializaci náhodného čísla", false},
      {Fault::NoVerdict, false, "Chyba při pokusu o přístup", true},
      {Fault::BadVerdict, false, "Přístup zamítnut", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reader->loginFault = c.fault;
    SetRandomSource(c.randomFails ? RandomSource([](uint8_t*, size_t) { return false; })
                                  : RandomSource());
    for (bool showErrors : {false, true}) {
      watching.messages.clear();
      watching.states.clear();
      bus.ClearTrace();
      // Responses are counted as a difference from here, so the result concerns this login alone.
      const size_t before = Responses().size();
      // The pass that shows errors enables the window and hides the progress, so both are put back
      // before every login.
      windowEnabled = false;
      progress.Show("Inicializuji 20");
      EXPECT_EQ(Login("sifra", showErrors), 0);
      EXPECT_EQ(used, "old");
      EXPECT_EQ(key[0], 0xEE);  // the key is only given on success
      EXPECT_EQ(Responses().size() - before, c.responseSent ? 1u : 0u);
      // With showErrors off the login reports only through its result and leaves the window and
      // the progress to the caller.
      if (!showErrors) {
        EXPECT_TRUE(watching.messages.empty());
        EXPECT_TRUE(progress.visible);
        EXPECT_FALSE(windowEnabled);
        continue;
      }
      ASSERT_EQ(watching.messages.size(), 1u);
      EXPECT_EQ(watching.messages[0].text, c.text);
      EXPECT_EQ(watching.messages[0].kind, MsgKind::Error);
      EXPECT_EQ(watching.messages[0].buttons, unsigned(mbAbort));
      // Window enabled and progress hidden before the message.
      EXPECT_EQ(watching.states, (std::vector<std::string>{"enabled"}));
    }
  }
}

TEST_F(ReaderLoginTest, KeyAndPasswordOnlyOnSuccessButSessionKeyPerChallenge) {
  // The reader takes the response but gives no verdict. By then the shared cipher state already
  // holds the new challenge as session key, while the caller's key and password still have their
  // old values.
  reader->loginFault = Fault::NoVerdict;
  EXPECT_EQ(Login("sifra", false), 0);
  EXPECT_EQ(key, (TSessionKey{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(used, "old");
  EXPECT_EQ(Cipher().SessionKey, reader->challenge);
}

TEST_F(ReaderLoginTest, TheBit7VariantReportsLevelTwoAsBit7) {
  reader->levelInBit7 = true;
  // The level comes back as the reader sent it, 0x81 and not 2, so a caller that compares with 2
  // alone would miss this variant.
  EXPECT_EQ(Login("sifra"), 0x81);
  EXPECT_EQ(Login("heslo"), 0x01);
  EXPECT_EQ(Login("nic"), 0);
}

TEST_F(ReaderLoginTest, AnotherCodeTableMakesThePasswordUnknown) {
  // A block deciphered with the wrong table is noise; the empty password
  // would match whenever its first byte happens to be 0 (1 in 256 runs).
  reader->levels.erase("");
  // The host gets the same 256 entries in reverse order while the reader keeps its own table. Once
  // the reader is given that table too the login works, so the two sides have to agree but need
  // not use the default.
  for (size_t i = 0; i < 256; ++i) Cipher().CodeTable[i] = kDefaultCodeTable[255 - i];
  EXPECT_EQ(Login("sifra"), 0);
  reader->codeTable = Cipher().CodeTable;
  EXPECT_EQ(Login("sifra"), 2);
}

// --- the enciphered FLASH of the readers

class ReaderFlashTest : public ReaderLoginTest {
 protected:
  void SetUp() override {
    ReaderLoginTest::SetUp();
    reader->configMode = true;
    // The first 256 bytes of the FLASH hold the code table, which the reading at level 2 compares.
    // The other 224 get a pattern, i * 7 cut to a byte, so 257 gives 7 and a shifted or repeated
    // block would show.
    std::memcpy(reader->flash.data(), kDefaultCodeTable.data(), 256);
    for (size_t i = 256; i < 480; ++i) reader->flash[i] = uint8_t(i * 7);
  }
  Bytes Plain() const { return Bytes(reader->flash.begin(), reader->flash.begin() + 480); }
};

TEST_F(ReaderFlashTest, LevelTwoIsDecipheredAndChecked) {
  const uint8_t level = Login("sifra");
  ASSERT_EQ(level, 2);
  // ReadReaderFlash takes only a pointer, so the caller must provide the full 480 bytes.
  Bytes buf(480, 0);
  EXPECT_TRUE(ReadReaderFlash(20, level, buf.data()));
  EXPECT_EQ(buf, Plain());
  EXPECT_TRUE(watching.messages.empty());
  // 15 requests of 32 bytes.
  int reads = 0;
  for (const auto& f : bus.SentOnBus())
    if (f.size() == 10 && f[5] == 15) {
      EXPECT_EQ(f[8], 32);
      ++reads;
    }
  EXPECT_EQ(reads, 15);
}

TEST_F(ReaderFlashTest, TableMismatchFailsOnlyAtLevelTwo) {
  // Byte 77 lies within the table part, so one flipped bit there is enough for a mismatch. At
  // level 1 the changed byte is simply returned with the rest.
  reader->flash[77] ^= 1;
  Bytes buf(480, 0);
  ASSERT_EQ(Login("heslo"), 1);
  EXPECT_TRUE(ReadReaderFlash(20, 1, buf.data()));  // level 1: no comparison
  EXPECT_EQ(buf, Plain());
  EXPECT_TRUE(watching.messages.empty());

  ASSERT_EQ(Login("sifra"), 2);
  EXPECT_FALSE(ReadReaderFlash(20, 2, buf.data()));
  ASSERT_EQ(watching.messages.size(), 1u);
  EXPECT_EQ(watching.messages[0].text, "Chyba při dešifrování dat z FLASH");
  EXPECT_EQ(watching.messages[0].buttons, unsigned(mbAbort));
}

TEST_F(ReaderFlashTest, SilentDeviceFailsWithoutTheDecipherMessage) {
  // The login succeeds first, so the failure falls on the memory reading itself. No box appears,
  // which leaves the false result as the caller's only sign.
  ASSERT_EQ(Login("sifra"), 2);
  reader->configMode = false;  // memory requests go unanswered
  Bytes buf(480, 0);
  EXPECT_FALSE(ReadReaderFlash(20, 2, buf.data()));
  EXPECT_TRUE(watching.messages.empty());
}

// --- identifiers

TEST(IdentifierToHex, KindGivesTheLength) {
  // The first byte is the kind and sets how many of the following bytes are printed: four for 1,
  // one for 49, eight for 56 and seven for 99, so surplus bytes are dropped. Kind 33 has just two
  // bytes here and stops at the end of the data.
  struct Case {
    Bytes data;
    std::string text;
  } cases[] = {
      {{1, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}, "0A1B2C3D"},
      {{49, 0xFF, 0x01}, "FF"},
      {{56, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0102030405060708"},
      {{99, 1, 2, 3, 4, 5, 6, 7, 8}, "01020304050607"},
      {{33, 0xAB, 0xCD}, "ABCD"},  // only the bytes there are
      {{}, ""},
  };
  for (const auto& c : cases) {
    // The old text must be replaced in each case; for empty input the result is an empty string
    // and not the previous content.
    std::string text = "old";
    IdentifierToHex(text, c.data.data(), c.data.size());
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace vemo
