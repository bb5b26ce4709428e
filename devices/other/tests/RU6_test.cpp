// The RU6 record: its image, its project keys and its conflict hook.
#include "devices/other/RU6.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Uses values that reveal mistakes: numbers with unequal bytes such as 0x1234 show a swapped byte
// order, 65535 and 255 test the limits, and accented text tests the conversion of characters.
TRU6 Sample() {
  TRU6 r = RU6Defaults();
  r.CasRele1 = 65535;
  r.CasZmeny = 0x1234;
  r.Config = 0x3FF;
  r.ReleCode = 0x4A;
  r.DIDIDs = {5, 6, 7, 8};
  r.DIDRele = {0x11, 0x22, 0x33, 0x44};
  r.DIDVirtualCall = {1, 300, 65535, 4};
  r.PovolenaIDCall = {1, 2, 3, 4, 5, 6, 7, 8};
  r.Code = {1, 2, 3, 255, 5, 6};
  r.Zprava1 = {1, 2, 3, 6, 5, 6};
  r.Heslo = "heslo";
  r.Popis = "Přízemí";
  r.TextAlarmu = "0123456789abcdef";  // 16 bytes: no terminator
  r.CodeTable[7] = 99;
  return r;
}

TEST(RU6Test, ImagePlacesEveryFieldAndDecodesBack) {
  const TRU6 r = Sample();
  const TDevMemory m = EncodeRU6(r, 83);
  ASSERT_EQ(m.Eeprom.size(), 168u);
  ASSERT_EQ(m.Flash.size(), 256u);
  EXPECT_EQ(m.Eeprom[0], 83);
  EXPECT_EQ(m.Eeprom[2], 0xFF);
  EXPECT_EQ(m.Eeprom[3], 0xFF);
  // Two-byte values are stored low byte first, so 0x1234 becomes 0x34, 0x12. The same holds for
  // 300 at 66, stored as 44 and 1.
  EXPECT_EQ(m.Eeprom[16], 0x34);
  EXPECT_EQ(m.Eeprom[17], 0x12);
  EXPECT_EQ(m.Eeprom[20], 0xFF);
  EXPECT_EQ(m.Eeprom[21], 0x03);
  EXPECT_EQ(m.Eeprom[10], 0x4A);
  EXPECT_EQ(m.Eeprom[54], 0);
  EXPECT_EQ(m.Eeprom[57], 6);
  EXPECT_EQ(m.Eeprom[66], 300 & 0xFF);
  EXPECT_EQ(m.Eeprom[67], 300 >> 8);
  EXPECT_EQ(m.Eeprom[83], 255);
  EXPECT_EQ(m.Eeprom[91], 6);
  EXPECT_EQ(m.Eeprom[125], 0);  // after "heslo"
  EXPECT_EQ(m.Eeprom[167], 'f');
  EXPECT_EQ(m.Flash[7], 99);

  TRU6 back;
  std::string popis;
  DecodeRU6(back, m, popis);
  EXPECT_EQ(back, r);
  EXPECT_EQ(popis, "Přízemí");
  // Decoding also sets the login password in the state shared through RU6Access, not just the
  // record.
  EXPECT_EQ(RU6Access().LoginPassword, "heslo");
}

TEST(RU6Test, DecodingTakesTheLevel2SizeAndAnErasedPassword) {
  TDevMemory m = EncodeRU6(Sample(), 83);
  // The 24 bytes beyond the usual 168 must be ignored.
  m.Eeprom.resize(192, 0xFF);
  // The password starts at 120. A first byte of 0xFF means erased, so both the record's password
  // and the shared login password must become empty, whatever an earlier decode left there.
  m.Eeprom[120] = 0xFF;
  TRU6 back;
  std::string popis;
  DecodeRU6(back, m, popis);
  EXPECT_EQ(back.Heslo, "");
  EXPECT_EQ(RU6Access().LoginPassword, "");
  EXPECT_EQ(back.Popis, "Přízemí");

  // A short image changes nothing.
  TRU6 kept = Sample();
  TDevMemory shortImage;
  shortImage.Eeprom.assign(100, 0);
  DecodeRU6(kept, shortImage, popis);
  EXPECT_EQ(kept, Sample());
}

class RU6ProjectTest : public ::testing::Test {
 protected:
  vemo::testing::TempFolder folder{"vemo_ru6"};
  std::filesystem::path path = folder.Dir() / "vemo_ru6_test.ini";
  // The conflict test adds to the global device list, which would otherwise carry over into later
  // tests.
  void TearDown() override { ResetDeviceList(); }
};

TEST_F(RU6ProjectTest, KeysRoundTripAndMissingKeysGiveTheProjectDefaults) {
  TZarizeni e;
  e.Typ = kRU6Type;
  e.Parametry = MakeRecord(Sample());
  {
    IniFile ini(path.string());
    SaveRU6Project(e, ini, "Zarizeni1");
    // These keys count from 0, so the suffix 1 belongs to the second element, 300.
    EXPECT_EQ(ini.ReadString("Zarizeni1", "DID-VirtualCall1", ""), "300");
    EXPECT_EQ(ini.ReadString("Zarizeni1", "Code", ""), "010203FF0506");
    TZarizeni loaded;
    loaded.Parametry = MakeRecord<TRU6>();
    LoadRU6Project(loaded, ini, "Zarizeni1");
    EXPECT_EQ(*loaded.Record<TRU6>(), Sample());
  }
  // Nothing exists under this path, so each key is missing and the loader has to supply its own
  // defaults.
  IniFile empty((path.string() + ".none"));
  TZarizeni loaded;
  loaded.Parametry = MakeRecord<TRU6>();
  LoadRU6Project(loaded, empty, "Zarizeni1");
  const TRU6& r = *loaded.Record<TRU6>();
  EXPECT_EQ(r.Popis, "RU6");
  EXPECT_EQ(r.TextAlarmu, "Alarm RU6!");
  EXPECT_EQ(r.Config, 0);
  EXPECT_EQ(r.ZapomenoutSirenu, 30);
  EXPECT_EQ(r.Code, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(r.CodeTable, kDefaultCodeTable);
  // A new device starts with other texts than a project with missing keys, so the two sets of
  // defaults must stay separate.
  EXPECT_EQ(RU6Defaults().Popis, "Čtečka RFID");
  EXPECT_EQ(RU6Defaults().TextAlarmu, "RU6 alarm!");
}

TEST_F(RU6ProjectTest, ConflictHookNamesTheIdOrTheExtraId) {
  TZarizeni e;
  e.Typ = kRU6Type;
  e.ID = 83;
  e.Parametry = MakeRecord(Sample());
  Devices().push_back(std::move(e));
  struct Case {
    int32_t id;
    std::string text;
  } cases[] = {
      {83, "ID"}, {5, "Doplňkové ID 1"}, {6, "Doplňkové ID 2"}, {8, "Doplňkové ID 4"}, {9, ""}};
  for (const Case& c : cases) {
    // The hook has to clear this leftover text when nothing matches, as for ID 9.
    std::string text = "x";
    RU6FindItemUsingID(text, c.id, 0);
    EXPECT_EQ(text, c.text) << c.id;
  }
}

}  // namespace
}  // namespace vemo
