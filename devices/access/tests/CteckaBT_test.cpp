// The Bluetooth reader's codec and project keys, and its memory end to end
// against the simulated reader on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/access/CteckaBT.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/IniFile.h"
#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

// The values differ from each other so that a swapped field shows in the encoded record. 0x85
// stands for the targets 1, 3 and 8.
TKartaCteckyBT Karta(const std::string& id, uint8_t enter = 1) {
  TKartaCteckyBT k;
  k.ID = id;
  k.EnterDevice = enter;
  k.IDDevices = 0x85;
  k.OpenDevices = 2;
  k.Config = 5;
  return k;
}

TCteckaBT WithDevices(int n) {
  TCteckaBT r = CteckaBTDefaults();
  for (int i = 0; i < n; ++i) {
    char id[13];
    // Twelve digits and the closing zero fill `id` exactly. The mask keeps the number at four
    // digits, so the text cannot outgrow it. Device 1 gets 001A7DDA0001.
    std::snprintf(id, sizeof id, "001A7DDA%04X", unsigned(i) & 0xFFFFu);
    r.Karty.push_back(Karta(id));
  }
  return r;
}

TEST(CteckaBT, AddressIsSevenBytesCompletedWithFAndReadsBackUpperCase) {
  for (const char* id : {"001A7DDA7113", "001a7dda7113"}) {
    SCOPED_TRACE(id);
    TCteckaBT r = CteckaBTDefaults();
    r.Karty = {Karta(id)};
    const TDevMemory m = EncodeCteckaBT(r);
    // The device records begin at 256, sixteen bytes each. The address takes bytes 9 to 14 and the
    // last byte is filled with FF. Lower-case input gives the same bytes, so reading back can
    // return just the upper-case form.
    const std::vector<uint8_t> rec(m.Flash.begin() + 256, m.Flash.begin() + 272);
    EXPECT_EQ(rec, (std::vector<uint8_t>{1, 0x85, 2, 5, 0, 0, 0, 0, 33, 0x00, 0x1A, 0x7D, 0xDA,
                                         0x71, 0x13, 0xFF}));
    TCteckaBT back;
    std::string popis;
    DecodeCteckaBT(back, m, popis);
    ASSERT_EQ(back.Karty.size(), 1u);
    EXPECT_EQ(back.Karty[0].ID, "001A7DDA7113");
  }
}

TEST(CteckaBT, FlashLengthFollowsTheList) {
  struct Case {
    int devices;
    size_t size;
  } cases[] = {{0, 288}, {2, 320}, {3, 320}, {12, 480}, {13, 480}, {256, 4352}};
  // After the 256 bytes in front come 16 per device and at least one empty record of FF that ends
  // the list, rounded up to 32. Two devices: 256 + 32 + 16 = 304, so 320. With 256 devices there
  // is no room for the end record and the size stays at 4352.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices);
    const TDevMemory m = EncodeCteckaBT(WithDevices(c.devices));
    ASSERT_EQ(m.Flash.size(), c.size);
    EXPECT_EQ(m.Eeprom.size(), 136u);
    const size_t end = 256 + 16 * size_t(c.devices);
    EXPECT_TRUE(std::all_of(m.Flash.begin() + std::ptrdiff_t(end), m.Flash.end(),
                            [](uint8_t b) { return b == 0xFF; }));
    TCteckaBT back;
    std::string popis;
    DecodeCteckaBT(back, m, popis);
    EXPECT_EQ(back.Karty.size(), size_t(c.devices));
  }
  // More than the device holds is cut, never written past 4352 bytes.
  EXPECT_EQ(EncodeCteckaBT(WithDevices(300)).Flash.size(), 4352u);
}

TEST(CteckaBT, EepromFieldsTextsAndRoundTrip) {
  TCteckaBT r = CteckaBTDefaults();
  // Twenty characters for a field of sixteen: the encoder cuts after "p". The shorter PIN is
  // filled with zeros to eight bytes.
  r.Heslo = "abcdefghijklmnopqrst";
  r.PIN = "1234";
  r.BTFeatures = 0x1234;
  r.IDDevice[7] = 99;
  r.DefinovanaZprava[15] = 0xAB;
  r.Konfigurace2 = 0x40;
  const TDevMemory m = EncodeCteckaBT(r);
  const auto& e = m.Eeprom;
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[1], 7);
  EXPECT_EQ(e[3], 0x0C);
  EXPECT_EQ(e[4], 0x40);
  // BTFeatures is stored low byte first, so 0x1234 appears as 34 12.
  EXPECT_EQ(e[9], 0x34);
  EXPECT_EQ(e[10], 0x12);
  EXPECT_EQ(e[11], 0x80);
  EXPECT_EQ(e[15], 153);
  EXPECT_EQ(e[19], 3);
  EXPECT_EQ(e[22], 5);
  EXPECT_EQ(std::string(e.begin() + 56, e.begin() + 72), "abcdefghijklmnop");
  EXPECT_EQ(std::vector<uint8_t>(e.begin() + 96, e.begin() + 104),
            (std::vector<uint8_t>{'1', '2', '3', '4', 0, 0, 0, 0}));
  EXPECT_EQ(e[111], 99);
  // The message starts at 120, so its last byte is also the last of the 136 in the image.
  EXPECT_EQ(e[135], 0xAB);
  TCteckaBT back;
  std::string popis;
  DecodeCteckaBT(back, m, popis);
  // The cut characters are not in the image, so the expected password is shortened before the
  // whole records are compared.
  r.Heslo.resize(16);
  EXPECT_EQ(back, r);
  EXPECT_EQ(popis, "Čtečka bluetooth");
  // A short image keeps the fields and the table.
  TCteckaBT kept = CteckaBTDefaults();
  kept.TargetID = 42;
  // With two bytes and an empty second part there is nothing to decode, and the record must stay
  // as the caller had it, not be reset or half filled.
  DecodeCteckaBT(kept, TDevMemory{{1, 2}, {}}, popis);
  EXPECT_EQ(kept.TargetID, 42);
  EXPECT_EQ(kept.CodeTable, kDefaultCodeTable);
}

TEST(CteckaBT, ProjectKeysAndTheirDefaults) {
  IniFile ini;
  TZarizeni e;
  e.ID = 75;
  e.Typ = kCteckaBTType;
  TCteckaBT r = WithDevices(2);
  r.ZpravaOtevreni[3] = 6;
  e.Parametry = MakeRecord(r);
  SaveCteckaBTProject(e, ini, "D");
  EXPECT_EQ(ini.ReadInteger("D", "K_Config10", -1), 5);
  EXPECT_EQ(ini.ReadString("D", "K_ID1", ""), "001A7DDA0001");
  EXPECT_EQ(ini.ReadInteger("D", "ID", 0), 75);
  TZarizeni back;
  // Loading starts from an empty record, so a field that is not saved or not read would make the
  // comparison with `r` fail.
  back.Parametry = MakeRecord(TCteckaBT{});
  LoadCteckaBTProject(back, ini, "D");
  EXPECT_EQ(*back.Record<TCteckaBT>(), r);

  IniFile bare;
  // The 255 at index 1 ends the list, so the device at index 2 is not taken although its key
  // exists. The load also replaces what `back` still holds from above: two devices become one, and
  // the opening message goes back to zeros.
  bare.WriteString("D", "K_EnterDevice0", "3");
  bare.WriteString("D", "K_EnterDevice1", "255");
  bare.WriteString("D", "K_EnterDevice2", "4");
  LoadCteckaBTProject(back, bare, "D");
  const TCteckaBT& b = *back.Record<TCteckaBT>();
  EXPECT_EQ(b.Konfigurace1, btKonfiguraceBT);
  EXPECT_EQ(b.OpenCommand, 11);
  EXPECT_EQ(b.TargetID, 1);
  EXPECT_EQ(b.CodeTable, kDefaultCodeTable);
  EXPECT_EQ(b.ZpravaOtevreni, (std::array<uint8_t, 16>{}));
  ASSERT_EQ(b.Karty.size(), 1u);
  EXPECT_EQ(b.Karty[0].Typ, 33);
  // The default, not the 5 from the earlier load: keys that are absent take their default and do
  // not keep the old value.
  EXPECT_EQ(b.Karty[0].Config, 1);
}

TEST(CteckaBT, TargetListsAreBitsOneToEight) {
  struct Case {
    const char* text;
    bool ok;
    int mask;
  } cases[] = {{"", true, 0},          {"1,3,8", true, 0x85},   {"8,,1", true, 0x81},
               {"1,2,3,4,5,6,7,8,9", true, 0xFF}, {"0", false, 0}, {"9", false, 0},
               {"1,x", false, 0},      {"12", false, 0},        {",,2,", true, 2}};
  // Target n is bit n - 1: "1,3,8" is 1 + 4 + 128 = 0x85. Empty entries are skipped. Eight targets
  // end the list, so a 9 behind them passes, while a 9 alone is refused. "12" is one number and
  // not 1 and 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t mask = 0;
    EXPECT_EQ(ParseBTTargets(c.text, mask), c.ok);
    // The mask is compared for accepted texts alone; what a refused one leaves in it is not part
    // of the rule.
    if (c.ok) {
      EXPECT_EQ(mask, c.mask);
    }
  }
  EXPECT_EQ(BTTargetsText(0x85), "1,3,8");
  EXPECT_EQ(BTTargetsText(0), "");
  EXPECT_TRUE(IsBTAddress("001a7dDA7113"));
  EXPECT_FALSE(IsBTAddress("001A7DDA711"));
  EXPECT_FALSE(IsBTAddress("001A7DDA71134"));
  EXPECT_FALSE(IsBTAddress("001A7DDA711G"));
}

// A data message to the PC from `id` carrying `data` from byte 6, byte 5
// its length.
std::vector<uint8_t> ToPc(int id, const std::vector<uint8_t>& data, int count = -1) {
  // `count` lets a test put a false length in byte 5 while byte 3 stays true. The frame is filled
  // to 64 bytes, so the parsers can be handed a buffer that is longer than the message.
  std::vector<uint8_t> f{4, 255, uint8_t(id), uint8_t(data.size() + 7), 0,
                         uint8_t(count < 0 ? data.size() : size_t(count))};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0);
  f.resize(64, 0);
  return f;
}

TEST(CteckaBT, ReportsAndPairingMessagesChecktheirCounts) {
  const TSessionKey key{};
  // In kind 136 the address follows the kind directly; in 153 two more bytes stand before it, the
  // second being the type 33.
  EXPECT_EQ(BTAddressFromReport(ToPc(7, {136, 1, 2, 3, 4, 5, 6, 0}).data(), key), "010203040506");
  EXPECT_EQ(BTAddressFromReport(ToPc(7, {153, 0, 33, 1, 2, 3, 4, 5, 6, 0}).data(), key),
            "010203040506");
  // A count beyond the frame is no answer; a kind of its own neither.
  EXPECT_EQ(BTAddressFromReport(ToPc(7, {153, 0, 33, 1, 2}, 40).data(), key), "");
  EXPECT_EQ(BTAddressFromReport(ToPc(7, {99, 0, 33, 1, 2, 3, 4, 5, 6, 0}).data(), key), "");
  EXPECT_EQ(BTAddressFromReport(ToPc(7, {151, 0, 0, 33, 1, 2}).data(), key), "");

  BTPairingMessage m;
  ASSERT_TRUE(ParseBTPairingMessage(ToPc(7, {45, 0, '1', '2', '3', '4'}).data(), key, m));
  EXPECT_EQ(m.code, "1234");
  EXPECT_FALSE(ParseBTPairingMessage(ToPc(7, {45, 0, '1', '2'}, 30).data(), key, m));
  // A message of mode 1 carries an enciphered block, for which four bytes are too few.
  EXPECT_FALSE(ParseBTPairingMessage(ToPc(7, {45, 1, '1', '2'}, 4).data(), key, m));
  ASSERT_TRUE(ParseBTPairingMessage(ToPc(7, {46, 2}).data(), key, m));
  EXPECT_EQ(m.kind, 46);
  EXPECT_EQ(m.mode, 2);

  std::vector<uint8_t> reply;
  ASSERT_TRUE(BuildBTPairingReply(7, 0, "4821", key, reply));
  EXPECT_EQ(reply, (std::vector<uint8_t>{4, 7, 255, 13, 0, 6, 45, 0, '4', '8', '2', '1', 0}));
  ASSERT_TRUE(BuildBTPairingReply(7, 1, "4821", key, reply));
  // Eight bytes of header, a block of 16, its 8 key bytes and the closing byte: 33. Byte 5 keeps
  // the plain count, 2 + 4 = 6, so the frame length has to be taken from byte 3.
  EXPECT_EQ(reply.size(), 33u);
  EXPECT_EQ(reply[3], 33);
  EXPECT_EQ(reply[5], 6);
  uint8_t plain[16];
  std::copy_n(reply.begin() + 8, 16, plain);
  // The key for the block lies behind it in the same frame, from byte 24. The last byte of the
  // deciphered block is the sum of the 15 before it.
  CodeTableDecrypt(&reply[24], plain, 8, 16, 48);
  EXPECT_EQ(std::string(plain, plain + 4), "4821");
  int sum = 0;
  for (int i = 0; i < 15; ++i) sum += plain[i];
  EXPECT_EQ(plain[15], uint8_t(sum));
  EXPECT_FALSE(BuildBTPairingReply(7, 0, std::string(15, '1'), key, reply));
}

// Logs in and moves whole memory images against a simulated reader. The login state is global in
// CteckaBTAccess() and Cipher(), so both are cleared before and after each test; otherwise one
// test could go on with the login of another.
class CteckaBTBusTest : public testing::SimFixture {
 protected:
  sim::ModuleDevice* reader = nullptr;
  bool enabled = false;
  WindowEnabler window = [this](bool on) { enabled = on; };

  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    Cipher().DefaultPassword = "trombix";
    CteckaBTAccess() = {};
  }
  void TearDown() override {
    CteckaBTAccess() = {};
    ResetCipher();
    SimFixture::TearDown();
  }
  void AddReader(int id, uint8_t level, const TCteckaBT& r) {
    auto dev = sim::MakeBTReader(id);
    dev->grantedLevel = level;
    reader = static_cast<sim::ModuleDevice*>(&bus.Add(std::move(dev)));
    const TDevMemory m = EncodeCteckaBT(r);
    std::copy(m.Eeprom.begin(), m.Eeprom.end(), reader->eeprom.begin());
    // The encoded image has 0 in this byte, the place of the device's own ID, so the copy above
    // would leave the reader with a wrong one.
    reader->eeprom[0] = uint8_t(id);
    std::copy(m.Flash.begin(), m.Flash.end(), reader->flash.begin());
    reader->configMode = true;
    progress.Show("Inicializuji");
  }
  size_t seen = 0;
  // Picks the memory writes out of the frames sent since `seen`: code 3 writes a block, 14 is the
  // commit. Each becomes ID, code, address and count, the address low byte first: 1F 01 is 287.
  // The size check comes first because byte 8 is read.
  std::vector<std::vector<int>> Writes() const {
    std::vector<std::vector<int>> out;
    const auto& frames = bus.SentOnBus();
    for (size_t i = seen; i < frames.size(); ++i) {
      const sim::Bytes& f = frames[i];
      if (f.size() >= 9 && f[0] == 1 && (f[5] == 3 || f[5] == 14))
        out.push_back({f[1], f[5], f[6] | f[7] << 8, f[8]});
    }
    return out;
  }
};

TEST_F(CteckaBTBusTest, ReadsAtBothLevels) {
  for (uint8_t level : {1, 2}) {
    SCOPED_TRACE(level);
    const int id = 75 + level;
    const TCteckaBT r = WithDevices(3);
    AddReader(id, level, r);
    ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), id, "trombix", true, window), level);
    TDevMemory image;
    ASSERT_TRUE(ReadCteckaBTMemory(id, true, window, image));
    // At level 2 the image comes back longer, 136 rounded up to a multiple of 32. Decoding must
    // not mind the extra bytes.
    EXPECT_EQ(image.Eeprom.size(), level == 2 ? 160u : 136u);
    // The three records without the end record: the marker stops the reading and is not part of
    // the image.
    EXPECT_EQ(image.Flash.size(), 256u + 48u);
    TCteckaBT back;
    std::string popis;
    DecodeCteckaBT(back, image, popis);
    EXPECT_EQ(back, r);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(CteckaBTBusTest, AFullListIsReadTo4096BytesWithoutAMarker) {
  // A full list has no FF record that could stop the reading, so it must end by itself at 4096
  // bytes of devices, 256 * 16.
  const TCteckaBT r = WithDevices(256);
  AddReader(75, 1, r);
  ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), 75, "trombix", true, window), 1);
  TDevMemory image;
  ASSERT_TRUE(ReadCteckaBTMemory(75, true, window, image));
  EXPECT_EQ(image.Flash.size(), 4352u);
  TCteckaBT back;
  std::string popis;
  DecodeCteckaBT(back, image, popis);
  EXPECT_EQ(back.Karty, r.Karty);
}

TEST_F(CteckaBTBusTest, ANewIdTakesBlock0ThenTheRestAndCommitsUnlessE0) {
  struct Case {
    int devices;
    int size;
    // A size whose low byte is E0 gets no commit: 480 is 0x1E0, while 288, 320 and 4352 are 0x120,
    // 0x140 and 0x1100.
    bool commit;
  } cases[] = {{0, 288, true}, {3, 320, true}, {12, 480, false}, {256, 4352, true}};
  int id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices);
    AddReader(++id, 1, CteckaBTDefaults());
    // Earlier readers stay on the bus and their frames in the log; starting here keeps them out of
    // this case's list.
    seen = bus.SentOnBus().size();
    ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), id, "trombix", true, window), 1);
    TCteckaBT r = WithDevices(c.devices);
    r.PIN = "4321";
    const int newId = id + 100;
    ASSERT_TRUE(WriteCteckaBTMemory(id, newId, true, window, r));
    const auto w = Writes();
    ASSERT_GE(w.size(), 3u);
    // Block 0 holds the ID, so it goes to the old one. From then on the reader answers to the new
    // ID, and the rest must be addressed there.
    EXPECT_EQ(w[0], (std::vector<int>{id, 3, 0, 32}));
    EXPECT_EQ(w[1], (std::vector<int>{newId, 3, 32, 32}));
    for (size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i][0], newId);
    // The commit names the last address of the image, not its size: 287 for 288 bytes.
    const bool committed = w.back() == std::vector<int>{newId, 14, c.size - 1, 0};
    EXPECT_EQ(committed, c.commit);
    EXPECT_EQ(reader->id, newId);
    EXPECT_EQ(reader->eeprom[0], newId);
    EXPECT_EQ(std::vector<uint8_t>(reader->eeprom.begin() + 96, reader->eeprom.begin() + 104),
              (std::vector<uint8_t>{'4', '3', '2', '1', 0, 0, 0, 0}));
    const TDevMemory m = EncodeCteckaBT(r);
    EXPECT_TRUE(std::equal(m.Flash.begin(), m.Flash.end(), reader->flash.begin()));
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(CteckaBTBusTest, ALevel2WriteIsEncipheredAndReadsBack) {
  const TCteckaBT r = WithDevices(5);
  AddReader(75, 2, CteckaBTDefaults());
  ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), 75, "trombix", true, window), 2);
  ASSERT_TRUE(WriteCteckaBTMemory(75, 75, true, window, r));
  const TDevMemory m = EncodeCteckaBT(r);
  // The reader's flash must match the plain image, so it deciphered what it received; reading back
  // alone could hide an error made the same way in both directions.
  EXPECT_TRUE(std::equal(m.Flash.begin(), m.Flash.end(), reader->flash.begin()));
  ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), 75, "trombix", true, window), 2);
  TDevMemory image;
  ASSERT_TRUE(ReadCteckaBTMemory(75, true, window, image));
  TCteckaBT back;
  std::string popis;
  DecodeCteckaBT(back, image, popis);
  EXPECT_EQ(back, r);
}

TEST_F(CteckaBTBusTest, TheLastDeviceByEveryKindOfAnswer) {
  AddReader(76, 1, CteckaBTDefaults());
  auto* bt = static_cast<sim::BTReaderDevice*>(reader);
  bt->hasLastDevice = true;
  bt->lastDevice = {0x5C, 0x0A, 0x5B, 0x3E, 0x9F, 0x21};
  // ReadBTLastDeviceId takes no password, so the one for its own login has to be in the access
  // state beforehand.
  CteckaBTAccess().LoginPassword = "trombix";
  for (uint8_t kind : {136, 150, 151, 152, 153}) {
    SCOPED_TRACE(int(kind));
    bt->lastKind = kind;
    EXPECT_EQ(ReadBTLastDeviceId(76), "5C0A5B3E9F21");
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  }
  // An answer of an unknown kind and a missing answer have different texts.
  bt->lastKind = 99;
  EXPECT_EQ(ReadBTLastDeviceId(76), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBTNoDeviceText});
  ui.messages.clear();
  bt->hasLastDevice = false;
  EXPECT_EQ(ReadBTLastDeviceId(76), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBTNoAnswerText});
  // Five known kinds, the unknown one and the one without a device: one query for each call, with
  // no repeats.
  EXPECT_EQ(bt->lastDeviceQueries, 7);
}

TEST_F(CteckaBTBusTest, TheReaderOffersItsCodeInEveryMode) {
  AddReader(76, 1, CteckaBTDefaults());
  auto* bt = static_cast<sim::BTReaderDevice*>(reader);
  bt->pairingKind = kBTShowCode;
  bt->pairingCode = "482913";
  ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), 76, "trombix", true, window), 1);
  // The code must come out the same whether the mode sends it readable or enciphered, so the
  // session key is passed along for all three.
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    bt->pairingMode = mode;
    bt->OfferPairing(bus);
    TBuf buf{};
    ASSERT_TRUE(WaitBusFrame(4, 76, 100, buf.data()));
    BTPairingMessage m;
    ASSERT_TRUE(ParseBTPairingMessage(buf.data(), Cipher().SessionKey, m)) << int(buf[3]);
    EXPECT_EQ(m.code, "482913");
  }
}

TEST_F(CteckaBTBusTest, TheReaderAcceptsTheTypedCodeInEveryMode) {
  AddReader(76, 1, CteckaBTDefaults());
  auto* bt = static_cast<sim::BTReaderDevice*>(reader);
  bt->pairingKind = kBTTypeCode;
  bt->pairingCode = "482913";
  ASSERT_EQ(ModuleAuthenticate(CteckaBTAccess(), 76, "trombix", true, window), 1);
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    std::vector<uint8_t> reply;
    ASSERT_TRUE(BuildBTPairingReply(76, mode, "482913", Cipher().SessionKey, reply));
    ASSERT_TRUE(SendBusFrame(reply.data(), 2));
    // A code with one wrong digit follows the right one in each mode, giving three accepted and
    // three refused. A reader that accepted everything would pass with right codes alone.
    ASSERT_TRUE(BuildBTPairingReply(76, mode, "482914", Cipher().SessionKey, reply));
    ASSERT_TRUE(SendBusFrame(reply.data(), 2));
  }
  EXPECT_EQ(bt->repliesAccepted, 3);
  EXPECT_EQ(bt->repliesRefused, 3);
  // The refused code is recorded too, so the last one seen is the wrong one, deciphered correctly
  // and then turned down.
  EXPECT_EQ(bt->codesReceived.back(), "482914");
}

}  // namespace
}  // namespace vemo
