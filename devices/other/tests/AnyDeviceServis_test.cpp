/*
 * Checks the text and the class of each piece that DissectFrame makes of a bus frame. Most tests
 * fill in the checksum with WithSum, join the pieces with DissectedText and compare the line, or
 * ask ClassesOf which classes cover a part of it. Names of device types and extended messages come
 * from the global hardware state and type table, so the fixture resets both around each test. The
 * last tests cover tables loaded from files, the limit on a line's length and the hand-over of
 * pieces to the log.
 */
#include "devices/other/AnyDeviceServis.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/LogViewModel.h"
#include "mainwindow/DevTypes.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

using testing::Bytes;
using testing::WithSum;
using C = DissectClass;

// The dissector looks names up in global tables, which some tests fill. They are reset before and
// after, so that no entry leaks into another test or test file.
class DissectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHardware();
    ResetDevTypeTable();
  }
  void TearDown() override {
    ResetDevTypeTable();
    ResetHardware();
  }

  // The line of the frame with its sum filled in, and that line's expected
  // form: `body` between the header and "CRC=".
  static std::string Line(const Bytes& frame) { return DissectedText(DissectFrame(frame)); }

  // The two lists run in parallel and are indexed by the extended ID: entry 2 of codes gives the
  // kind of message 2, and entry 2 of names its name and fields. They must have the same length,
  // and entry 0 is a filler, as ID 0 is shown without a description.
  static void SetExtended(std::vector<uint8_t> codes, std::vector<std::string> names) {
    DevTypeTable().ExtCodes = std::move(codes);
    DevTypeTable().ExtNames = std::move(names);
  }
};

// The classes that cover `part` where it first occurs in the line.
std::set<C> ClassesOf(const std::vector<DissectPiece>& pieces, const std::string& part) {
  const std::string line = DissectedText(pieces);
  const size_t at = line.find(part);
  std::set<C> out;
  // A part that is missing gives an empty set, so a comparison with a single class fails instead
  // of passing by chance.
  if (at == std::string::npos) return out;
  size_t pos = 0;
  for (const DissectPiece& p : pieces) {
    const size_t end = pos + p.text.size();
    // The piece and the part overlap when each begins before the other ends. A part at 4 to 7 is
    // touched by a piece at 0 to 5, but not by one at 0 to 4.
    if (end > at && pos < at + part.size()) out.insert(p.cls);
    pos = end;
  }
  return out;
}

// The body is what stands between the two UID digits and "CRC=", spaces included, because the
// spacing differs between commands and is part of what is checked.
struct BodyCase {
  const char* name;
  Bytes frame;  // the last byte becomes the sum
  const char* body;
};

// A frame is type, Komu, Odkud, length, UID, then its content and the sum. Addresses and numbers
// come low byte first: 34 12 is 1234, and 00 00 C0 3F is the float 1.500. The version skips one
// byte and then holds year, month and day, so 0, 5, 3, 24 reads 24.3.2005. Names stop at a zero
// byte, which is why the 'z' after "ab" is not shown, and 0xE8 becomes č, so names are not read as
// UTF-8.
TEST_F(DissectorTest, EveryFrameTypeCommandAndAnswerHasItsBody) {
  const BodyCase cases[] = {
      {"Byte", {3, 10, 255, 8, 1, 0x20, 0x7F, 0}, " ByteID=20 Value=7F "},
      {"Array", {4, 10, 255, 9, 0, 2, 0xAB, 0xCD, 0}, " Delka=02 Data= AB CD "},
      {"Answer Byte", {6, 255, 10, 8, 0, 3, 0x11, 0}, " Byte Value=11 "},
      {"Answer Array", {6, 255, 10, 10, 0, 4, 2, 0xA, 0xB, 0}, " Array Delka=02 Data=0A 0B "},
      {"Answer Line", {6, 255, 10, 8, 0, 14, 0x33, 0}, " Line Value=33 "},
      {"Answer other", {6, 255, 10, 9, 0, 9, 1, 2, 0}, " ?:09  Data=01 02 "},
      {"Answer other, no data", {6, 255, 10, 7, 0, 9, 0}, " ?:09 "},
      {"Wait", {10, 255, 10, 7, 0, 50, 0}, " Time=50ms "},
      {"Double", {11, 255, 10, 11, 0, 1, 0, 0, 0xC0, 0x3F, 0}, " ID=01 Value=1.500 "},
      {"Double negative", {11, 255, 10, 11, 0, 1, 0, 0, 0x20, 0xC1, 0}, " ID=01 Value=-10.000 "},
      {"Error", {12, 255, 10, 8, 0, 5, 6, 0}, " Error=05 06 "},
      {"Error of length 6", {12, 255, 10, 6, 0, 0}, ""},
      {"Long", {13, 255, 10, 11, 0, 2, 0x78, 0x56, 0x34, 0x12, 0}, " ID=02 Value=12345678 "},
      {"Line", {14, 255, 10, 9, 0, 3, 0xA, 0xB, 0}, " ID=03 0A 0B "},
      {"Line of length 6", {14, 255, 10, 6, 0, 0}, " "},
      {"Question", {5, 10, 255, 8, 0, 1, 2, 0}, " 01 02 "},
      // Commands.
      {"InitConfig", {1, 5, 255, 9, 0, 1, 0x55, 0xAA, 0}, " InitConfig 55 AA "},
      {"StopConfig", {1, 10, 255, 7, 0, 2, 0}, " StopConfig "},
      {"WriteEE",
       {1, 10, 255, 12, 0, 3, 0x34, 0x12, 2, 0xAA, 0xBB, 0},
       " WriteEE Adresa=1234 Délka=02 Data=AA BB "},
      {"ReadEE", {1, 10, 255, 10, 0, 4, 0x34, 0x12, 0x10, 0}, " ReadEE Adresa=1234 Délka=10"},
      {"WriteI2CEE", {1, 10, 255, 11, 0, 5, 0x34, 0x12, 1, 0xAA, 0}, " WriteI2CEE 1234 01AA "},
      {"GetID", {1, 10, 255, 7, 0, 9, 0}, " GetID "},
      {"Hardware command", {1, 10, 255, 8, 0, 12, 5, 0}, " Hardware:05 "},
      {"WriteFlash",
       {1, 10, 255, 11, 0, 14, 0, 1, 1, 0xEE, 0},
       " WriteFlash Adresa=0100 Délka=01 Data=EE "},
      {"WriteReg",
       {1, 10, 255, 11, 0, 16, 0x34, 0x12, 0, 0x99, 0},
       " WriteReg Adresa=1234 Hodnota=99"},
      {"ReadReg", {1, 10, 255, 9, 0, 17, 0x34, 0x12, 0}, " ReadReg Adresa=1234"},
      {"Write ExtMem",
       {1, 10, 255, 13, 0, 22, 1, 2, 3, 4, 1, 0xEE, 0},
       " Write ExtMem Adresa=04030201 Délka=01 Data=EE "},
      {"Write FLASH 32",
       {1, 10, 255, 12, 0, 26, 1, 2, 3, 4, 0, 0},
       " Write FLASH 32 Adresa=04030201 Délka=00 Data="},
      {"Progress", {1, 10, 255, 8, 0, 29, 42, 0}, " Progress: 42 "},
      {"ChDir", {1, 10, 255, 11, 0, 32, 'a', 'b', 0, 'z', 0}, " ChDir: ab "},
      {"OpenFile",
       {1, 10, 255, 15, 0, 34, 'r', 0, 0, 0, 'f', '.', 't', 0, 0},
       " OpenFile: f.t Mode=r "},
      {"ReadFile command", {1, 10, 255, 9, 0, 36, 7, 2, 0}, " ReadFile FileStamp=07 Delka=02 "},
      {"WriteFile command",
       {1, 10, 255, 11, 0, 37, 7, 2, 0xA, 0xB, 0},
       " WriteFile FileStamp=07 Delka=02 Data=0A 0B  "},
      {"EraseFile", {1, 10, 255, 10, 0, 38, 'x', 0xE8, 0, 0}, " EraseFile: xč "},
      {"unknown command", {1, 10, 255, 9, 0, 99, 1, 2, 0}, " ?:01 02 "},
      // Answers.
      {"Failed", {7, 255, 10, 7, 0, 0, 0}, " Failed "},
      {"Read EEPROM",
       {7, 255, 10, 11, 0, 4, 0, 1, 1, 0x5A, 0},
       " Read EEPROM Adresa=0100 Délka=01 Data=5A "},
      {"OK", {7, 255, 10, 7, 0, 7, 0}, " OK "},
      {"Hardware answer", {7, 255, 10, 9, 0, 12, 1, 2, 0}, " Hardware: 01 02 "},
      {"Read REG",
       {7, 255, 10, 11, 0, 17, 0x34, 0x12, 0, 0x77, 0},
       " Read REG Adresa=1234 Hodnota=77 "},
      {"Accessed", {7, 255, 10, 7, 0, 19, 0}, " Accessed "},
      {"Version", {7, 255, 10, 11, 0, 21, 0, 5, 3, 24, 0}, " Version 24.3.2005 "},
      {"Version 2018", {7, 255, 10, 11, 0, 21, 0, 18, 3, 24, 0}, " Version 24.3.2018 "},
      {"Read ExtMem",
       {7, 255, 10, 13, 0, 23, 1, 2, 3, 4, 1, 0xEE, 0},
       " Read ExtMem Adresa=04030201 Délka=01 Data=EE "},
      {"Description", {7, 255, 10, 11, 0, 28, 3, 'A', 'B', 'C', 0}, " Description: ABC "},
      {"Description longer than the frame", {7, 255, 10, 9, 0, 28, 9, 'A', 0}, " Description: A "},
      {"ChDir OK", {7, 255, 10, 8, 0, 32, 1, 0}, " ChDir OK "},
      {"OpenFile failed", {7, 255, 10, 8, 0, 34, 0, 0}, " OpenFile Failed "},
      {"ReadFile answer",
       {7, 255, 10, 11, 0, 36, 7, 2, 0xA, 0xB, 0},
       " ReadFile FileStamp=07 Delka=02 Data=0A 0B  "},
      {"Not supported", {7, 255, 10, 7, 0, 255, 0}, " Not supported "},
      {"unknown answer", {7, 255, 10, 8, 0, 99, 5, 0}, " ?<0x63>:05 "},
  };
  for (const BodyCase& c : cases) {
    const Bytes frame = WithSum(c.frame);
    const std::string line = Line(frame);
    // Seven characters are skipped: the five of " UID=" and its two hex digits. The header in
    // front varies in length with the frame type.
    const size_t bodyAt = line.find(" UID=") + 7;
    ASSERT_LT(bodyAt, line.size()) << c.name;
    EXPECT_EQ(line.substr(bodyAt), c.body + ("CRC=" + IntToHex(frame.back(), 2))) << c.name;
  }
}

TEST_F(DissectorTest, ConfigFrameHasItsHeaderBodyChecksumAndClasses) {
  const Bytes frame = {1, 5, 255, 9, 0, 1, 0x55, 0xAA, 0x0E};
  // Confirms the helper on a sum written out by hand: the eight bytes add up to 526, which is
  // 0x20E, so 0E remains.
  ASSERT_EQ(WithSum(frame), frame);
  const std::vector<DissectPiece> pieces = DissectFrame(frame);
  EXPECT_EQ(DissectedText(pieces),
            "Config Komu=05 Odkud=FF Delka=09 UID=00 InitConfig 55 AA CRC=0E");
  const struct {
    const char* part;
    C cls;
  } expected[] = {
      {"Config", C::fmtPrikaz}, {"InitConfig", C::fmtPrikaz}, {"Komu=05", C::fmtID},
      {"Odkud=FF", C::fmtID},   {"Delka=09", C::fmtDelka},    {"UID=00", C::fmtUID},
      {"55 AA", C::fmtParams},  {"CRC=0E", C::fmtCRC},
  };
  // Comparing with a set of one class also proves that no second class reaches into the part.
  for (const auto& e : expected) EXPECT_EQ(ClassesOf(pieces, e.part), std::set<C>{e.cls}) << e.part;
}

// The same bytes can take different classes by direction: the data of command 37 is fmtParams when
// written and fmtData in the answer, while for command 12 it is the reverse. A register's label
// and its value are separate pieces. Since ClassesOf looks at the first occurrence, a part must
// not also turn up earlier in the line, for example in the header.
TEST_F(DissectorTest, DataRunsValuesAndUnknownCodesTakeTheirClasses) {
  const struct {
    Bytes frame;
    const char* part;
    C cls;
  } cases[] = {
      {{7, 255, 10, 11, 0, 4, 0, 1, 1, 0x5A, 0}, " Read EEPROM", C::fmtPrikaz},
      {{7, 255, 10, 11, 0, 4, 0, 1, 1, 0x5A, 0}, "Adresa=0100 Délka=01 Data=", C::fmtParams},
      {{7, 255, 10, 11, 0, 4, 0, 1, 1, 0x5A, 0}, "5A ", C::fmtData},
      {{1, 10, 255, 11, 0, 37, 7, 2, 0xA, 0xB, 0}, "0A 0B", C::fmtParams},
      {{7, 255, 10, 11, 0, 37, 7, 2, 0xA, 0xB, 0}, "0A 0B", C::fmtData},
      {{1, 10, 255, 11, 0, 16, 0x34, 0x12, 0, 0x99, 0}, "Hodnota=", C::fmtParams},
      {{1, 10, 255, 11, 0, 16, 0x34, 0x12, 0, 0x99, 0}, "99", C::fmtData},
      {{1, 10, 255, 8, 0, 12, 5, 0}, "05", C::fmtData},
      {{7, 255, 10, 9, 0, 12, 1, 2, 0}, "01 02", C::fmtParams},
      {{6, 255, 10, 8, 0, 14, 0x33, 0}, " Value=33 ", C::fmtData},
      {{6, 255, 10, 8, 0, 3, 0x33, 0}, " Value=33 ", C::fmtParams},
      {{7, 255, 10, 8, 0, 99, 5, 0}, " ?<0x63>:", C::fmtPrikaz},
      {{7, 255, 10, 8, 0, 99, 5, 0}, "05 ", C::fmtData},
      {{6, 255, 10, 7, 0, 9, 0}, " ?:09 ", C::fmtPrikaz},
      {{7, 255, 10, 11, 0, 21, 0, 5, 3, 24, 0}, "24.3.2005", C::fmtParams},
      {{7, 255, 10, 8, 0, 32, 1, 0}, "OK", C::fmtParams},
      {{13, 255, 10, 11, 0, 2, 0x78, 0x56, 0x34, 0x12, 0}, " ID=02 Value=12345678 ", C::fmtParams},
      {{16, 1, 2, 8, 0, 0xAA, 0xBB, 0}, "AA BB", C::fmtData},
  };
  for (const auto& c : cases) {
    const std::vector<DissectPiece> pieces = DissectFrame(WithSum(c.frame));
    EXPECT_EQ(ClassesOf(pieces, c.part), std::set<C>{c.cls})
        << c.part << " in " << DissectedText(pieces);
  }
}

TEST_F(DissectorTest, AcceptGivesNothingAndOddTypesAreNamedByTheirBytes) {
  EXPECT_TRUE(DissectFrame(WithSum({2, 255, 10, 6, 0, 0})).empty());
  EXPECT_EQ(Line(WithSum({16, 1, 2, 8, 0, 0xAA, 0xBB, 0})),
            "??? Komu=01 Odkud=02 Delka=08 UID=00 AA BB CRC=80");
  EXPECT_EQ(Line(WithSum({0, 1, 2, 6, 0, 0})), "??? Komu=01 Odkud=02 Delka=06 UID=00 CRC=09");
  EXPECT_EQ(Line(WithSum({12, 255, 10, 6, 0, 0})), "Error Komu=FF Odkud=0A Delka=06 UID=00CRC=1B");
  // No bytes at all: the header of the zero-filled copy, no checksum byte.
  EXPECT_EQ(DissectedText(DissectFrame(nullptr, 0)), "??? Komu=00 Odkud=00 Delka=00 UID=00 CRC=");
}

TEST_F(DissectorTest, TypeAnswerNamesTheLastEntryWithTheCode) {
  Hw().DevTypes = {{31, "Zdroj A", "A"}, {31, "Zdroj B", "B"}, {31, "Mimo tabulku", "C"}};
  // DevTypeHigh is the last index searched. With 1, entries 0 and 1 count and the third is out of
  // reach although its code matches; of the two left, the later one wins, hence "Zdroj B".
  DevTypeTable().DevTypeHigh = 1;
  const std::vector<DissectPiece> pieces = DissectFrame(WithSum({7, 255, 10, 9, 0, 10, 31, 0, 0}));
  EXPECT_EQ(DissectedText(pieces),
            "ConfigAnswer Komu=FF Odkud=0A Delka=09 UID=00 ID DevType=Zdroj B CRC=42");
  EXPECT_EQ(ClassesOf(pieces, " ID"), std::set<C>{C::fmtPrikaz});
  EXPECT_EQ(ClassesOf(pieces, " DevType=Zdroj B "), std::set<C>{C::fmtParams});
  // The code is sent low byte first, so 23 01 is 0123. It has no entry and is shown as hex in
  // brackets.
  EXPECT_EQ(Line(WithSum({7, 255, 10, 9, 0, 10, 0x23, 0x01, 0})),
            "ConfigAnswer Komu=FF Odkud=0A Delka=09 UID=00 ID DevType=(0123) CRC=47");
}

// These frames end before a field their type would have. The byte at length - 1 is the checksum
// and must not be taken for content, so the text stops after the last field that is complete: a
// WriteEE of length 7 has its sum at index 6, where the address would begin, and shows just its
// name.
TEST_F(DissectorTest, NothingIsReadAtOrAfterTheChecksum) {
  const BodyCase cases[] = {
      {"WriteEE of length 7", {1, 10, 255, 7, 0, 3, 0}, " WriteEE"},
      {"Version without its year", {7, 255, 10, 10, 0, 21, 0, 5, 3, 0}, " Version "},
      {"type answer without its high byte", {7, 255, 10, 8, 0, 10, 31, 0}, " ID"},
      {"command byte is the checksum", {1, 10, 255, 6, 0, 0}, ""},
      {"Byte without its value", {3, 10, 255, 7, 0, 0x20, 0}, " ByteID=20 "},
      {"Double without its value", {11, 255, 10, 8, 0, 1, 0, 0}, " ID=01 "},
      {"file name at the checksum", {7, 255, 10, 8, 0, 30, 1, 0}, " ListFirstFile: Param=01 "},
      {"Description count at the checksum", {7, 255, 10, 7, 0, 28, 0}, " Description: "},
  };
  for (const BodyCase& c : cases) {
    const Bytes frame = WithSum(c.frame);
    const std::string line = Line(frame);
    EXPECT_EQ(line.substr(line.find(" UID=") + 7), c.body + ("CRC=" + IntToHex(frame.back(), 2)))
        << c.name;
  }
  // Bytes past the length byte never show, whatever the buffer holds.
  const Bytes longer = {1, 10, 255, 7, 0, 3, 0x34, 0x77, 0x12, 0x10, 0xAA};
  // The frame does not go through WithSum. Its length of 7 makes the 34 at index 6 the checksum,
  // and it is printed as found, though the bytes before it add up to 0x114. The checksum is shown,
  // not verified.
  EXPECT_EQ(Line(longer), "Config Komu=0A Odkud=FF Delka=07 UID=00 WriteEECRC=34");
}

// The parameter byte selects the fields after the name: 7 brings ATTR, FileSize and TimeStamp, 2
// just FileSize. In the command the name starts at index 8 and the fields at 22. Unlike the
// addresses of other commands, size and time stamp come high byte first, and the size is signed:
// FF FF FF FE is -2.
TEST_F(DissectorTest, FileListingShowsTheFieldsItsFlagsName) {
  Bytes command(32, 0);
  const uint8_t head[] = {1, 10, 255, 32, 0, 30, 7, 0x20, 'a', 'b'};
  std::copy(std::begin(head), std::end(head), command.begin());
  const uint8_t fields[] = {0x21, 0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 0x56, 0x78};
  std::copy(std::begin(fields), std::end(fields), command.begin() + 22);
  command = WithSum(command);
  // Forty characters make up the header of a Config line; the answers below have a type name six
  // longer and start at 46.
  EXPECT_EQ(Line(command).substr(40),
            "ListFirstFile: Param = 07 ATTR = 20 FileName = \"ab\" ATTR = 21 FileSize = -2 "
            "TimeStamp = 12345678 CRC=" +
                IntToHex(command.back(), 2));

  Bytes answer(26, 0);
  const uint8_t answerHead[] = {7, 255, 10, 26, 0, 30, 2, 'x'};
  std::copy(std::begin(answerHead), std::end(answerHead), answer.begin());
  // Fields that are not selected take up no room. Without ATTR the size moves up to bytes 21 to
  // 24, the last ones before the sum, so a 5 in byte 24 is the whole value.
  answer[24] = 5;
  answer = WithSum(answer);
  EXPECT_EQ(Line(answer).substr(46),
            "ListFirstFile: Param=02 FileName=\"x\" FileSize=5 CRC=" + IntToHex(answer.back(), 2));
  answer[5] = 31;  // ListNextFile: the spaced labels
  // The changed command byte changes the sum, so the last byte has to be filled in again.
  answer = WithSum(answer);
  EXPECT_EQ(Line(answer).substr(46), "ListNextFile: Param = 02 FileName = \"x\" FileSize = 5 CRC=" +
                                         IntToHex(answer.back(), 2));
}

// Bytes 5 and 6 are the ID, low byte first, and its code selects the layout. In kind 4 byte 7 is
// shown as Delka and the fields follow: T(2) is a decimal number, high byte first, so 01 2C is
// 300; A[2] is two hex bytes; empty brackets or none mean one byte; an empty field between
// semicolons uses no byte. Delka does not limit the fields: with Delka=01 five bytes are still
// shown. The checksum is the limit.
TEST_F(DissectorTest, ExtendedMessagesFollowTheirDescription) {
  SetExtended({0, 3, 4, 4, 11, 13, 9, 3}, {"X", "Teplota", "Stav;T(2)", "Rec;A[2];;B();C[];D",
                                           "Napeti;U", "Citac", "Jine", "Prazdna;"});
  const BodyCase cases[] = {
      {"kind 3 without a value name", {15, 0, 10, 9, 0, 1, 0, 0x42, 0}, " EID=Teplota Value=42 "},
      {"kind 3 with an empty value name",
       {15, 0, 10, 9, 0, 7, 0, 0x42, 0},
       " EID=Prazdna Value=42 "},
      {"kind 4", {15, 0, 10, 11, 0, 2, 0, 2, 0x01, 0x2C, 0}, " EID=Stav Delka=02 T=300 "},
      {"kind 4, every field form",
       {15, 0, 10, 14, 0, 3, 0, 1, 0xA1, 0xA2, 0x05, 0xC1, 0xD1, 0},
       " EID=Rec Delka=01 A=A1 A2 B=5 C=C1 D=D1 "},
      {"kind 4, fields stop at the checksum",
       {15, 0, 10, 12, 0, 3, 0, 1, 0xA1, 0xA2, 0x05, 0},
       " EID=Rec Delka=01 A=A1 A2 B=5 "},
      {"kind 11", {15, 0, 10, 12, 0, 4, 0, 0, 0, 0xC0, 0x3F, 0}, " EID=Napeti U=1.500 "},
      {"kind 13",
       {15, 0, 10, 12, 0, 5, 0, 0x78, 0x56, 0x34, 0x12, 0},
       " EID=Citac Value=12345678 "},
      {"other kind", {15, 0, 10, 11, 0, 6, 0, 0, 0xAA, 0xBB, 0}, " EID=Jine Data:AA BB "},
      {"other kind, short", {15, 0, 10, 9, 0, 6, 0, 0, 0}, " EID=Jine "},
      {"ID 0", {15, 0, 10, 11, 0, 0, 0, 0, 0xAA, 0xBB, 0}, " EID=0000 Data:AA BB "},
      {"ID past the table", {15, 0, 10, 10, 0, 8, 0, 0, 0xAA, 0}, " EID=0008 Data:AA "},
      {"high ID byte", {15, 0, 10, 9, 0, 2, 1, 0, 0}, " EID=0102 Data:"},
  };
  for (const BodyCase& c : cases) {
    const Bytes frame = WithSum(c.frame);
    const std::vector<DissectPiece> pieces = DissectFrame(frame);
    const std::string line = DissectedText(pieces);
    const size_t bodyAt = line.find(" UID=") + 7;
    EXPECT_EQ(line.substr(bodyAt), c.body + ("CRC=" + IntToHex(frame.back(), 2))) << c.name;
    // The body is one class throughout, labels and values alike, also where the ID has no
    // description.
    EXPECT_EQ(ClassesOf(pieces, c.body), std::set<C>{C::fmtParams}) << c.name;
  }
}

TEST_F(DissectorTest, ExtendedIdsCountEveryValidLineOfTheFile) {
  testing::WorkingFolder dir;
  dir.Write("MessageDecoder/DevTypes.xml",
            "<?xml version=\"1.0\"?><DevTypes><Value Name=\"Zdroj\" Value=\"31\"/></DevTypes>");
  dir.Write("Extended.txt", "0=X\r\n\r\n3=Stav;Hodnota\r\n==1A==Open\r\n");
  ASSERT_EQ(LoadDevTypes(dir.Path().string()), "");
  // The ID is the position of the line, not the number written in it. The empty second line takes
  // a place with code 0, so Stav, third in the file, is message 2. Codes are read as hex, 1A in
  // the last line.
  EXPECT_EQ(DevTypeTable().ExtCodes, (std::vector<uint8_t>{0, 0, 3, 0x1A}));
  EXPECT_EQ(DevTypeTable().ExtNames[3], "Open");
  EXPECT_EQ(Line(WithSum({15, 0, 10, 9, 0, 2, 0, 0x42, 0})).substr(42),
            "EID=Stav Hodnota=42 CRC=66");
}

TEST_F(DissectorTest, SampleExtendedFileDescribesEachKind) {
  ASSERT_EQ(LoadDevTypes(testing::SourceDir() + "/data"), "");
  // This test rests on the sample file in the data folder: reordering its lines shifts the IDs,
  // and the record below would be read by another description.
  EXPECT_EQ(DevTypeTable().ExtCodes, (std::vector<uint8_t>{0, 3, 4, 11, 13, 7}));
  const Bytes record =
      WithSum({15, 0, 10, 18, 0, 2, 0, 2, 1, 2, 0x01, 0x00, 3, 4, 0x00, 0x0A, 0x55, 0});
  // Stav is ID 2, of kind 4. After the length 02 its fields take 01 02 as hex, 01 00 as 256, 03 04
  // as hex, 00 0A as 10 and 55 as hex.
  EXPECT_EQ(Line(record).substr(42),
            "EID=Stav Delka=02 Vstupy=01 02 Cas=256 Pocet=03 04 Soucet=10 Rezim=55 CRC=" +
                IntToHex(record.back(), 2));
}

// With length 255 the 248 data bytes need three characters each, far more than the line holds. The
// cut falls inside the data, so the checksum is lost with the rest.
TEST_F(DissectorTest, LineIsCutAfterItsTwoHundredFiftyFifthCharacter) {
  Bytes array(255, 0x11);
  array[0] = 4;
  array[3] = 255;
  std::vector<DissectPiece> pieces = DissectFrame(WithSum(array));
  std::string line = DissectedText(pieces);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.find("CRC="), std::string::npos);
  EXPECT_EQ(pieces.back().cls, C::fmtParams);

  // "Délka=" holds a two-byte character: 255 characters, 256 bytes.
  Bytes write(255, 0x11);
  write[0] = 1;
  write[3] = 255;
  write[5] = 3;
  line = DissectedText(DissectFrame(WithSum(write)));
  EXPECT_EQ(Utf8Length(line), 255u);
  EXPECT_EQ(line.size(), 256u);
  // substr counts bytes: the 81 taken here are 80 characters, as é takes two.
  EXPECT_EQ(line.substr(0, 81),
            "Config Komu=11 Odkud=11 Delka=FF UID=11 WriteEE Adresa=1111 Délka=11 Data=11 11 ");
}

TEST_F(DissectorTest, PiecesGoIntoTheLogUnderTheirClassNames) {
  LogModel log;
  // Each class is registered as a kind under its own name, since the pieces are matched to the log
  // by name and not by number.
  for (int c = 0; c < kDissectClassCount; ++c) log.AddKind(DissectClassName(C(c)), clBlack);
  const std::vector<DissectPiece> pieces =
      DissectFrame(Bytes{1, 5, 255, 9, 0, 1, 0x55, 0xAA, 0x0E});
  for (const DissectPiece& p : pieces) log.Append(p.text, log.FindKind(DissectClassName(p.cls)));
  ASSERT_EQ(log.LineCount(), 1u);
  EXPECT_EQ(log.Line(0), DissectedText(pieces));
  const std::vector<LogRun> runs = log.Runs(0);
  // One run for each piece is what lets the loop below compare the two by index.
  ASSERT_EQ(runs.size(), pieces.size());
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(log.Kind(runs[i].kind).name, DissectClassName(pieces[i].cls)) << i;
  EXPECT_EQ(std::string(DissectClassName(C::fmtCRC)), "fmtCRC");
}

}  // namespace
}  // namespace vemo
