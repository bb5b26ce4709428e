// The editor's rules on its rows: display modes, adding, generating,
// checking, moving, sorting and searching.
#include "devices/access/PristupRD.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/Random.h"

namespace vemo {
namespace {

// Exercises AccessGrid, the table of text cells behind the editor, and the free functions that
// format codes and parse reader input. A row holds its code twice: acKod is the text shown in the
// current mode, acHwKod the real code that ToList takes. This helper fills both alike, as in the
// hardware mode, so a test that sets another mode on existing rows calls Redisplay to bring the
// shown text in line.
AccessRow Row(const char* type, const char* code, const char* info = "0", const char* gate = "50",
              const char* param = "10") {
  return {type, code, info, gate, param, code};
}

class PristupRDTest : public ::testing::Test {
 protected:
  // One test installs its own random source; clearing it here keeps that source out of the tests
  // that follow.
  void TearDown() override { SetRandomSource({}); }
  AccessGrid grid;
};

TEST_F(PristupRDTest, CardCodesShowInTheChosenMode) {
  struct Case {
    const char* type;
    const char* code;
    CodeDisplay mode;
    const char* shown;
  };
  // TwoNumbers reads hex digits 5-6 and 7-10 apart: 0A is 10 and 1B2C is 6956. Decimal4 reads the
  // last eight digits as one number padded to ten places: 00AB12CD is 11211469, and ten F digits
  // give 4294967295 because the first two are left out. A part that is not hex counts as 0, and
  // passwords keep their code.
  const Case cases[] = {
      {"Karta", "00000A1B2C", CodeDisplay::TwoNumbers, "10,6956"},
      {"Master karta", "0000AB12CD", CodeDisplay::Decimal4, "0011211469"},
      {"Delete karta", "FFFFFFFFFF", CodeDisplay::Decimal4, "4294967295"},
      {"Karta", "00000A1B2C", CodeDisplay::HardwareId, "00000A1B2C"},
      {"Karta", "00000A", CodeDisplay::TwoNumbers, "10,0"},  // digits 7-10 missing
      {"Karta", "0000XY1B2C", CodeDisplay::TwoNumbers, "0,6956"},
      {"Karta", "0000ab12cd", CodeDisplay::Decimal4, "0011211469"},
      {"Heslo", "907381", CodeDisplay::TwoNumbers, "907381"},
      {"Master heslo", "00000A1B2C", CodeDisplay::Decimal4, "00000A1B2C"},
      {"Jmenovka", "12345", CodeDisplay::Decimal4, "12345"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCode(c.type, c.code, c.mode), c.shown) << c.code;
}

TEST_F(PristupRDTest, ShowFillsTheRowsFromTheList) {
  grid.mode = CodeDisplay::TwoNumbers;
  grid.Show({{"00000A1B2C", 1, 7, 50, 0x3FF}, {"123456", 2, 0, 1, 0x5}, {"99", 9, 0, 0, 0}});
  ASSERT_EQ(grid.Count(), 3);
  EXPECT_EQ(grid.rows[0], (AccessRow{"Karta", "10,6956", "7", "50", "3FF", "00000A1B2C"}));
  EXPECT_EQ(grid.rows[1], (AccessRow{"Heslo", "123456", "0", "1", "05", "123456"}));
  EXPECT_EQ(grid.rows[2][acTyp], "");  // a type without a name
}

TEST_F(PristupRDTest, EditingACardCodeInAConvertedModeReverts) {
  grid.rows = {Row("Karta", "00000A1B2C"), Row("Heslo", "111111")};
  grid.mode = CodeDisplay::TwoNumbers;
  grid.Redisplay();
  // The two numbers leave out the first four hex digits, so a full code could not be rebuilt from
  // them. The edit is dropped and the text is made again from acHwKod.
  grid.rows[0][acKod] = "99,99";
  grid.EditDone(0);
  EXPECT_EQ(grid.rows[0][acKod], "10,6956");
  EXPECT_EQ(grid.rows[0][acHwKod], "00000A1B2C");
  // A password is taken in any mode, a card in Hardware ID.
  grid.rows[1][acKod] = "222222";
  grid.EditDone(1);
  EXPECT_EQ(grid.rows[1][acHwKod], "222222");
  grid.mode = CodeDisplay::HardwareId;
  grid.Redisplay();
  grid.rows[0][acKod] = "1122334455";
  grid.EditDone(0);
  EXPECT_EQ(grid.rows[0][acHwKod], "1122334455");
}

TEST_F(PristupRDTest, AddStopsAtMaxPocet) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(grid.AddPassword(16, 50, "907381"));
  EXPECT_TRUE(grid.AddPassword(16, 50, "907381"));
  EXPECT_EQ(grid.Count(), 16);
  EXPECT_FALSE(grid.AddPassword(16, 50, "907381"));
  EXPECT_EQ(grid.Count(), 16);
  EXPECT_EQ(grid.rows[15], (AccessRow{"Heslo", "907381", "0", "50", "10", "907381"}));
}

TEST_F(PristupRDTest, PasswordsAreGeneratedFromTheSystemSource) {
  grid.rows = {Row("Karta", "00000A1B2C")};
  for (const char* refused : {"0", "abc", "17", "", "-2"}) {
    EXPECT_EQ(grid.GeneratePasswords(refused, 16, 50), AccessGrid::Generated::Refused) << refused;
    EXPECT_EQ(grid.Count(), 1);
  }
  // Success replaces the rows instead of adding to them: the card is gone and 5 rows remain, not
  // 6.
  ASSERT_EQ(grid.GeneratePasswords("5", 16, 50), AccessGrid::Generated::Done);
  ASSERT_EQ(grid.Count(), 5);
  EXPECT_EQ(grid.rows[0][acTyp], "Master heslo");
  EXPECT_EQ(grid.rows[1][acTyp], "Heslo");
  EXPECT_EQ(grid.rows[0][acInfo], "0");
  EXPECT_EQ(grid.rows[1][acInfo], "0");
  // From row 2 on, a password starts with the row number minus 1 in two digits, and Info holds the
  // same number. Row 2 gets 01 and Info 1.
  for (int r = 2; r < 5; ++r) {
    EXPECT_EQ(grid.rows[size_t(r)][acTyp], "Heslo");
    EXPECT_EQ(grid.rows[size_t(r)][acHwKod].substr(0, 2), "0" + std::to_string(r - 1));
    EXPECT_EQ(grid.rows[size_t(r)][acInfo], std::to_string(r - 1));
  }
  for (const AccessRow& r : grid.rows) {
    EXPECT_EQ(r[acHwKod].size(), 6u);
    EXPECT_EQ(r[acKod], r[acHwKod]);
    EXPECT_EQ(r[acBrana], "50");
    EXPECT_EQ(r[acParam], "10");
  }
  EXPECT_FALSE(grid.Check());

  // Serials wrap at 100 and Info at 256; bytes 250-255 are drawn again.
  SetRandomSource([](uint8_t* out, size_t n) {
    // Even positions count 0, 1, 2 and so on, odd ones hold 255. Row 0 becomes 012345, so the 255s
    // were passed over. The values 0-249 are 25 full tens, which is why the remainder by ten
    // favours no digit.
    for (size_t i = 0; i < n; ++i) out[i] = i % 2 ? 255 : uint8_t(i / 2 % 250);
    return true;
  });
  ASSERT_EQ(grid.GeneratePasswords("260", 1024, 7), AccessGrid::Generated::Done);
  EXPECT_EQ(grid.rows[0][acHwKod], "012345");
  // Row 101 has serial 100, written 00, and row 111 has 110, written 10. Row 257 has 256, which
  // wraps to Info 0.
  EXPECT_EQ(grid.rows[101][acHwKod].substr(0, 2), "00");
  EXPECT_EQ(grid.rows[111][acHwKod].substr(0, 2), "10");
  EXPECT_EQ(grid.rows[257][acInfo], "0");
  EXPECT_EQ(grid.rows[259][acInfo], "2");
  // A failing source changes nothing.
  SetRandomSource([](uint8_t*, size_t) { return false; });
  EXPECT_EQ(grid.GeneratePasswords("3", 16, 50), AccessGrid::Generated::NoRandom);
  EXPECT_EQ(grid.Count(), 260);
}

TEST_F(PristupRDTest, RandomDigitsAreUniform) {
  ASSERT_EQ(grid.GeneratePasswords("1000", 1024, 1), AccessGrid::Generated::Done);
  int counts[10] = {};
  for (const AccessRow& r : grid.rows)
    for (char c : r[acHwKod].substr(2)) ++counts[c - '0'];
  // 4004 digits: each about 400; a fixed or biased digit stands far out.
  for (int n : counts) {
    // The first two characters were skipped as the serial, leaving four digits from each of 1000
    // rows. The standard deviation of one count is about 19, the root of 4000 * 0.1 * 0.9, so
    // these limits lie some six deviations from 400 and a fair source practically stays inside
    // them.
    EXPECT_GT(n, 280);
    EXPECT_LT(n, 520);
  }
}

TEST_F(PristupRDTest, CheckStopsAtTheFirstFaultyRow) {
  struct Case {
    AccessRow row;
    int column;  // -1: passes
    const char* message;
  };
  // A card needs ten hex digits in either case, a password six digits and a Jmenovka five. An
  // unknown type is reported at the code column. Info and gate are decimal up to 255; the
  // parameter is hex up to 3FF and may not be empty.
  const Case cases[] = {
      {Row("Karta", "0A1B2C3D4"), acKod, "Chybný kód"},
      {Row("Karta", "0a1b2c3d4e"), -1, ""},
      {Row("Heslo", "12345"), acKod, "Chybný kód"},
      {Row("Master heslo", "123456"), -1, ""},
      {Row("Jmenovka", "12345"), -1, ""},
      {Row("Jmenovka", "123456"), acKod, "Chybný kód"},
      {Row("Neznámý", "123456"), acKod, "Chybný kód"},
      {Row("Heslo", "123456", "256"), acInfo, "Chybné Info (0-255)"},
      {Row("Heslo", "123456", "x"), acInfo, "Chybné Info (0-255)"},
      {Row("Heslo", "123456", "0", "-1"), acBrana, "Chybné ID brány (0-255)"},
      {Row("Heslo", "123456", "0", "255", "400"), acParam, "Chybný parametr brány (0-3FF)"},
      {Row("Heslo", "123456", "0", "255", ""), acParam, "Chybný parametr brány (0-3FF)"},
      {Row("Heslo", "123456", "0", "255", "3ff"), -1, ""},
  };
  for (const Case& c : cases) {
    // The valid row in front proves that the check goes on past good rows and that the fault
    // carries the index of the bad one.
    grid.rows = {Row("Heslo", "111111"), c.row};
    const auto fault = grid.Check();
    if (c.column < 0) {
      EXPECT_FALSE(fault) << c.row[acHwKod];
      continue;
    }
    ASSERT_TRUE(fault) << c.row[acHwKod];
    EXPECT_EQ(fault->row, 1);
    EXPECT_EQ(fault->column, c.column);
    EXPECT_EQ(fault->message, c.message);
    EXPECT_TRUE(grid.CellFaulty(1, c.column));
    EXPECT_FALSE(grid.CellFaulty(0, c.column));
  }
}

TEST_F(PristupRDTest, ToListTakesEveryColumn) {
  grid.rows = {Row("Delete karta", "0A1B2C3D4E", "255", "254", "3FF"),
               Row("Jmenovka", "01234", "1", "2", "0")};
  // The card now shows as a decimal number, yet the list has to carry the hex code.
  grid.mode = CodeDisplay::Decimal4;
  grid.Redisplay();
  EXPECT_EQ(grid.ToList(),
            (std::vector<TPristupRD>{{"0A1B2C3D4E", 4, 255, 254, 0x3FF}, {"01234", 6, 1, 2, 0}}));
}

TEST_F(PristupRDTest, RowsMoveSortAndFill) {
  grid.rows = {Row("Karta", "0000000002", "2"), Row("Heslo", "111111", "10"),
               Row("Heslo", "000000", "9")};
  EXPECT_FALSE(grid.MoveUp(0));
  EXPECT_TRUE(grid.MoveUp(1));
  EXPECT_EQ(grid.rows[0][acHwKod], "111111");
  EXPECT_FALSE(grid.MoveDown(2));
  EXPECT_TRUE(grid.MoveDown(1));
  EXPECT_EQ(grid.rows[2][acHwKod], "0000000002");
  grid.Sort(acInfo);  // text order, not numeric
  EXPECT_EQ(grid.rows[0][acInfo], "10");
  EXPECT_EQ(grid.rows[1][acInfo], "2");
  EXPECT_EQ(grid.rows[2][acInfo], "9");
  // Both Heslo rows keep the order 10, 9 that the sort by Info left them in.
  grid.Sort(acTyp);  // stable
  EXPECT_EQ(grid.rows[0][acInfo], "10");
  EXPECT_EQ(grid.rows[1][acInfo], "9");
  EXPECT_EQ(grid.rows[2][acTyp], "Karta");
  // Copies the cell of row 2 into the same column of the other rows.
  grid.SetColumn(2, acBrana);
  grid.rows[2][acBrana] = "7";
  grid.SetColumn(2, acBrana);
  for (const AccessRow& r : grid.rows) EXPECT_EQ(r[acBrana], "7");
  grid.Remove(0);
  EXPECT_EQ(grid.Count(), 2);
  grid.Remove(5);
  EXPECT_EQ(grid.Count(), 2);
  grid.Clear();
  EXPECT_EQ(grid.Count(), 0);
}

TEST_F(PristupRDTest, SearchGoesRightThenDownThenWraps) {
  grid.rows = {Row("Heslo", "123456", "1"), Row("Karta", "AB12CD0000", "2"),
               Row("Heslo", "654321", "12")};
  using Cell = std::optional<std::pair<int, int>>;
  // The start cell itself is searched and part of a text is enough: AB12CD0000 contains 12, so the
  // search ends where it begins.
  EXPECT_EQ(grid.Find("12", 1, acKod), (Cell{{1, acKod}}));
  EXPECT_EQ(grid.Find("12", 1, acInfo), (Cell{{2, acInfo}}));
  EXPECT_EQ(grid.Find("12", 2, acBrana), (Cell{{0, acKod}}));  // wrapped
  EXPECT_EQ(grid.Find("Karta", 2, acKod), (Cell{{1, acTyp}}));
  EXPECT_EQ(grid.Find("karta", 0, acKod), Cell{});              // case matters
  // Row 0 holds Heslo too, but its type cell lies before column 1, so row 2 is reached first.
  EXPECT_EQ(grid.Find("Heslo", -1, 0), (Cell{{2, acTyp}}));     // no selection: from column 1
  EXPECT_EQ(grid.Find("Heslo", 1, acTyp), (Cell{{2, acTyp}}));  // column 0 likewise
  EXPECT_EQ(grid.Find("50", 0, acParam), (Cell{{1, acBrana}}));
  grid.Clear();
  EXPECT_EQ(grid.Find("1", -1, 0), Cell{});
}

TEST_F(PristupRDTest, ParameterCellsAndReaderStreams) {
  EXPECT_EQ(ParamFromCell("3FF"), 0x3FFu);
  // Text that is not hex, or no text, turns into 0 without an error; it is Check that reports an
  // empty parameter.
  EXPECT_EQ(ParamFromCell("zz"), 0u);
  EXPECT_EQ(ParamFromCell(""), 0u);
  EXPECT_EQ(ParamToCell(0x10), "10");
  EXPECT_EQ(ParamToCell(0x5), "05");
  EXPECT_EQ(ParamToCell(0x210), "210");

  // The last 12 characters count: ten digits of code and two of checksum. Noise in front is
  // skipped and the code comes out in capitals. A character outside hex gets the same error as a
  // wrong sum.
  struct Case {
    std::string stream;
    const char* code;
    const char* error;
  };
  // 0A ^ 1B ^ 2C ^ 3D ^ 4E = 4E
  const Case cases[] = {
      {"", "", "Přiložte nejdřív kartu k USB čtečce"},
      {"0A1B2C3D4E0", "", "Chyba při čtení dat - málo dat"},
      {"0A1B2C3D4E4E", "0A1B2C3D4E", ""},
      {"\x02noise0A1B2C3D4E4E", "0A1B2C3D4E", ""},
      {"0a1b2c3d4e4e", "0A1B2C3D4E", ""},
      {"0A1B2C3D4E4F", "", "Chybná data ze čtečky karet"},
      {"0A1B2C3D4G4E", "", "Chybná data ze čtečky karet"},
  };
  for (const Case& c : cases) {
    const ReaderCode r =
        ParseReaderStream(reinterpret_cast<const uint8_t*>(c.stream.data()), int(c.stream.size()));
    EXPECT_EQ(r.code, c.code) << c.stream;
    EXPECT_EQ(r.error, c.error) << c.stream;
  }
}

}  // namespace
}  // namespace vemo
