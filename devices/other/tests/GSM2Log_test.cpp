// The gateway form's field rules, and its event log and call overview as
// rows and CSV text.
#include "devices/other/GSM2Log.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/other/GSM2.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Labels for relay and input events, each one distinct so that a wrong index shows up in the row.
// The input labels are picked by bits: 5 has bits 0 and 2 set and gives "A do 0,B do 0".
GsmLogTexts Texts() {
  GsmLogTexts t;
  t.relay = {"A zap", "B zap", "A vyp", "B vyp", "A puls", "B puls"};
  t.inputs = {"A do 0", "A do 1", "B do 0", "B do 1"};
  return t;
}

Bytes Record(uint8_t code, uint8_t id, Bytes info = {}, uint8_t hi = 0, uint8_t lo = 0) {
  Bytes r{code, id, 21, 3, 5, 7, 4, 9};
  // Pads short info with 0xFF, as erased memory would, and would cut longer info to six bytes.
  info.resize(6, 0xFF);
  r.insert(r.end(), info.begin(), info.end());
  r.push_back(hi);
  r.push_back(lo);
  return r;
}

TEST(GSM2LogTest, RowsOfEventCodes) {
  struct Case {
    Bytes record;
    GsmGridRow row;
  };
  // Codes without a name of their own (0, 4, 42) show as their number. For codes 24, 29 and 32 the
  // second byte is a parameter, so the ID column says 0; 0x1A picks inputs 1 and 3, and bit 4 has
  // no label. The info bytes depend on the code too: 0x1F is a character for code 41 but the
  // digits "1?" for code 2, and the 0xFF bytes behind it add nothing.
  const Case cases[] = {
      {Record(3, 40, {0x42, 0x01, 0x23}, 1, 0x2C),
       {"5.3.2021 7:04:09", "40", "Příchozí volání z GSM sítě", "420123", "300"}},
      {Record(4, 7), {"5.3.2021 7:04:09", "7", "4", "", "0"}},
      {Record(0, 7), {"5.3.2021 7:04:09", "7", "0", "", "0"}},
      {Record(32, 2), {"5.3.2021 7:04:09", "0", "Záložní napájení", "(2)", "0"}},
      {Record(32, 1), {"5.3.2021 7:04:09", "0", "Napájení ze sítě", "(1)", "0"}},
      {Record(32, 7), {"5.3.2021 7:04:09", "0", "Napájení", "(7)", "0"}},
      {Record(24, 5), {"5.3.2021 7:04:09", "0", "Změna vstupů SMS,A do 0,B do 0", "", "0"}},
      {Record(29, 0x1A),
       {"5.3.2021 7:04:09", "0", "Volání pro změnu vstupů,A do 1,B do 1", "", "0"}},
      {Record(1, 0, {'S', 'T', 0xE8}), {"5.3.2021 7:04:09", "0", "Reset", "STč", "0"}},
      {Record(19, 3), {"5.3.2021 7:04:09", "3", "Příchozí SMS:B zap", "", "0"}},
      {Record(41, 3, {0x1F}), {"5.3.2021 7:04:09", "3", "Chyba", "\x1F", "0"}},
      {Record(2, 3, {0x1F}), {"5.3.2021 7:04:09", "3", "Odchozí volání do GSM sítě", "1?", "0"}},
      {Record(42, 3), {"5.3.2021 7:04:09", "3", "42", "", "0"}},
  };
  // The code is printed as an int because a uint8_t would come out as a character.
  for (const Case& c : cases)
    EXPECT_EQ(GsmLogRow(c.record.data(), Texts()), c.row) << int(c.record[0]);
}

// Day, month and hour carry no leading zero elsewhere (5.3.2021 7:04:09); here the zero second
// still takes two digits, and year 9 becomes 2009.
TEST(GSM2LogTest, TimeHasTwoDigitMinutesAndSecondsOnly) {
  Bytes r = Record(3, 1);
  r[2] = 9;
  r[3] = 12;
  r[4] = 31;
  r[5] = 23;
  r[6] = 59;
  r[7] = 0;
  EXPECT_EQ(GsmLogRow(r.data(), Texts())[0], "31.12.2009 23:59:00");
}

TEST(GSM2LogTest, ListsWholeRecordsThatAreNotEmpty) {
  // An erased record, 16 bytes of 0xFF, which must not make a row.
  Bytes log(16, 0xFF);
  const Bytes second = Record(3, 40);
  log.insert(log.end(), second.begin(), second.end());
  const std::vector<GsmGridRow> rows = GsmEventLog(log, Texts());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][2], "Příchozí volání z GSM sítě");
  // A read that ends inside the third record lists the two before it.
  log.insert(log.end(), second.begin(), second.end() - 3);
  // One byte other than 0xFF is enough for the first record to count. The log now has 45 bytes:
  // two whole records and 13 bytes that are dropped.
  log[0] = 6;
  EXPECT_EQ(GsmEventLog(log, Texts()).size(), 2u);
}

TEST(GSM2LogTest, OverviewListsIdsWithCountsAndTheirNumbers) {
  // 256 slots of 8 bytes, with the ID as the index. A slot left at 0xFF throughout makes no row.
  Bytes mem(2048, 0xFF);
  // Three counters with the high byte first: bytes 0 to 2 are the third column (0x3C is 60), bytes
  // 3 to 5 the second and bytes 6 and 7 the fourth.
  const Bytes twelve{0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x01};
  std::copy(twelve.begin(), twelve.end(), mem.begin() + 12 * 8);
  // A counter whose bytes are all 0xFF shows as 0, while 01 00 00 in the middle gives 65536.
  const Bytes forty{0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0xFF, 0xFF};
  std::copy(forty.begin(), forty.end(), mem.begin() + 40 * 8);
  std::fill(mem.begin() + 41 * 8, mem.begin() + 42 * 8, 0);  // all zero: not listed
  // ID 12 has two numbers, which are joined in list order. ID 13 has a number but an erased slot,
  // so it gets no row; ID 40 has counts but no number and ends in an empty cell.
  const TGSMList list{{12, 0, "777111222", 0, 0}, {13, 0, "999", 0, 0}, {12, 0, "+420602", 0, 0}};
  const std::vector<GsmGridRow> rows = GsmCallOverview(mem, list);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (GsmGridRow{"12", "0", "60", "1", "777111222,+420602"}));
  EXPECT_EQ(rows[1], (GsmGridRow{"40", "65536", "0", "0", ""}));
}

// Cells are parted by semicolons and each row, the last included, ends in CR LF. An empty cell
// keeps its separator, and an empty log still gives the titles.
TEST(GSM2LogTest, CsvHasTitlesAndEveryCell) {
  const GsmGridRow titles{"ID", "SMS"};
  EXPECT_EQ(GsmLogCsv(titles, {{"12", "1"}, {"40", ""}}), "ID;SMS\r\n12;1\r\n40;\r\n");
  EXPECT_EQ(GsmLogCsv(titles, {}), "ID;SMS\r\n");
}

// The result is the error text, empty when the number is accepted; the number without its spaces
// goes to n. An empty input is accepted as no number.
TEST(GSM2RulesTest, PhoneNumbers) {
  std::string n;
  EXPECT_EQ(GsmPhoneNumber("+420 123 456 789", "long", "bad", n), "");
  EXPECT_EQ(n, "+420123456789");
  EXPECT_EQ(GsmPhoneNumber("", "long", "bad", n), "");
  EXPECT_EQ(n, "");
  const std::string example = "\r\nnapř. +420123456789 nebo 420 123 456 789 nebo 123 456 789";
  // Thirteen digits after the plus sign are one too many; the twelve above pass.
  EXPECT_EQ(GsmPhoneNumber("+4201234567890", "long", "bad", n), "long" + example);
  EXPECT_EQ(GsmPhoneNumber("12-34", "long", "bad", n), "bad" + example);
}

TEST(GSM2RulesTest, ActionMessageAndParameters) {
  std::array<uint8_t, 22> d{};
  EXPECT_TRUE(ParseActionMessage("", d));
  EXPECT_EQ(d, (std::array<uint8_t, 22>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The fourth byte must equal the length of the message, here 8. The bytes behind the message are
  // set to 0xFF.
  EXPECT_TRUE(ParseActionMessage("03 05 01 08 00 10 20 3A", d));
  EXPECT_EQ(d[3], 8);
  EXPECT_EQ(d[7], 0x3A);
  EXPECT_EQ(d[8], 0xFF);
  EXPECT_FALSE(ParseActionMessage("03 05 01 09 00 10 20 3A", d));
  // Refused although its fourth byte matches its five bytes; ShownActionData has a message of six
  // bytes that is accepted.
  EXPECT_FALSE(ParseActionMessage("03 05 01 05 00", d));
  EXPECT_FALSE(ParseActionMessage("03 05 01 08 00 10 2G 3A", d));

  // Parameters have no length byte to match, and two bytes are enough. What the earlier message
  // left in d must be gone afterwards.
  EXPECT_TRUE(ParseActionParams("01 02", d));
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 2);
  for (size_t i = 2; i < d.size(); ++i) EXPECT_EQ(d[i], 0xFF) << i;
  // 44 digits fill the 22 bytes exactly; one more is refused.
  EXPECT_TRUE(ParseActionParams(std::string(44, 'A'), d));
  EXPECT_FALSE(ParseActionParams(std::string(45, 'A'), d));
  EXPECT_FALSE(ParseActionParams("0x", d));
}

TEST(GSM2RulesTest, ShownActionData) {
  TGSM2 r;
  r.DataAkce.fill(0xFF);
  r.TypAkce = 255;
  // 22 bytes as two digits each with a space between them, 65 characters.
  EXPECT_EQ(DataAkceText(r).size(), 22u * 3 - 1);
  r.TypAkce = 3;
  EXPECT_EQ(DataAkceText(r), "") << "an empty message";
  // Spacing between the digits does not matter on input. On output the length byte 6 decides how
  // many of the 22 bytes are shown.
  ASSERT_TRUE(ParseActionMessage("030501 06 00AB", r.DataAkce));
  EXPECT_EQ(DataAkceText(r), "03 05 01 06 00 AB");
}

TEST(GSM2RulesTest, SmallFields) {
  int32_t v = -1;
  EXPECT_TRUE(ReadHexByte("1F", v));
  EXPECT_EQ(v, 31);
  EXPECT_TRUE(ReadHexByte(" a0 ", v));
  EXPECT_EQ(v, 0xA0);
  // Spaces around the digits are accepted, as in " a0 ", but a space between two digits is not.
  for (const char* bad : {"", "100", "G", "1 2"}) EXPECT_FALSE(ReadHexByte(bad, v)) << bad;
  EXPECT_TRUE(ReadDTMFOpen("#", v));
  // The key is kept as its character code, 35 for the hash sign.
  EXPECT_EQ(v, 35);
  EXPECT_TRUE(ReadDTMFOpen("D", v));
  for (const char* bad : {"E", "10", "", "d", "*"}) EXPECT_FALSE(ReadDTMFOpen(bad, v)) << bad;
  // An empty result means the PIN is accepted. Lengths 4 and 8 are the inclusive ends of the
  // range.
  EXPECT_EQ(CheckGsmPIN("1234"), "");
  EXPECT_EQ(CheckGsmPIN("12345678"), "");
  EXPECT_EQ(CheckGsmPIN("123"), "PIN může být dlouhý 4 až 8 znaků");
  EXPECT_EQ(CheckGsmPIN("123456789"), "PIN může být dlouhý 4 až 8 znaků");
  EXPECT_EQ(CheckGsmPIN("12a4"), "PIN smí obsahovat jen číslice (0-9)");
}

}  // namespace
}  // namespace vemo
