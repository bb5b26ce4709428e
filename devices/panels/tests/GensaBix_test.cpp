// The Gensa Bix record and images, both forms' checks, the ringing table's
// rules and the service windows' texts.
#include "devices/panels/GensaBix.h"

#include <gtest/gtest.h>

#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "devices/panels/GensaBixServis.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Heslo = std::array<uint8_t, 5>;

// EncodeGensaBix writes the entries and stops, while a list read back ends at a record whose type
// is 0xFF. This adds one record of 0xFF bytes so that an encoded image can be fed to
// DecodeGensaBix. The image is taken by value, so the caller's own copy keeps its size.
TDevMemory WithEndRecord(TDevMemory m) {
  m.Flash.resize(m.Flash.size() + kBixCodeRecord, 0xFF);
  return m;
}

TEST(GensaBixTest, DefaultsOfBothTypes) {
  const TGensaBix six = GensaBixDefaults(kGensaBixType);
  EXPECT_EQ(six.HlasitostReproduktoru, 4);
  EXPECT_EQ(six.HlasitostInfo, 2);
  EXPECT_EQ(six.Zamek, 30);
  EXPECT_EQ(six.DelkaHovoru, 120);
  EXPECT_EQ(six.AdresaI2CTlacitek, 0x20);
  EXPECT_EQ(six.Volby, kBixZrusitHovor);
  EXPECT_TRUE(six.Pristupy.empty());
  EXPECT_EQ(six.VyzvaneniBytu[0], 0);
  EXPECT_EQ(six.Tlacitka[0], 0);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int i = 1; i < 256; ++i) {
    // The tunes repeat in eights: entry 7 has tune 7, entry 8 starts again with 0 and entry 255
    // ends on 7. The buttons map each number to itself.
    EXPECT_EQ(six.VyzvaneniBytu[size_t(i)], i % 8) << i;
    EXPECT_EQ(six.Tlacitka[size_t(i)], i) << i;
  }
  const TGensaBix diru = GensaBixDefaults(kGensaBixDiruType);
  EXPECT_EQ(diru.HlasitostReproduktoru, 27);
  EXPECT_EQ(diru.HlasitostInfo, 22);
}

TEST(GensaBixTest, EepromLayoutAndTypeOnlyBytes) {
  // Nearly every field gets a value of its own, so two fields swapped in the layout show up as a
  // wrong byte. One record is encoded for both types: the type argument decides what is written,
  // not the record.
  TGensaBix r = GensaBixDefaults(kGensaBixDiruType);
  r.Zamek = 11;
  r.DelkaHovoru = 12;
  r.DobaVarovani = 13;
  r.CasDoVolby = 14;
  r.CasHesla = 15;
  r.DobaVyzvaneni = 16;
  r.DobaPodsvetleni = 17;
  r.PocetI2CTlacitek = 18;
  r.AdresaI2CTlacitek = 0x22;
  r.HlasitostReproduktoru = 20;
  r.PriblizeniOn = 21;
  r.PriblizeniOff = 2;
  r.ZruseniVolani = 23;
  r.ZvukZamku = 24;
  r.HlasitostInfo = 25;
  r.JasPodsvetleni = 26;
  r.Volby = 7;
  // The 0xFF in the middle stands for a place without a valid digit. It has to pass through the
  // image as a raw byte and must not end the password early.
  r.HesloEINK = {'1', '2', 0xFF, '4', '5'};
  r.Oznamovat = 9;
  r.VyzvaneniBytu[255] = 23;
  const TDevMemory six = EncodeGensaBix(kGensaBixType, r);
  // 48 bytes of settings and 256 of ringing table make 304, so the entry for 255 is the last byte,
  // at 48 + 255 = 303.
  ASSERT_EQ(six.Eeprom.size(), 304u);
  EXPECT_EQ(Bytes(six.Eeprom.begin(), six.Eeprom.begin() + 18),
            (Bytes{0, 11, 12, 13, 14, 15, 16, 17, 18, 0x22, 20, 21, 2, 23, 24, 25, 26, 7}));
  EXPECT_EQ(Bytes(six.Eeprom.begin() + 18, six.Eeprom.begin() + 48), Bytes(30, 0))
      << "type 6 writes zeros in 18-23 whatever the Diru fields hold";
  EXPECT_EQ(six.Eeprom[48 + 255], 23);
  // With the Diru type, bytes 18-22 carry the password and byte 23 carries Oznamovat. Byte 23 is 9
  // here and was 0 in the type 6 image.
  const TDevMemory diru = EncodeGensaBix(kGensaBixDiruType, r);
  EXPECT_EQ(Bytes(diru.Eeprom.begin() + 18, diru.Eeprom.begin() + 24),
            (Bytes{'1', '2', 0xFF, '4', '5', 9}));

  TGensaBix back = GensaBixDefaults(kGensaBixType);
  // 77 is a marker that neither the defaults nor the image supply. The image holds 9 at that
  // place, so a type 6 decode that touched the field would be noticed.
  back.Oznamovat = 77;
  DecodeGensaBix(kGensaBixType, WithEndRecord(diru), back);
  EXPECT_EQ(back.Oznamovat, 77) << "type 6 does not read the Diru fields";
  // The second decode goes into the same record, so equality with r also shows that it overwrites
  // what the first one left, the marker included.
  DecodeGensaBix(kGensaBixDiruType, WithEndRecord(diru), back);
  EXPECT_EQ(back, r);
}

TEST(GensaBixTest, AccessRecordsRoundTripWithTheParameterCutToItsLowByte) {
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  // Codes of ten, six and two digits must come back at their own length although the records have
  // a fixed size. 300 is chosen because it doesn't fit in one byte.
  r.Pristupy = {{"0A1B2C3D4E", 1, 3, 4, 300}, {"123456", 2, 0, 0, 5}, {"12", 6, 1, 0, 0}};
  const TDevMemory m = EncodeGensaBix(kGensaBixType, r);
  ASSERT_EQ(m.Flash.size(), 256u + 3 * 16);
  // One record of 16 bytes: the code from byte 0, zeros up to byte 9, the type at 10, the next two
  // numbers at 11 and 12 and the parameter at 13. 300 - 256 = 44 is what remains of the parameter.
  EXPECT_EQ(Bytes(m.Flash.begin() + 256, m.Flash.begin() + 272),
            (Bytes{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0, 0, 0, 0, 0, 1, 3, 4, 44, 0, 0}));
  TGensaBix back = GensaBixDefaults(kGensaBixType);
  DecodeGensaBix(kGensaBixType, WithEndRecord(m), back);
  // The high byte is lost in encoding, so the expected entry is corrected before the comparison.
  // The other parameters, 5 and 0, fit and need no change.
  r.Pristupy[0].Param = 44;
  EXPECT_EQ(back, r);

  r.Pristupy.clear();
  EXPECT_EQ(EncodeGensaBix(kGensaBixType, r).Flash.size(), 256u) << "no entries, no records";
}

TEST(GensaBixTest, AccessListEndsAtTheEndRecordAfter1024OrAtAPartRecord) {
  TDevMemory m;
  m.Eeprom.assign(304, 0);
  // 256 bytes come before the first access record, so the 16 added here are exactly one record and
  // its type byte is 0xFF.
  m.Flash.assign(256 + 16, 0xFF);
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  // The entry put in beforehand must vanish: decoding replaces the list and doesn't append to it,
  // even when the image has no entries.
  r.Pristupy = {{"1", 2, 0, 0, 0}};
  DecodeGensaBix(kGensaBixType, m, r);
  EXPECT_TRUE(r.Pristupy.empty()) << "a first record of type 0xFF";

  // Byte 10 is the type, here 1, so these records are read as entries and none of them ends the
  // list.
  Bytes rec = {0x11, 0x22, 0x33, 0x44, 0x55, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  m.Flash.assign(256, 0);
  // 1025 records without an end record: reading has to stop by count, and the last one is left
  // out.
  for (int n = 0; n < 1025; ++n) m.Flash.insert(m.Flash.end(), rec.begin(), rec.end());
  DecodeGensaBix(kGensaBixType, m, r);
  EXPECT_EQ(r.Pristupy.size(), 1024u);
  EXPECT_EQ(r.Pristupy[1023].Kod, "1122334455");

  // Two whole records and 9 bytes of a third. The remainder would end before its own type byte at
  // 10.
  m.Flash.resize(256 + 2 * 16 + 9);
  DecodeGensaBix(kGensaBixType, m, r);
  EXPECT_EQ(r.Pristupy.size(), 2u) << "the part record is not read";
}

TEST(GensaBixTest, FieldsShowTenthsWithAPointAndTheAddressInHex) {
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  // Times kept in tenths get a point and one decimal: 5 becomes "0.5" with its leading zero, and
  // the default 30 becomes "3.0". The call length is whole, so 120 stays "120".
  r.CasHesla = 5;
  const GensaBixFields f = GensaBixToFields(r);
  EXPECT_EQ(f.Zamek, "3.0");
  EXPECT_EQ(f.CasHesla, "0.5");
  EXPECT_EQ(f.AdresaTlacitek, "20");
  EXPECT_EQ(f.Hovor, "120");
  EXPECT_TRUE(f.ZrusitHovor);
  EXPECT_FALSE(f.ZvoneniTlacitkem);
}

// Puts a fake message box in place of the real ports for each test. The checks report through that
// box, and the answers queued in it stand for the user's click.
class GensaBixFieldsTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  Ports saved_;
  void SetUp() override {
    // The ports are shared by the whole program, so the previous set is kept and put back in
    // TearDown. Otherwise a later test would use a fake that no longer exists.
    saved_ = CurrentPorts();
    SetPorts({&ui, nullptr, nullptr});
  }
  void TearDown() override { SetPorts(saved_); }
  static GensaBixFields DiruFields() {
    return GensaBixToFields(GensaBixDefaults(kGensaBixDiruType));
  }
};

TEST_F(GensaBixFieldsTest, ChecksInOrderWithTheirMessages) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; one with a
    // capture would not convert.
    void (*edit)(GensaBixFields&);
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"comma", [](GensaBixFields& f) { f.Zamek = "2,5"; },
       "Chybně zadaná doba otevření zámku (1-25)"},
      {"point", [](GensaBixFields& f) { f.Zamek = "2.5"; }, ""},
      {"half second lock", [](GensaBixFields& f) { f.Zamek = "0.5"; }, ""},
      {"cancel = ringing",
       [](GensaBixFields& f) {
         // Equal times are refused as well: the cancel time has to be strictly below the ringing
         // time.
         f.ZruseniVolani = "10";
         f.Vyzvaneni = "10";
       },
       "Čas zrušení volání musí být menší než doba vyzvánění"},
      {"password 0", [](GensaBixFields& f) { f.CasHesla = "0"; }, ""},
      {"password 25.6", [](GensaBixFields& f) { f.CasHesla = "25.6"; },
       "Chybně zadaný čas hesla (0-25.5)"},
      {"proximity equal",
       [](GensaBixFields& f) {
         // The off time must be below the on time, so 9 against 9 already fails.
         f.PriblizeniOn = "9";
         f.PriblizeniOff = "9";
       },
       "Čas vypnutí přiblížení je větší nebo roven času zapnutí přiblížení"},
      {"odd address", [](GensaBixFields& f) { f.AdresaTlacitek = "21"; },
       "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla"},
      {"FE", [](GensaBixFields& f) { f.AdresaTlacitek = "FE"; }, ""},
      {"F0 with 7",
       [](GensaBixFields& f) {
         // F0 is 240 and each button takes two addresses: 240 + 7 * 2 = 254 still passes, while 8
         // buttons give 256 and are refused in the next case.
         f.AdresaTlacitek = "F0";
         f.PocetTlacitek = "7";
       },
       ""},
      {"F0 with 8",
       [](GensaBixFields& f) {
         f.AdresaTlacitek = "F0";
         f.PocetTlacitek = "8";
       },
       "Chybně zadaný počet tlačítek (0-128), Počet*2<254-Adresa"},
      {"ringing first",
       [](GensaBixFields& f) {
         // Two fields are wrong, yet one message is expected. It shows that the ringing time is
         // checked before the lock time and that checking ends at the first error.
         f.Vyzvaneni = "0";
         f.Zamek = "x";
       },
       "Chybně zadaná doba vyzvánění (1-255)"},
      {"brightness", [](GensaBixFields& f) { f.JasPodsvetleni = "129"; },
       "Chybně zadaný jas podsvětlení (1-128)"},
  };
  for (const Case& c : cases) {
    // The fake box is shared by the cases, so its messages are cleared for each of them. Without
    // this a case would be judged by the message of the one before.
    ui.messages.clear();
    GensaBixFields f = GensaBixToFields(GensaBixDefaults(kGensaBixType));
    c.edit(f);
    const TGensaBix before = GensaBixDefaults(kGensaBixType);
    TGensaBix r = before;
    // This overload takes no panel type. The one with a type adds the password, Oznamovat and the
    // keypad option for the Diru.
    const bool ok = ValidateGensaBixFields(f, r);
    if (*c.message) {
      EXPECT_FALSE(ok) << c.what;
      // An assertion that stops the test, because the next line reads messages[0] and needs it to
      // exist.
      ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.what;
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK)) << c.what;
      EXPECT_EQ(r, before) << c.what << ": nothing stored";
    } else {
      EXPECT_TRUE(ok) << c.what;
      EXPECT_TRUE(ui.messages.empty()) << c.what;
    }
  }
}

TEST_F(GensaBixFieldsTest, AcceptedFieldsAreStoredAndVolbyRebuilt) {
  GensaBixFields f = GensaBixToFields(GensaBixDefaults(kGensaBixType));
  f.Zamek = "2.5";
  f.CasHesla = "25.5";
  // Lower case hex is accepted too. With no buttons the highest address still fits: 254 + 0 = 254.
  f.AdresaTlacitek = "fe";
  f.PocetTlacitek = "0";
  f.ZrusitHovor = false;
  f.ZvoneniTlacitkem = true;
  f.HlasitostInfo = 8;
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  // Stale bits are set on purpose. Volby is built anew from the two check boxes, so a single bit
  // is left; merging into the old value would keep 0xFF.
  r.Volby = 0xFF;
  ASSERT_TRUE(ValidateGensaBixFields(f, r));
  EXPECT_EQ(r.Zamek, 25);
  // 25.5 s is 255 tenths, the most one byte can hold, which is why 25.6 is refused above.
  EXPECT_EQ(r.CasHesla, 255);
  EXPECT_EQ(r.AdresaI2CTlacitek, 0xFE);
  EXPECT_EQ(r.Volby, kBixZvoneniTlacitkem);
  EXPECT_EQ(r.HlasitostInfo, 8);
}

TEST_F(GensaBixFieldsTest, NameplatePasswordAndItsQuestion) {
  struct Case {
    const char* text;
    MsgButton answer;  // mbOK: no question expected
    bool stored;
    Heslo heslo;
  };
  // Text beyond five characters is cut without a question. Too short a text, or a character other
  // than a digit, raises the question, and with Yes the bad places are stored as 0xFF.
  const Case cases[] = {
      {"12345", mbOK, true, {'1', '2', '3', '4', '5'}},
      {"123456", mbOK, true, {'1', '2', '3', '4', '5'}},
      {"", mbYes, true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"12-45", mbYes, true, {'1', '2', 0xFF, '4', '5'}},
      {"1234", mbNo, false, {}},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    if (c.answer != mbOK) ui.answers = {c.answer};
    GensaBixFields f = DiruFields();
    f.HesloEINK = c.text;
    // Differs from the default 3.0, so the stored lock time tells whether the rest of the form was
    // taken over or dropped together with the password.
    f.Zamek = "2.5";
    const TGensaBix before = GensaBixDefaults(kGensaBixDiruType);
    TGensaBix r = before;
    EXPECT_EQ(ValidateGensaBixFields(kGensaBixDiruType, f, r), c.stored) << c.text;
    if (c.answer == mbOK) {
      EXPECT_TRUE(ui.messages.empty()) << c.text;
    } else {
      ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"}) << c.text;
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
    }
    if (c.stored) {
      EXPECT_EQ(r.HesloEINK, c.heslo) << c.text;
      EXPECT_EQ(r.Zamek, 25);
    } else {
      EXPECT_EQ(r, before) << "No leaves the record unchanged";
    }
  }
  // The way back shows 0xFF as a dash. Since a dash is no digit, storing "12-45" again gives the
  // same bytes.
  EXPECT_EQ(HesloEINKText({'1', '2', 0xFF, '4', '5'}), "12-45");
  EXPECT_EQ(HesloEINKText({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "-----");
}

TEST_F(GensaBixFieldsTest, OznamovatIsCheckedAfterThePasswordTimeAndBeforeProximity) {
  GensaBixFields f = DiruFields();
  f.HesloEINK = "12345";
  // Oznamovat and the proximity time are both wrong here and the message names Oznamovat, so it
  // comes first. The valid password keeps the question out of the way.
  f.Oznamovat = "256";
  f.PriblizeniOn = "0";
  TGensaBix r = GensaBixDefaults(kGensaBixDiruType);
  EXPECT_FALSE(ValidateGensaBixFields(kGensaBixDiruType, f, r));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadáno oznamovat (0-255)"});
  ui.messages.clear();
  // The two earlier errors are still in the form. The new one wins, which places the password time
  // before both.
  f.CasHesla = "26";
  EXPECT_FALSE(ValidateGensaBixFields(kGensaBixDiruType, f, r));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaný čas hesla (0-25.5)"});

  // Type 6 knows neither the field nor the question nor bit 2.
  ui.messages.clear();
  f = DiruFields();
  f.Oznamovat = "x";
  f.HesloEINK = "";
  f.PrepocitatKlavesnici = true;
  r = GensaBixDefaults(kGensaBixType);
  ASSERT_TRUE(ValidateGensaBixFields(kGensaBixType, f, r));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(r.Volby, kBixZrusitHovor);

  // The form still has the keypad box ticked from the type 6 part. That type ignored it, whereas
  // the Diru turns it into a bit of Volby beside the default one.
  f.Oznamovat = "255";
  f.HesloEINK = "00000";
  r = GensaBixDefaults(kGensaBixDiruType);
  ASSERT_TRUE(ValidateGensaBixFields(kGensaBixDiruType, f, r));
  EXPECT_EQ(r.Oznamovat, 255);
  EXPECT_EQ(r.Volby, kBixZrusitHovor | kBixPrepocitatKlavesnici);
  EXPECT_TRUE(GensaBixToFields(r).PrepocitatKlavesnici);
}

// The editor's list drops the last two numbers of an entry: 4 and 300 come out as 0, while code,
// type and info are kept.
TEST(GensaBixTest, EditorListKeepsCodeTypeAndInfoOnly) {
  EXPECT_EQ(BixAccessList({{"0A1B2C3D4E", 1, 3, 4, 300}}),
            (std::vector<TPristupRD>{{"0A1B2C3D4E", 1, 3, 0, 0}}));
}

TEST(RingTableTest, SpreadSetAndStore) {
  RingTexts t;
  // Entry i gets tune (i - 1) % 4, so counting starts at entry 1 and entry 5 is back at tune 0.
  SpreadRingTunes(t, 4);
  EXPECT_EQ((std::vector<std::string>{t[1], t[2], t[3], t[4], t[5]}),
            (std::vector<std::string>{"0", "1", "2", "3", "0"}));
  // A count of 0 acts as 16 here: entry 16 gets tune 15 and entry 17 begins again.
  SpreadRingTunes(t, 0);
  EXPECT_EQ(t[16], "15");
  EXPECT_EQ(t[17], "0");
  SetRingTunes(t, 23);
  for (int i = 1; i <= 255; ++i) ASSERT_EQ(t[size_t(i)], "23");

  TRingTable table = GensaBixDefaults(kGensaBixType).VyzvaneniBytu;
  const TRingTable before = table;
  t[7] = "";
  // The result is the number of the entry that can't be stored, or 0 when the texts were taken
  // over. Entry 0 isn't written from the texts, as table[0] shows below, so 0 is free to mean
  // success.
  EXPECT_EQ(StoreRingTexts(t, table), 7);
  EXPECT_EQ(table, before) << "a refused OK stores nothing";
  t[7] = "256";
  EXPECT_EQ(StoreRingTexts(t, table), 7);
  // 200 may be stored although there is no built-in tune of that number; the preview alone refuses
  // it.
  t[7] = "200";
  EXPECT_EQ(StoreRingTexts(t, table), 0);
  EXPECT_EQ(table[7], 200);
  EXPECT_EQ(table[1], 23);
  EXPECT_EQ(table[0], before[0]);
  EXPECT_EQ(RingTableTexts(table)[7], "200");
}

TEST(RingTableTest, PreviewOnlyOfTheBuiltInTunes) {
  EXPECT_EQ(RingPreviewTune("5"), 5);
  EXPECT_EQ(RingPreviewTune("23"), 23);
  // -1 means nothing to play. 0 could not say so, because it is the number of a tune.
  EXPECT_EQ(RingPreviewTune("24"), -1);
  EXPECT_EQ(RingPreviewTune("200"), -1);
  EXPECT_EQ(RingPreviewTune(""), -1);
  EXPECT_TRUE(RingTune(24).empty());
  const TMelodie t15 = RingTune(15);
  // Must hold before the notes at 6 and 15 are read, or the test would index past the end.
  ASSERT_EQ(t15.size(), 16u);
  EXPECT_EQ(t15[6].d, 64);
  EXPECT_EQ(t15[15].length, 120);
  const TMelodie t23 = RingTune(23);
  EXPECT_EQ(t23[12].d, 18);
  EXPECT_EQ(t23[15].length, 11);
  for (int n = 16; n < 24; ++n)
    for (const TTon& note : RingTune(n)) EXPECT_NE(note.d, 0) << "tune " << n << " has no pause";
}

TEST(GensaBixServis, SerialTextIsHexBytesOrTextWithCrLf) {
  // Text made of hex digits and spaces is sent as bytes without a line end. Digits pair up from
  // the left within a group, so "abc" gives AB and 0C. One other character, as in "01 0g", turns
  // the whole line into text, with its spaces and CR LF.
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"01 2 ab", {0x01, 0x02, 0xAB}},
      {"  F  ", {0x0F}},
      {"abc", {0xAB, 0x0C}},
      {"hello", {'h', 'e', 'l', 'l', 'o', '\r', '\n'}},
      {"01 0g", {'0', '1', ' ', '0', 'g', '\r', '\n'}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialTextBytes(c.text), c.bytes) << c.text;
  // Text at the limit is cut to kMaxSerialBytes and no CR LF remains at its end. The hex form
  // below would make 301 bytes and meets the same limit.
  EXPECT_EQ(SerialTextBytes(std::string(255, 'x')), Bytes(kMaxSerialBytes, 'x'));
  EXPECT_EQ(SerialTextBytes(std::string(600, 'a') + " 1").size(), kMaxSerialBytes);
}

TEST(GensaBixServis, SerialAnswerCarriesDataOnlyWhenItsLengthDoes) {
  // Byte 3 is the length and the data start at byte 7. The length counts 8 bytes besides the data,
  // so 11 gives three bytes: 0A BC DE.
  uint8_t a[1024] = {7, 255, 1, 11, 0, 12, 20, 0x0A, 0xBC, 0xDE, 0};
  EXPECT_EQ(HexLine(SerialAnswerBytes(a)), "0ABCDE");
  // 0 and 7 are too short to subtract 8 from, 8 leaves no data, and 252 and 255 are out of range.
  // Each gives an empty result instead of a wrapped count.
  for (uint8_t len : {0, 7, 8, 252, 255}) {
    a[3] = len;
    EXPECT_TRUE(SerialAnswerBytes(a).empty()) << int(len);
  }
  a[3] = 9;
  EXPECT_EQ(SerialAnswerBytes(a), Bytes{0x0A});
}

TEST(GensaBixServis, KeyTextsAndLamps) {
  // For kind 3 the key is the low half of the byte: 0x35 gives 5. The flag decides whether a space
  // stands before the number.
  EXPECT_EQ(BixKeyText(3, 0x35, true), "I2C klávesnice 5");
  EXPECT_EQ(BixKeyText(3, 0x35, false), "I2C klávesnice5");
  EXPECT_EQ(BixKeyText(4, 7, false), "I2C tlačítka 7");
  EXPECT_EQ(BixKeyText(1, 9, true), "9");
  EXPECT_EQ(BixKeyText(3, 0, true), "Nestisknuto");
  // Joins the names of the lit lamps in table order with a space after each, so one string
  // comparison checks both the choice and the order.
  auto lit = [](BixKind kind, uint8_t b7, uint8_t b8) {
    std::string names;
    for (const LampState& s : StateLamps(kind, b7, b8))
      if (s.lit) names += std::string(s.lamp) + " ";
    return names;
  };
  // The second byte is shared: in 0x53 the low half, 3, lights LED1 and LED2, and the high half,
  // 5, is the volume that BixVolume takes out below.
  EXPECT_EQ(lit(BixKind::Bix, 0x40, 0x53), "PriblizeniLED LED1 LED2 ");
  EXPECT_EQ(lit(BixKind::Bix, 0x21, 0x04), "KlidLED ZamekLED LED3 ");
  EXPECT_EQ(StateLamps(BixKind::Bix, 0, 0).size(), 10u);
  EXPECT_EQ(BixVolume(0x53), 5);
  // The ZR's lamps come from the first byte alone; 0xFF in the second lights nothing.
  EXPECT_EQ(lit(BixKind::ZR, 0x81, 0xFF), "ZesilovacLED PriblizeniLED ");
  EXPECT_EQ(StateLamps(BixKind::ZR, 0, 0).size(), 8u);
  // The Diru's bit 6 lights SLN and proximity; bit 7 the sound activation.
  EXPECT_EQ(lit(BixKind::Diru, 0x42, 0x01), "LinkaLED SLNLED PriblizeniLED LED1 ");
  EXPECT_EQ(lit(BixKind::Diru, 0x81, 0x00), "KlidLED AktivaceZvukuLED ");
  uint8_t a[16] = {};
  // The Bix has its volume in the high half of byte 8, the Diru in the whole of byte 9. With
  // different values in both, reading the wrong place shows.
  a[8] = 0x53;
  a[9] = 26;
  EXPECT_EQ(StateVolume(BixKind::Bix, a), 5);
  EXPECT_EQ(StateVolume(BixKind::Diru, a), 26);
  // Packs the same way round: volume 8 goes into the high half, and true, false, true give the low
  // bits 101, together 0x85.
  EXPECT_EQ(BixVolumeByte(8, true, false, true), 0x85);
}

}  // namespace
}  // namespace vemo
