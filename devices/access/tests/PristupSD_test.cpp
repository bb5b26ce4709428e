// The memory-card access lists of both panel generations: letters, checks,
// the CodesTxt line and every file format, read and written.
#include "devices/access/PristupSD.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/ImportReport.h"
#include "devices/access/PristupKXSD.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Covers the two grids of memory-card access lists, SDAccessGrid and the KXSD one with a separate
// role and group, and the text formats they exchange. The usual path is rows to export to import
// to rows, compared whole, with an ImportReport collecting notes on lines that were cut or
// skipped. As the last column holds the real code and another the shown one, exports are checked
// to use the real one. Folder exports yield pairs of file name and content, which WriteCardFolder
// stores and ReadCardFolder returns as a list of contents. This helper puts the same code in both
// columns.
SDRow Sd(const std::string& type, const std::string& code, const std::string& name = "",
         const std::string& sound = "") {
  return {type, code, "0", "50", "10", name, sound, code};
}

// The role stands second here, so the code sits one column further than in Sd. The parameter
// default has four hex digits, as this kind of row allows up to FFFF.
KXSDRow Kx(const std::string& type, const std::string& role, const std::string& code,
           const std::string& name = "") {
  return {type, role, code, "0", "1", "0010", "0", name, "", code};
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override { dir = folder.Dir(); }
  void Write(const std::string& name, const std::string& data) {
    std::ofstream(dir / name, std::ios::binary) << data;
  }
  vemo::testing::TempFolder folder{"vemo-pristupsd"};
  fs::path dir;
};

TEST(SDLetters, BothWaysExactlyAndTheTitleStays) {
  const std::pair<const char*, const char*> kCases[] = {
      {"Karta", "c"}, {"Master karta", "C"}, {"Delete karta", "D"},
      {"Heslo", "k"}, {"Master heslo", "K"}, {"Jmenovka", "J"}};
  for (const auto& [type, letter] : kCases) {
    EXPECT_EQ(AccessTypeToLetter(type), letter);
    EXPECT_EQ(LetterToAccessType(letter), type);
  }
  // The word Typ is the caption of the column and passes unchanged, while a name that is merely
  // close, such as one in lower case, becomes a question mark.
  EXPECT_EQ(AccessTypeToLetter("Typ"), "Typ");
  EXPECT_EQ(AccessTypeToLetter("karta"), "?");
  // An unknown type letter is kept as it is; an unknown role letter turns into a question mark.
  EXPECT_EQ(LetterToAccessType("x"), "x");
  EXPECT_EQ(AccessRoleToLetter("Jmenovka"), "J");
  EXPECT_EQ(AccessRoleToLetter("user"), "?");
  EXPECT_EQ(LetterToAccessRole("M"), "Master");
  EXPECT_EQ(LetterToAccessRole("m"), "?");
}

TEST(SDCheck, StopsAtTheFirstFaultWithItsColumn) {
  struct Case {
    SDRow row;
    int column;
    const char* message;
  };
  // The name limit is counted in UTF-8 bytes: 17 letters of two bytes make 34 and fail, though
  // there are fewer than 32 characters. The sound name has 12 characters before the dot where 8.3
  // allows 8. An unknown type is reported at the code column even with ten valid digits.
  const Case kCases[] = {
      {Sd("x", "0000A1B2C3"), sdKod, "Chybný kód"},
      {{"Heslo", "12345", "0", "1", "10", "", "", "12345"}, sdKod, "Chybný kód"},
      {{"Heslo", "123456", "256", "1", "10", "", "", "123456"}, sdInfo, "Chybné Info (0-255)"},
      {{"Heslo", "123456", "0", "-1", "10", "", "", "123456"}, sdBrana,
       "Chybné ID brány (0-255)"},
      {{"Heslo", "123456", "0", "1", "400", "", "", "123456"}, sdParam,
       "Chybný parametr brány (0-3FF)"},
      {Sd("Karta", "0000A1B2C3", "ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ"), sdJmeno, "Jméno je delší než 32 znaků"},
      {Sd("Karta", "0000A1B2C3", "", "ABCDEFGHIJ12.WAV"), sdZvuk,
       "Zvukový soubor není ve formátu 8.3"},
  };
  for (const Case& c : kCases) {
    SDAccessGrid g;
    g.rows = {Sd("Heslo", "123456"), c.row};
    const auto fault = g.Check();
    ASSERT_TRUE(fault) << c.message;
    EXPECT_EQ(fault->row, 1);
    EXPECT_EQ(fault->column, c.column);
    EXPECT_EQ(fault->message, c.message);
  }
  SDAccessGrid clean;
  // Both texts sit exactly on their limits: 16 letters of two bytes are 32 bytes, and the file
  // name has 8 characters before the dot.
  clean.rows = {Sd("Karta", "0000A1B2C3", "ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ", "ABCDEFGH.WAV"),
                Sd("Jmenovka", "01234")};
  EXPECT_FALSE(clean.Check());
}

TEST(KXSDCheck, TypeRoleCodeAndRangesInOrder) {
  struct Case {
    KXSDRow row;
    int column;
    const char* message;  // empty: passes
  };
  // The type is compared with case, so Mifare fails where MiFare passes. For a password the role
  // decides the length: five digits for Jmenovka, six for Master and for Uživatel. The parameter
  // ends at FFFF, so 10000 is the first value refused.
  const Case kCases[] = {
      {Kx("RFID 125 kHz", "Uživatel", "0A1B2C3D4E"), -1, ""},
      {Kx("RFID 125 kHz", "Uživatel", "0A1B2C3D4"), ksKod, "Chybný kód"},
      {Kx("Mifare 1k", "Uživatel", "01020304"), ksTyp, "Neznámý typ kódu"},
      {Kx("MiFare 1k", "user", "01020304"), ksPristup, "Neznámý přístup"},
      {Kx("MiFare 1k", "Master", "01020304"), -1, ""},
      {Kx("Heslo", "Jmenovka", "12345"), -1, ""},
      {Kx("Heslo", "Jmenovka", "123456"), ksKod, "Chybný kód"},
      {Kx("Heslo", "Master", "123456"), -1, ""},
      {Kx("Heslo", "Master", "12345"), ksKod, "Chybný kód"},
      {{"Heslo", "Uživatel", "123456", "0", "1", "10000", "0", "", "", "123456"}, ksParam,
       "Chybný parametr (0-FFFF)"},
      {{"Heslo", "Uživatel", "123456", "0", "1", "FFFF", "256", "", "", "123456"}, ksSkupina,
       "Chybná skupina (0-255)"},
  };
  for (const Case& c : kCases) {
    KXSDAccessGrid g;
    g.rows = {c.row};
    const auto fault = g.Check();
    if (!*c.message) {
      EXPECT_FALSE(fault) << c.row[ksTyp] << " " << c.row[ksHwKod];
      continue;
    }
    ASSERT_TRUE(fault) << c.message;
    EXPECT_EQ(fault->column, c.column);
    EXPECT_EQ(fault->message, c.message);
  }
}

TEST(CodesTxt, AcceptedLinesAndSkippedOnes) {
  std::vector<KXSDRow> rows;
  // A line that is accepted appends a row and returns true. The number 25 becomes the type Heslo
  // and the letter U the role Uživatel.
  EXPECT_TRUE(CodesLineToRow("25\tU\t123456\t0\t1\t10\t0\t\t", rows, CodeDisplay::HardwareId));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][ksTyp], "Heslo");
  EXPECT_EQ(rows[0][ksPristup], "Uživatel");
  EXPECT_EQ(rows[0][ksHwKod], "123456");
  EXPECT_EQ(rows[0][ksParam], "10");
  // A refused line returns false and must leave the vector alone, which the unchanged size
  // confirms after the four attempts.
  EXPECT_FALSE(CodesLineToRow("25\tX\t123456\t0\t1\t10\t0\t\t", rows, CodeDisplay::HardwareId));
  EXPECT_FALSE(CodesLineToRow("ZZ\tU\t123456\t0\t1\t10\t0\t\t", rows, CodeDisplay::HardwareId));
  EXPECT_FALSE(CodesLineToRow("09\tU\t123456", rows, CodeDisplay::HardwareId));
  EXPECT_FALSE(CodesLineToRow("25\tUU\t123456", rows, CodeDisplay::HardwareId));
  EXPECT_EQ(rows.size(), 1u);

  // The shown code is deliberately x: the line has to be written from the real code in the last
  // column.
  const KXSDRow card = {"RFID 125 kHz", "Master", "x", "1", "2", "0010", "3", "", "ZVON.WAV",
                        "0A1B2C3D4E"};
  EXPECT_EQ(RowToCodesLine(card), "20\tM\t0A1B2C3D4E\t1\t2\t0010\t3\t\tZVON.WAV");
  EXPECT_EQ(RowToCodesLine(kKXSDTitles),
            "Typ\tPřístup\tKód\tInfo\tID brány\tParametr\tSkupina\tJméno\tZvuk");
  // An empty name keeps the sound in its column.
  ASSERT_TRUE(CodesLineToRow(RowToCodesLine(card), rows, CodeDisplay::TwoNumbers));
  EXPECT_EQ(rows.back()[ksZvuk], "ZVON.WAV");
  // Hex digits 5-6 are 2C, or 44, and digits 7-10 are 3D4E, or 15694. The line holds the real code
  // and the mode shapes only the shown one.
  EXPECT_EQ(rows.back()[ksKod], "44,15694");
}

TEST(CodesTxt, TheEditorReadsTheCardsLayoutToo) {
  // Two column orders are accepted, type-role-code and type-code-role. D is a valid hex digit as
  // well as the letter of Delete, and still reads as a role. A line with an unknown or empty role
  // is skipped in the second order too.
  struct Case {
    const char* line;
    const char* type;  // empty: skipped
    const char* role;
    const char* code;
  } const cases[] = {
      {"25\tU\t123456\t0\t1\t10\t0\tJan\t", "Heslo", "Uživatel", "123456"},
      {"25\t123456\tU\t0\t1\t10\t0\tJan\t", "Heslo", "Uživatel", "123456"},
      {"20\t0A1B2C3D4E\tM\t1\t2\t0010\t3\tČeněk\tZVON.WAV", "RFID 125 kHz", "Master", "0A1B2C3D4E"},
      {"20\tD\t0A1B2C3D4E\t1\t2\t0010\t3\t\t", "RFID 125 kHz", "Delete", "0A1B2C3D4E"},
      {"25\t12345\tJ\t0\t1\t10\t0\tŽofie\t", "Heslo", "Jmenovka", "12345"},
      {"25\t123456\tX\t0\t1\t10\t0\t\t", "", "", ""},
      {"25\t123456\t\t0\t1\t10\t0\t\t", "", "", ""},
  };
  for (const Case& c : cases) {
    std::vector<KXSDRow> rows;
    EXPECT_EQ(CodesLineToRow(c.line, rows, CodeDisplay::HardwareId), *c.type != 0) << c.line;
    if (!*c.type) continue;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][ksTyp], c.type);
    EXPECT_EQ(rows[0][ksPristup], c.role);
    EXPECT_EQ(rows[0][ksHwKod], c.code);
    // The two kinds of card line carry Info 1 and start with 20; the password lines carry 0.
    EXPECT_EQ(rows[0][ksInfo], *c.line == '2' && c.line[1] == '0' ? "1" : "0");
  }
  const KXSDRow card = {"RFID 125 kHz", "Master", "x",     "1",        "2",
                        "0010",         "3",      "Čeněk", "ZVON.WAV", "0A1B2C3D4E"};
  EXPECT_EQ(RowToCardCodesLine(card), "20\t0A1B2C3D4E\tM\t1\t2\t0010\t3\tČeněk\tZVON.WAV");
}

TEST(KXSDImport, OneFileReportsWhatItSkipped) {
  KXSDAccessGrid g;
  ImportReport report;
  g.ImportOneFile(
      "Typ\tPřístup\tKód\r\n# comment\r\n\r\n25\tU\t123456\t0\t1\t10\t0\t\t\r\n"
      "25\tX\t123456\t0\t1\t10\t0\t\t\r\nZZ\tU\t1\r\n" +
          std::string(300, '1') + "\r\n",
      report);
  ASSERT_EQ(g.Count(), 1);
  ASSERT_EQ(report.Notes().size(), 4u);  // lines 5 and 6 skipped, 7 cut and skipped
  EXPECT_EQ(report.Notes()[0].line, 7);
  EXPECT_EQ(report.Notes()[1].line, 5);
  EXPECT_EQ(report.Notes()[2].line, 6);
}

TEST(SDCsv, ExportImportRoundTripAndTheExternalLayout) {
  SDAccessGrid g;
  g.rows = {Sd("Karta", "0000A1B2C3", "Novák"), Sd("Heslo", "123456", "", "ZVON.WAV")};
  const std::string csv = g.ExportCsv();
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk");
  SDAccessGrid back;
  ImportReport report;
  back.ImportCsv(csv, report);
  EXPECT_EQ(back.rows, g.rows);
  EXPECT_TRUE(report.Empty());

  // The external layout has no info, gate, parameter or sound, so the first three become 0 and the
  // sound stays empty. The import replaces the two rows already in the grid.
  back.ImportCsv("[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nKarta;0000A1B2C3;Jan Novák\r\n",
                 report);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.rows[0], (SDRow{"Karta", "0000A1B2C3", "0", "0", "0", "Jan Novák", "",
                                 "0000A1B2C3"}));
}

TEST(SDOneFile, LettersAndAnUnknownTypeKept) {
  SDAccessGrid g;
  g.rows = {Sd("Master karta", "0000A1B2C3"), Sd("x", "5")};
  const std::string file = g.ExportOneFile();
  // The code column has no caption in this format. Master karta is written as C, while the unknown
  // type x goes out as it is.
  EXPECT_EQ(file,
            "Typ\t\tInfo\tID brány\tParametr\tJméno\tZvuk\r\n"
            "C\t0000A1B2C3\t0\t50\t10\t\t\r\nx\t5\t0\t50\t10\t\t\r\n");
  SDAccessGrid back;
  ImportReport report;
  back.ImportOneFile(file, report);
  EXPECT_EQ(back.rows, g.rows);
  // The import keeps the row with the unknown type, and it is Check that refuses it.
  ASSERT_TRUE(back.Check());
  EXPECT_EQ(back.Check()->message, "Chybný kód");
}

TEST(SDJQ, ExportAndImportOfTheExternalList) {
  SDAccessGrid g;
  g.rows = {Sd("Karta", "0000A1B2C3", "Jan")};
  EXPECT_EQ(g.ExportJQ(), "[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nKarta;0000A1B2C3;Jan\r\n");
  ImportReport report;
  // The byte order mark and the section before the card list are skipped, as is the row of bare
  // separators. The 20-digit ID holds one code digit in each pair: 00 00 00 00 00 0A 01 0B 02 0C
  // gives 00000A1B2C. The gate comes from the argument 51, and the columns after the name are
  // ignored.
  g.ImportJQ(
      "\xEF\xBB\xBF[Zaznamy]\r\nKarta;1;x\r\n[Seznam karet]\r\nTyp;ID;Jméno majitele;Od;Do;Dny\r\n"
      ";;\r\nKarta;00000000000A010B020C;;2025;2026;127\r\n",
      51, report);
  ASSERT_EQ(g.Count(), 1);
  EXPECT_EQ(g.rows[0], (SDRow{"Karta", "00000A1B2C", "0", "51", "10", "", "", "00000A1B2C"}));
}

TEST_F(TempDir, SDFolderSplitsByTheLastByte) {
  SDAccessGrid g;
  // The last two hex digits of a card choose its file, A7 for CA7.TXT and 05 for C05.TXT. The
  // password goes to CODES.TXT.
  g.rows = {Sd("Karta", "00000012A7"), Sd("Heslo", "123456"), Sd("Master karta", "0000000105")};
  // With decimal codes on display, the files still have to be named and filled from the hex codes.
  g.mode = CodeDisplay::Decimal4;
  g.Redisplay();
  const std::string chosen = (dir / "list.txt").string();
  // A false result means success here. The files go to a CODES folder next to the chosen file, not
  // into that file.
  ASSERT_FALSE(WriteCardFolder(CodesFolderBeside(chosen), g.ExportFolder()));
  const std::string title = "Typ\tKód\tInfo\tID brány\tParametr\tJméno\tZvuk\r\n";
  std::ifstream in(dir / "CODES" / "CA7.TXT", std::ios::binary);
  std::stringstream a7;
  a7 << in.rdbuf();
  EXPECT_EQ(a7.str(), title + "c\t00000012A7\t0\t50\t10\t\t\r\n");
  EXPECT_TRUE(fs::exists(dir / "CODES" / "CODES.TXT"));
  EXPECT_TRUE(fs::exists(dir / "CODES" / "C05.TXT"));
  struct stat st{};
  ASSERT_EQ(::stat((dir / "CODES" / "CA7.TXT").c_str(), &st), 0);
  // Access codes are in these files, so the owner alone may read and write them.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  SDAccessGrid cards;
  // Without a password or an odd card there is nothing for the main file, so it is not produced.
  cards.rows = {Sd("Karta", "00000012A7")};
  EXPECT_EQ(cards.ExportFolder().size(), 1u);
  EXPECT_EQ(cards.ExportFolder()[0].first, "CA7.TXT");
  // A lower-case ending finds its file; a card without a hex ending stays in
  // the main file instead of being lost.
  cards.rows = {Sd("Karta", "00000012a7"), Sd("Delete karta", "12345678XY")};
  const auto split = cards.ExportFolder();
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].first, "CODES.TXT");
  EXPECT_NE(split[0].second.find("D\t12345678XY"), std::string::npos);
  EXPECT_EQ(split[1].first, "CA7.TXT");

  // A folder that holds only the file of byte 05 loads exactly its rows.
  fs::remove(dir / "CODES" / "CA7.TXT");
  fs::remove(dir / "CODES" / "CODES.TXT");
  std::string failed;
  // The path may name any file of the folder; the folder around it is what gets read. Missing card
  // files are no error.
  const auto files = ReadCardFolder((dir / "CODES" / "C05.TXT").string(), failed);
  ASSERT_TRUE(files);
  SDAccessGrid back;
  ImportReport report;
  back.ImportFolder(*files, report);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.rows[0][sdTyp], "Master karta");
  EXPECT_EQ(back.rows[0][sdHwKod], "0000000105");
}

TEST_F(TempDir, CardFolderReadsNamesIgnoringCaseInOrder) {
  Write("c05.txt", "b");
  Write("Codes.txt", "a");
  Write("CFF.TXT", "c");
  Write("other.txt", "x");
  std::string failed;
  const auto files = ReadCardFolder((dir / "anything").string(), failed);
  ASSERT_TRUE(files);
  // The main file comes first and the byte files follow in hex order, whatever the case of their
  // names. A file with another name is left out.
  EXPECT_EQ(*files, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(ReadCardFolder((dir / "missing" / "x.txt").string(), failed));
  // On failure the second argument receives the folder that could not be read, not the file chosen
  // in it.
  EXPECT_EQ(failed, (dir / "missing").string());
}

TEST(KXSDCsv, OwnAndOlderLayouts) {
  KXSDAccessGrid g;
  g.rows = {Kx("RFID 125 kHz", "Uživatel", "0A1B2C3D4E", "Jan"),
            {"Heslo", "Master", "123456", "0", "1", "0010", "0", "", "ZVON.WAV", "123456"}};
  const std::string csv = g.ExportCsv();
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "Typ;Přístup;Kód;Info;ID brány;Parametr;Skupina;Jméno;Zvuk");
  KXSDAccessGrid back;
  ImportReport report;
  back.ImportCsv(csv, report);
  EXPECT_EQ(back.rows, g.rows);

  SDAccessGrid older;
  older.rows = {Sd("Master karta", "0000A1B2C3", "Jan"), Sd("Jmenovka", "01234")};
  // The older layout has one type where this one has type and role. Master karta splits into RFID
  // 125 kHz and Master, Jmenovka into Heslo and Jmenovka, and the group it lacks becomes 0.
  back.ImportCsv(older.ExportCsv(), report);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.rows[0], (KXSDRow{"RFID 125 kHz", "Master", "0000A1B2C3", "0", "50", "10", "0",
                                   "Jan", "", "0000A1B2C3"}));
  EXPECT_EQ(back.rows[1][ksTyp], "Heslo");
  EXPECT_EQ(back.rows[1][ksPristup], "Jmenovka");

  back.ImportCsv(older.ExportJQ(), report);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.rows[0][ksPristup], "Master");
  EXPECT_EQ(back.rows[0][ksParam], "0010");

  // Type names are found inside longer text and without regard to case, so Desfire is recognised.
  // The second line contains both MiFare 1k and karta. A name that matches nothing gives a
  // question mark, and the row is kept.
  back.ImportCsv("Typ;ID;Jméno majitele;Od;Do;Dny\r\nMaster Desfire;01020304050607;Eva\r\n"
                 "MiFare 1k7 karta;010203;Jan\r\nneco;1;2\r\n",
                 report);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.rows[0][ksTyp], "DesFire");
  EXPECT_EQ(back.rows[0][ksPristup], "Master");
  EXPECT_EQ(back.rows[1][ksTyp], "RFID 125 kHz");  // the last name found decides
  EXPECT_EQ(back.rows[2][ksTyp], "?");
}

TEST(KXSDJQ, CardsOnlyWithTheirPrefixes) {
  KXSDAccessGrid g;
  g.rows = {Kx("MiFare 1k", "Master", "01020304", "Eva"), Kx("RFID 125 kHz", "Uživatel",
                                                             "0A1B2C3D4E", "Jan"),
            Kx("Heslo", "Uživatel", "123456")};
  // The password is left out, since this list is for cards. Master becomes a prefix of the type,
  // while the ordinary user has none.
  EXPECT_EQ(g.ExportJQ(),
            "[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nMaster MiFare 1k;01020304;Eva\r\n"
            "karta;0A1B2C3D4E;Jan\r\n");
}

TEST_F(TempDir, KXSDFolderRoundTrip) {
  KXSDAccessGrid g;
  g.rows = {Kx("Heslo", "Uživatel", "123456"), Kx("MiFare 1k", "Master", "010203A7"),
            Kx("RFID 125 kHz", "Delete", "0A1B2C3D05"), Kx("?", "Uživatel", "1")};
  // Receives the indexes of rows that no file can take. Row 3 has an unknown type, so the caller
  // learns that it was not exported.
  std::vector<int> leftOut;
  const auto files = g.ExportFolder(&leftOut);
  EXPECT_EQ(leftOut, std::vector<int>{3});
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].first, "Codes.txt");
  EXPECT_EQ(files[1].first, "C05.txt");
  EXPECT_EQ(files[2].first, "CA7.txt");
  // Meant for the card: its layout and its LF line ends.
  EXPECT_EQ(files[0].second, "25\t123456\tU\t0\t1\t0010\t0\t\t\n");
  EXPECT_EQ(files[2].second, "01\t010203A7\tM\t0\t1\t0010\t0\t\t\n");
  const std::string chosen = (dir / "x.txt").string();
  ASSERT_FALSE(WriteCardFolder(CodesFolderBeside(chosen), files));
  std::string failed;
  // The named file does not exist in CODES; its folder alone matters.
  const auto read = ReadCardFolder((dir / "CODES" / "x.txt").string(), failed);
  ASSERT_TRUE(read);
  KXSDAccessGrid back;
  ImportReport report;
  back.ImportFolder(*read, report);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.rows[0], g.rows[0]);
  // The rows return in file order: the main file, then 05, then A7. That puts the Delete card
  // before the MiFare one, the reverse of the original grid.
  EXPECT_EQ(back.rows[1], g.rows[2]);
  EXPECT_EQ(back.rows[2], g.rows[1]);
  EXPECT_TRUE(report.Empty());
}

}  // namespace
}  // namespace vemo
