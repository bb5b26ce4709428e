// The KX log viewer's rows: words of a log line, the file and title marks,
// the growing columns, the file order, the access log kept by name, the
// search with its wrap, and the CSV of the shown columns.
#include "devices/kxpanel/KXLog.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

KXLogRows KXLogOf(const std::vector<std::pair<std::string, std::string>>& files) {
  KXLogRows log;
  for (const auto& [name, text] : files) {
    log.rows.push_back(LogFileRow(name));
    for (LogRow& r : LogLineRows(text, log.columns)) log.rows.push_back(std::move(r));
  }
  return log;
}

TEST(KXLogRows, LinesBecomeWordsWithMarks) {
  struct Case {
    const char* text;
    std::vector<LogRow> rows;
  };
  const Case cases[] = {
      // A title line is marked; a first line with a date is not.
      {"Datum\tČas\tČtečka\tČíslo\tID\tJméno\r\n1.3.2026\t8:00:00\t1\t12\t60\tJan\n",
       {{"Hlavicka", "Datum", "Čas", "Čtečka", "Číslo", "ID", "Jméno"},
        {"", "1.3.2026", "8:00:00", "1", "12", "60", "Jan"}}},
      {"1.3.2026\t8:00:00\t \t \tPC\tAkce", {{"", "1.3.2026", "8:00:00", " ", " ", "PC", "Akce"}}},
      // A run of TABs counts once; control characters and empty lines go.
      {"\n\na\t\tb\x01\r\n\n", {{"Hlavicka", "a", "b"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    int columns = kKXLogColumns;
    EXPECT_EQ(LogLineRows(c.text, columns), c.rows) << c.text;
    EXPECT_EQ(columns, kKXLogColumns);
  }
  int columns = kKXLogColumns;
  LogLineRows("1\t2\t3\t4\t5\t6\t7\t8\n", columns);
  EXPECT_EQ(columns, 9);
  LogLineRows("1\t2\n", columns);
  EXPECT_EQ(columns, 9);
}

TEST(KXLogRows, FilesInByteOrderAndTheAccessLogKept) {
  TFileInfos files{{"b.log", 0x20, 1, 0}, {"Access.log", 0x20, 1, 0}, {"A.log", 0x20, 1, 0}};
  SortLogFiles(files);
  std::vector<std::string> names;
  for (const TFileInfo& f : files) names.push_back(f.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.log", "Access.log", "b.log"}));
  for (const char* n : {"access.log", "ACCESS.LOG", "Access.log"}) EXPECT_TRUE(IsAccessLogName(n));
  for (const char* n : {"Access.log.old", "Vstupy.log", "ccess.log"})
    EXPECT_FALSE(IsAccessLogName(n));
}

TEST(KXLogRows, SearchWrapsAndNeverLooksAtTheMark) {
  const KXLogRows log = KXLogOf({{"Access.log",
                                  "1.3.2026\t8:00:00\t \t \tPC\tZápis\n"
                                  "1.3.2026\t9:00:00\t1\t12\t60\tSoubor Jana\n"},
                                 {"b.log", "2.3.2026\t7:00:00\t2\t13\t60\tEva\n"}});
  // From the last row, "PC" wraps to the first program line.
  EXPECT_EQ(FindLogCell(log, "PC", 4, 1), std::make_pair(1, 5));
  // The current cell is looked at first, so typing on keeps it.
  EXPECT_EQ(FindLogCell(log, "P", 1, 5), std::make_pair(1, 5));
  // "Soubor" only as a word of a line, never the mark; a file name is found.
  EXPECT_EQ(FindLogCell(log, "Soubor", 0, 1), std::make_pair(2, 6));
  EXPECT_EQ(FindLogCell(log, "b.log", -1, -1), std::make_pair(3, 1));
  EXPECT_EQ(FindLogCell(log, "Eva", 0, 0), std::make_pair(4, 6));
  EXPECT_EQ(FindLogCell(log, "Nikdo", 2, 3), std::nullopt);
  EXPECT_EQ(FindLogCell(KXLogRows{}, "PC", 0, 1), std::nullopt);
}

TEST(KXLogRows, CsvHoldsTheShownColumnsQuotedWhereNeeded) {
  KXLogRows log = KXLogOf({{"Access.log", "1.3.2026\t8:00:00\t \t \tPC\tA;B \"C\"\n"}});
  EXPECT_EQ(LogCsv(log),
            "Access.log;;;;;\r\n"
            "1.3.2026;8:00:00; ; ;PC;\"A;B \"\"C\"\"\"\r\n");
  int columns = log.columns;
  for (LogRow& r : LogLineRows("1\t2\t3\t4\t5\t6\t7\n", columns)) log.rows.push_back(r);
  log.columns = columns;
  EXPECT_EQ(LogCsv(log).substr(LogCsv(log).rfind("\r\n", LogCsv(log).size() - 3) + 2),
            "1;2;3;4;5;6;7\r\n");
}

}  // namespace
}  // namespace vemo
