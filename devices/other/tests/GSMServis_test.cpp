// The GSM service window's tables and frames, without the bus.
#include "devices/other/GSMServis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo {
namespace {

// The answer is read as "strength,class" and each half is decoded on its own, so "x,5" still
// yields class 5 and "17" yields a strength alone. Out-of-range numbers are clamped: 40 becomes
// 31, -4 becomes 0 and class 9 becomes 7. The value 99 is the exception and comes out as 0 in both
// halves.
TEST(GSMServisTest, SignalAnswerGivesStrengthAndErrorClass) {
  struct Case {
    const char* text;
    bool strengthKnown;
    int strength;
    const char* label;
    bool classKnown;
    int errorClass;
    const char* classText;
  };
  const Case cases[] = {
      {"99,99", true, 0, "Síla signálu -113 dBm", true, 0, "Chybovost < 0,2%"},
      {"31,3", true, 31, "Síla signálu -51 dBm", true, 3, "Chybovost 1,13%"},
      {"40,9", true, 31, "Síla signálu -51 dBm", true, 7, "Chybovost > 12,8%"},
      {"-4,1", true, 0, "Síla signálu -113 dBm", true, 1, "Chybovost 0,28%"},
      {"x,5", false, 0, "", true, 5, "Chybovost 4,53%"},
      {"17", true, 17, "Síla signálu -79 dBm", false, 0, ""},
  };
  for (const Case& c : cases) {
    const GsmSignal s = DecodeGsmSignal(c.text);
    EXPECT_EQ(s.strengthKnown, c.strengthKnown) << c.text;
    EXPECT_EQ(s.classKnown, c.classKnown) << c.text;
    // An unknown half has only fillers in its row, so its value and label are left uncompared.
    if (c.strengthKnown) {
      EXPECT_EQ(s.strength, c.strength) << c.text;
      // The label starts at -113 dBm and rises by 2 for each step: strength 17 gives -113 + 34 =
      // -79.
      EXPECT_EQ(GsmSignalText(s.strength), c.label) << c.text;
    }
    if (c.classKnown) {
      EXPECT_EQ(s.errorClass, c.errorClass) << c.text;
      EXPECT_EQ(GsmBitErrorText(s.errorClass), c.classText) << c.text;
    }
  }
  EXPECT_EQ(GsmBitErrorText(6), "Chybovost 9,05%");
}

// The name is the third comma-separated part, quotes included, and stays blank when the answer has
// two parts or four. The whole answer follows in brackets either way, so an odd reply can still be
// read.
TEST(GSMServisTest, OperatorAndRegistrationTexts) {
  EXPECT_EQ(GsmOperatorText("0,0,\"T-Mobile CZ\""), "\"T-Mobile CZ\" [0,0,\"T-Mobile CZ\"]");
  EXPECT_EQ(GsmOperatorText("0,2"), " [0,2]");
  EXPECT_EQ(GsmOperatorText("0,0,a,b"), " [0,0,a,b]");
  EXPECT_EQ(GsmOperatorText(""), " []");
  const std::pair<const char*, const char*> registrations[] = {
      {"0,0", "Neregistrovaný"},
      {"0,1", "Registrovaný, domácí síť"},
      {"0,2", "Vyhledávám"},
      {"0,3", "Registrance odepřena"},
      {"2,4", "Neznámá"},
      {"0,5", "Registrovaný, roaming"},
      {"0,7", "0,7"},
      {"0,-1", "0,-1"},
      {"0,x", "0,x"},
      {"1", "1"},
      {"0,1,extra", "Registrovaný, domácí síť"}};
  // The second number picks the text. A code without a text (7, -1, x) and an answer without a
  // second number are shown as they came, while a third part is ignored.
  for (const auto& [text, shown] : registrations)
    EXPECT_EQ(GsmRegistrationText(text), shown) << text;
}

TEST(GSMServisTest, InputsDipSelfTestAndStateBits) {
  const std::pair<uint8_t, const char*> dips[] = {
      {0x00, "Stav DIP:00 (Konfigurace zakázána)"},
      {0x10, "Stav DIP:10 (Konfigurace povolena jen z čísla GSM brány Tronvik)"},
      {0x20, "Stav DIP:01 (Konfigurace povolena autorizovaným uživatelům)"},
      {0x30, "Stav DIP:11 (Konfigurace povolena z libovolného čísla)"}};
  // Bits 4 and 5 choose the text, and bit 4 is printed first: 0x10 reads as 10 and 0x20 as 01.
  for (const auto& [bits, text] : dips) EXPECT_EQ(DecodeGsmInputs(bits).dipText, text);
  const GsmInputs in = DecodeGsmInputs(0x4D);
  EXPECT_TRUE(in.vstupA);
  EXPECT_FALSE(in.vstupB);
  EXPECT_TRUE(in.releA);
  EXPECT_TRUE(in.releB);
  EXPECT_TRUE(in.alarm);

  // A set bit does not mean "good" throughout: 0x01 darkens both lamps, while 0x02 lights both.
  const GsmSelfTest faulty = DecodeGsmSelfTest(0x01);
  EXPECT_FALSE(faulty.i2c.lit);
  EXPECT_EQ(faulty.i2c.caption, "I2C chyba");
  EXPECT_FALSE(faulty.eeprom.lit);
  EXPECT_EQ(faulty.eeprom.caption, "EEPROM chyba");
  const GsmSelfTest good = DecodeGsmSelfTest(0x02);
  EXPECT_TRUE(good.i2c.lit);
  EXPECT_EQ(good.i2c.caption, "I2C OK");
  EXPECT_TRUE(good.eeprom.lit);
  EXPECT_EQ(good.eeprom.caption, "EEPROM OK");

  EXPECT_EQ(GsmStateLamps(0x81),
            (std::array<bool, 8>{true, false, false, false, false, false, false, true}));
}

TEST(GSMServisTest, InfoLinesStopAt255Characters) {
  GsmInfoLines info;
  info.Add("Vemo");
  info.Add("\x9A");  // š in Windows-1250
  // Lines are held in Windows-1250 and become UTF-8 only on the way out, so š counts as one byte
  // towards the limit.
  EXPECT_EQ(info.Utf8(), "Vemo\r\nš\r\n");
  // Nine bytes are held by now, (4 + 2) + (1 + 2), so 246 of the 300 letters fit. The cut falls at
  // the end and the earlier lines stay whole.
  info.Add(std::string(300, 'a'));
  EXPECT_EQ(info.Raw().size(), 255u);
  EXPECT_EQ(info.Raw().substr(0, 9), "Vemo\r\n\x9A\r\n");
}

TEST(GSMServisTest, ModemOutputTextIsBoundedByItsCountItsZeroAndItsFrame) {
  // [4, 255, ID, L, 0x84, n + 2, 0x84, text, 0, sum]
  std::vector<uint8_t> f = {4, 255, 81, 11, 0x84, 4, 0x84, 'O', 'K', 0, 0};
  std::string t;
  // The count in f[5] covers the 0x84 behind it, the text and the zero: 1 + 2 + 1 = 4 for "OK".
  // The last bytes in this test are not real sums, so a result of true says nothing about the sum.
  ASSERT_TRUE(GsmModemOutputText(f.data(), 81, t));
  EXPECT_EQ(t, "OK");
  f[5] = 2;  // one character only
  ASSERT_TRUE(GsmModemOutputText(f.data(), 81, t));
  EXPECT_EQ(t, "O");
  // A count past the frame stops at its sum.
  f = {4, 255, 81, 10, 0x84, 200, 0x84, 'O', 'K', 0x55};
  // The length byte 10 puts the sum at index 9, which keeps 0x55 out of the text although a count
  // of 200 would reach far past the buffer.
  ASSERT_TRUE(GsmModemOutputText(f.data(), 81, t));
  EXPECT_EQ(t, "OK");
  // The ID passed in must match the sender in f[2], which is 81.
  EXPECT_FALSE(GsmModemOutputText(f.data(), 82, t));
  f[6] = 0x80;
  EXPECT_FALSE(GsmModemOutputText(f.data(), 81, t));
}

TEST(GSMServisTest, LinesToTheModemAndSmsTexts) {
  const std::string long120(120, 'A');
  // The cut to 112 characters comes before the ending is added, so a long line still ends
  // properly. With true the ending is the single byte 0x1A instead of CR LF.
  EXPECT_EQ(GsmAtLine(long120, false), std::string(112, 'A') + "\r\n");
  EXPECT_EQ(GsmAtLine("AT+CSQ", true), "AT+CSQ\x1A");
  EXPECT_EQ(GsmAtLine("ATI\r\nATE0", false), "ATI\r\nATE0\r\n");
  // Characters, not bytes: ř is one.
  EXPECT_EQ(GsmAtLine(std::string("ř") + std::string(115, 'b'), false),
            "\xF8" + std::string(111, 'b') + "\r\n");

  // Spaces are dropped from the number and a zero byte parts it from the text: 10 + 1 + 4 = 15.
  // The length is spelled out because the literal has a zero inside.
  EXPECT_EQ(GsmSmsText("+420 123 456", "Ahoj"), std::string("+420123456\0Ahoj", 15));
  const std::string sms = GsmSmsText("123", std::string(60, 'x'));
  // Number, zero and text share 48 bytes, so 3 + 1 leaves 44 for the text. A number of 48 digits
  // or more takes them all, and then there is no zero to find.
  EXPECT_EQ(sms.size(), 48u);
  EXPECT_EQ(sms, std::string("123\0", 4) + std::string(44, 'x'));
  EXPECT_EQ(GsmSmsText(std::string(50, '9'), "text"), std::string(48, '9'));
  EXPECT_EQ(GsmSmsText(std::string(48, '9'), "text"), std::string(48, '9'));
}

TEST(GSMServisTest, OutputBytesAndFontSteps) {
  // The first flag goes to bit 0: 1 + 8 + 32 = 0x29.
  EXPECT_EQ(GsmOutputsByte({true, false, false, true, false, true}), 0x29);
  EXPECT_EQ(GsmRelaysByte({false, true, false, true}), 0x0A);
  const std::tuple<int, bool, int> steps[] = {{10, true, 11}, {5, true, 13}, {10, false, 9},
                                              {0, false, 11}, {5, false, 7}, {8, false, 7}};
  // Sizes such as 10 move by one. A size below the range lands on a value that depends on the
  // direction: 5 goes to 13 when enlarged and to 7 when reduced.
  for (const auto& [size, larger, next] : steps)
    EXPECT_EQ(GsmFontSizeStep(size, larger), next) << size << larger;
}

TEST(GSMServisTest, FramesCarryTheirSum) {
  // The fourth byte is the length of the whole frame with its sum. The sum is that of the bytes
  // before it, modulo 256: here 358 - 256 = 102.
  EXPECT_EQ(GsmServiceFrame(81, kGsmSubStatus),
            (GsmFrame{1, 81, 255, 8, 0, 12, 1, uint8_t(1 + 81 + 255 + 8 + 12 + 1)}));
  EXPECT_EQ(GsmServiceFrame(81, kGsmSubOutputs, {0x21, 0x05}),
            (GsmFrame{1, 81, 255, 10, 0, 12, 0x12, 0x21, 0x05,
                      uint8_t(1 + 81 + 255 + 10 + 12 + 0x12 + 0x21 + 0x05)}));
  EXPECT_EQ(GsmStateQuestion(81), (GsmFrame{5, 81, 255, 7, 0, 1, uint8_t(5 + 81 + 255 + 7 + 1)}));
  EXPECT_EQ(GsmDataFrame(81, kGsmDataModemLine, "AT\r\n"),
            (GsmFrame{4, 81, 255, 13, 0, 6, 0x80, 'A', 'T', '\r', '\n', 0,
                      uint8_t(4 + 81 + 255 + 13 + 6 + 0x80 + 'A' + 'T' + '\r' + '\n')}));
  // A data frame adds 9 bytes to its text (7 in front, the zero and the sum), so 242 characters
  // make 251 bytes. One more gives an empty frame, which a caller has to check for before sending.
  EXPECT_TRUE(GsmDataFrame(81, kGsmDataSms, std::string(243, 'x')).empty());
  EXPECT_EQ(GsmDataFrame(81, kGsmDataSms, std::string(242, 'x')).size(), 251u);
  // The carrier puts four bytes in front of a complete alarm frame. Length and sum belong to the
  // inner frame alone: both start counting at the 3.
  EXPECT_EQ(GsmAlarmCarrier(81, 7, true),
            (GsmFrame{1, 12, 1, 0, 3, 81, 7, 8, 0, 17, 10, uint8_t(3 + 81 + 7 + 8 + 17 + 10)}));
  EXPECT_EQ(GsmAlarmFrame(81, 300 & 0xFF, false),
            (GsmFrame{3, 81, 44, 8, 0, 18, 0, uint8_t(3 + 81 + 44 + 8 + 18)}));
  EXPECT_EQ(GsmServisHelpPage(kGsmServisPages[3]), "GSM\\Servis-AT příkazy.html");
}

}  // namespace
}  // namespace vemo
