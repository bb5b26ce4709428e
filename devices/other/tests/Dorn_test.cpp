// The Dorn record: its image, chip list, chip types, project keys, the chip
// a monitor reports and the level drawing.
#include "devices/other/Dorn.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/CardProtocol.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Bytes not given stay 0xFF, the filler used for short IDs. The copy has no bounds check, so a
// caller may pass at most the eight bytes a chip holds.
TCipDorn Chip(std::initializer_list<uint8_t> bytes) {
  TCipDorn c;
  c.Bytes.fill(0xFF);
  std::copy(bytes.begin(), bytes.end(), c.Bytes.begin());
  return c;
}

// The values aim at the edges of the layout: numbers that need two bytes, a full byte of 255, a
// name with multi-byte letters, a text that fills its field, and chips with a short and a
// full-length ID.
TDorn Sample() {
  TDorn r = DornDefaults();
  r.CasRele = 255;
  r.VyskaDornu = 6000;
  r.HladinaKriticka = 0x1234;
  r.Heslo = "tajne";
  r.Popis = "Nádrž";
  r.NasilneVniknuti = "012345678901234567890123";  // 24 bytes: no terminator
  r.CodeTable[3] = 7;
  r.Cipy = {Chip({1, 0x1A, 0x2B, 0x3C, 0x4D}), Chip({8, 1, 2, 3, 4, 5, 6, 7})};
  return r;
}

TEST(DornTest, ImagePlacesTheFieldsAndDecodesBack) {
  const TDorn r = Sample();
  const TDevMemory m = EncodeDorn(r, 84);
  ASSERT_EQ(m.Eeprom.size(), 296u);
  // The flash part is 256 bytes of code table followed by 256 chip slots of 8 bytes: 256 + 2048 =
  // 2304.
  ASSERT_EQ(m.Flash.size(), 2304u);
  EXPECT_EQ(m.Eeprom[0], 84);
  EXPECT_EQ(m.Eeprom[1], 96);
  EXPECT_EQ(m.Eeprom[2], 255);
  EXPECT_EQ(m.Eeprom[7], 63);
  // The explicit length 6 keeps the terminating zero in the expected string; without it the
  // literal would end at "tajne".
  EXPECT_EQ(std::string(m.Eeprom.begin() + 8, m.Eeprom.begin() + 14), std::string("tajne\0", 6));
  // Two-byte numbers are stored low byte first: 6000 is 0x1770, so 0x70 comes at 24 and 0x17 at
  // 25.
  EXPECT_EQ(m.Eeprom[24], 6000 & 0xFF);
  EXPECT_EQ(m.Eeprom[25], 6000 >> 8);
  EXPECT_EQ(m.Eeprom[32], 0x34);
  EXPECT_EQ(m.Eeprom[33], 0x12);
  EXPECT_EQ(m.Eeprom[37] | m.Eeprom[38] | m.Eeprom[39], 0);
  EXPECT_EQ(m.Eeprom[40], 'N');
  EXPECT_EQ(m.Eeprom[41], 0xC3);  // á as its UTF-8 bytes
  EXPECT_EQ(m.Eeprom[42], 0xA1);
  // This is the last of the 24 characters, so the text uses its field to the end with no room for
  // a zero. Decoding must therefore stop at the field's length.
  EXPECT_EQ(m.Eeprom[263], '3');
  EXPECT_EQ(m.Flash[3], 7);
  // Slots follow each other without gaps, and the 0xFF after the second chip is the type byte that
  // ends the list.
  EXPECT_EQ(std::vector<uint8_t>(m.Flash.begin() + 256, m.Flash.begin() + 273),
            (std::vector<uint8_t>{1, 0x1A, 0x2B, 0x3C, 0x4D, 0xFF, 0xFF, 0xFF, 8, 1, 2, 3, 4, 5, 6,
                                  7, 0xFF}));

  TDorn back;
  std::string popis;
  DecodeDorn(back, m, popis);
  EXPECT_EQ(back, r);
  EXPECT_EQ(popis, "Nádrž");
}

TEST(DornTest, TheChipListEndsAtType255SkipsType0AndNeverTakesTheLastSlot) {
  TDorn r = DornDefaults();
  TDevMemory m = EncodeDorn(r, 84);
  // A slot starts at 256 + 8 * n and its first byte is the type, so these four writes set the
  // types of slots 0 to 3.
  m.Flash[256] = 0;  // skipped
  m.Flash[264] = 1;
  m.Flash[272] = 255;
  m.Flash[280] = 4;  // after the end
  std::string popis;
  DecodeDorn(r, m, popis);
  ASSERT_EQ(r.Cipy.size(), 1u);
  EXPECT_EQ(r.Cipy[0].Bytes[0], 1);

  // A full list: 255 chips are read, the 256th slot never.
  TDorn full = DornDefaults();
  // The loop number is spread over two ID bytes, low byte first, so every chip is different and a
  // shifted or repeated slot would be seen.
  for (int i = 0; i < 300; ++i) full.Cipy.push_back(Chip({1, uint8_t(i), uint8_t(i >> 8), 0, 0}));
  TDevMemory image = EncodeDorn(full, 84);
  EXPECT_EQ(image.Flash[256 + 254 * 8], 1);
  EXPECT_EQ(image.Flash[256 + 255 * 8], 0xFF);  // the list's end stays
  // A chip is forced into the last slot to show that the reader stops by count here, not because
  // it met the end marker.
  image.Flash[256 + 255 * 8] = 1;
  TDorn back;
  DecodeDorn(back, image, popis);
  ASSERT_EQ(back.Cipy.size(), 255u);
  EXPECT_EQ(back.Cipy[254].Bytes[1], 254);
  // A read of the list alone (no EEPROM part) keeps the fields.
  TDevMemory flashOnly;
  // The EEPROM part stays empty, which tells the decoder to leave the other fields alone.
  flashOnly.Flash = image.Flash;
  back.Popis = "kept";
  DecodeDorn(back, flashOnly, popis);
  EXPECT_EQ(back.Popis, "kept");
}

// The type name decides how many ID bytes are required: 3 for Wiegand26, 4 for MiFare 1k, 6 for
// Bluetooth, 7 for MiFare 4k7. Spaces between the digits are ignored, and bytes after a shorter ID
// are 255. An unknown type is reported as such even if the ID is well formed.
TEST(DornTest, ChipRowsAreCheckedByTheirTypesIdLength) {
  struct Case {
    const char* type;
    const char* id;
    DornChipCheck result;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"MiFare 4k7",
       "0123456789ABCD",
       DornChipCheck::Ok,
       {8, 1, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}},
      {"MiFare 1k", "12 34 56 78", DornChipCheck::Ok, {1, 0x12, 0x34, 0x56, 0x78, 255, 255, 255}},
      {"Wiegand26", "abcdef", DornChipCheck::Ok, {34, 0xAB, 0xCD, 0xEF, 255, 255, 255, 255}},
      {"WiegandRaw", "01020304050607", DornChipCheck::Ok, {48, 1, 2, 3, 4, 5, 6, 7}},
      {"Bluetooth", "010203040506", DornChipCheck::Ok, {33, 1, 2, 3, 4, 5, 6, 255}},
      {"MiFare 1k", "123456", DornChipCheck::BadId, {}},
      {"MiFare 1k", "1234567G", DornChipCheck::BadId, {}},
      {"RFID 125 kHz", "", DornChipCheck::BadId, {}},
      {"Neznámý", "12345678", DornChipCheck::BadType, {}},
      {"- Jméno", "01020304050607", DornChipCheck::BadType, {}},
      {"Heslo", "12345678", DornChipCheck::BadType, {}},
      {"", "", DornChipCheck::BadType, {}},
  };
  for (const Case& c : cases) {
    TCipDorn chip = Chip({9});
    EXPECT_EQ(ParseDornChip(c.type, c.id, chip), c.result) << c.type << " " << c.id;
    // After a refusal the chip's contents are left unchecked, so callers should not count on them.
    if (c.result != DornChipCheck::Ok) continue;
    EXPECT_EQ(std::vector<uint8_t>(chip.Bytes.begin(), chip.Bytes.end()), c.bytes) << c.type;
  }
  TCipDorn chip;
  ASSERT_EQ(ParseDornChip("MiFare 4k7", "0123456789ABCD", chip), DornChipCheck::Ok);
  EXPECT_EQ(DornChipName(chip.Bytes[0]), "MiFare 4k7");
  EXPECT_EQ(DornChipIdText(chip), "0123456789ABCD");
}

// Unknown codes are shown in hexadecimal: 57 is 0x39. Names do not always lead back to their code:
// 48 and 56 share WiegandRaw, which gives 48, and "- Jméno" has a name but no code to choose, so
// it gives -1.
TEST(DornTest, ChipNamesOfEveryCode) {
  const std::pair<int32_t, const char*> cases[] = {
      {1, "MiFare 1k"},   {10, "Jiná MiFare"}, {32, "RFID 125 kHz"}, {36, "- Jméno"},
      {48, "WiegandRaw"}, {56, "WiegandRaw"},  {57, "? (39)"},       {64, "iButton"},
      {37, "? (25)"},     {0, "? (00)"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(DornChipName(code), name) << code;
  EXPECT_EQ(DornChipCode("WiegandRaw"), 48);
  EXPECT_EQ(DornChipCode("- Jméno"), -1);
  EXPECT_EQ(DornChipOffer().size(), 11u);
  EXPECT_EQ(DornChipOffer().back(), "iButton");
}

class DornProjectTest : public ::testing::Test {
 protected:
  // The folder has to be declared before the path, since members are initialised in that order and
  // the path is built from it.
  vemo::testing::TempFolder folder{"vemo_dorn"};
  std::filesystem::path path = folder.Dir() / "vemo_dorn_test.ini";
  void TearDown() override { ResetDeviceList(); }
};

TEST_F(DornProjectTest, KeysRoundTripAndMissingKeysGiveTheProjectDefaults) {
  TZarizeni e;
  e.Typ = kDornType;
  e.Parametry = MakeRecord(Sample());
  IniFile ini(path.string());
  SaveDornProject(e, ini, "Zarizeni1");
  // A chip is saved as one string of 16 hex digits with its 0xFF filler, and chip keys count from
  // 0.
  EXPECT_EQ(ini.ReadString("Zarizeni1", "Cip0", ""), "011A2B3C4DFFFFFF");
  EXPECT_EQ(ini.ReadString("Zarizeni1", "Cip1", ""), "0801020304050607");
  EXPECT_FALSE(ini.ValueExists("Zarizeni1", "Cip2"));
  EXPECT_EQ(ini.ReadString("Zarizeni1", "VyskaDornu", ""), "6000");
  TZarizeni loaded;
  loaded.Parametry = MakeRecord<TDorn>();
  LoadDornProject(loaded, ini, "Zarizeni1");
  EXPECT_EQ(*loaded.Record<TDorn>(), Sample());

  // Loading stops after 255 chips.
  for (int n = 0; n < 260; ++n) ini.WriteString("Zarizeni2", "Cip" + std::to_string(n), "01");
  // The record still holds the sample from the first load, so the values below prove that missing
  // keys overwrite old contents, for example 6000 with 600.
  LoadDornProject(loaded, ini, "Zarizeni2");
  const TDorn& r = *loaded.Record<TDorn>();
  EXPECT_EQ(r.Cipy.size(), 255u);
  EXPECT_EQ(r.Cipy[0], Chip({1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.VyskaDornu, 600);
  EXPECT_EQ(r.PocatekMereni, 230);
  EXPECT_EQ(r.HladinaPrumer, 350);
  EXPECT_EQ(r.DobaSireny, 150);
  EXPECT_EQ(r.BitConfig, 63);
  EXPECT_EQ(r.KritickaSMS, "kriticka");
  EXPECT_EQ(r.ChybaSMS, "Chyba");
  EXPECT_EQ(r.Heslo, Cipher().DefaultPassword);
  // Without a table of its own the entry takes the built-in one.
  EXPECT_EQ(r.CodeTable, kDefaultCodeTable);

  // A new device and a project section without keys have different defaults: 800 against 600 for
  // the height, and an empty password against the cipher's default one. The two sets must not be
  // merged.
  const TDorn fresh = DornDefaults();
  EXPECT_EQ(fresh.VyskaDornu, 800);
  EXPECT_EQ(fresh.Heslo, "");
  EXPECT_EQ(fresh.KritickaSMS, "Kriticka vyska");
  EXPECT_TRUE(fresh.Cipy.empty());
}

// The type sets how many bytes form the ID: type 1 takes four of the six given. With type 255 the
// result is type 0 and an empty ID, whatever bytes came along.
TEST(DornTest, PresentedChipInClearAndNone) {
  ChipReport clear;
  clear.kind = 153;
  clear.type = 1;
  clear.bytes = {0x04, 0xA7, 0x3C, 0x19, 0x55, 0x66};
  const DornPresentedChip c = PresentedDornChip(clear);
  EXPECT_EQ(c.type, 1);
  EXPECT_EQ(c.id, "04A73C19");
  ChipReport none;
  none.kind = 136;
  none.type = 255;
  none.bytes = {1, 2, 3};
  const DornPresentedChip n = PresentedDornChip(none);
  EXPECT_EQ(n.type, 0);
  EXPECT_EQ(n.id, "");
  ChipReport deciphered;
  deciphered.kind = 151;
  deciphered.type = 64;
  // For this kind the first byte repeats the type, so the ID starts at the second. Type 64 takes
  // six bytes, and the trailing 7 and 8 are dropped.
  deciphered.bytes = {64, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(PresentedDornChip(deciphered).id, "010203040506");
}

TEST(DornTest, DistanceOfALongFrame) {
  // The distance lies in bytes 6 and 7, low byte first: 0xA4 + 0x01 * 256 = 164 + 256 = 420.
  const uint8_t frame[] = {13, 255, 84, 11, 0, 9, 0xA4, 0x01, 0, 0, 0};
  uint32_t d = 0;
  ASSERT_TRUE(DornDistance(frame, sizeof frame, d));
  EXPECT_EQ(d, 420u);
  uint8_t other[sizeof frame];
  std::copy(std::begin(frame), std::end(frame), other);
  other[5] = 8;
  EXPECT_FALSE(DornDistance(other, sizeof other, d));
  // Byte 5 is put back first, so the second refusal can come from byte 0 alone.
  other[5] = 9;
  other[0] = 4;
  EXPECT_FALSE(DornDistance(other, sizeof other, d));
}

TEST(DornTest, TheLevelBarScalesTheLevelToTheUsableHeight) {
  DornGaugeInput in;
  in.outlineTop = 10;
  in.outlineHeight = 320;
  in.penWidth = 2;
  in.sensorHeight = 12;
  for (int& h : in.markerHeight) h = 4;
  in.vyskaDornu = 800;
  in.pocatekMereni = 220;
  in.kriticka = 750;
  in.vysoka = 700;
  in.prumer = 600;
  in.distance = 420;
  // The pen is taken off twice, at top and bottom, and the sensor once: 320 - 4 - 12 = 304. The
  // bottom edge is 329.
  const int usable = 320 - 4 - 12, bottom = 10 + 320 - 2 + 1;
  DornGauge g = DornLevelGauge(in);
  // The level is what remains of the full height: 800 + 220 - 420 = 600. The full height of 1020
  // is also the divisor that scales the bar and the markers.
  EXPECT_EQ(g.level, 600);
  ASSERT_TRUE(g.draw);
  EXPECT_EQ(g.barHeight, 179);  // 304 * 600 / 1020 = 178.8
  EXPECT_EQ(g.barTop, bottom - 179);
  EXPECT_EQ(g.colourOf, dmVysoka);
  // Half the marker height of 4 is taken off so that the marker is centred on its level.
  EXPECT_EQ(g.markerTop[dmVyska], bottom - 238 - 2);  // 304 * 800 / 1020 = 238.4
  EXPECT_EQ(g.markerTop[dmPrumer], bottom - 179 - 2);

  // The colour is that of the lowest limit still above the level, and a level equal to a limit
  // already moves on to the next. Distance 421 gives 599, below 600, so dmPrumer; 320 gives
  // exactly 700, so dmKriticka.
  const std::pair<uint32_t, DornMarker> colours[] = {
      {421, dmPrumer}, {321, dmVysoka}, {320, dmKriticka}, {270, dmVyska}, {0, dmVyska}};
  for (const auto& [distance, marker] : colours) {
    in.distance = distance;
    EXPECT_EQ(DornLevelGauge(in).colourOf, marker) << distance;
  }
  in.distance = 0;
  EXPECT_EQ(DornLevelGauge(in).barHeight, usable);  // never above the outline

  // A distance beyond the full height gives a negative level, 1020 - 1100 = -80. The level is
  // reported as it is, while the bar is held at zero height.
  in.distance = 1100;
  g = DornLevelGauge(in);
  EXPECT_EQ(g.level, -80);
  EXPECT_EQ(g.barHeight, 0);
  EXPECT_EQ(g.barTop, bottom);

  // With both heights 0 the divisor would be 0, so the gauge reports that there is nothing to
  // draw.
  in.vyskaDornu = in.pocatekMereni = 0;
  EXPECT_FALSE(DornLevelGauge(in).draw);
}

}  // namespace
}  // namespace vemo
