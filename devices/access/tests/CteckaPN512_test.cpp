// The MIFARE/DESFire reader record: the 480-byte images of both types, the
// defaults and the project keys.
#include "devices/access/CteckaPN512.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Checks the conversions of the reader record without a bus: to the 480-byte image and back, and
// to the keys of a project file and back. The type number picks the layout in both directions, so
// most checks run for 57 and 69 and name the bytes or keys where the two differ. New records draw
// on two process-wide settings, the default password and the default fixed part, which the fixture
// sets up and puts back.
class CteckaPN512Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCipher();
    ResetDeviceList();
    Cipher().DefaultPassword = "trombix";
  }
  void TearDown() override {
    ResetCipher();
    ResetDeviceList();
    // LoadCteckaDefaultFixedPart changes this setting for the whole process, so the shipped value
    // is put back for the tests that follow.
    CteckaDefaultFixedPart() = kShippedDefaultFixedPart;
  }
  // Returns ints so that the bytes compare with plain number lists. The range is not checked: from
  // + n must not exceed the image size.
  static std::vector<int> At(const std::vector<uint8_t>& img, size_t from, size_t n) {
    return {img.begin() + long(from), img.begin() + long(from + n)};
  }
};

TEST_F(CteckaPN512Test, FieldsLandAtTheirBytesOnBothTypes) {
  struct Case {
    int32_t type;
    // The LED value takes one byte on type 57 and two on type 69, so the later fields listed here
    // sit one byte higher on 69: 270 becomes 271, 318 becomes 319 and 392 becomes 393.
    size_t app, led, snd, texts;
  } cases[] = {{57, 318, 269, 270, 392}, {69, 319, 269, 271, 393}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TCteckaPN512 r = CteckaPN512Defaults(c.type);
    r.DesfireAppID = 0x0A0B0C;
    // 300 is 0x012C and is stored low byte first, as 2C 01, whereas the three bytes of
    // DesfireAppID go high byte first.
    r.CasRele = 300;
    // 256 does not fit in one byte, so on type 69 it proves that both bytes of the field are
    // written.
    r.DefaultLED = c.type == 69 ? 256 : 16;
    r.sndAutoOpen = 33;
    r.O_Povoleni.fill(0);
    // Permissions count from 1, lowest bit first: number 1 is bit 0 of byte 0, and number 120 is
    // bit 7 of byte 14, hence the 0x01 and 0x80 expected below.
    SetPermissionBit(r.O_Povoleni, 1, true);
    SetPermissionBit(r.O_Povoleni, 120, true);
    r.Popis = "0123456789abcdef0123456789ABCDEF";  // exactly 32: no terminator
    r.Heslo = "0123456789abcdefXYZ";               // cut at 16
    r.HavarieID = 44;
    r.OteviraniZarizeni[7] = 17;
    r.OteviraniPrikazy[7] = 9;
    r.AutoOpen = 77;
    const std::vector<uint8_t> img = CteckaPN512Image(c.type, r, 73);
    ASSERT_EQ(img.size(), 480u);
    EXPECT_EQ(img[256], 73);
    EXPECT_EQ(At(img, c.app, 3), (std::vector<int>{0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(At(img, 260, 2), (std::vector<int>{0x2C, 0x01}));
    if (c.type == 69)
      EXPECT_EQ(At(img, c.led, 2), (std::vector<int>{0x00, 0x01}));
    else
      EXPECT_EQ(img[c.led], 16);
    EXPECT_EQ(img[c.snd], 33);
    const size_t perm = c.type == 57 ? 374 : 375;
    EXPECT_EQ(img[perm], 1);
    EXPECT_EQ(img[perm + 14], 0x80);
    EXPECT_EQ(std::string(img.begin() + long(c.texts), img.begin() + long(c.texts + 16)),
              "0123456789abcdef");
    EXPECT_EQ(std::string(img.begin() + long(c.texts + 16), img.begin() + long(c.texts + 48)),
              r.Popis);
    // The password takes 16 bytes and Popis 32, then come pairs of device and command. The pair
    // with index 7 is therefore at 48 + 14 and 48 + 15.
    EXPECT_EQ(img[c.texts + 48 + 14], 17);
    EXPECT_EQ(img[c.texts + 48 + 15], 9);
    EXPECT_EQ(img[c.type == 57 ? 461 : 462], 77);
    // Type 57 has no place for HavarieID: its byte 463 belongs to the zero tail, and decoding
    // gives 0.
    EXPECT_EQ(img[463], c.type == 69 ? 44 : 0);
    for (size_t i = c.type == 57 ? 462 : 464; i < 480; ++i) EXPECT_EQ(img[i], 0) << i;

    TCteckaPN512 back;
    std::string popis;
    DecodeCteckaPN512(c.type, back, img.data(), popis);
    EXPECT_EQ(popis, r.Popis);
    TCteckaPN512 expected = r;
    // The round trip is not exact: the password comes back cut to its 16 bytes, and values without
    // a byte in the image come back as 0.
    expected.Heslo = "0123456789abcdef";
    expected.ZmenaLED[3] = 0;  // no image byte of its own
    if (c.type == 57) expected.HavarieID = 0;
    EXPECT_EQ(back, expected);
  }
}

TEST_F(CteckaPN512Test, NewEntriesTakeTheSettingsAndKeepTheReserveByte) {
  const vemo::testing::TempFolder folder("cteckapn512");
  const std::string ini = folder.Path("cteckapn512_settings.ini");
  {
    // The inner block closes the file object before the settings are loaded from the same path.
    IniFile f(ini);
    f.WriteString("Konfigurace", "VychoziPevnaCast", "Brána 7");
    ASSERT_TRUE(f.UpdateFile());
  }
  LoadCteckaDefaultFixedPart(ini);
  // The file can go before the defaults are made, since they use the value already loaded.
  std::filesystem::remove(ini);
  const TCteckaPN512 r57 = CteckaPN512Defaults(57), r69 = CteckaPN512Defaults(69);
  EXPECT_EQ(r57.Konfigurace, (std::array<uint8_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(r69.Konfigurace, (std::array<uint8_t, 4>{1, 9, 0, 0}));
  EXPECT_EQ(r57.Usporadani, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r57.Heslo, "trombix");
  EXPECT_EQ(r57.Popis, "Čtečka PN512");
  // One byte per letter in this code page: B and r take 0 and 1, á takes 2, and the seven letters
  // end before the zero at 7.
  EXPECT_EQ(r57.O_PevnaCast[2], 0xE1);  // "á" in the reader's code page
  EXPECT_EQ(r57.O_PevnaCast[7], 0);
  EXPECT_EQ(r57.OpenByteID, 0);
  const std::vector<uint8_t> img = CteckaPN512Image(57, r57, 73);
  EXPECT_EQ(At(img, 374, 15), std::vector<int>(15, 0xFF));
  EXPECT_EQ(img[389], 0);

  std::vector<uint8_t> fromDevice = img;
  // A value that no default produces, so its return in the rebuilt image shows that the reader's
  // own byte is kept.
  fromDevice[389] = 0x5A;
  TCteckaPN512 back;
  std::string popis;
  DecodeCteckaPN512(57, back, fromDevice.data(), popis);
  EXPECT_EQ(back.Rezerva, 0x5A);
  EXPECT_EQ(CteckaPN512Image(57, back, 73)[389], 0x5A);
}

TEST_F(CteckaPN512Test, ProjectKeysRoundTripButTheReserveByte) {
  const vemo::testing::TempFolder folder("cteckapn512");
  const std::string path = folder.Path("cteckapn512_project.ini");
  // Both types use one path. Type 57 goes first, so no HavarieID key of type 69 can be in the file
  // when its absence is checked.
  for (int32_t type : {57, 69}) {
    SCOPED_TRACE(type);
    TZarizeni e;
    e.Typ = type;
    TCteckaPN512 r = CteckaPN512Defaults(type);
    r.Usporadani = {8, 7, 6, 5, 4, 3, 2, 1};
    r.ZmenaLED = {3, 2, 1, uint8_t(type == 69 ? 4 : 0)};
    r.ZpravaZavreni = {1, 2, 3, 6, 0xAA, 0xBB};
    r.CardKey = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    r.DesfireAppID = 0xABCDEF;
    r.O_Cislo = 1234;
    r.HavarieID = type == 69 ? 12 : 0;
    r.CodeTable[0] = 1;
    r.Rezerva = 7;
    e.Parametry = MakeRecord(r);
    {
      IniFile ini(path);
      SaveCteckaPN512Project(type, e, ini, "D");
      // Makes a section that exists but has none of the reader's keys, for the fallback values
      // checked below.
      ini.WriteString("E", "ID", "5");
      ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile ini(path);
    EXPECT_EQ(ini.ValueExists("D", "HavarieID"), type == 69);
    EXPECT_FALSE(ini.ValueExists("D", "Rezerva"));
    // Two hex digits per value; type 57 saves three values and leaves the fourth out.
    EXPECT_EQ(ini.ReadString("D", "ZmenaLED", ""), type == 69 ? "03020104" : "030201");
    TZarizeni loaded;
    loaded.Parametry = MakeRecord<TCteckaPN512>();
    LoadCteckaPN512Project(type, loaded, ini, "D");
    TCteckaPN512 expected = r;
    expected.Rezerva = 0;
    EXPECT_EQ(*loaded.Record<TCteckaPN512>(), expected);

    TZarizeni bare;
    bare.Parametry = MakeRecord<TCteckaPN512>();
    // Missing keys do not give the defaults of a new entry: OpenByteID falls back to 3 where a new
    // entry has 0, and Konfigurace[1] to 0 on type 69 where a new entry has 9.
    LoadCteckaPN512Project(type, bare, ini, "E");
    const TCteckaPN512& b = *bare.Record<TCteckaPN512>();
    EXPECT_EQ(b.Konfigurace, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(b.OteviraniPrikazy, (std::array<uint8_t, 8>{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(b.Usporadani, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(b.ZmenaLED, (std::array<uint8_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(b.O_Povoleni, (std::array<uint8_t, 15>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b.OpenByteID, 3);
    EXPECT_EQ(b.OpenByteValue, 1);
    EXPECT_EQ(b.AuthenticationScheme, 170);
    EXPECT_EQ(b.O_PevnaCast, (std::array<uint8_t, 24>{}));
    EXPECT_EQ(b.Heslo, "trombix");
    EXPECT_EQ(b.Popis, "Čtečka PN512");
    EXPECT_EQ(b.CodeTable, kDefaultCodeTable);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vemo
