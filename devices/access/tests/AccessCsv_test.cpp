// The access list file and the import report it shares with the newer
// panel's list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/tests/support/CipherFileFixture.h"
#include "devices/access/ImportReport.h"
#include "devices/access/PristupKXSD.h"
#include "devices/access/PristupRD.h"
#include "devices/access/PristupSD.h"

namespace vemo {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty grid and
// report.
class AccessCsvTest : public testing::CipherFileFixture<> {
 protected:
  AccessCsvTest() : CipherFileFixture("vemo-accesscsv") {}
  AccessGrid grid;
  ImportReport report;
};

TEST_F(AccessCsvTest, SavedListsReopenWithTheSameRows) {
  // The display mode must not reach the file: the saved text holds the full code "00000A1B2C", not
  // two numbers. The parameter is written in hex with at least two digits, so 0x3FF becomes "3FF"
  // and 0 becomes "00".
  grid.mode = CodeDisplay::TwoNumbers;
  grid.Show({{"00000A1B2C", 1, 7, 50, 0x3FF}, {"907381", 2, 0, 50, 0x10}, {"01234", 6, 1, 2, 0}});
  const std::string saved = grid.SaveCsv();
  EXPECT_EQ(saved,
            "[Seznam karet]\r\nTyp;;Info;ID brány;Parametr\r\nKarta;00000A1B2C;7;50;3FF\r\n"
            "Heslo;907381;0;50;10\r\nJmenovka;01234;1;2;00\r\n");
  AccessGrid again;
  // Rows also hold the displayed code, so both grids need the same mode to compare equal.
  again.mode = CodeDisplay::TwoNumbers;
  again.LoadCsv(saved, report);
  EXPECT_EQ(again.rows, grid.rows);
  EXPECT_TRUE(report.Empty());
}

using RowsLoader = std::function<size_t(const std::string&, ImportReport&)>;

// Loads into a fresh grid with `import` and counts its rows.
template <class Grid>
RowsLoader LoadWith(void (Grid::*import)(std::string_view, ImportReport&)) {
  // The member pointer is captured and each call makes its own grid, so the two loads of a case do
  // not add up.
  return [import](const std::string& data, ImportReport& report) {
    Grid g;
    (g.*import)(data, report);
    return g.rows.size();
  };
}

// A file with more entries than the device or card holds fills the list to
// what it holds, in every format of every editor, and the warning says so.
TEST(ImportRowLimit, AListTakesNoMoreThanItsDeviceHolds) {
  // Each case's file is `title` followed by five copies of `line`; `load` returns the number of
  // rows that were taken.
  struct Case {
    const char* name;
    std::string title, line;
    RowsLoader load;
  };
  const std::vector<Case> cases = {
      {"chip list", "[Seznam karet]\r\n", "Karta;00000A1B2C;7;50;3FF\r\n",
       LoadWith(&AccessGrid::LoadCsv)},
      {"card list CSV", "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk\r\n",
       "Karta;0000A1B2C3;1;52;10;Jan Novák;ZVONEK.WAV\r\n", LoadWith(&SDAccessGrid::ImportCsv)},
      {"card file", "", "c\t0000A1B2C3\t1\t52\t0x10\tJan\t\r\n",
       [](const std::string& d, ImportReport& r) {
         SDAccessGrid g;
         // The same text stands for two files, ten lines in all, which still fits the limit of 10
         // used in the first load below.
         g.ImportFolder({d, d}, r);
         return g.rows.size();
       }},
      {"external list", "[Seznam karet]\r\n", "Karta;0000A1B2C3;Jan\r\n",
       [](const std::string& d, ImportReport& r) {
         SDAccessGrid g;
         g.ImportJQ(d, 52, r);
         return g.rows.size();
       }},
      {"newer card list CSV", "Typ;Přístup;Kód;Info;ID brány;Parametr;Skupina;Jméno;Zvuk\r\n",
       "MiFare 1k;Master;01020304;0;61;0010;0;Správce;\r\n", LoadWith(&KXSDAccessGrid::ImportCsv)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = c.title;
    for (int i = 0; i < 5; ++i) data += c.line;
    ImportReport all;
    // First a limit that no case exceeds: nothing may be left out or reported. The count is tested
    // as "at least 5" because the folder case holds more lines than the others.
    all.LimitRows(10);
    EXPECT_GE(c.load(data, all), 5u);
    EXPECT_TRUE(all.Empty()) << all.Text();

    ImportReport capped;
    // The same data with room for 3 must stop at exactly 3 rows and give the one warning, whatever
    // the format.
    capped.LimitRows(3);
    EXPECT_EQ(c.load(data, capped), 3u);
    EXPECT_FALSE(capped.Empty());
    EXPECT_EQ(capped.Text(),
              "Seznam pojme nejvýše 3 záznamů: načteno prvních 3, další řádky souboru nebyly "
              "načteny.");
  }
  // A cut line and a full list are told together.
  ImportReport both;
  // The first entry is 13 characters and 300 spaces, so it is cut at 255 bytes but still loaded
  // and takes the only place. The second entry then exceeds the limit, and the report must tell
  // both.
  both.LimitRows(1);
  AccessGrid g;
  g.LoadCsv("[Seznam karet]\r\nKarta;1;1;1;1" + std::string(300, ' ') + "\r\nHeslo;2;0;1;1\r\n",
            both);
  EXPECT_EQ(g.rows.size(), 1u);
  EXPECT_EQ(both.Text(),
            "Tyto řádky souboru nebyly načteny celé:\r\nřádek 2: delší než 255 bajtů, zkrácen\r\n"
            "Seznam pojme nejvýše 1 záznamů: načteno prvních 1, další řádky souboru nebyly "
            "načteny.");
}

TEST_F(AccessCsvTest, OpeningFollowsTheFileRules) {
  // Entries under the other two headings must be ignored, before and after the list. Inside it the
  // lines end in CR LF, LF or CR alone, the title line carries its own byte order mark, and blank
  // or separator-only lines are passed over without a report.
  const std::string file =
      "\xEF\xBB\xBF[Zaznamy]\r\nKarta;1111111111;1;1;1\r\n"
      "[Seznam karet]\r\n"
      "\xEF\xBB\xBFTyp;;Info;ID brány;Parametr\r\n"
      "karta;;0A1B2C3D4E;;;5;;3ff\n"           // runs of separators count as one
      "MASTER HESLO;123456;x;y;zz\r"           // unreadable values become 0
      "Heslo;10203040506070809000;1;2;10\r\n"  // 20 characters: the even ones
      "Kartaa;1;2;3;4\r\n"
      "\r\n;;;\r\n"
      "[Jine]\r\nHeslo;111111;1;1;1\r\n";
  grid.LoadCsv(file, report);
  ASSERT_EQ(grid.Count(), 3);
  // With separator runs merged, "3ff" is the fourth field and falls under the gate ID, where it
  // reads as 0; nothing is left for the parameter, which is 0 too. The type takes its standard
  // spelling.
  EXPECT_EQ(grid.rows[0], (AccessRow{"Karta", "0A1B2C3D4E", "5", "0", "0", "0A1B2C3D4E"}));
  EXPECT_EQ(grid.rows[1], (AccessRow{"Master heslo", "123456", "0", "0", "0", "123456"}));
  // The 2nd, 4th and so on up to the 20th character are all zeros; taking the odd ones would give
  // "1234567890".
  EXPECT_EQ(grid.rows[2][acHwKod], "0000000000");
  EXPECT_EQ(report.Text(),
            "Tyto řádky souboru nebyly načteny celé:\r\nřádek 8: neznámý typ záznamu");
  // No range check on import: OK refuses the 10-digit password.
  ASSERT_TRUE(grid.Check());
  EXPECT_EQ(grid.Check()->row, 2);
}

TEST_F(AccessCsvTest, LongLinesAreCutAndNamed) {
  // The first entry has 17 characters before its ones, so 238 of them remain after the cut. The
  // last line is 256 bytes, one more than allowed.
  const std::string file = "[Seznam karet]\r\nHeslo;123456;1;2;" + std::string(300, '1') +
                           "\r\nKarta;0A1B2C3D4E;1;2;3\r\n" + std::string(256, 'x') + "\r\n";
  // Set before loading, since the import fills in the displayed code by the current mode.
  grid.mode = CodeDisplay::Decimal4;
  grid.LoadCsv(file, report);
  ASSERT_EQ(grid.Count(), 2);
  EXPECT_EQ(grid.rows[0][acParam], "0");  // the cut digits are too many for a number
  EXPECT_EQ(grid.rows[1][acKod], FormatCode("Karta", "0A1B2C3D4E", CodeDisplay::Decimal4));
  // One line may be named twice, once for being cut and once for its unknown type.
  EXPECT_EQ(report.Text(),
            "Tyto řádky souboru nebyly načteny celé:\r\n"
            "řádek 2: delší než 255 bajtů, zkrácen\r\n"
            "řádek 4: delší než 255 bajtů, zkrácen\r\n"
            "řádek 4: neznámý typ záznamu");
  report.Show();
  // All the findings go into a single warning box.
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
}

TEST_F(AccessCsvTest, AFileWithoutTheListSectionIsAnEmptyList) {
  // A row from before shows that loading replaces the list even when the file brings nothing.
  grid.rows = {{"Heslo", "1", "1", "1", "1", "1"}};
  grid.LoadCsv("Heslo;123456;1;1;1\r\n[Zaznamy]\r\nHeslo;123456;1;1;1\r\n", report);
  EXPECT_EQ(grid.Count(), 0);
  EXPECT_TRUE(report.Empty());
}

TEST_F(AccessCsvTest, OnlyAFileWithTheListSectionIsAnAccessList) {
  const struct {
    std::string text;
    bool list;
  } cases[] = {
      {"[Seznam karet]\r\nTyp;;Info;ID brány;Parametr\r\n", true},
      {"\xEF\xBB\xBF[Seznam karet]\n", true},
      {"[Jine]\r\nHeslo;1;1;1;1\r\n[Seznam karet]", true},
      {"", false},
      {std::string("\x00\xFF\x02[Seznam karet]x\r\n", 19), false},
      {"Heslo;123456;1;1;1\r\n", false},
      {"ID/Číslo\tZobrazené číslo\tJmenovka-Pozice\tJméno\r\n", false},
      {"[Seznam karet] \r\n", false},
      {std::string("\xFF\xFE[\0S\0", 6), false},
  };
  for (const auto& c : cases) {
    // The recorded messages outlive one pass of the loop, so they are cleared to compare this
    // case's alone.
    ui.messages.clear();
    EXPECT_EQ(CheckCardListFile("a.csv", c.text), c.list) << c.text;
    EXPECT_EQ(ui.Texts(),
              c.list ? std::vector<std::string>{}
                     : std::vector<std::string>{"Soubor a.csv není seznamem přístupových kódů.\r\n"
                                                "Seznam zůstal beze změny."})
        << c.text;
  }
}

TEST_F(AccessCsvTest, ImportLinesEndInAnyWay) {
  // CR LF counts as one end, but two CRs are two ends with an empty line between them. The last
  // line needs no end.
  const auto lines = ReadImportLines("a\r\nb\nc\rd\r\re", report);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}

TEST_F(AccessCsvTest, AnUnreadableFileIsNamed) {
  // A failed read must leave the caller's data untouched, which the old content shows; a directory
  // fails in the same way as a missing file.
  std::string data = "kept";
  const std::string missing = (dir / "chybi.csv").string();
  EXPECT_FALSE(ReadImportFile(missing, data));
  EXPECT_FALSE(ReadImportFile(dir.string(), data));
  EXPECT_EQ(data, "kept");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "Soubor nelze otevřít: " + missing);
  EXPECT_EQ(ui.messages[1].text, "Soubor nelze otevřít: " + dir.string());
  const std::string path = WriteFile("a.csv", {'x', '\r', '\n'});
  EXPECT_TRUE(ReadImportFile(path, data));
  // The bytes come back unchanged, line end included; splitting into lines is left to
  // ReadImportLines.
  EXPECT_EQ(data, "x\r\n");
}

}  // namespace
}  // namespace vemo
