/*
 * Checks the helpers behind the edit fields: building error texts, turning typed text into bytes
 * or numbers, and cutting text to a byte limit. The parsers write into storage given by the caller
 * and report success separately, so several cases fill it with a marker first to see what is
 * written or left alone. The tests share no fixture and do not depend on each other.
 */
#include "buslink/Fields.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(FieldTextsTest, RangeAndListMessages) {
  EXPECT_EQ(RangeErrorText("ID", 1, 254), "Chyba - ID (1-254)");
  EXPECT_EQ(RangeErrorText("Posun", -5, 5), "Chyba - Posun (-5-5)");
  // The last argument is the number of decimals, applied to both limits.
  EXPECT_EQ(FloatRangeErrorText("Napětí", 0, 25.5, 1), "Chyba - Napětí (0.0-25.5)");
  EXPECT_EQ(FloatRangeErrorText("Čas", 0.5, 2, 2), "Chyba - Čas (0.50-2.00)");
  EXPECT_EQ(SignedListErrorText("Zisky", 4),
            "Chyba Zisky (max 4 hodnot -127 až 127 oddělených čárkami)");
  EXPECT_EQ(UnsignedListErrorText("Hlasitosti", 8),
            "Chyba Hlasitosti (max 8 hodnot 0 až 255 oddělených čárkami)");
  EXPECT_EQ(HexErrorText("Zpráva"), "Chyba Zpráva (hex)");
  EXPECT_EQ(LengthErrorText("Zpráva"), "Chyba Zpráva (délka)");
  EXPECT_EQ(LengthErrorText("Zprávy", 2), "Chyba Zprávy (délka 2)");
  EXPECT_EQ(TextLengthErrorText("Kód", 4), "Kód musí mít 4 znaků");
}

struct ListCase {
  const char* text;
  bool isSigned;
  bool ok;
  Bytes expected;  // checked when ok
};

TEST(ParseListTest, FieldsAndRanges) {
  // An empty field beside a comma counts as 0 and fields not given are filled with 0, but a wholly
  // empty text is refused. A space may precede a number, not follow it. Signed values are stored
  // in two's complement, so -127 becomes 256 - 127 = 129; -128 is refused although it would fit a
  // byte.
  const ListCase cases[] = {
      {"1,,3", false, true, {1, 0, 3, 0}},
      {"1, 2", false, true, {1, 2, 0, 0}},
      {"1 ,2", false, false, {}},
      {"", false, false, {}},
      {"1,2,3,4,5,x", false, true, {1, 2, 3, 4}},  // fields beyond Count are ignored
      {"$FF,0", false, true, {255, 0, 0, 0}},
      {"255", false, true, {255, 0, 0, 0}},
      {"300", false, false, {}},  // the message's range is enforced
      {"-1", false, false, {}},
      {"a", false, false, {}},
      {",", false, true, {0, 0, 0, 0}},
      {"-127,127,0", true, true, {129, 127, 0, 0}},
      {"-128", true, false, {}},
      {"128", true, false, {}},
      {"-$7F", true, true, {129, 0, 0, 0}},
  };
  for (const ListCase& c : cases) {
    // The 0xEE filling shows that the zeros after the last field are written by the parser.
    Bytes buf(4, 0xEE);
    const bool ok =
        c.isSigned ? ParseSignedListText(c.text, buf) : ParseUnsignedListText(c.text, buf);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok && ok) {
      EXPECT_EQ(buf, c.expected) << c.text;
    }
  }
}

TEST(ParseHexMessageTest, LengthByteMustMatchTheBytesTyped) {
  std::array<uint8_t, 16> buf{};
  // The fourth byte is the message's length, itself included: 06 here for six bytes.
  HexParseResult r = ParseHexMessageText("01 05 FF 06 00 0A", buf);
  EXPECT_TRUE(r);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 7), (Bytes{1, 5, 255, 6, 0, 10, 0}));

  EXPECT_EQ(ParseHexMessageText("01 05 FF 07 00 0A", buf).kind, HexParseResult::BadLength);
  // Five bytes agree with a length byte of 05, yet are refused; the shortest non-empty message
  // accepted in these tests has six.
  EXPECT_EQ(ParseHexMessageText("01 05 FF 05 00", buf).kind, HexParseResult::BadLength);
  EXPECT_EQ(ParseHexMessageText("0105", buf).kind, HexParseResult::BadLength);
  EXPECT_EQ(ParseHexMessageText("01 05 FG 06 00 0A", buf).kind, HexParseResult::BadHex);
  // Pairs are counted after the spaces are gone; the last pair may be one digit.
  EXPECT_TRUE(ParseHexMessageText("0 105FF0600A", buf));
  // Eleven digits remain without the space: five pairs and a lone A, read as 0x0A.
  EXPECT_EQ(buf[5], 0x0A);
}

TEST(ParseHexMessageTest, EmptyTextIsAnEmptyMessage) {
  std::array<uint8_t, 8> buf;
  // The marker shows that an empty text clears the whole buffer.
  buf.fill(0x55);
  EXPECT_TRUE(ParseHexMessageText("", buf));
  EXPECT_EQ(buf, (std::array<uint8_t, 8>{}));
}

TEST(ParseHexMessageTest, NeverWritesBeyondTheBuffer) {
  std::array<uint8_t, 10> storage;
  storage.fill(0x77);
  // The span covers six of the ten bytes; the other four keep 0x77 as guards against an overrun.
  const std::span<uint8_t> buf(storage.data(), 6);
  // Eight bytes with a length byte of 8 into six bytes.
  EXPECT_EQ(ParseHexMessageText("0102030800000000", buf).kind, HexParseResult::BadLength);
  EXPECT_EQ(storage[6], 0x77);
  EXPECT_EQ(storage[9], 0x77);
  // Exactly Size bytes pass.
  EXPECT_TRUE(ParseHexMessageText("010203060000", buf));
}

TEST(ParseHexMessageListTest, MessagesOneAfterAnother) {
  std::array<uint8_t, 12> buf{};
  EXPECT_TRUE(ParseHexMessageListText("01 05 FF 06 00 0A 01 07 FF 06 00 0B", buf));
  EXPECT_EQ(buf[6], 1);
  EXPECT_EQ(buf[11], 0x0B);

  std::array<uint8_t, 11> small{};
  HexParseResult r = ParseHexMessageListText("01 05 FF 06 00 0A 01 07 FF 06 00 0B", small);
  EXPECT_EQ(r.kind, HexParseResult::BadLength);
  // Messages are numbered from 1: the first fits into eleven bytes, the second would end at
  // twelve.
  EXPECT_EQ(r.messageNumber, 2);

  // The second message's length byte is too small.
  r = ParseHexMessageListText("01 05 FF 06 00 0A 01 07 FF 05 00", buf);
  EXPECT_EQ(r.kind, HexParseResult::BadLength);
  EXPECT_EQ(r.messageNumber, 2);

  // The second message is cut short: two messages seen, sum beyond the bytes typed.
  r = ParseHexMessageListText("01 05 FF 06 00 0A 01 07 FF 06", buf);
  EXPECT_EQ(r.kind, HexParseResult::BadLength);
  EXPECT_EQ(r.messageNumber, 2);

  EXPECT_EQ(ParseHexMessageListText("zz", buf).kind, HexParseResult::BadHex);
  EXPECT_TRUE(ParseHexMessageListText("", buf));
}

TEST(CheckTextLengthTest, DigitsLengthAndOtherCharacters) {
  std::array<uint8_t, 4> buf{};
  // The result is 0 for digits of the right length, 1 for a wrong length and 2 for another
  // character. Code 2 still fills the buffer, with 255 at the offending place; code 1 leaves it
  // untouched.
  EXPECT_EQ(CheckTextLengthText("12a4", buf), 2);
  EXPECT_EQ(buf, (std::array<uint8_t, 4>{1, 2, 255, 4}));
  EXPECT_EQ(CheckTextLengthText("0907", buf), 0);
  EXPECT_EQ(buf, (std::array<uint8_t, 4>{0, 9, 0, 7}));
  buf.fill(9);
  EXPECT_EQ(CheckTextLengthText("123", buf), 1);
  EXPECT_EQ(CheckTextLengthText("12345", buf), 1);
  EXPECT_EQ(buf, (std::array<uint8_t, 4>{9, 9, 9, 9}));
  // Length counts bytes: "é" is two.
  std::array<uint8_t, 3> three{};
  EXPECT_EQ(CheckTextLengthText("1é", three), 2);
}

TEST(ComboNumberTest, TypedNumbers) {
  int32_t v = -1;
  EXPECT_TRUE(ReadComboNumber("12", 0, 20, v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(ReadComboNumber("  $10", 0, 20, v));
  EXPECT_EQ(v, 16);
  EXPECT_FALSE(ReadComboNumber("21", 0, 20, v));
  // An out-of-range number is refused but still stored; text that is no number stores 0.
  EXPECT_EQ(v, 21);
  EXPECT_FALSE(ReadComboNumber("abc", 0, 20, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(ReadComboNumber("12 ", 0, 20, v));
}

TEST(ComboCodesTest, CardAndMessageTypes) {
  const int32_t card[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 32, 33, 34, 35, 64, 65};
  // Indexes 0 to 8 stand for themselves, then the codes jump: 9 gives 10, 10 to 13 give 32 to 35,
  // 14 and 15 give 64 and 65. An index past the end gives -1.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(CardTypeCode(i), card[i]) << i;
  EXPECT_EQ(CardTypeCode(16), -1);
  EXPECT_EQ(MessageTypeCode(0), 136);
  EXPECT_EQ(MessageTypeCode(1), 150);
  EXPECT_EQ(MessageTypeCode(2), 153);
  EXPECT_EQ(MessageTypeCode(3), -1);
}

TEST(CheckGroupMaskTest, SignWidenedAndWrappedAt32) {
  std::vector<bool> items(33, false);
  items[0] = items[2] = true;
  EXPECT_EQ(CheckGroupMask(items), 5);
  // Items 0 and 2 gave 1 + 4 = 5; item 31 sets the sign bit of the 32-bit value, which widening
  // copies into the upper half.
  items[31] = true;
  const int64_t mask = CheckGroupMask(items);
  EXPECT_LT(mask, 0);
  EXPECT_EQ(mask, int64_t(int32_t(0x80000005u)));
  EXPECT_TRUE(CheckGroupItemChecked(mask, 31));
  EXPECT_TRUE(CheckGroupItemChecked(mask, 32));  // item 32 shares bit 0
  EXPECT_FALSE(CheckGroupItemChecked(mask, 1));
  EXPECT_TRUE(CheckGroupItemChecked(-1, 40));
}

TEST(IniRealTest, ReadsBackTheSameValue) {
  for (double v : {0.0, 0.1, -2.5, 1e-7, 12345.678, std::numeric_limits<double>::max()}) {
    double back = 42;
    ASSERT_TRUE(ReadIniReal(IniRealText(v), back)) << IniRealText(v);
    // Exact equality is meant: the text must carry enough digits to give back the same double,
    // while 0.1 must still come out short.
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(IniRealText(0.1), "0.1");
}

// What a field keeps of a text, in its own letters: whole letters only, and
// a device's own bytes (no UTF-8) cut as bytes.
TEST(TextThatFitsTest, WholeLettersInTheFieldsCoding) {
  // A display where "č" is one byte and capitals keep their two.
  const TextCoding display = {[](const std::string& t) {
                                std::string out;
                                // The loop advances in its branches, by two bytes for "č" in UTF-8
                                // and by one for any other byte.
                                for (size_t i = 0; i < t.size();)
                                  if (t.compare(i, 2, "č") == 0) {
                                    out += '{';
                                    i += 2;
                                  } else {
                                    out += t[i++];
                                  }
                                return out;
                              },
                              " (jeden)"};
  struct Case {
    std::string text;
    size_t max;
    const TextCoding* coding;
    std::string kept;
    // Size of the whole text in the field's coding, not of the part kept: "ččč" is 3 bytes for the
    // display, of which 2 fit.
    size_t bytes;
  } cases[] = {
      {"abc", 3, nullptr, "abc", 3},
      {"abcd", 3, nullptr, "abc", 4},
      {"ačb", 2, nullptr, "a", 4},  // the č does not fit whole
      {"ačb", 3, nullptr, "ač", 4},
      {"ččč", 2, &display, "čč", 3},
      {"ČČ", 3, &display, "Č", 4},
      {"\xC8\xED\x9E", 2, nullptr, "\xC8\xED", 3},  // Windows-1250 bytes
      {"", 0, nullptr, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.max));
    const TextCoding coding = c.coding ? *c.coding : TextCoding{};
    EXPECT_EQ(TextByteCount(c.text, coding), c.bytes);
    EXPECT_EQ(TextThatFits(c.text, c.max, coding), c.kept);
    EXPECT_LE(TextByteCount(TextThatFits(c.text, c.max, coding), coding), c.max);
  }
  EXPECT_EQ(TextBytesErrorText("Popis", 16),
            "Chyba - Popis může mít nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)");
  // The coding's second member takes the place of the default note in brackets.
  EXPECT_EQ(TextBytesErrorText("Popis", 16, display),
            "Chyba - Popis může mít nejvýše 16 bajtů (jeden)");
}

}  // namespace
}  // namespace vemo
