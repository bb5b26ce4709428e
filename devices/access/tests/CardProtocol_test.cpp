// Card programming with the simulated readers, on the virtual clock: buffer
// uploads and their echo, results, holder names and the last-chip query;
// and the texts, key forms and record layout the reader forms build on.
#include "devices/access/CardProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/access/SeznamCipu.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/Random.h"
#include "sim/devices/CardReader.h"

namespace vemo {
namespace {

using sim::CardReader;
using sim::SimChip;

// Seven bytes, where the other chips laid on the reader in these tests have four, so the results
// must carry the ID in its full length and not cut it.
const sim::Bytes kUid = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};

// Puts one simulated reader on the bus and talks to it through the login and upload calls under
// test. State passes between the steps in two places, `level` here and the global Cipher(): a
// login fills both, and uploads and result decoding use them afterwards, so a test has to log in
// before it uploads.
class CardProtocolTest : public testing::SimFixture {
 protected:
  // Not owned. The bus takes the device over in AddReader, and the pointer stays good because
  // moving the owner does not move the object.
  CardReader* reader = nullptr;
  // Result of the last login that a test stored: 1 sends blocks plain, 2 enciphered, 0 or less is
  // no login. Upload passes it on, so after a new login it must be stored again.
  int32_t level = 0;

  // The base fixture comes first since AddReader needs its bus. The cipher state is global, so it
  // is cleared before the reader is added and again in TearDown.
  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    // Scripted random bytes: an enciphered 15-byte block does not always
    // decipher back (the cipher is not invertible for odd lengths), so the
    // level-2 runs must not depend on the system's bytes.
    SetRandomSource([n = uint8_t(7)](uint8_t* out, size_t count) mutable {
      // The state lives in the lambda and runs on across calls, so two draws do not repeat each
      // other. From 7 the first byte is 7 * 37 + 11 = 270, kept as 14, and the next 14 * 37 + 11 =
      // 529, kept as 17.
      for (size_t i = 0; i < count; ++i) out[i] = n = uint8_t(n * 37 + 11);
      return true;
    });
    AddReader(73, 57, 1);
  }
  // Undoes SetUp in reverse. The empty function brings the system's random source back; without it
  // the next test in the process would still draw from a lambda of this one, which may refer to
  // locals that are gone.
  void TearDown() override {
    SetRandomSource({});
    ResetCipher();
    SimFixture::TearDown();
  }
  // The granted level is a setting of the simulated reader: it decides what a successful login
  // returns, and with it whether the test runs plain or enciphered.
  void AddReader(int id, uint16_t type, uint8_t granted) {
    auto dev = sim::MakeMifareReader(id, type);
    reader = static_cast<CardReader*>(dev.get());
    reader->grantedLevel = granted;
    // Eight bytes are copied for seven letters, so the closing zero gets into the flash too. Type
    // 69 keeps the password one byte further on than the other types.
    std::copy_n("trombix", 8, reader->flash.begin() + (type == 69 ? 393 : 392));
    bus.Add(std::move(dev));
  }
  // Logs in with messages switched on and keeps the level. The assertion leaves just this helper
  // when it fails; the test itself runs on, which is why some tests check the level again.
  void Login(int id = 73) {
    CipherState& c = Cipher();
    level = AuthenticateDevice(id, "trombix", true, nullptr, c.AccessPassword, c.SessionKey);
    ASSERT_GT(level, 0);
  }
  // A login without messages, as an upload asks for one: the level.
  static int32_t NewLogin(const char* password = "trombix") {
    // Leaves the fixture's `level` alone, being static; the caller stores the result if later
    // uploads should follow it. The session key in Cipher() is replaced all the same.
    CipherState& c = Cipher();
    return AuthenticateDevice(73, password, false, nullptr, c.AccessPassword, c.SessionKey);
  }
  // Logs in until the reader's challenge would spoil `data`: the session
  // layer of such a block does not decipher, whatever random bytes follow.
  void LoginUntilTheSessionKeySpoils(const std::array<uint8_t, 15>& data) {
    for (int n = 0; n < 200; ++n) {
      level = NewLogin();
      // A plain login has no session layer that could spoil anything, so the search makes sense at
      // level 2 alone.
      ASSERT_EQ(level, 2);
      // Returns with the spoiling key still in Cipher().SessionKey and `level` at 2, the state in
      // which the next upload of this block has to ask for a new login.
      if (!CardLayerDeciphers(Cipher().SessionKey.data(), data.data(), data.size())) return;
    }
    FAIL() << "no challenge spoils the block";
  }
  // Waits like the reader forms' polls until a result from `id` arrives.
  std::optional<CardResult> WaitResult(int id = 73, int polls = 60) {
    // A frame that is not a card result uses up its poll and the wait goes on, so acknowledgements
    // or name reports in between do no harm. An empty return means that no result came within
    // `polls` waits.
    TBuf buf{};
    for (int i = 0; i < polls; ++i)
      if (WaitBusFrame(ftArray, id, 100, buf.data()))
        if (auto r = DecodeCardResult(buf.data(), buf.size())) return r;
    return std::nullopt;
  }
  // Goes without a relogin callback, so a block that the session key spoils cannot be mended here.
  // Tests that need that call UploadCardBuffer themselves.
  bool Upload(uint8_t buffer, std::span<const uint8_t> data, int id = 73) {
    return UploadCardBuffer(level, id, buffer, 0, data.data(), data.size());
  }
};

// Byte 5 counts the four bytes from the code 45 to the offset, the data and the random bytes: 4 +
// 24 + 8 = 36. Byte 3 counts the whole frame, seven bytes more: 43. The data starts at 10 and the
// random bytes at 34, directly before the last byte.
TEST(CardFrames, AnEncipheredUploadOf24BytesHasPayload36AndBusLength43) {
  ResetCipher();
  Cipher().SessionKey = {9, 8, 7, 6, 5, 4, 3, 2};
  std::vector<uint8_t> data(24);
  // Values 200 to 223, so the sum passes 255 and the echo has to wrap: 5076 + 24 = 5100, which
  // leaves 236 in a byte.
  std::iota(data.begin(), data.end(), 200);
  const std::array<uint8_t, 8> random{1, 2, 3, 4, 5, 6, 7, 8};
  const auto f = CardUploadFrame(2, 73, 1, 0, data.data(), 24, Cipher().SessionKey, random);
  ASSERT_EQ(f.size(), 43u);
  EXPECT_EQ(f[3], 43);
  EXPECT_EQ(f[5], 36);
  EXPECT_EQ((std::vector<uint8_t>(f.begin(), f.begin() + 10)),
            (std::vector<uint8_t>{4, 73, 255, 43, 0, 36, 45, 1, 2, 0}));
  // The random bytes travel readable behind the data, because the reader needs them to take the
  // outer cipher layer off.
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 34, f.begin() + 42),
            std::vector<uint8_t>(random.begin(), random.end()));
  EXPECT_NE(std::vector<uint8_t>(f.begin() + 10, f.begin() + 34), data);
  const unsigned sum = std::accumulate(data.begin(), data.end(), 0u);
  EXPECT_EQ(CardEchoValue(data.data(), 24), uint8_t(sum + 24));
  // At level 1 the same arguments give a frame without random bytes: 15 + 4 + 7 = 26. The flag in
  // byte 8 is 0 and the data stands unchanged from byte 10.
  const auto plain = CardUploadFrame(1, 73, 2, 0, data.data(), 15, Cipher().SessionKey, random);
  EXPECT_EQ(plain.size(), 15u + 4 + 7);
  EXPECT_EQ(plain[8], 0);
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 10, plain.begin() + 25),
            std::vector<uint8_t>(data.begin(), data.begin() + 15));
}

TEST_F(CardProtocolTest, UploadsReachTheReaderPlainAndEnciphered) {
  for (uint8_t granted : {1, 2}) {
    SCOPED_TRACE(int(granted));
    reader->grantedLevel = granted;
    Login();
    ASSERT_EQ(level, granted);
    TCardKey key{};
    // Ascending values in key and record make all bytes of a block differ, so a shifted or swapped
    // part would show in the comparison with the reader's buffer.
    std::iota(key.begin(), key.end(), 0x40);
    ASSERT_TRUE(Upload(cbCardKey, key));
    // The reader holds the deciphered block, so the same comparison serves both levels.
    EXPECT_EQ(reader->buffers[1], sim::Bytes(key.begin(), key.end()));
    std::array<uint8_t, 64> record{};
    std::iota(record.begin(), record.end(), 1);
    ASSERT_TRUE(UploadCardRecord(level, 73, record));
    EXPECT_EQ(reader->buffers[3], sim::Bytes(record.begin(), record.end()));
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(CardProtocolTest, UploadFailuresShowTheirText) {
  struct Case {
    const char* what;
    uint8_t buffer;
    size_t len;
    // Run after the previous case's faults are cleared, just before the upload; it captures by
    // reference and acts on the fixture's reader and bus.
    std::function<void()> fault;
    std::string text;
  } cases[] = {
      // 15 bytes summing to 254: the echo must be 13.
      {"wrong echo", cbParameters, 15, [&] { reader->echoOffset = -1; },
       "Chyba kontrolního součtu (je 12 má být 13)"},
      {"no echo", cbCardKey, 24, [&] { bus.DropAnswer(1); }, "Zařízení nepotvrdilo zápis pro 1"},
      {"other code", cbCardKey, 24, [&] { bus.WrongAnswerCode(1, 44); },
       "Zařízení odpovědělo chybně:44 mělo být:45"},
      {"silent configurator", cbNewKey, 24, [&] { bus.SetSilent(true); }, "Zařízení neodpovídá"},
  };
  // One login before the loop serves all the cases. Were it made after a fault is set, the fault
  // would hit the login and not the upload.
  Login();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.messages.clear();
    // Each case begins from a working reader. Without these resets the wrong echo of the first
    // case would still be in force for those after it.
    reader->echoOffset = 0;
    bus.SetSilent(false);
    bus.ClearFaults();
    c.fault();
    // One byte of 254 and zeros after it, so the sum is 254 whether 15 or 24 bytes are sent. With
    // 15 the echo is 254 + 15 = 269, that is 13, and the offset of -1 makes it 12.
    const std::array<uint8_t, 24> data{254};
    EXPECT_FALSE(UploadCardBuffer(level, 73, c.buffer, 0, data.data(), c.len));
    // Comparing the whole list also proves that a failure shows one message and no second one on
    // top.
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  }
}

TEST_F(CardProtocolTest, TheRandomBytesComeFromTheSystemSourceAndStayBelow255) {
  reader->grantedLevel = 2;
  Login();
  // A source of nothing but 255 forces the edge: the frame must carry 254 in all eight places. It
  // is put in after the login, which still ran on the scripted bytes.
  SetRandomSource([](uint8_t* out, size_t n) {
    std::fill(out, out + n, 0xFF);
    return true;
  });
  // The bus log keeps growing, login frames included. Its length before the upload is the index of
  // the first frame that the upload sends.
  const size_t from = bus.SentOnBus().size();
  ASSERT_TRUE(Upload(cbCardKey, TCardKey{1, 2, 3}));
  const sim::Bytes& f = bus.SentOnBus()[from];
  ASSERT_EQ(f.size(), 43u);
  EXPECT_EQ(sim::Bytes(f.begin() + 34, f.begin() + 42), sim::Bytes(8, 254));
  // A source that reports failure must stop the upload with its own text; going on would send a
  // key under random bytes that were never filled.
  SetRandomSource([](uint8_t*, size_t) { return false; });
  EXPECT_FALSE(Upload(cbCardKey, TCardKey{}));
  EXPECT_EQ(ui.Texts().back(), kRandomInitFailedText);
}

// An odd block that the reader could not restore with the first random
// bytes goes with the next ones that it can.
TEST_F(CardProtocolTest, AnOddBlockTheReaderCouldNotRestoreGetsNewRandomBytes) {
  reader->grantedLevel = 2;
  Login();
  const TSessionKey session = Cipher().SessionKey;
  const std::array<uint8_t, 15> data = {4, 0, 0, 0xAA, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 4};
  // Plays the reader's part: takes the 15 data bytes from the frame and removes the layers from
  // the outside in, first the random bytes' one, then the session key's. The order cannot be
  // swapped, as the random layer was put on last. 45 is the frame's code byte.
  auto restores = [&](const std::array<uint8_t, 8>& random) {
    const auto f = CardUploadFrame(2, 73, cbParameters, 0, data.data(), 15, session, random);
    std::array<uint8_t, 15> d;
    std::copy_n(f.begin() + 10, 15, d.begin());
    CodeTableDecrypt(random.data(), d.data(), 8, 15, 45);
    CodeTableDecrypt(session.data(), d.data(), 8, 15, 45);
    return d == data;
  };
  std::array<uint8_t, 8> bad{}, good{};
  bool haveBad = false, haveGood = false;
  // Looks for one set of random bytes that spoils the block and one that does not. The remainder
  // by 255 keeps the bytes at 0 to 254, the range an upload sends unchanged; a 255 would go out as
  // 254 and the last comparison would fail. For n = 1 the set starts 131, 160, 189.
  for (int n = 0; n < 4000 && !(haveBad && haveGood); ++n) {
    std::array<uint8_t, 8> r;
    for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t((n * 131 + int(i) * 29 + n / 7) % 255);
    (restores(r) ? haveGood : haveBad) = true;
    (restores(r) ? good : bad) = r;
  }
  // Should the session key alone spoil this block, no good set would exist and the test would stop
  // here. The scripted random bytes of SetUp keep that outcome from changing between runs.
  ASSERT_TRUE(haveBad && haveGood);
  // The first draw gives the bad set and later ones the good set. `calls` is kept in the lambda,
  // so it counts over all draws. A request for more than eight bytes would read past the arrays.
  SetRandomSource([&, calls = 0](uint8_t* out, size_t n) mutable {
    std::copy_n((calls++ == 0 ? bad : good).begin(), n, out);
    return true;
  });
  const size_t from = bus.SentOnBus().size();
  ASSERT_TRUE(UploadCardBuffer(level, 73, cbParameters, 0, data.data(), data.size()));
  EXPECT_EQ(reader->buffers[2], sim::Bytes(data.begin(), data.end()));
  const sim::Bytes& f = bus.SentOnBus()[from];
  // This is the first frame after `from`, and it already carries the good set: the bad one was
  // dropped before anything went on the bus. With 15 data bytes the random bytes start at 10 + 15
  // = 25.
  EXPECT_EQ(sim::Bytes(f.begin() + 25, f.begin() + 33), sim::Bytes(good.begin(), good.end()));
}

// Fifteen bytes, an odd length, which is what makes a block liable to spoiling. The 24-byte keys
// are even and pass with whatever key they meet.
const std::array<uint8_t, 15> kParams = {4, 0, 0, 0xAA, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 4};

// The session layer depends on the key and the data alone: new random bytes
// cannot mend it, a new login can. The reader keeps what came before it.
TEST_F(CardProtocolTest, ABlockTheSessionKeyWouldSpoilGoesAfterANewLogin) {
  reader->grantedLevel = 2;
  Login();
  const TCardKey key{1, 2, 3, 4, 5, 6};
  // Sent under the first session on purpose. The check of buffer 1 at the end shows that the later
  // logins did not clear it.
  ASSERT_TRUE(Upload(cbCardKey, key));
  LoginUntilTheSessionKeySpoils(kParams);
  // Taken after the search above, whose logins also cost challenges, so that the difference at the
  // end counts the upload's own logins.
  const int challenges = reader->challenges;
  int relogins = 0;
  const auto relogin = [&] {
    ++relogins;
    return NewLogin();
  };
  const size_t from = bus.SentOnBus().size();
  ASSERT_TRUE(UploadCardBuffer(level, 73, cbParameters, 0, kParams.data(), 15, relogin));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_GE(relogins, 1);
  EXPECT_EQ(reader->challenges, challenges + relogins);
  EXPECT_EQ(reader->buffers[2], sim::Bytes(kParams.begin(), kParams.end()));
  EXPECT_EQ(reader->buffers[1], sim::Bytes(key.begin(), key.end()));
  // The challenge that the reader gave last is the session key now in force, and it must be one
  // under which this block survives.
  EXPECT_TRUE(CardLayerDeciphers(reader->challenge.data(), kParams.data(), 15));
  // On the wire: the logins, then one enciphered upload of 15 bytes.
  const std::vector<sim::Bytes> sent(bus.SentOnBus().begin() + long(from), bus.SentOnBus().end());
  // A login puts two frames on the bus, so one relogin and the upload make three. More uploads
  // would mean that a spoiled block went out first.
  ASSERT_EQ(sent.size(), size_t(2 * relogins + 1));
  // Data, then 4 bytes of header and 8 random bytes, then the 7 bytes around the payload: 34 in
  // all.
  EXPECT_EQ(sent.back().size(), 15u + 12 + 7);
  EXPECT_EQ(sent.back()[8], kCardCipherFlag);
}

// When new logins do not help (a reader that hands out the same challenge),
// the frame goes after the bound and the reader, deciphering it with its
// own code, echoes what it got: the checksum error. A refused login stops
// the upload before anything is sent; a plain one sends the block plain.
TEST_F(CardProtocolTest, NewLoginsAreBoundedAndTheirFailuresReported) {
  struct Case {
    const char* what;
    int32_t granted;  // what each new login gives; -1: the same key again
    int logins;
    bool ok;
    std::vector<std::string> texts;
  } cases[] = {
      {"same challenge", -1, kCardRelogins, false, {"Chyba kontrolního součtu"}},
      {"refused", 0, 1, false, {"Přístup zamítnut"}},
      {"plain", 1, 1, true, {}},
  };
  reader->grantedLevel = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.messages.clear();
    // Each case needs a session that spoils the block, or the upload would go at once and the
    // callback would not be called. The search logs in at level 2, so grantedLevel is put back to
    // 2 at the end of each pass.
    LoginUntilTheSessionKeySpoils(kParams);
    int logins = 0;
    const auto relogin = [&] {
      ++logins;
      // Claims success at level 2 without touching the reader, so the key stays the spoiling one
      // and the upload asks again until it reaches kCardRelogins.
      if (c.granted < 0) return int32_t(alEnciphered);
      if (c.granted > 0) reader->grantedLevel = uint8_t(c.granted);
      // The refused case uses a wrong password; the reader's granted level stays as it is.
      return NewLogin(c.granted == 0 ? "jine" : "trombix");
    };
    const int uploads = reader->uploads;
    EXPECT_EQ(UploadCardBuffer(level, 73, cbParameters, 0, kParams.data(), 15, relogin), c.ok);
    EXPECT_EQ(logins, c.logins);
    // After a refused login nothing may reach the reader. In the other two cases exactly one block
    // goes out, also when the bound was reached.
    EXPECT_EQ(reader->uploads, uploads + (c.granted == 0 ? 0 : 1));
    if (c.texts.empty()) {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(reader->buffers[2], sim::Bytes(kParams.begin(), kParams.end()));
    } else if (c.granted < 0) {
      // The reader's echo: the sum of the bytes it deciphered, plus 15.
      const sim::Bytes& got = reader->buffers[2];
      EXPECT_NE(got, sim::Bytes(kParams.begin(), kParams.end()));
      // What the reader deciphers depends on the key, so the wrong echo is worked out from its
      // buffer and not written in the table. The right one is fixed: the bytes of kParams add up
      // to 193, plus 15 is 208.
      const int echo = int((std::accumulate(got.begin(), got.end(), 0u) + 15) % 256);
      EXPECT_EQ(ui.Texts(),
                std::vector<std::string>{"Chyba kontrolního součtu (je " + std::to_string(echo) +
                                         " má být " +
                                         std::to_string(CardEchoValue(kParams.data(), 15)) + ")"});
    } else {
      EXPECT_EQ(ui.Texts(), c.texts);
    }
    reader->grantedLevel = 2;
  }
}

// With the system's random bytes: a thousand level-2 card operations, each
// a login, a parameter block with new bytes, the key and a record read,
// none failing. The reader's challenges follow each other as a real
// reader's would; about one block in six needs a new login.
TEST_F(CardProtocolTest, AThousandLevelTwoOperationsWithTheSystemRandomBytesAllSucceed) {
  SetRandomSource({});
  reader->grantedLevel = 2;
  SimChip chip = SimChip::Mifare(kUid);
  CardRecord rec;
  rec.FixedPart = FixedPartFromText("Zaruduvare");
  const auto encoded = rec.Encode();
  // The first 48 of the 64 encoded bytes hold all the fields; the rest is zero. The name is given
  // to the chip separately.
  chip.Program(sim::Bytes(encoded.begin(), encoded.begin() + 48), "Eva Malá");
  reader->LayChip(bus, chip);
  TCardKey transport{};
  std::fill_n(transport.begin(), 6, 0xFF);
  TSessionKey loginKey{};
  // Used for the login of each operation and as the callback of the uploads, so a login in the
  // middle of an upload also updates `level` and `loginKey`. The uploads after it and the decoding
  // of the result then follow the new session.
  const auto relogin = [&] {
    level = NewLogin();
    loginKey = Cipher().SessionKey;
    return level;
  };
  int failed = 0;
  for (int op = 0; op < 1000; ++op) {
    ASSERT_EQ(relogin(), 2);
    std::array<uint8_t, 15> params;
    ASSERT_TRUE(SystemRandomBytes(params.data(), params.size()));
    // The other 14 bytes stay random to vary the block, but the read must still find the sector
    // that was programmed.
    params[0] = 4;  // the sector of the record
    // Stops at the first step that fails, and the wait for a result is then skipped. The operation
    // is counted as failed and the loop goes on, so the end shows how many of the thousand failed.
    const bool ok =
        UploadCardBuffer(level, 73, cbParameters, 0, params.data(), params.size(), relogin) &&
        UploadCardBuffer(level, 73, cbCardKey, 0, transport.data(), transport.size(), relogin) &&
        SendByteMessage(73, kCardCommandCode, coReadRecord);
    const auto r = ok ? WaitResult() : std::nullopt;
    const auto bytes = r ? DecodeRecordResult(*r, loginKey) : std::nullopt;
    std::string name;
    if (!bytes || r->code != 0 || CardRecord::Decode(*bytes) != rec ||
        !WaitHolderNameReport(73, name) || name != "Eva Malá" ||
        reader->buffers[2] != sim::Bytes(params.begin(), params.end()))
      ++failed;
  }
  EXPECT_EQ(failed, 0);
  // The text is built just when the check fails, and then there is a message to index.
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The new logins did happen: far more challenges than operations.
  EXPECT_GT(reader->challenges, 1050);
}

// A MIFARE chip made as the simple chip does it, then read back: the record,
// the name report, plain and after a level-2 login.
TEST_F(CardProtocolTest, AMifareRecordIsCreatedAndReadBack) {
  for (uint8_t granted : {1, 2}) {
    SCOPED_TRACE(int(granted));
    reader->grantedLevel = granted;
    Login();
    // A fresh chip for each pass: the one from the pass before has its new key already and would
    // refuse the transport key.
    reader->LayChip(bus, SimChip::Mifare(kUid));
    CardParameterBlock p;
    p.bytes = {4, 0, 0, 0xAA, 0, 0, 0, 1, 1, 9, 1, 3, 0, 0, 4};
    TCardKey transport;
    transport.fill(0xFF);
    TCardKey entered{'s', 'e', 'c', 'r', 'e', 't'};
    // The sector does not store the entered key as it is but a trailer built from it. The trailer
    // goes up as the new key, while reading later uses the entered key itself.
    const TCardKey trailer = MifareSectorTrailer(entered);
    CardRecord rec;
    rec.FixedPart = FixedPartFromText("Zaruduvare");
    rec.Weekdays = 0b0010101;
    rec.NumberFrom = 300;
    rec.NumberTo = 400;
    // For creating, the key that opens the chip goes into the application key buffer; for reading
    // below it goes into the card key buffer. The command comes last, as the reader works from
    // what its buffers hold by then.
    ASSERT_TRUE(Upload(cbApplicationKey, transport));
    ASSERT_TRUE(Upload(cbParameters, p.bytes));
    ASSERT_TRUE(UploadCardRecord(level, 73, rec.Encode()));
    ASSERT_TRUE(Upload(cbNewKey, trailer));
    ASSERT_TRUE(Upload(cbHolderName, HolderNameBytes("Jana Dvořáková")));
    ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coCreateRecord));
    auto r = WaitResult();
    ASSERT_TRUE(r);
    // An empty text means success; the given prefix appears just in front of an error.
    EXPECT_EQ(CardResultError(*r, coCreateRecord, "Chyba při práci s kartou:"), "");

    ASSERT_TRUE(Upload(cbParameters, p.bytes));
    ASSERT_TRUE(Upload(cbCardKey, entered));
    ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coReadRecord));
    r = WaitResult();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, 0);
    // Flag 2 marks a result enciphered with the session key, 0 a plain one. DecodeRecordResult
    // goes by it, so the same call reads both.
    EXPECT_EQ(r->flag, granted == 2 ? 2 : 0);
    auto bytes = DecodeRecordResult(*r, Cipher().SessionKey);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(CardRecord::Decode(*bytes), rec);
    std::string name;
    // The holder's name comes as a report of its own after the result, so it is waited for second.
    // The accented letters show that the conversion works in both directions.
    ASSERT_TRUE(WaitHolderNameReport(73, name));
    EXPECT_EQ(name, "Jana Dvořáková");

    // The transport key opens it no more.
    ASSERT_TRUE(Upload(cbCardKey, transport));
    ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coReadRecord));
    r = WaitResult();
    ASSERT_TRUE(r);
    EXPECT_EQ(CardResultError(*r, coReadRecord, "Chyba při práci s kartou: "),
              "Chyba při práci s kartou: Chyba authentikace");
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(CardProtocolTest, TheSimpleChipReportsTypeAndIdAlsoEnciphered) {
  for (uint8_t granted : {1, 2}) {
    SCOPED_TRACE(int(granted));
    reader->grantedLevel = granted;
    Login();
    // Type 6 is the DESFire code from the chip type texts, and the ID must come back with all
    // seven bytes.
    reader->LayChip(bus, SimChip::Desfire(kUid));
    ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coSimpleChip));
    const auto r = WaitResult();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->flag, granted == 2 ? 2 : 0);
    const auto chip = DecodeSimpleChipResult(*r, Cipher().SessionKey);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->type, 6);
    EXPECT_EQ(chip->id, kUid);
  }
}

TEST_F(CardProtocolTest, AResultWaitsForAChipAndTheCancelDropsIt) {
  Login();
  ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coSimpleChip));
  // The command is accepted without a chip and stays pending, so five polls pass without a result.
  // After the cancel even a chip laid down brings none.
  EXPECT_FALSE(WaitResult(73, 5));
  ASSERT_TRUE(SendByteMessage(73, kCardCancelCode, 0));
  reader->LayChip(bus, SimChip::Mifare(kUid));
  EXPECT_FALSE(WaitResult(73, 5));
  EXPECT_EQ(reader->cancels, 1);
  // Another operation is taken at once when the chip lies there.
  ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coFormat));
  const auto r = WaitResult();
  ASSERT_TRUE(r);
  EXPECT_EQ(CardResultError(*r, coFormat, "Chyba při práci s kartou:"),
            "Chyba při práci s kartou:Funkce není pro tento typ čipu definována");
  ASSERT_TRUE(SendByteMessage(73, kCardCommandCode, coSimpleChip));
  // The queued code takes the place of the reader's own result for the command just sent: 0x81 is
  // the first read error.
  reader->resultCodes.push_back(0x81);
  EXPECT_EQ(CardResultError(*WaitResult(), coSimpleChip, "X:"), "X:Chyba čtení 1");
}

TEST_F(CardProtocolTest, AResultForAnotherOperationIsUnrequested) {
  CardResult r;
  // The operation is compared before the result code is looked at. The text names the operation
  // that came, 0xCA, and leaves the caller's prefix out.
  r.operation = coCreateRecord;
  EXPECT_EQ(CardResultError(r, coReadRecord, "Chyba při práci s kartou:"),
            "Nevyžádaná odpověď 0xCA");
}

// A report of kind 136 carries the ID without a type, so the type falls back to FF and is shown as
// unknown. The other kinds tell the type, and the last case does so after an enciphered login.
TEST_F(CardProtocolTest, TheLastChipQueryDecodesEveryReportKind) {
  struct Case {
    uint8_t granted, kind;
    SimChip chip;
    std::string text;
  } cases[] = {
      {1, 153, SimChip::Desfire(kUid), "Typ=DesFire\r\nID=04A1B2C3D4E5F6"},
      {1, 136, SimChip::Mifare({1, 2, 3, 4}), "Typ=? (FF)\r\nID=01020304"},
      {1, 0, SimChip::Mifare({0xDE, 0xAD, 0xBE, 0xEF}), "Typ=MiFare 1k\r\nID=DEADBEEF"},
      {2, 0, SimChip::Desfire(kUid), "Typ=DesFire\r\nID=04A1B2C3D4E5F6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui.messages.clear();
    reader->grantedLevel = c.granted;
    reader->reportKind = c.kind;
    Login();
    reader->LayChip(bus, c.chip);
    QueryLastChip(73);
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.messages[0].title, "Poslední přiložený čip");
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  }
}

TEST_F(CardProtocolTest, TheLastChipQueryFailures) {
  Login();
  QueryLastChip(73);  // no chip was ever laid
  reader->LayChip(bus, SimChip::Mifare(kUid));
  reader->keyExpired = true;
  QueryLastChip(73);
  // The messages are not cleared between the two queries, so both texts stand in order. The first
  // is a reader that knows no chip, the second one whose key has run out.
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Nepříšla odpověď čipu", "Vypršela platnost klíče"}));
  EXPECT_EQ(reader->lastChipQueries, 2);
  // A silent bus fails one step earlier: the command itself is not confirmed, which has its own
  // text, apart from a confirmed query without a chip report.
  bus.SetSilent(true);
  ui.messages.clear();
  QueryLastChip(73);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepotvrzen příkaz pro zjištění čipu"});
}

TEST_F(CardProtocolTest, AShort151IsSkipped) {
  Login();
  sim::Bytes shortReport{4, 255, 73, 27, 0, 20, 151};
  // Filled to 26 bytes and closed with a zero, 27 as byte 3 says; byte 5 is 27 - 7 = 20. The frame
  // is well formed but too short for a report of kind 151.
  shortReport.resize(26, 0x11);
  shortReport.push_back(0);
  // Twenty milliseconds ahead on the virtual clock, so the frame arrives while the query is
  // waiting and not before it was sent.
  const int64_t soon = bus.NowUs() + 20'000;
  bus.InjectBusFrame(shortReport, soon);
  QueryLastChip(73);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepříšla odpověď čipu"});
  // Followed by a report of its own it passes unseen.
  ui.messages.clear();
  reader->LayChip(bus, SimChip::Mifare({1, 2, 3, 4}));
  reader->reportKind = 153;
  bus.InjectBusFrame(shortReport, bus.NowUs() + 500);
  QueryLastChip(73);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Typ=MiFare 1k\r\nID=01020304"});
}

TEST(CardTexts, ErrorAndChipTypeTexts) {
  const std::pair<int, const char*> errors[] = {{1, "Chyba RATS"},
                                                {3, "Chyba authentikace"},
                                                {13, "Chyba vytvoření souboru se jménem"},
                                                {0x81, "Chyba čtení 1"},
                                                {0x85, "Chyba čtení 5"},
                                                {0x91, "Chyba zápisu 1"},
                                                {0x95, "Chyba zápisu 5"},
                                                {14, "Neznámá chyba 14"},
                                                {0x86, "Neznámá chyba 134"},
                                                {255, "Funkce není pro tento typ čipu definována"}};
  // Read and write errors take the low digit as their number from 1 to 5. The code after that
  // range, 0x86, already counts as unknown and is printed in decimal, 134.
  for (const auto& [code, text] : errors) EXPECT_EQ(CardErrorText(code), text) << code;
  const std::pair<int, const char*> types[] = {
      {1, "MiFare 1k"}, {6, "DesFire"}, {10, "Jiná MiFare"}, {34, "Wiegand26"},
      {64, "iButton"},  {9, "? (09)"},  {255, "? (FF)"}};
  for (const auto& [code, text] : types) EXPECT_EQ(ChipTypeText(code), text) << code;
}

TEST(CardTexts, FormatChipIdCountsBytesByType) {
  // Byte 0 is the type and the ID follows. Eight ID bytes are more than the longest form takes,
  // seven, so the 88 at the end must not show up for any type.
  const std::vector<uint8_t> id = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  const std::pair<uint8_t, const char*> cases[] = {
      {9, "11223344556677"}, {0, "11223344556677"}, {34, "112233"},      {35, "11223344"},
      {1, "11223344"},       {32, "1122334455"},    {33, "112233445566"}};
  for (auto [type, text] : cases) {
    std::vector<uint8_t> d = id;
    d[0] = type;
    EXPECT_EQ(FormatChipId(d.data(), d.size()), text) << int(type);
  }
  const uint8_t shortId[] = {9, 0xAB};
  // The given size limits the count: type 9 would take seven bytes, but one is there. Size 0 has
  // not even a type and gives an empty text.
  EXPECT_EQ(FormatChipId(shortId, 2), "AB");
  EXPECT_EQ(FormatChipId(shortId, 0), "");
}

TEST(CardKeys, SectorTrailerDoublingFixedPartAndName) {
  TCardKey k{1, 2, 3, 4, 5, 6};
  // The sixteen bytes of a MIFARE sector trailer: six of the first key, the four access bytes FF
  // 07 80 FF, six of the second key. With six bytes entered the second key is zeros; bytes 7 to 12
  // of a longer entry fill it.
  const TCardKey t = MifareSectorTrailer(k);
  const std::vector<uint8_t> expected = {1,    2,    3, 4, 5, 6, 0xFF, 0x07,
                                         0x80, 0xFF, 0, 0, 0, 0, 0,    0};
  EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 16), expected);
  EXPECT_TRUE(std::all_of(t.begin() + 16, t.end(), [](uint8_t b) { return b == 0; }));
  TCardKey twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const TCardKey t12 = MifareSectorTrailer(twelve);
  EXPECT_EQ(std::vector<uint8_t>(t12.begin() + 10, t12.begin() + 16),
            (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));

  CardParameterBlock p;
  // The key is doubled for the basic authentication with a DES key; changing either of the two is
  // enough to leave it alone.
  const std::tuple<uint8_t, uint8_t, bool> doubling[] = {{kAuthBasic, kKeyDes, true},
                                                         {kAuthBasic, kKeyAes, false},
                                                         {kAuthIso, kKeyDes, false},
                                                         {kAuthAes, kKeyDes, false}};
  for (auto [auth, type, doubled] : doubling) {
    p[CardParameterBlock::kAuthentication] = auth;
    p[CardParameterBlock::kKeyType] = type;
    EXPECT_EQ(NeedsDesDoubling(p), doubled) << int(auth) << "/" << int(type);
  }
  TCardKey des{1, 2, 3, 4, 5, 6, 7, 8};
  DoubleDesKey(des);
  EXPECT_EQ(std::vector<uint8_t>(des.begin(), des.begin() + 17),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0}));

  const uint8_t two[] = {0xAB, 0xCD};
  // Bytes get a leading 3 here, one more than their count of two, while a text starts directly
  // with its first letter. Text beyond 24 characters is cut, leaving no closing zero.
  const auto hex = FixedPartFromBytes(two);
  EXPECT_EQ(std::vector<uint8_t>(hex.begin(), hex.begin() + 4),
            (std::vector<uint8_t>{3, 0xAB, 0xCD, 0}));
  const auto text = FixedPartFromText("AB");
  EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.begin() + 3),
            (std::vector<uint8_t>{'A', 'B', 0}));
  EXPECT_EQ(FixedPartFromText(std::string(30, 'x'))[23], 'x');

  const THolderName name = HolderNameBytes(std::string(40, 'n'));
  EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](uint8_t b) { return b == 'n'; }));
  EXPECT_EQ(HolderNameBytes("Eva")[3], 0);

  std::array<uint8_t, 4> parsed{};
  // Blanks and line ends between the digits are skipped, and bytes not given stay zero. The return
  // value tells the faults apart: 1 for a character that is no hex digit, 2 for more bytes than
  // the target holds.
  EXPECT_EQ(ParseKeyHex("0a 1B\r\n2c", parsed), 0);
  EXPECT_EQ(parsed, (std::array<uint8_t, 4>{0x0A, 0x1B, 0x2C, 0}));
  EXPECT_EQ(ParseKeyHex("0g", parsed), 1);
  EXPECT_EQ(ParseKeyHex("0102030405", parsed), 2);
}

TEST(CardRecords, LayoutOfTheRecord) {
  CardRecord r;
  r.FixedPart = FixedPartFromText("Z");
  r.Permissions[0] = 0x01;   // permission 1
  // Permission 120 is bit 119: byte 119 / 8 = 14, bit 7. The permissions start at 24 in the
  // record, so it lands in byte 38.
  r.Permissions[14] = 0x80;  // permission 120
  r.Weekdays = 127;
  r.FromHour = 6;
  r.FromMinute = 30;
  r.ToHour = 24;
  r.ToMinute = 0;
  // Numbers are stored low byte first, 0x1234 as 34 12. The application number below goes the
  // other way, high byte first in bytes 5 to 7.
  r.NumberFrom = 0x1234;
  r.NumberTo = 0xFFFF;
  const auto b = r.Encode();
  EXPECT_EQ(b[0], 'Z');
  EXPECT_EQ(b[24], 1);
  EXPECT_EQ(b[38], 0x80);
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 39, b.begin() + 48)),
            (std::vector<uint8_t>{127, 6, 30, 24, 0, 0x34, 0x12, 0xFF, 0xFF}));
  EXPECT_TRUE(std::all_of(b.begin() + 48, b.end(), [](uint8_t x) { return x == 0; }));
  CardParameterBlock p;
  p.SetApplication(0x123456);
  EXPECT_EQ(p[5], 0x12);
  EXPECT_EQ(p[7], 0x56);
  EXPECT_EQ(p.Application(), 0x123456u);
  EXPECT_EQ(p[11], 3);
  EXPECT_EQ(CardBufferOrder(coCreateRecord).size(), 6u);
  EXPECT_EQ(CardBufferOrder(coCreateRecord, true)[0], cbApplicationKey);
  EXPECT_EQ(CardBufferOrder(coReadRecord)[0], cbParameters);
}

TEST(ChipList, DisplayForms) {
  // TwoNumbers takes the last three bytes: A1 is 161 and B2C3 is 45763; bad digits count as 0.
  // Decimal4 takes the last four bytes, Decimal4First the first four, so a seven-byte ID gives
  // different numbers. Both are filled to ten digits, the length of 4294967295.
  const std::tuple<ChipIdDisplay, const char*, const char*> cases[] = {
      {ChipIdDisplay::HardwareId, "04A1B2C3", "04A1B2C3"},
      {ChipIdDisplay::TwoNumbers, "0004A1B2C3", "161,45763"},
      {ChipIdDisplay::TwoNumbers, "A1B2", "161,178"},
      {ChipIdDisplay::TwoNumbers, "A1", "161,0"},
      {ChipIdDisplay::TwoNumbers, "X1B2C3", "0,45763"},
      {ChipIdDisplay::Decimal4, "FFFFFFFF", "4294967295"},
      {ChipIdDisplay::Decimal4, "1", "0000000001"},
      {ChipIdDisplay::Decimal4, "04A1B2C3D4E5F6", "3285509622"},
      {ChipIdDisplay::Decimal4First, "04A1B2C3D4E5F6", "0077705923"},
      {ChipIdDisplay::Decimal4First, "", "0000000000"}};
  for (auto [mode, id, text] : cases) EXPECT_EQ(FormatChipForDisplay(mode, id), text) << id;
}

TEST(ChipList, FileText) {
  // The UTF-8 mark and the two heading lines are written even for an empty list. The separator is
  // a semicolon, so the comma in a two-number ID needs no quoting.
  EXPECT_EQ(ChipListFileText({}), "\xEF\xBB\xBF[Seznam karet]\r\nTyp;ID;Jméno majitele\r\n");
  EXPECT_EQ(ChipListFileText({{"DesFire", "161,45763", "Eva"}, {"MiFare 1k", "01", ""}}),
            "\xEF\xBB\xBF[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nDesFire;161,45763;Eva\r\n"
            "MiFare 1k;01;\r\n");
}

TEST(Weekdays, TextAndMask) {
  // Day n is bit n - 1, so "3,1" gives 4 + 1 = 5 and comes back sorted as "13". Repeated days
  // count once, and 0, 8 and other characters are passed over: "1 1 x7" is 1 + 64 = 65.
  const std::tuple<const char*, int32_t, const char*> cases[] = {{"", 0, ""},
                                                                 {"3,1", 5, "13"},
                                                                 {"8", 0, ""},
                                                                 {"0", 0, ""},
                                                                 {"7654321", 127, "1234567"},
                                                                 {"1 1 x7", 65, "17"}};
  for (auto [text, mask, back] : cases) {
    EXPECT_EQ(WeekdayMaskFromText(text), mask) << text;
    EXPECT_EQ(WeekdayMaskToText(mask), back) << text;
  }
}

}  // namespace
}  // namespace vemo
