// The additional ringer's record: defaults, the 120-byte image, project keys,
// the stored messages' text and the LED preview's colours.
#include "devices/phones/NB4.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace vemo {
namespace {

// NB4SetDefaults is only held to digits of 0 to 9 in Heslo, so the sample overwrites them with
// known ones, which the exact byte comparisons need.
TNB4 NB4Sample() {
  TNB4 r;
  NB4SetDefaults(r);
  r.Heslo = {1, 2, 3, 4, 5, 6};
  return r;
}

// The record skips NB4SetDefaults, so a key absent from the text shows the value the loader itself
// gives.
TNB4 Load(const std::string& text) {
  TNB4 r;
  LoadNB4Project(r, IniFile::FromString(text), "D");
  return r;
}

TEST(NB4, NewEntryDefaults) {
  TNB4 r;
  NB4SetDefaults(r);
  EXPECT_EQ(r.DobaVyzvaneni, 30);
  EXPECT_EQ(r.PocetPresmer, 5);
  EXPECT_EQ(r.MelodieZvonku, 4);
  EXPECT_EQ(r.Priorita, 1);
  EXPECT_EQ(r.HlasVyzvaneni, 250);
  EXPECT_EQ(r.LED, 64);
  EXPECT_EQ(r.LEDZvonek, 2);
  EXPECT_EQ(r.PeriodaBlikani, 20);
  EXPECT_EQ(r.LEDs, (std::array<int32_t, 4>{1, 2, 4, 8}));
  EXPECT_EQ(r.Melodie, (std::array<int32_t, 4>{1, 2, 3, 5}));
  EXPECT_EQ(r.Popis, "NB4");
  for (uint8_t d : r.Heslo) EXPECT_LE(d, 9);
  EXPECT_EQ(r.Zprava1, (std::array<uint8_t, 32>{}));
}

TEST(NB4, ImageFollowsTheTableAndDecodesBack) {
  TNB4 r = NB4Sample();
  r.ID = {41, 42, 43, 44};
  r.VirtualniCislo = 256;
  r.Popis = "0123456789ABCDEF";
  r.Zprava1[0] = 3;
  r.Zprava2[31] = 9;
  // The 0xAA fill tells written bytes from untouched ones: byte 0 keeps it because the encoder
  // leaves that byte alone, while the zeros at 34 to 39 must have been written.
  std::vector<uint8_t> img(120, 0xAA);
  EncodeNB4(r, img.data());
  EXPECT_EQ(img[0], 0xAA);
  // VirtualniCislo 256 lands in bytes 14 and 15 as 0, 1, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(img.begin() + 1, img.begin() + 34),
            (std::vector<uint8_t>{30, 0, 0, 41, 42, 43, 44, 1, 2, 4, 8, 5, 0,   0,  1, 0, 4,
                                  1,  2, 3, 5,  0,  1,  1,  2, 3, 4, 5, 6, 250, 64, 2, 20}));
  EXPECT_EQ(std::vector<uint8_t>(img.begin() + 34, img.begin() + 40), std::vector<uint8_t>(6, 0));
  // Sixteen characters fill the slot with no closing zero, so decoding has to stop at the slot's
  // end.
  EXPECT_EQ(std::string(img.begin() + 40, img.begin() + 56), "0123456789ABCDEF");
  EXPECT_EQ(img[56], 3);
  // Zprava1 takes bytes 56 to 87 and Zprava2 88 to 119, so Zprava2[31] is the image's last byte.
  EXPECT_EQ(img[119], 9);
  TNB4 back;
  EXPECT_EQ(DecodeNB4(img.data(), back), "0123456789ABCDEF");
  EXPECT_EQ(back, r);
  r.VirtualniCislo = 65535;
  EncodeNB4(r, img.data());
  EXPECT_EQ(img[14], 255);
  EXPECT_EQ(img[15], 255);
  DecodeNB4(img.data(), back);
  EXPECT_EQ(back.VirtualniCislo, 65535);
}

TEST(NB4, ProjectKeysRoundTripAndLoadDefaultsDifferFromANewEntrys) {
  TNB4 r = NB4Sample();
  r.Heslo = {1, 2, 255, 4, 5, 6};
  r.Zprava1[0] = 0xAB;
  r.PeriodaBlikani = 20;
  IniFile ini;
  SaveNB4Project(r, ini, "D");
  // Each digit is written as two hex characters and 255 as "--".
  EXPECT_EQ(ini.ReadString("D", "Heslo", ""), "0102--040506");
  EXPECT_EQ(Load(ini.ToString()), r);
  const TNB4 bare = Load("[D]\nTyp=67\n");
  EXPECT_EQ(bare.LEDZvonek, 32);
  EXPECT_EQ(bare.Melodie[3], 4);
  EXPECT_EQ(bare.Popis, "NB4");
  EXPECT_EQ(bare.Heslo, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(bare.Zprava2, (std::array<uint8_t, 32>{}));
  EXPECT_EQ(bare.PeriodaBlikani, kNB4LoadedPeriodaBlikani);
  // A single "-" shifts the pieces after it.
  EXPECT_EQ(Load("[D]\nHeslo=0102-040506\n").Heslo,
            (std::array<uint8_t, 6>{1, 2, 255, 0x40, 0x50, 255}));
}

TEST(NB4, MessagesToHexTextWalksTheMessages) {
  std::array<uint8_t, 32> z{};
  EXPECT_EQ(MessagesToHexText(z.data()), "");
  z.fill(255);
  EXPECT_EQ(MessagesToHexText(z.data()), "");
  z.fill(0);
  const uint8_t two[] = {3, 5, 255, 8, 1, 1, 41, 0x37, 3, 6, 255, 7, 0, 7, 0x1A};
  // A message's fourth byte is its whole length. The first has 8 there and fills bytes 0 to 7, so
  // the second starts at 8 and has its length, 7, at byte 11.
  std::copy(std::begin(two), std::end(two), z.begin());
  EXPECT_EQ(MessagesToHexText(z.data()), "0305FF0801012937 0306FF0700071A");
  // A length byte of 0 ends the walk.
  z[11] = 0;
  EXPECT_EQ(MessagesToHexText(z.data()), "0305FF0801012937");
  // A message that would run past the field is left out.
  z.fill(0);
  z[28] = 3;
  z[31] = 8;
  z[0] = 3;
  z[3] = 28;
  // The first message is 28 bytes, giving 56 hex digits. The second starts at 28 with length 8 and
  // would end at 36, past the 32 bytes; no separator is left behind for it.
  EXPECT_EQ(MessagesToHexText(z.data()).size(), 56u);
}

TEST(NB4, LedPreviewColours) {
  auto led = [](std::initializer_list<int> items) {
    std::vector<bool> c(8, false);
    for (int i : items) c[size_t(i)] = true;
    return LedByte(c);
  };
  // "B", "*R", "*B": red and blue by turns.
  const uint8_t blink = led({2, 4, 6});
  // Item i sets bit i: 0x04 + 0x10 + 0x40 = 0x54.
  EXPECT_EQ(blink, 0x54);
  // Red is the low byte of a colour, so 0x0000FF is red and 0xFF0000 blue; the second argument
  // picks the blink phase.
  EXPECT_EQ(ShowLedPreview(blink, false), (LedColors{0x0000FF, 0}));
  EXPECT_EQ(ShowLedPreview(blink, true), (LedColors{0xFF0000, 0}));
  EXPECT_EQ(ShowLedPreview(led({0, 3}), false), (LedColors{0x7F7FFF, 0xFFFFFF}));
  EXPECT_EQ(ShowLedPreview(led({3}), true), (LedColors{0xFFFFFF, 0xFFFFFF}));
  EXPECT_EQ(ShowLedPreview(led({1}), true), (LedColors{0x00FF00, 0}));
  EXPECT_EQ(ShowLedPreview(0, true), (LedColors{0, 0}));
}

}  // namespace
}  // namespace vemo
