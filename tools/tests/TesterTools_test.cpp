// The tester's tools without their windows: the hex/dec translator's
// conversions, the cipher test bench, the bytes-to-single conversion, the
// repeat count, the own address and the history file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "platform/Rtl.h"
#include "tools/Crypt.h"
#include "tools/HexDec.h"
#include "tools/Tester.h"

namespace vemo {
namespace {

// The field a case is typed into. It selects the parser that runs and the two result fields that
// are compared, so a new source needs its own branch in the switch.
enum class From { Hex, Dec, Text };

struct ConversionCase {
  From from;
  std::string input;
  // False means the parser must refuse the input. The two expected texts are then not compared, so
  // those rows leave them empty.
  bool ok;
  // The other two fields in the order hex, dec, text without the source.
  std::string first;
  std::string second;
};

class HexDecConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(HexDecConversionTest, FillsTheOtherTwoFields) {
  const ConversionCase& c = GetParam();
  HexDecConversion r;
  std::string first, second;
  switch (c.from) {
    case From::Hex:
      r = FromHexText(c.input);
      first = r.dec;
      second = r.text;
      break;
    case From::Dec:
      r = FromDecText(c.input);
      first = r.hex;
      second = r.text;
      break;
    case From::Text:
      r = FromTextText(c.input);
      first = r.hex;
      second = r.dec;
      break;
  }
  EXPECT_EQ(r.ok, c.ok);
  if (!c.ok) return;
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(second, c.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, HexDecConversionTest,
                         ::testing::Values(
                             // Without a blank every two digits are a byte, either case.
                             ConversionCase{From::Hex, "4142", true, "65 66 ", "AB"},
                             ConversionCase{From::Hex, "6a6B", true, "106 107 ", "jk"},
                             ConversionCase{From::Hex, "414", true, "65 4 ", "A?"},
                             ConversionCase{From::Hex, "0A", true, "10 ", "?"},
                             ConversionCase{From::Hex, "", true, "", ""},
                             // With one, every group is a number; an odd group's leading digit is
                             // a byte of its own.
                             ConversionCase{From::Hex, "41 42", true, "65 66 ", "AB"},
                             ConversionCase{From::Hex, "4142 43", true, "16706 67 ", "ABC"},
                             ConversionCase{From::Hex, "100  1", true, "256 1 ", "???"},
                             ConversionCase{From::Hex, "FFFFFFFFFFFFFFFF 0", true,
                                            "18446744073709551615 0 ", "˙˙˙˙˙˙˙˙?"},
                             ConversionCase{From::Hex, "10000000000000000 1", false, "", ""},
                             ConversionCase{From::Hex, "G1", false, "", ""},
                             ConversionCase{From::Hex, "41 4x", false, "", ""},
                             ConversionCase{From::Dec, "65 66", true, "41 42 ", "AB"},
                             ConversionCase{From::Dec, "256", true, "100 ", "??"},
                             ConversionCase{From::Dec, " 0 ", true, "00 ", "?"},
                             ConversionCase{From::Dec, "18446744073709551615", true,
                                            "FFFFFFFFFFFFFFFF ", "˙˙˙˙˙˙˙˙"},
                             // Bytes that are not UTF-8 as Windows-1250 letters; UTF-8
                             // bytes as the text they are, as the text field reads it.
                             ConversionCase{From::Hex, "E8E1", true, "232 225 ", "čá"},
                             ConversionCase{From::Hex, "C48D", true, "196 141 ", "č"},
                             ConversionCase{From::Dec, "232 80", true, "E8 50 ", "čP"},
                             ConversionCase{From::Dec, "18446744073709551616", false, "", ""},
                             ConversionCase{From::Dec, "65 6a", false, "", ""},
                             ConversionCase{From::Dec, "-1", false, "", ""},
                             ConversionCase{From::Text, "Ab", true, "41 62 ", "65 98 "},
                             // The bytes of the UTF-8 text.
                             ConversionCase{From::Text, "č", true, "C4 8D ", "196 141 "}));

// The limit counts characters of the typed field. Here 255 of the 300 letters are read, and each
// gives "65 ", three characters, so the decimal field is 765 long.
TEST(HexDecConversion, AFieldIsReadAsAtMost255Bytes) {
  const HexDecConversion r = FromTextText(std::string(300, 'A'));
  EXPECT_EQ(r.dec.size(), 255u * 3);
  // Of the 600 digits 255 are read: 127 pairs and a single digit left over, which is a byte of its
  // own, hence 128.
  EXPECT_EQ(FromHexText(std::string(600, '1')).text.size(), 128u);
}

class CipherBenchTest : public ::testing::Test {
 protected:
  // The bench leaves its key in the one shared cipher, so the state is reset on both sides of a
  // test; otherwise a key could carry over into the next.
  void SetUp() override { ResetCipher(); }
  void TearDown() override { ResetCipher(); }
};

// The expected bytes come from calling the table cipher directly with the same key: 8 key bytes, 4
// data bytes and 4 * 3 = 12 rounds. The bench has to multiply the passes by the data length.
TEST_F(CipherBenchTest, FourBytesWithThreePassesRunTwelveRoundsAndDecipherBack) {
  const std::vector<uint8_t> input = {0x01, 0x02, 0x03, 0x04};
  const CryptResult enc = RunCipherBench("01 23 45 67 89 AB CD EF", "01020304", 3, true);
  ASSERT_EQ(enc.error, "");
  const TSessionKey key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(Cipher().SessionKey, key);
  std::vector<uint8_t> expected = input;
  CodeTableEncrypt(key.data(), expected.data(), 8, 4, 12);
  EXPECT_EQ(enc.output, expected);
  EXPECT_NE(enc.output, input);

  std::string hex;
  for (uint8_t b : enc.output) hex += IntToHex(b, 2);
  // The key now comes in lower case and without blanks, so the way back also shows that both
  // spellings yield the same eight bytes.
  const CryptResult dec = RunCipherBench("0123456789abcdef", hex, 3, false);
  ASSERT_EQ(dec.error, "");
  EXPECT_EQ(dec.output, input);
}

// Blanks do not count towards the lengths: 15 key digits fail in either spelling. "41 4G" has an
// even number of digits, passes the length check and stops at the pair 4G, which the message
// names.
TEST_F(CipherBenchTest, ErrorsStopBeforeTheCipherRuns) {
  struct Case {
    std::string key, data, error;
  };
  for (const Case& c : std::vector<Case>{
           {"0123456789ABCDE", "00", kKeyLengthText},
           {"01 23 45 67 89 AB CD E", "00", kKeyLengthText},
           {"0123456789ABCDEF", "ABC", kDataLengthText},
           {"0123456789ABCDEF", "41 4G", "Chyba klíče (4G)"},
       }) {
    const CryptResult r = RunCipherBench(c.key, c.data, 3, true);
    EXPECT_EQ(r.error, c.error) << c.key << " / " << c.data;
    EXPECT_TRUE(r.output.empty());
  }
  // Data of blanks alone is no error: it comes down to zero bytes, and zero bytes come out.
  const CryptResult empty = RunCipherBench("0123456789ABCDEF", "  ", 3, true);
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(empty.output.empty());
}

// The key is parsed pair by pair straight into the shared session key, so a refused key still
// changes it. Pairs 01 to 06 are stored, XZ stops the parse, and the last two places keep the
// filler.
TEST_F(CipherBenchTest, KeyBytesBeforeABadPairStayInTheSessionKey) {
  Cipher().SessionKey.fill(0x55);
  const CryptResult r = RunCipherBench("010203040506XZ78", "0000", 1, true);
  EXPECT_EQ(r.error, "Chyba klíče (XZ)");
  const TSessionKey expected = {1, 2, 3, 4, 5, 6, 0x55, 0x55};
  EXPECT_EQ(Cipher().SessionKey, expected);
}

// Four bytes are read as a single, low byte first, and again in reverse: 00 00 C8 42 is 42C80000,
// which is 100. The format follows the signed value: 100 gets two decimals, 1 gets five, and -1
// takes the exponent form like the tiny values. A trailing line break and a fifth byte are
// tolerated.
TEST(BytesToDouble, BothByteOrdersFormattedByMagnitude) {
  struct Case {
    std::string selection, text;
  };
  for (const Case& c : std::vector<Case>{
           // 1 is not above 1: five decimals; the reversed value is tiny.
           {"00 00 80 3F", "Normální = 1.00000\r\nPřevrácený = 4.60060E-41"},
           {"0000C842\n", "Normální = 100.00\r\nPřevrácený = 7.18390E-41"},
           // 100000 is not above 100000; a float 0.01 lies just below it.
           {"00 50 C3 47 11", "Normální = 100000.00\r\nPřevrácený = 7.41689E-39"},
           {"0A D7 23 3C", "Normální = 1.00000E-02\r\nPřevrácený = 2.07170E-32"},
           {"000080BF", "Normální = -1.00000E+00\r\nPřevrácený = 4.61854E-41"},
       }) {
    std::string text, error;
    EXPECT_TRUE(BytesToDoubleText(c.selection, text, error)) << c.selection;
    EXPECT_EQ(text, c.text);
  }
  std::string text, error;
  EXPECT_FALSE(BytesToDoubleText("00 00 80", text, error));
  EXPECT_EQ(error, "Krátký výběr");
  EXPECT_FALSE(BytesToDoubleText("00 0G 80 3F", text, error));
  EXPECT_EQ(error, "Chyba");
}

TEST(TesterInputs, RepeatCountAndOwnAddress) {
  // The count runs from 1 to 19. Its neighbours 0 and 20, text that is no number and an empty
  // field give -1.
  for (auto [text, count] : std::vector<std::pair<std::string, int>>{
           {"19", 19}, {"1", 1}, {"20", -1}, {"0", -1}, {"-3", -1}, {"x", -1}, {"", -1}})
    EXPECT_EQ(ParseRepeatCount(text), count) << text;
  EXPECT_EQ(RepeatCaption(19), "Opakovat = 19");
  // The address is hexadecimal without a prefix, from 1 to FF: 1a is 26, while 100 would be 256
  // and is refused.
  for (auto [text, address] : std::vector<std::pair<std::string, int>>{
           {"FF", 255}, {"1a", 26}, {"1", 1}, {"0", -1}, {"100", -1}, {"$1", -1}, {"1G", -1}})
    EXPECT_EQ(ParseOwnAddress(text), address) << text;
}

TEST(TesterHistory, OneItemALineBothWays) {
  const std::vector<std::string> items = {"TX: 05 FF", "", "01 0A"};
  // The last item is closed by CR LF too, and the empty one in the middle keeps a line of its own,
  // so it survives the way back.
  EXPECT_EQ(HistoryFileText(items), "TX: 05 FF\r\n\r\n01 0A\r\n");
  EXPECT_EQ(HistoryFromFileText(HistoryFileText(items)), items);
  // Reading is more lenient than writing: a bare LF splits too, and the last line needs no line
  // end.
  EXPECT_EQ(HistoryFromFileText("a\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(HistoryFromFileText("").empty());
}

}  // namespace
}  // namespace vemo
