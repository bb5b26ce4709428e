// The GSM number list: both FLASH encodings, the editor's row checks and
// counters, and the "*.seznamgsm" file.
#include "devices/other/SeznamGSM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Cfg 0xA501 goes in low byte first, as 01 A5. Digits pack two to a byte with the first in the
// high half, so the odd count of "97531" ends in 1F and the unused number bytes stay FF. One entry
// gives 32 bytes because a closing record of sixteen FF bytes follows it.
TEST(SeznamGSMFlash, SecondGenerationRecordLayoutAndRoundTrip) {
  const TGSMList list = {{7, 0xA501, "97531", 12, 200}};
  const Bytes flash = EncodeGSM2List(list);
  ASSERT_EQ(flash.size(), 32u);
  EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 16),
            (Bytes{7, 0x01, 0xA5, 0, 0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF, 12, 200, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(flash.begin() + 16, flash.end()), Bytes(16, 0xFF));
  EXPECT_EQ(DecodeGSM2List(flash), list);

  // Twelve digits fill bytes 4..9; a thirteenth is not stored.
  const Bytes full = EncodeGSM2List({{1, 0, "4201234567891", 0, 0}});
  EXPECT_EQ(Bytes(full.begin() + 4, full.begin() + 10),
            (Bytes{0x42, 0x01, 0x23, 0x45, 0x67, 0x89}));
  EXPECT_EQ(DecodeGSM2List(full)[0].Number, "420123456789");
  EXPECT_TRUE(DecodeGSM2List(EncodeGSM2List({})).empty());
}

// An ID of 0 marks a hole that the decoder steps over, while an ID of FF ends the list even though
// the rest of that slot is zero here. Slot 3 would come back as an entry with ID 5 if the decoder
// read past the end mark.
TEST(SeznamGSMFlash, SecondGenerationSkipsEmptySlotsAndStopsAtTheEnd) {
  Bytes flash(16 * 4, 0);
  // Slot 0 empty, slot 1 an entry, slot 2 the end, slot 3 data behind it.
  flash[16] = 9;
  flash[16 + 4] = 0x12;
  // The F half-bytes end the number after "12"; the zero bytes behind them must not be taken for
  // more digits.
  flash[16 + 5] = 0xFF;
  flash[32] = 0xFF;
  flash[48] = 5;
  const TGSMList list = DecodeGSM2List(flash);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (TGSMNumber{9, 0, "12", 0, 0}));
  // A record cut short is not read.
  EXPECT_TRUE(DecodeGSM2List(Bytes(flash.begin() + 16, flash.begin() + 31)).empty());
}

// Records here are 8 bytes: ID, the low flag byte, then six number bytes in the same packing as
// above. The closing record is eight zeros, not FF, so the two encodings must not share an end
// mark.
TEST(SeznamGSMFlash, FirstGenerationLayoutLimitAndLostFlags) {
  const TGSMList list = {{3, 0xFF81, "420123", 9, 9}, {4, 2, "12345", 0, 0}};
  const Bytes flash = EncodeGSM1List(list);
  ASSERT_EQ(flash.size(), 24u);
  EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 8),
            (Bytes{3, 0x81, 0x42, 0x01, 0x23, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(flash.begin() + 8, flash.begin() + 16),
            (Bytes{4, 2, 0x12, 0x34, 0x5F, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(flash.begin() + 16, flash.end()), Bytes(8, 0));
  // Flags 8..15, the GSM ID and forwarding are not stored in the first gateway.
  EXPECT_EQ(DecodeGSM1List(flash), (TGSMList{{3, 0x81, "420123", 0, 0}, {4, 2, "12345", 0, 0}}));

  // No end record: 256 records and no more.
  Bytes noEnd(8 * 300, 0x11);
  EXPECT_EQ(DecodeGSM1List(noEnd).size(), 256u);
}

// 0xFF00 has just the high flags set, so dropping the high byte leaves exactly 0 and cannot be
// mistaken for a partial loss.
TEST(SeznamGSMFlash, FlagsEightToFifteenSurviveOnlyTheSecondGeneration) {
  const TGSMList list = {{1, 0xFF00, "1", 0, 0}};
  EXPECT_EQ(DecodeGSM2List(EncodeGSM2List(list))[0].Cfg, 0xFF00);
  EXPECT_EQ(DecodeGSM1List(EncodeGSM1List(list))[0].Cfg, 0);
}

// Builds a row that passes the checks when the ID and number do: the flags are "0", and so are the
// GSM ID and forwarding unless given. A test then spoils the one cell it is about.
SeznamRow Row(std::string id, std::string number, std::string alt = "0", std::string fwd = "0") {
  SeznamRow r;
  r.fill("0");
  r[0] = std::move(id);
  r[1] = std::move(number);
  r[kSeznamAltIDCol] = std::move(alt);
  r[kSeznamPresmerCol] = std::move(fwd);
  return r;
}

// The bad row stands second, behind a good one, so the expected row 1 proves that the index is
// zero-based and that a valid row does not stop the check. Blanks are dropped before digits are
// counted: "420 123 456 789" passes as twelve digits, while thirteen digits without blanks are
// refused.
TEST(SeznamGSMRows, ChecksInOrderWithTheirCells) {
  const std::string ex = "\r\nnapř. 420 123 456 789";
  struct Case {
    SeznamRow row;
    int col;
    std::string text;
  };
  const Case cases[] = {
      {Row("0", "1"), 0, "Chybně zadané ID/Číslo"},
      {Row("256", "1"), 0, "Chybně zadané ID/Číslo"},
      {Row("x", "1"), 0, "Chybně zadané ID/Číslo"},
      {Row("1", "   "), 1, "Nebylo zadáno číslo GSM" + ex},
      {Row("1", "4201234567890"), 1, "Číslo GSM může být dlouhé maximálně 12 číslic" + ex},
      {Row("1", "420-123"), 1, "Číslo GSM může obsahovat jen číslice 0 až 9" + ex},
      {Row("1", "1", "256"), kSeznamAltIDCol, "Chybně zadané GSM ID (0 - 255)"},
      {Row("1", "1", "0", "-1"), kSeznamPresmerCol, "Chybně zadané přesměrování (0 - 255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SeznamError e;
    EXPECT_FALSE(ValidateSeznamRows({Row("255", "420 123 456 789"), c.row}, e));
    EXPECT_EQ(e.row, 1);
    EXPECT_EQ(e.col, c.col);
    EXPECT_EQ(e.text, c.text);
  }
  SeznamError e;
  EXPECT_TRUE(ValidateSeznamRows({Row("255", "420 123 456 789", "255", "255")}, e));
  EXPECT_TRUE(ValidateSeznamRows({}, e));
  // More than both FLASH areas hold.
  EXPECT_TRUE(ValidateSeznamRows(std::vector<SeznamRow>(255, Row("1", "1")), e));
  EXPECT_FALSE(ValidateSeznamRows(std::vector<SeznamRow>(256, Row("1", "1")), e));
  EXPECT_EQ(e.text, "Seznam může obsahovat nejvýše 255 čísel");
}

// Flag column n becomes bit n of Cfg: columns 0 and 15 give 1 + 0x8000 = 0x8001. If "1 " counted
// as set, bit 3 would make it 0x8009.
TEST(SeznamGSMRows, OkTakesTheNumberWithoutSpacesAndFlagsOfExactlyOne) {
  SeznamRow r = Row("12", " 420 123 456 ", "3", "4");
  r[kSeznamFlagCol + 0] = "1";
  r[kSeznamFlagCol + 15] = "1";
  r[kSeznamFlagCol + 3] = "1 ";  // not exactly "1"
  const TGSMNumber n = RowToGSMNumber(r);
  EXPECT_EQ(n, (TGSMNumber{12, 0x8001, "420123456", 3, 4}));
  // Going to rows and back must give the same entry, so the two conversions have to change
  // together.
  EXPECT_EQ(RowsToList(ListToRows({n})), TGSMList{n});
  EXPECT_EQ(GSMNumberToRow(n)[kSeznamFlagCol + 15], "1");
}

// Cells are compared as text, so "1" and "01" are two IDs although they have the same value. "111"
// occurs twice and counts once, and the blank row adds nothing to either count.
TEST(SeznamGSMRows, CountsDistinctTextsAsTheyStand) {
  const std::vector<SeznamRow> rows = {Row("1", "111"), Row("1", "222"), Row("01", "111"),
                                       Row("", "")};
  const SeznamCounts c = CountSeznamRows(rows);
  EXPECT_EQ(SeznamIdCountText(c), "Počet ID: 2");
  EXPECT_EQ(SeznamNumberCountText(c), "Počet GSM: 2");
}

// The flags are the part that is carried over; ID and number start blank for the user to fill in.
// With no row above, the flags fall back to "0".
TEST(SeznamGSMRows, NewRowTakesTheFlagsOfTheRowAbove) {
  SeznamRow above = Row("5", "1");
  above[kSeznamFlagCol + 2] = "1";
  const SeznamRow first = NewSeznamRow({});
  EXPECT_EQ(first[0], "");
  EXPECT_EQ(first[kSeznamFlagCol + 2], "0");
  EXPECT_EQ(first[kSeznamAltIDCol], "0");
  const SeznamRow next = NewSeznamRow({above});
  EXPECT_EQ(next[0], "");
  EXPECT_EQ(next[1], "");
  EXPECT_EQ(next[kSeznamFlagCol + 2], "1");
  EXPECT_EQ(next[kSeznamPresmerCol], "0");
}

TEST(SeznamGSMFile, WrittenAndReadBackAndEmptyCellsShiftLeft) {
  const std::vector<SeznamRow> rows = {Row("1", "420 123"), Row("2", "777", "5", "6")};
  const std::string text = WriteSeznamText(rows);
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "ID/Číslo\tČíslo GSM\tAlarm\tVolat\tPřijmout\tSMS\tProvolba\tRAT\tŘídit A\tŘídit "
            "B\tSA\tSB\tSpráva\tZrušit\tAV\tAkce V\tAkce D\tDalší\tGSM ID\tPřesm.");
  EXPECT_EQ(ReadSeznamText(text), rows);

  // The empty number cell: its run of tabs is one separator.
  const std::vector<SeznamRow> read = ReadSeznamText("3\t\t1\t0\n\nID/ skipped\n");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0][0], "3");
  EXPECT_EQ(read[0][1], "1");
  EXPECT_EQ(read[0][2], "0");
  EXPECT_EQ(read[0][3], "");
  EXPECT_EQ(read[1], SeznamRow{});

  // Only the first 255 characters of a line count.
  const std::string longLine = "1\t" + std::string(300, '9');
  // The ID and the tab use up 2 of the 255 characters, so 253 of the 300 nines remain.
  EXPECT_EQ(ReadSeznamText(longLine)[0][1].size(), 253u);
}

TEST(SeznamGSMFile, SaveAndOpenThroughTheFileSystem) {
  testing::FakeUi ui;
  SetPorts({&ui, nullptr, nullptr});
  const vemo::testing::TempFolder folder("seznamgsm_test");
  const auto dir = folder.Dir();
  const std::string path = (dir / "a.seznamgsm").string();
  const std::vector<SeznamRow> rows = {Row("9", "123")};
  ASSERT_TRUE(SaveSeznamFile(path, rows));
  // The target starts with two other rows, so equality after opening shows that the list is
  // replaced and not appended to.
  std::vector<SeznamRow> back = {Row("1", "1"), Row("2", "2")};
  ASSERT_TRUE(OpenSeznamFile(path, back));
  EXPECT_EQ(back, rows);
  // A missing file changes nothing and says nothing.
  EXPECT_FALSE(OpenSeznamFile((dir / "none.seznamgsm").string(), back));
  EXPECT_EQ(back, rows);
  EXPECT_TRUE(ui.messages.empty());
  // A save into a missing folder says so.
  EXPECT_FALSE(SaveSeznamFile((dir / "no" / "b.seznamgsm").string(), rows));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Soubor " + (dir / "no" / "b.seznamgsm").string() +
                                      " se nepodařilo uložit\r\nSložka neexistuje."}));
  std::filesystem::remove_all(dir);
  // The ports point at ui, which is local to this test, so they have to let go of it before it is
  // destroyed.
  SetPorts({});
}

TEST(SeznamGSMFile, AFileThatIsNotANumberListIsRefusedAndTheListKept) {
  testing::FakeUi ui;
  SetPorts({&ui, nullptr, nullptr});
  const vemo::testing::TempFolder folder("seznamgsm_wrong");
  const std::vector<SeznamRow> shown = {Row("1", "111"), Row("2", "222")};
  // The strings with zero bytes are given their length, since otherwise construction would stop at
  // the first zero and "garbage" would turn into a second empty file. The "rows only" case holds a
  // usable row and is still refused, so a list is recognised by its heading line.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string("\x00\xFF\x13garbage\r\n", 12)},
      {"settings", "[GSM]\r\nPIN=1234\r\n"},
      {"rows only", "1\t123\t1\r\n"},
      {"utf16", std::string("\xFF\xFEI\0D\0/\0", 8)},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path(std::string(c.name) + ".seznamgsm");
    // Binary mode keeps the bytes as written, and the temporary stream closes at the end of the
    // statement, before the file is opened for reading.
    std::ofstream(path, std::ios::binary) << c.text;
    std::vector<SeznamRow> rows = shown;
    ui.messages.clear();
    EXPECT_FALSE(OpenSeznamFile(path, rows)) << c.name;
    EXPECT_EQ(rows, shown) << c.name;
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + path +
                                                    " není seznamem GSM čísel.\r\nSeznam "
                                                    "zůstal beze změny."}))
        << c.name;
  }
  // A saved empty list is a list: it opens empty.
  const std::string empty = folder.Path("none.seznamgsm");
  // A file of zero bytes was refused above, so saving an empty list must still write something
  // that marks it as a list.
  ASSERT_TRUE(SaveSeznamFile(empty, {}));
  std::vector<SeznamRow> rows = shown;
  EXPECT_TRUE(OpenSeznamFile(empty, rows));
  EXPECT_TRUE(rows.empty());
  SetPorts({});
}

}  // namespace
}  // namespace vemo
