// The door panel record: defaults, memory images, decode, staging and the
// project keys.
#include "devices/panels/Dvere.h"

#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives the 25 listed fields the values 101 to 125 in list order, so two swapped fields show up in
// an image or a key. All of them fit in a byte. The key map, the actions and the codes keep the
// defaults of the type.
TDvere Distinct(int32_t typ) {
  TDvere r = DvereDefaults(typ);
  int v = 1;
  for (int32_t* f : {&r.DobaZamku,
                     &r.DobaSvetla,
                     &r.DobaVolba,
                     &r.CasZakmitu,
                     &r.DelkaHovoru,
                     &r.DobaVarovani,
                     &r.CasHesla,
                     &r.GlobalniTlacitko,
                     &r.DobaVyzvaneni,
                     &r.PocetPresmerovani,
                     &r.CasPriblizeni,
                     &r.PriblizeniOn,
                     &r.PriblizeniOff,
                     &r.CasPodsvetleni,
                     &r.PocetI2CTlacitek,
                     &r.AdresaI2CTlacitek,
                     &r.Kamera,
                     &r.Group,
                     &r.VemoPC,
                     &r.MinNumber,
                     &r.MaxNumber,
                     &r.MaxJas,
                     &r.BitConfig1,
                     &r.VolaniDoSkupinyMin,
                     &r.VolaniDoSkupinyMax})
    *f = 100 + v++;
  return r;
}

TEST(DvereTest, DefaultsOfANewEntry) {
  const TDvere u = DvereDefaults(kDvereType);
  EXPECT_EQ(u.DobaSvetla, 60);
  EXPECT_EQ(u.DobaVyzvaneni, 30);
  EXPECT_EQ(u.PocetPresmerovani, 0);
  // The door unit's map starts empty, whereas the panel below starts with each key n mapped to n
  // and entry 0 unused.
  EXPECT_EQ(u.Tlacitka[5], 0);
  const TDvere p = DvereDefaults(kGensa7YType);
  EXPECT_EQ(p.MaxJas, 255);
  EXPECT_EQ(p.AdresaI2CTlacitek, 32);
  EXPECT_EQ(p.BitConfig1, 1);
  EXPECT_EQ(p.MaxNumber, 255);
  EXPECT_EQ(p.Tlacitka[0], 0);
  for (int n = 1; n < 256; ++n) ASSERT_EQ(p.Tlacitka[size_t(n)], n);
  EXPECT_EQ(p.Akce, TActionTable{});
  EXPECT_TRUE(p.Kody.empty());
}

TEST(DvereTest, EepromImagesByteByByte) {
  const TDvere r = Distinct(kGensa6PType);
  const Bytes panel = DvereEepromImage(kGensa6PType, r, 52);
  // ID, CasZakmitu, DobaZamku, DelkaHovoru, DobaVarovani, DobaVolba, DobaSvetla,
  // GlobalniTlacitko, CasHesla, DobaVyzvaneni, PocetPresmerovani, the proximity and
  // backlight fields, Kamera, PocetI2C, AdresaI2C, Group, VemoPC, Min/MaxNumber,
  // MaxJas, BitConfig1, the group call range.
  EXPECT_EQ(panel, (Bytes{52,  104, 101, 105, 106, 103, 102, 108, 107, 109, 110, 111, 112,
                          113, 114, 117, 115, 116, 118, 119, 120, 121, 122, 123, 124, 125}));
  // The first 15 bytes match the panel's image; a zero fills the block up to 16.
  const Bytes unit = DvereEepromImage(kDvereType, r, 51);
  EXPECT_EQ(unit,
            (Bytes{51, 104, 101, 105, 106, 103, 102, 108, 107, 109, 110, 111, 112, 113, 114, 0}));
  TDvere big = r;
  big.DobaZamku = 0x1234;
  // Values are cut to their low byte: 300 becomes 44, and 0x1234 at offset 2 becomes 0x34.
  EXPECT_EQ(DvereEepromImage(kGensa7YType, big, 300)[0], 300 & 0xFF);
  EXPECT_EQ(DvereEepromImage(kGensa7YType, big, 1)[2], 0x34);
}

TEST(DvereTest, FlashImagesAndTheirLengths) {
  TDvere r = DvereDefaults(kGensa6PType);
  r.Akce[0] = {1, 3, 1, 5, 0, 0, 0, 0};
  // Out-of-range parameters are cut the same way: 265 is stored as 9 and -1 as 255. Row 7 starts
  // at 256 + 7 * 8 = 312.
  r.Akce[7] = {255, 7, 256 + 9, 0, 0, 0, 0, -1};
  const Bytes seven = DvereFlashImage(kGensa7YType, r);
  ASSERT_EQ(seven.size(), 320u);
  EXPECT_EQ(seven[0], 0);
  EXPECT_EQ(seven[17], 17);
  EXPECT_EQ(Bytes(seven.begin() + 256, seven.begin() + 264), (Bytes{1, 3, 1, 5, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(seven.begin() + 312, seven.end()), (Bytes{255, 7, 9, 0, 0, 0, 0, 255}));

  for (size_t n : {0u, 1u, 2u, 3u, 1024u}) {
    SCOPED_TRACE(n);
    TDvere c = r;
    // The modulo keeps door numbers within 1 to 200, so no record looks like the zero one that
    // ends a list.
    for (size_t k = 0; k < n; ++k) c.Kody.push_back({uint8_t(k % 200 + 1), 2, 1, 2, 3, 4, 5, 6});
    const Bytes img = DvereFlashImage(kGensa6PType, c);
    // The codes, one zero record and padding up to a multiple of 16. With n = 1 that is 336
    // exactly, the same as with no codes; n = 2 needs 344 and gives 352.
    EXPECT_EQ(img.size(), (320 + 8 * n + 8 + 15) / 16 * 16);
    EXPECT_EQ(Bytes(img.begin(), img.begin() + 320), seven);
    if (n > 0) {
      EXPECT_EQ(Bytes(img.begin() + 320, img.begin() + 328), (Bytes{1, 2, 1, 2, 3, 4, 5, 6}));
    }
    for (size_t i = 320 + 8 * n; i < img.size(); ++i) ASSERT_EQ(img[i], 0) << i;
  }
  EXPECT_EQ(DvereFlashImage(kGensa6PType, r).size(), 336u);

  // The door unit: 7-byte records without the kind byte, a zero record, padding.
  TDvere u = DvereDefaults(kDvereType);
  // Even an empty list writes its 7-byte zero record, padded to one block.
  EXPECT_EQ(DvereFlashImage(kDvereType, u), Bytes(16, 0));
  u.Kody = {{1, 1, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}, {2, 2, 1, 2, 3, 4, 5, 6}};
  Bytes want = {1, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 2, 1, 2, 3, 4, 5, 6};
  // 14 bytes of codes and 7 of zero record make 21, padded to 32.
  want.resize(32, 0);
  EXPECT_EQ(DvereFlashImage(kDvereType, u), want);
}

// DoorPanels is one state shared by the whole process, so tables staged by one test would
// otherwise leak into the next.
class DvereTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDoorPanels(); }
  void TearDown() override { ResetDoorPanels(); }
};

TEST_F(DvereTablesTest, DecodeTakesTheTablesAndTheDoorUnitDropsTheKind) {
  Bytes eeprom(26);
  // Each byte is 200 plus its offset, so an expected value names its place: 210 is offset 10 and
  // 225 the last one, 25.
  for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = uint8_t(200 + i);
  DoorPanelState& t = DoorPanels();
  t.CodeList = {{3, 1, 9, 8, 7, 6, 5, 4}};
  t.KeyMap.fill(0);
  t.KeyMap[0] = 44;
  t.KeyMap[9] = 99;
  t.Actions[2] = {1, 2, 3, 4, 5, 6, 7, 8};

  TDvere p = DvereDefaults(kGensa6PType);
  DecodeDvere(kGensa6PType, eeprom.data(), p);
  EXPECT_EQ(p.CasZakmitu, 201);
  EXPECT_EQ(p.VolaniDoSkupinyMax, 225);
  EXPECT_EQ(p.Tlacitka[0], 0);  // entry 0 is not taken
  EXPECT_EQ(p.Tlacitka[9], 99);
  EXPECT_EQ(p.Tlacitka[10], 0);
  EXPECT_EQ(p.Akce, t.Actions);
  EXPECT_EQ(p.Kody, t.CodeList);  // with its kind byte

  TDvere seven = DvereDefaults(kGensa7YType);
  seven.Kody = {{1, 1, 1, 1, 1, 1, 1, 1}};
  DecodeDvere(kGensa7YType, eeprom.data(), seven);
  // The staged list also has one code, so this count alone would not tell the two lists apart.
  EXPECT_EQ(seven.Kody.size(), 1u);  // type 34 keeps no codes of the panel

  TDvere u = DvereDefaults(kDvereType);
  DecodeDvere(kDvereType, eeprom.data(), u);
  EXPECT_EQ(u.PocetPresmerovani, 210);
  EXPECT_EQ(u.CasPodsvetleni, 214);
  // The door unit's fields end at offset 14. Kamera, at offset 15 in the panel's image, keeps its
  // default.
  EXPECT_EQ(u.Kamera, 0);
  EXPECT_EQ(u.Tlacitka[9], 0);
  EXPECT_EQ(u.Kody, (std::vector<TID>{{3, 0, 9, 8, 7, 6, 5, 4}}));

  // A door unit whose codes could not be read keeps its own.
  u.Kody = {{5, 2, 1, 1, 1, 1, 1, 1}};
  // With false the staged list is ignored, and the record's own codes keep their kind byte, 2
  // here.
  DecodeDvere(kDvereType, eeprom.data(), u, false);
  EXPECT_EQ(u.Kody, (std::vector<TID>{{5, 2, 1, 1, 1, 1, 1, 1}}));
}

TEST_F(DvereTablesTest, ShowStagesTheEntrysTables) {
  TDvere p = DvereDefaults(kGensa6PType);
  p.Kody = {{1, 2, 3, 4, 5, 6, 7, 8}};
  // Unlike decoding, staging copies entry 0 too, and the 7 makes that visible.
  p.Tlacitka[0] = 7;
  p.Tlacitka[3] = 0;
  p.Akce[0][0] = 5;
  StageDvereTables(kGensa6PType, p);
  EXPECT_EQ(DoorPanels().iButtonList, p.Kody);
  EXPECT_EQ(DoorPanels().KeyMap, p.Tlacitka);  // all 256 entries
  EXPECT_EQ(DoorPanels().Actions, p.Akce);

  TDvere u = DvereDefaults(kDvereType);
  u.Kody = {{1, 2, 3, 4, 5, 6, 7, 8}};
  StageDvereTables(kDvereType, u);
  // The kind byte 2 is cleared on the way into the shared list, while the record is passed on with
  // it.
  EXPECT_EQ(DoorPanels().iButtonList, (std::vector<TID>{{1, 0, 3, 4, 5, 6, 7, 8}}));
  // A door unit has no map to stage, so the one from the panel above stays in place.
  EXPECT_EQ(DoorPanels().KeyMap, p.Tlacitka);  // untouched
}

TZarizeni Entry(int32_t typ, const TDvere& r) {
  TZarizeni e;
  e.Typ = typ;
  e.ID = 52;
  e.Parametry = MakeRecord(r);
  return e;
}

TEST(DvereProjectTest, KeysRoundTripInTheirOrder) {
  for (int32_t typ : {kDvereType, kGensa6PType, kGensa7YType}) {
    SCOPED_TRACE(typ);
    TDvere r = Distinct(typ);
    r.Kody = {{1, 2, 0xAB, 4, 5, 6, 7, 8}, {9, 1, 0, 0, 0, 0, 0, 0xFF}};
    r.Tlacitka[200] = 0;
    r.Akce[0] = {1, 3, 1, 5, 0, 0, 0, 0};
    r.Akce[7] = {255, 7, 10, 20, 30, 40, 50, 60};
    IniFile ini;
    // Written by the test so that the order check also shows the device's keys following an
    // existing one.
    ini.WriteInteger("Zarizeni 1", "ID", 52);
    WriteDvereKeys(ini, "Zarizeni 1", Entry(typ, r));
    const std::vector<std::string> keys = ini.ReadSection("Zarizeni 1");
    // True for kGensa6PType as well as kDvereType: the two share the same set of keys, and only
    // kGensa7YType differs.
    const bool door = typ != kGensa7YType;
    std::vector<std::string> want = {"ID", "DobaZamku"};
    if (door) want.push_back("DobaSvetla");
    for (const char* k :
         {"DobaVolba", "CasZakmitu", "DelkaHovoru", "DobaVarovani", "CasHesla", "GlobalniTlacitko",
          "DobaVyzvaneni", "PocetPresmerovani", "CasPriblizeni", "PriblizeniOn", "PriblizeniOff",
          "CasPodsvetleni", "AdresaI2CTlacitek", "PocetI2CTlacitek", "Kamera", "Group", "VemoPC"})
      want.push_back(k);
    if (door) {
      want.insert(want.end(), {"MinNumber", "MaxNumber", "BitConfig1", "Hesla"});
    } else {
      want.insert(want.end(), {"MaxJas", "VolaniDoSkupinyMin", "VolaniDoSkupinyMax", "BitConfig1"});
    }
    want.insert(want.end(), {"Tlacitka", "Akce"});
    EXPECT_EQ(keys, want);
    if (door) {
      // 16 digits for each code, kind byte included, with nothing between the codes.
      EXPECT_EQ(ini.ReadString("Zarizeni 1", "Hesla", ""), "0102AB040506070809010000000000FF");
    }
    // 255 entries of two digits. Entry 0 is not saved, so the first pair belongs to entry 1.
    EXPECT_EQ(ini.ReadString("Zarizeni 1", "Tlacitka", "").size(), 510u);
    const std::string akce = ini.ReadString("Zarizeni 1", "Akce", "");
    // 8 rows of 8 bytes at two digits each. Row 7 therefore starts at digit 112, and its 60 ends
    // the text as 3C.
    ASSERT_EQ(akce.size(), 128u);
    EXPECT_EQ(akce.substr(0, 16), "0103010500000000");
    EXPECT_EQ(akce.substr(112), "FF070A141E28323C");

    // Starting from an empty record, a field can only get its value from the keys or from the
    // default for a missing key.
    TZarizeni back = Entry(typ, TDvere{});
    ReadDvereKeys(IniFile::FromString(ini.ToString()), "Zarizeni 1", back);
    TDvere want2 = r;
    if (!door) {
      // Type 34 keeps none of these in the project.
      want2.DobaSvetla = 0;
      want2.MinNumber = want2.MaxNumber = 0;
      want2.Kody.clear();
    } else {
      // These three have no key for the other two types, so they come back as 0.
      want2.MaxJas = want2.VolaniDoSkupinyMin = want2.VolaniDoSkupinyMax = 0;
    }
    want2.Tlacitka[0] = 0;
    EXPECT_EQ(*back.Record<TDvere>(), want2);
  }
}

TEST(DvereProjectTest, MissingAndShortKeysTakeTheirDefaults) {
  IniFile ini = IniFile::FromString(
      "[D]\r\nTlacitka=0A0B\r\nHesla=01020304050607080A\r\nAkce=0103\r\n"
      "[E]\r\nHesla=\r\n");
  TZarizeni e = Entry(kGensa6PType, TDvere{});
  ReadDvereKeys(ini, "D", e);
  const TDvere& r = *e.Record<TDvere>();
  EXPECT_EQ(r.PocetPresmerovani, 5);
  EXPECT_EQ(r.DobaVyzvaneni, 20);
  EXPECT_EQ(r.CasPodsvetleni, 10);
  EXPECT_EQ(r.BitConfig1, 1);
  // The first pair, 0A, goes to entry 1 rather than entry 0.
  EXPECT_EQ(r.Tlacitka[1], 10);
  EXPECT_EQ(r.Tlacitka[2], 11);
  EXPECT_EQ(r.Tlacitka[3], 0);  // a short value leaves the rest unused
  EXPECT_EQ(r.Tlacitka[255], 0);
  ASSERT_EQ(r.Kody.size(), 2u);
  EXPECT_EQ(r.Kody[0], (TID{1, 2, 3, 4, 5, 6, 7, 8}));
  // 18 digits are one whole code and a single byte; the rest of the second code is filled with
  // zeros.
  EXPECT_EQ(r.Kody[1], (TID{0x0A, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.Akce[0], (TActionRow{1, 3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.Akce[1], TActionRow{});

  TZarizeni none = Entry(kGensa7YType, TDvere{});
  ReadDvereKeys(ini, "E", none);
  const TDvere& n = *none.Record<TDvere>();
  // A missing key gives the map of n to n, unlike the short value above, which leaves the
  // remaining entries at 0.
  for (int k = 1; k < 256; ++k) ASSERT_EQ(n.Tlacitka[size_t(k)], k);
  // A missing key reads as 0, although DvereDefaults gives a new entry of this type 255.
  EXPECT_EQ(n.MaxJas, 0);
  EXPECT_EQ(n.AdresaI2CTlacitek, 32);
  EXPECT_TRUE(CodesFromHex("").empty());
  // A pair that is not hex counts as 0 and keeps its place, so the 01 still lands in the second
  // byte.
  EXPECT_EQ(CodesFromHex("zz01"), (std::vector<TID>{{0, 1, 0, 0, 0, 0, 0, 0}}));
}

}  // namespace
}  // namespace vemo
