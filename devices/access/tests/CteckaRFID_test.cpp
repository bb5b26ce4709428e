// The 125 kHz reader record: the images of both types and the project keys.
#include "devices/access/CteckaRFID.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Checks that the reader record of types 60 and 68 survives two trips: into the EEPROM and flash
// images and back, and into an ini section and back. The tests start from the defaults of a type,
// change some fields and compare whole records, so a field lost on the way shows up. The cipher is
// shared state, so the fixture resets it before and after each test.
class CteckaRFIDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCipher();
    // The default records take their password from here, so it has to be set before the defaults
    // are built or a section with missing keys is loaded.
    Cipher().DefaultPassword = "trombix";
  }
  void TearDown() override { ResetCipher(); }
};

TEST_F(CteckaRFIDTest, NewEntriesEncodeTheirDefaults) {
  const TDevMemory m = EncodeCteckaRFID(60, CteckaRFIDDefaults(60), 71);
  ASSERT_EQ(m.Eeprom.size(), 115u);
  ASSERT_EQ(m.Flash.size(), 256u);
  const auto& e = m.Eeprom;
  // Byte 0 carries the third argument of the encoder, here 71.
  EXPECT_EQ(std::vector<int>(e.begin(), e.begin() + 8),
            (std::vector<int>{71, 1, 153, 30, 0, 68, 0, 16}));
  EXPECT_EQ(std::vector<int>(e.begin() + 12, e.begin() + 17), (std::vector<int>{17, 21, 22, 20, 10}));
  EXPECT_EQ(std::vector<int>(e.begin() + 18, e.begin() + 21), (std::vector<int>{3, 1, 255}));
  EXPECT_EQ(std::vector<int>(e.begin() + 24, e.begin() + 32),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(std::string(e.begin() + 80, e.begin() + 87), "trombix");
  // The tail is one byte shorter in type 60 than in type 68: 112 + 3 = 115 bytes against 112 + 4 =
  // 116.
  EXPECT_EQ(std::vector<int>(e.begin() + 112, e.end()), (std::vector<int>{1, 2, 3}));

  const TDevMemory kx = EncodeCteckaRFID(68, CteckaRFIDDefaults(68), 72);
  ASSERT_EQ(kx.Eeprom.size(), 116u);
  const auto& k = kx.Eeprom;
  EXPECT_EQ(k[5], 0x44);
  EXPECT_EQ(k[6], 0x0D);
  EXPECT_EQ(k[7], 255);
  EXPECT_EQ(k[20], 0);
  EXPECT_EQ(k[21], 16);
  EXPECT_EQ(k[22], 0);
  EXPECT_EQ(std::vector<int>(k.begin() + 112, k.end()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(CteckaRFIDTest, ImagesDecodeBackAndPasswordsAreCutAt16Bytes) {
  for (int32_t type : {60, 68}) {
    SCOPED_TRACE(type);
    TCteckaRFID r = CteckaRFIDDefaults(type);
    // 256 needs two bytes, low byte first, so byte 21 becomes 0 and byte 22 becomes 1. Type 60
    // gets a value that fits in one byte.
    r.DefaultLED = type == 68 ? 256 : 32;
    r.HavarieDevice = 9;
    r.JasLED = 77;
    r.ZpravaOtevreni = {1, 2, 3, 6, 5, 6};
    r.OteviraniZarizeni = {10, 11, 12, 13, 14, 15, 16, 17};
    r.OteviraniPrikazy = {0, 1, 2, 3, 4, 5, 6, 9};
    r.Heslo = "0123456789abcdef";  // exactly 16: no terminator
    r.Popis = "Přízemí";
    r.CodeTable[9] = 42;
    TDevMemory m = EncodeCteckaRFID(type, r, 70);
    // Devices and commands alternate from byte 64, so slot 7 takes bytes 78 and 79, right before
    // the password in bytes 80 to 95.
    EXPECT_EQ(m.Eeprom[64 + 2 * 7], 17);
    EXPECT_EQ(m.Eeprom[65 + 2 * 7], 9);
    EXPECT_EQ(m.Eeprom[95], 'f');
    if (type == 68) {
      EXPECT_EQ(m.Eeprom[21], 0);
      EXPECT_EQ(m.Eeprom[22], 1);
    }
    // A level-2 image: bytes past the plain size are not decoded.
    m.Eeprom.resize(128, 0xFF);
    TCteckaRFID back;
    std::string popis = "old";
    DecodeCteckaRFID(type, back, m, popis);
    EXPECT_EQ(back, r);
    EXPECT_EQ(popis, "Přízemí");
    EXPECT_EQ(CteckaAccess(type).LoginPassword, r.Heslo);

    // Of 17 characters the first 16 come back and the last is dropped.
    r.Heslo += "X";
    DecodeCteckaRFID(type, back, EncodeCteckaRFID(type, r, 70), popis);
    EXPECT_EQ(back.Heslo, "0123456789abcdef");
  }
}

TEST_F(CteckaRFIDTest, ShortImagesChangeNothing) {
  TCteckaRFID r = CteckaRFIDDefaults(60);
  TDevMemory m = EncodeCteckaRFID(60, r, 71);
  // Both images end one byte under their sizes of 115 and 256. The altered byte 1 would break the
  // comparison if the decoder copied it anyway.
  m.Eeprom.resize(114);
  m.Eeprom[1] = 99;
  m.Flash.resize(255);
  TCteckaRFID back = r;
  std::string popis = "x";
  DecodeCteckaRFID(60, back, m, popis);
  EXPECT_EQ(back, r);
  // The name is an output and gets emptied, while the record keeps its old values.
  EXPECT_EQ(popis, "");
}

TEST_F(CteckaRFIDTest, ProjectKeysRoundTripAndMissingOnesTakeTheirDefaults) {
  const vemo::testing::TempFolder folder("cteckarfid");
  const std::string path = folder.Path("cteckarfid_project.ini");
  for (int32_t type : {60, 68}) {
    SCOPED_TRACE(type);
    TZarizeni e;
    e.Typ = type;
    TCteckaRFID r = CteckaRFIDDefaults(type);
    r.Usporadani = {8, 7, 6, 5, 4, 3, 2, 1};
    r.ZmenaLED = {3, 2, 1, type == 68 ? uint8_t(4) : uint8_t(0)};
    r.ZpravaZavreni = {1, 2, 3, 6, 0xAA, 0xBB};
    r.CodeTable[0] = 1;
    e.Parametry = MakeRecord(r);
    {
      IniFile ini(path);
      SaveCteckaRFIDProject(type, e, ini, "D");
      ini.WriteString("E", "ID", "5");
      ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile ini(path);
    TZarizeni loaded;
    // The entry is given an empty record of the right type before the load, and the type number is
    // passed apart from the entry.
    loaded.Parametry = MakeRecord<TCteckaRFID>();
    LoadCteckaRFIDProject(type, loaded, ini, "D");
    EXPECT_EQ(*loaded.Record<TCteckaRFID>(), r);

    // A section with nothing but the frame's keys.
    TZarizeni bare;
    bare.Parametry = MakeRecord<TCteckaRFID>();
    LoadCteckaRFIDProject(type, bare, ini, "E");
    const TCteckaRFID& b = *bare.Record<TCteckaRFID>();
    EXPECT_EQ(b.Config, 68);
    EXPECT_EQ(b.ZpravaZJednotky, 153);
    EXPECT_EQ(b.JasLED, 255);
    EXPECT_EQ(b.OteviraniPrikazy, (std::array<uint8_t, 8>{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(b.Usporadani, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(b.ZmenaLED[2], 3);
    EXPECT_EQ(b.ZmenaLED[3], type == 68 ? 4 : 0);
    EXPECT_EQ(b.Heslo, "trombix");
    EXPECT_EQ(b.Popis, type == 68 ? "Čtečka RFID KX" : "Čtečka RFID");
    EXPECT_EQ(b.CodeTable, kDefaultCodeTable);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vemo
