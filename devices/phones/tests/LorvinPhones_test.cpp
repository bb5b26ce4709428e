// The Bastra Lorvin (type 32) and Corsel Lorvin (type 56) memory images: the
// byte layout, the 16-byte texts, the erased configuration password and the
// values type 56 gives the fields it does not keep.
#include "devices/phones/LorvinPhones.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

// Checks the memory images of the two Lorvin phone types with one sample record. Sample gives
// neighbouring fields different values, and the four melody blocks number ranges that do not meet,
// so a swapped or shifted field shows up as a wrong byte. The tests encode into a buffer filled
// with a marker, look at chosen offsets, and decode into a second record for comparison. The last
// two cover what a text field does at its limits and what erased memory decodes to.
TTelefon Sample() {
  TTelefon r;
  r.CasZakmitu = 51;
  r.DobaVyzvaneni = 20;
  r.Presmerovani = 7;
  r.DelkaHovoru = 90;
  r.DobaVarovani = 4;
  r.Config = 0x05;
  r.Config2 = 0x9C;
  r.PocetPresmerovani = 3;
  r.Heslo = {1, 2, 3, 255, 5, 6};
  for (size_t i = 0; i < r.MelodieTelefonu.size(); ++i) {
    r.MelodieTelefonu[i] = uint8_t(i + 1);
    r.MelodieDveri[i] = uint8_t(i + 40);
    r.MelodieZvonku[i] = uint8_t(i + 80);
    r.MelodieID[i] = uint8_t(i + 120);
  }
  r.TL = {11, 12, 13, 14, 15, 255, 17, 18};
  r.IDMelodie = 33;
  r.CasDoVolby = 25;
  r.PocetCislic = 2;
  r.CisloVsem = 999;
  r.PevneGensa = 4;
  r.Group = 5;
  r.NextCall = 6;
  r.HlasitostVyzvaneni = 200;
  r.HlasitostHovoru = 100;
  r.SelMTelefonu = 1;
  r.SelMDveri = 2;
  r.SelMZvonku = 3;
  r.SelMID = 4;
  r.IDSireny = 70;
  r.IDSireny2 = 71;
  r.AktivaceAlarmu = 60;
  r.KodAlarmu = {'1', '2', '3', '4'};
  r.CasSireny = 30;
  r.ZapomenoutSirenu = 61;
  r.PocetAlarmu = 20;
  r.TicheVyzvaneni = 1;
  r.HlasitostOdpoctu = 180;
  r.MaxTeplota = 60;
  r.VirtualniCislo = 65535;
  r.MinVirtualniCislo = 300;
  r.MaxVirtualniCislo = 400;
  r.Priorita = 9;
  r.PrioritaA = 8;
  r.CisloPA = 7;
  r.VirtualPA = 0x1234;
  r.PrioritaB = 6;
  r.MinNumPB = 5;
  r.MaxNumPB = 250;
  r.Popis = "Kuchyně";
  r.TextPozaru = "Požár";
  r.HesloCfg = "tajne";
  return r;
}

TEST(LorvinPhonesTest, BastraLorvinLayoutAndRoundTrip) {
  const TTelefon r = Sample();
  // 0xAA marks bytes the encoder did not touch, since it writes into the caller's buffer and
  // leaves the gaps between fields alone.
  std::vector<uint8_t> img(kBastraLorvinEepromSize, 0xAA);
  EncodeBastraLorvin(r, img.data());
  // Byte 0 and the bytes without a field stay as the caller left them.
  for (size_t i : {0, 14, 15, 172, 175, 183, 190, 191, 201, 207}) EXPECT_EQ(img[i], 0xAA) << i;
  EXPECT_EQ(img[1], 51);
  EXPECT_EQ(img[7], 3);
  EXPECT_EQ(img[11], 255);
  EXPECT_EQ(img[16], 1);
  // The four melody blocks of 32 bytes fill offsets 16 to 143, so this is the last byte of the
  // fourth.
  EXPECT_EQ(img[143], 120 + 31);
  // 999 is 3 * 256 + 231, low byte first.
  EXPECT_EQ(img[155], 231);  // CisloVsem 999
  EXPECT_EQ(img[156], 3);
  EXPECT_EQ(img[180], 0x9C);
  EXPECT_EQ(img[184], 255);
  EXPECT_EQ(img[195], 0x34);
  EXPECT_EQ(img[196], 0x12);
  EXPECT_EQ(img[200], 60);
  EXPECT_EQ(std::string(img.begin() + 240, img.begin() + 245), "tajne");
  EXPECT_EQ(img[245], 0);
  TTelefon back;
  EXPECT_EQ(DecodeBastraLorvin(img.data(), back), "Kuchyně");
  EXPECT_EQ(back, r);
}

TEST(LorvinPhonesTest, CorselLorvinLayoutRoundTripAndFixedFields) {
  TTelefon r = Sample();
  std::vector<uint8_t> img(kCorselLorvinEepromSize, 0xAA);
  EncodeCorselLorvin(r, img.data());
  for (size_t i : {0, 30, 31, 194, 199}) EXPECT_EQ(img[i], 0xAA) << i;
  EXPECT_EQ(img[1], 20);
  EXPECT_EQ(img[6], 0x9C);
  EXPECT_EQ(img[11], 11);   // TL entry 1
  EXPECT_EQ(img[16], 255);  // VirtualniCislo 65535
  EXPECT_EQ(img[17], 255);
  EXPECT_EQ(img[22], 60);
  EXPECT_EQ(img[27], 255);
  EXPECT_EQ(img[32], 1);
  EXPECT_EQ(img[192], 70);
  EXPECT_EQ(img[193], 71);
  EXPECT_EQ(img[200], 't');
  // Starts from the sample and not from an empty record: the fields this type does not store hold
  // other values here, so the match below proves that decoding sets them.
  TTelefon back = Sample();
  EXPECT_EQ(DecodeCorselLorvin(img.data(), back), "Kuchyně");
  // Puts the same fixed values into the expected record, which otherwise would differ from the
  // decoded one.
  SetCorselLorvinFixed(r);
  EXPECT_EQ(back, r);
  EXPECT_EQ(back.CasZakmitu, 50);
  EXPECT_EQ(back.CasDoVolby, 30);
  EXPECT_EQ(back.HlasitostHovoru, 120);
  EXPECT_EQ(back.HlasitostOdpoctu, 200);
  EXPECT_EQ(back.MinVirtualniCislo, 256);
  EXPECT_EQ(back.MaxVirtualniCislo, 999);
  EXPECT_EQ(back.PrioritaA, 9);
  EXPECT_EQ(back.PrioritaB, 9);
  // Type 56 keeps the first TL entry; the other seven become 0, even the 255 in the sample.
  EXPECT_EQ(back.TL, (std::array<uint8_t, 8>{11, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LorvinPhonesTest, TextsKeepSixteenBytesAndNeverSplitACharacter) {
  struct Case {
    std::string text, stored;
  } cases[] = {
      {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
      {"Žluťoučký kůň", "Žluťoučký k"},  // "ů" would straddle byte 16
      {"", ""},
      {"0123456789abcdef", "0123456789abcdef"},
  };
  for (const Case& c : cases) {
    // Left without a start value, so PutPhoneText itself has to mark where a short text ends.
    uint8_t field[kPhoneTextBytes];
    PutPhoneText(field, c.text);
    EXPECT_EQ(GetPhoneText(field), c.stored) << c.text;
  }
}

TEST(LorvinPhonesTest, ErasedMemoryGivesAnEmptyPasswordButRawTexts) {
  const std::vector<uint8_t> erased(kBastraLorvinEepromSize, 0xFF);
  TTelefon r32, r56;
  // An old value, so that an empty password afterwards must come from the decoding.
  r32.HesloCfg = r56.HesloCfg = "old";
  DecodeBastraLorvin(erased.data(), r32);
  EXPECT_EQ(r32.HesloCfg, "");
  DecodeCorselLorvin(erased.data(), r56);
  EXPECT_EQ(r56.HesloCfg, "");
  // Texts get no such treatment: all 16 erased bytes come back as they are.
  EXPECT_EQ(r56.Popis, std::string(16, '\xFF'));
  EXPECT_EQ(r56.TextPozaru, std::string(16, '\xFF'));
}

}  // namespace
}  // namespace vemo
