// The KX record's defaults and its 768-byte image, both directions.
#include "devices/kxpanel/GensaLorvinKX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace vemo {
namespace {

// Turns a KX record into its 768-byte image and back, and checks both the exact bytes and what
// survives the trip. Most tests start from the default record, change a few fields, and pass it
// through Encode and Decode, which wrap EncodeMemory and DecodeMemory. Numbers wider than their
// place lose their high bits, texts are cut to their field, and the access list ends at its first
// free slot. Byte 0 carries the panel's ID and lies outside the record, so EncodeMemory leaves it
// to the caller.
TGensaLorvinKX Defaults() {
  TGensaLorvinKX r;
  SetDefaults(r, "trombix");
  return r;
}

KXImage Encode(const TGensaLorvinKX& r) {
  KXImage image{};
  EncodeMemory(r, image);
  return image;
}

// Starts from a fresh record, so nothing but the image can supply the values. The description also
// comes back separately and must equal the one in the record.
TGensaLorvinKX Decode(const KXImage& image) {
  TGensaLorvinKX r;
  std::string popis;
  DecodeMemory(r, image, popis);
  EXPECT_EQ(popis, r.Popis);
  return r;
}

// Values that differ from one another, so fields swapped in a slot would show; 0x1234 also reveals
// the byte order.
TPristupKX Entry(int32_t typ, const char* kod, int32_t role = 1) {
  return {typ, kod, role, 7, 60, 0x1234, 3};
}

TEST(GensaLorvinKXTest, DefaultsOfANewPanel) {
  const TGensaLorvinKX r = Defaults();
  EXPECT_EQ(r.BitConfig1, 0x5B9C0);
  EXPECT_EQ(r.CallAsDevice, 96);
  EXPECT_EQ(r.VirtualCallMin, 300);
  EXPECT_EQ(r.VirtualCallMax, 800);
  EXPECT_EQ(r.HlasitostLinky, 230);
  EXPECT_EQ(r.MinimalniCislo, 0);
  EXPECT_EQ(r.MaximalniCislo, 255);
  EXPECT_EQ(r.HlasitostMelodieLinky, 180);
  EXPECT_EQ(r.MinSvetloPrisvitu, 20.0);
  EXPECT_EQ(r.HesloCfg, "trombix");
  EXPECT_EQ(r.Popis, "Gensa Lorvin KX");
  EXPECT_EQ(r.TextHavarie, "Havárie");
  for (int g = 0; g < 4; ++g) {
    // Each gate's fourth field holds its own index by default, the rest is 0.
    EXPECT_EQ(r.DefinovanaBrana[size_t(g)], (TDefinovanaBrana{0, 0, 0, g, 0}));
  }
  // The button map starts as the identity: button n maps to n.
  for (int n = 0; n < 256; ++n) EXPECT_EQ(r.Tlacitka[size_t(n)], n);
  EXPECT_TRUE(r.Pristupy.empty());
  EXPECT_EQ(r.Akce, TActionTable{});
}

TEST(GensaLorvinKXTest, DefaultImageBytes) {
  KXImage image;
  // A filler that is not zero, so bytes the encoder leaves alone can be told from bytes it sets to
  // 0.
  image.fill(0xEE);
  EncodeMemory(Defaults(), image);
  // Byte 0 and the reserved bytes are not the encoder's.
  EXPECT_EQ(image[0], 0xEE);
  for (int i = 59; i < 89; ++i) EXPECT_EQ(image[size_t(i)], 0xEE) << i;
  for (int i = 765; i < 768; ++i) EXPECT_EQ(image[size_t(i)], 0xEE) << i;
  const uint8_t head[] = {0, 50, 0, 20, 0, 50, 0, 120, 3, 34, 33, 10, 0, 255, 255, 10};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), image.begin() + 1));
  // VirtualCallMin, 300 = 0x012C, low byte first.
  EXPECT_EQ(image[30], 0x2C);
  EXPECT_EQ(image[31], 0x01);
  // 20.0 as a four-byte IEEE single, 0x41A00000, low byte first.
  const uint8_t svetlo[] = {0x00, 0x00, 0xA0, 0x41};
  EXPECT_TRUE(std::equal(std::begin(svetlo), std::end(svetlo), image.begin() + 53));
  const uint8_t bits[] = {0xC0, 0xB9, 0x05, 0x00};
  EXPECT_TRUE(std::equal(std::begin(bits), std::end(bits), image.begin() + 89));
  EXPECT_EQ(std::memcmp(&image[97], "trombix\0\0", 9), 0);
  // Gate records start at 169 and take 5 bytes each; this is the fourth byte of gate 2, its own
  // index.
  EXPECT_EQ(image[169 + 5 * 2 + 3], 2);
  EXPECT_EQ(image[253 + 200], 200);
  // 16 access slots of 16 bytes fill 509 to 764, all zero for an empty list.
  for (int i = 509; i < 765; ++i) EXPECT_EQ(image[size_t(i)], 0) << i;
  EXPECT_EQ(Decode(image), Defaults());

  // What a write sends: the ID first, the reserved bytes zero.
  const KXImage sent = WriteImage(Defaults(), 60);
  EXPECT_EQ(sent[0], 60);
  for (int i : {59, 88, 765, 767}) EXPECT_EQ(sent[size_t(i)], 0) << i;
  EXPECT_TRUE(std::equal(sent.begin() + 1, sent.begin() + 59, image.begin() + 1));
}

TEST(GensaLorvinKXTest, NumbersKeepTheirLowBits) {
  struct Case {
    int32_t TGensaLorvinKX::*field;
    int32_t value, back;
  };
  const Case cases[] = {
      {&TGensaLorvinKX::CasZamku, 65535, 65535},
      {&TGensaLorvinKX::CasZamku, 65536, 0},
      {&TGensaLorvinKX::VirtualCallMax, 70000, 70000 - 65536},
      {&TGensaLorvinKX::Jazyk, 257, 1},
      {&TGensaLorvinKX::BitConfig2, -1, -1},
      {&TGensaLorvinKX::HlasitostMelodieLinky, 255, 255},
  };
  for (const Case& c : cases) {
    // A fresh record per case, so one field's value cannot disturb the next check. The widths
    // differ: 65536 wraps to 0 in two bytes, 257 to 1 in one byte, and -1 survives in four.
    TGensaLorvinKX r = Defaults();
    r.*c.field = c.value;
    EXPECT_EQ(Decode(Encode(r)).*c.field, c.back) << c.value;
  }
}

TEST(GensaLorvinKXTest, LightThresholdIsASingle) {
  TGensaLorvinKX r = Defaults();
  EXPECT_EQ(Decode(Encode(r)).MinSvetloPrisvitu, 20.0);
  // 0.1 has no exact binary form, so it comes back as the nearest single, not as the double that
  // went in. 20.0 is exact in both.
  r.MinSvetloPrisvitu = 0.1;
  EXPECT_EQ(Decode(Encode(r)).MinSvetloPrisvitu, double(0.1f));
}

TEST(GensaLorvinKXTest, TextFields) {
  KXImage image{};
  const uint8_t popis[] = {'V', 'c', 0, 'h', 'o'};
  std::copy(std::begin(popis), std::end(popis), image.begin() + kKXPopisAt);
  std::fill_n(image.begin() + kKXHesloAt, kKXHesloBytes, 0xFF);
  TGensaLorvinKX r = Decode(image);
  // The zero bytes after "ho" are skipped in the same way, so the text has no padding.
  EXPECT_EQ(r.Popis, "Vcho");  // a zero byte is skipped, not the end
  EXPECT_EQ(r.HesloCfg, "");   // erased: no password

  std::fill_n(image.begin() + kKXPopisAt, kKXPopisBytes, 0xFF);
  r = Decode(image);
  // Erased bytes mean "empty" only for the password; the description takes all 32 of them as
  // characters.
  EXPECT_EQ(r.Popis, std::string(32, '\xFF'));

  r.Popis = std::string(40, 'x');
  r.HesloCfg = "abc";
  const KXImage out = Encode(r);
  EXPECT_EQ(Decode(out).Popis, std::string(32, 'x'));  // cut
  EXPECT_EQ(out[kKXHesloAt + 3], 0);                   // zero-filled
  EXPECT_EQ(out[kKXHavarieAt], 0);

  // Czech texts are cut before a letter that would not fit whole.
  r.Popis = "Vchod do dvora, Příčná 12, Žďár";    // "Ž" straddles byte 32
  r.TextHavarie = "Havárie výtahu č. 3 – zkrat";  // "–" straddles byte 24
  r.HesloCfg = "heslo čč";
  const TGensaLorvinKX back = Decode(Encode(r));
  // The text before "Ž" takes 31 bytes in UTF-8 and the letter needs two, so one byte of the field
  // stays unused. In the alarm text 23 bytes precede the three-byte dash.
  EXPECT_EQ(back.Popis, "Vchod do dvora, Příčná 12, ");
  EXPECT_EQ(back.TextHavarie, "Havárie výtahu č. 3 ");
  EXPECT_EQ(back.HesloCfg, "heslo čč");
}

TEST(GensaLorvinKXTest, AccessList) {
  TGensaLorvinKX r = Defaults();
  // Four entries more than fit: the surplus is dropped without an error, so a caller has to check
  // the count beforehand.
  for (int k = 0; k < 20; ++k) r.Pristupy.push_back(Entry(1, "0A0B0C0D"));
  KXImage image = Encode(r);
  TGensaLorvinKX back = Decode(image);
  ASSERT_EQ(back.Pristupy.size(), 16u);  // the image holds 16
  EXPECT_EQ(back.Pristupy[15], Entry(1, "0A0B0C0D"));
  // Slot layout: type, eight code bytes padded with zeros, role, info, gate, parameter low byte
  // first, group, and one spare byte.
  const uint8_t slot[] = {1, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0, 1, 7, 60, 0x34, 0x12, 3, 0};
  EXPECT_TRUE(std::equal(std::begin(slot), std::end(slot), image.begin() + kKXPristupyAt));

  r.Pristupy.resize(3);
  // Old slots have to be zeroed by the encoder: a leftover type byte of 0xAB would be read as a
  // further entry.
  image.fill(0xAB);
  EncodeMemory(r, image);
  for (int i = kKXPristupyAt + 3 * kKXPristupBytes; i < 765; ++i)
    ASSERT_EQ(image[size_t(i)], 0) << i;

  // A free slot (type 0 or 255) ends the list, later slots are not read.
  for (uint8_t mark : {0, 255}) {
    KXImage full = Encode(Decode(Encode(TGensaLorvinKX{})));
    TGensaLorvinKX many = Defaults();
    for (int k = 0; k < 5; ++k) many.Pristupy.push_back(Entry(32, "0011223344"));
    EncodeMemory(many, full);
    full[size_t(kKXPristupyAt + 2 * kKXPristupBytes)] = mark;
    TGensaLorvinKX into = Defaults();
    // An entry already in the record must be replaced, not added to, hence 2 below and not 3.
    into.Pristupy = {Entry(1, "01020304")};
    std::string popis;
    DecodeMemory(into, full, popis);
    EXPECT_EQ(into.Pristupy.size(), 2u) << int(mark);
    // A mark in slot 0 empties the list even though slots 1, 3 and 4 still hold entries.
    full[size_t(kKXPristupyAt)] = mark;
    DecodeMemory(into, full, popis);
    EXPECT_TRUE(into.Pristupy.empty());
  }
}

TEST(GensaLorvinKXTest, CodesBetweenTextAndBytes) {
  struct Case {
    int32_t typ, role;
    const char* text;
    KXCode bytes;
    const char* back;
  };
  const Case cases[] = {
      {37, 1, "907381", {'9', '0', '7', '3', '8', '1'}, "907381"},
      {37, 6, "907381", {'9', '0', '7', '3', '8'}, "90738"},
      {37, 1, "12", {'1', '2'}, "12"},
      {1, 1, "0a0B0c", {0x0A, 0x0B, 0x0C, 0}, "0A0B0C00"},                 // short: rest zero
      {1, 1, "0AZZ0C0D", {0x0A, 0, 0x0C, 0x0D}, "0A000C0D"},               // not hex: 0
      {1, 1, "0A0B0C0D0E", {0x0A, 0x0B, 0x0C, 0x0D}, "0A0B0C0D"},          // cut to 4 bytes
      {32, 1, "001122334", {0x00, 0x11, 0x22, 0x33, 0x04}, "0011223304"},  // last digit alone
      {6, 3, "01020304050607", {1, 2, 3, 4, 5, 6, 7}, "01020304050607"},
  };
  for (const Case& c : cases) {
    // Type 37 stores the digits as characters, six of them or five for role 6. The other types
    // store hex pairs, and their length depends on the type: 4 bytes for 1, 5 for 32, 7 for 6. A
    // short card code therefore reads back with its zero padding, a short password without it.
    const KXCode b = KXTextToCode(c.typ, c.role, c.text);
    EXPECT_EQ(b, c.bytes) << c.text;
    EXPECT_EQ(KXCodeToText(c.typ, c.role, b.data()), c.back) << c.text;
  }
}

TEST(GensaLorvinKXTest, GatesActionsAndMapRoundTrip) {
  TGensaLorvinKX r = Defaults();
  r.DefinovanaBrana[1] = {12, 128, 5, 7, 1};
  r.Akce[3] = {1, 2, 3, 4, 5, 6, 7, 8};
  r.Tlacitka[10] = 99;
  r.Pristupy = {Entry(37, "12345", 6), Entry(64, "A1B2C3D4E5F6", 4)};
  KXImage image = Encode(r);
  // Changed after encoding, so the comparison fails if the decoder lets byte 0 into the record.
  image[0] = 77;  // the writer's ID: not part of the record
  EXPECT_EQ(Decode(image), r);
}

}  // namespace
}  // namespace vemo
