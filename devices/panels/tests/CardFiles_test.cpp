// The file managers' shared rules: size texts, the transfer question, 8.3
// card names, the name checks, the PC folder's rows and the text round trip.
#include "devices/common/CardFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mainwindow/tests/ProjectTestFamily.h"

namespace vemo {
namespace {

TEST(CardFiles, SizeTexts) {
  struct Case {
    uint64_t size;
    bool gb;
    const char* text;
  };
  // Each unit holds up to and including 10000, and the division truncates: 10001 / 1000 gives "10
  // kB", while 10,000,000 is still "10000 kB". The flag only adds a GB step above MB, so
  // 20,000,000,000 reads "20000 MB" without it and "20 GB" with it.
  for (const Case& c : std::initializer_list<Case>{{0, false, "0"},
                                                   {10000, false, "10000"},
                                                   {10001, false, "10 kB"},
                                                   {10'000'000, true, "10000 kB"},
                                                   {10'000'001, false, "10 MB"},
                                                   {20'000'000'000ull, false, "20000 MB"},
                                                   {10'000'000'000ull, true, "10000 MB"},
                                                   {20'000'000'000ull, true, "20 GB"}})
    EXPECT_EQ(CardSizeText(c.size, c.gb), c.text) << c.size;
}

TEST(CardFiles, TransferQuestionPastAMinute) {
  // The figures fit 576 bytes a second, cut to whole seconds: 35135 / 576 is 60 and asks nothing,
  // 35136 / 576 is 61 and asks. Minutes are cut too, so 103685 bytes, 180 seconds, make 3.
  EXPECT_EQ(TransferQuestion(34560), "");
  EXPECT_EQ(TransferQuestion(35135), "");
  EXPECT_EQ(TransferQuestion(35136), "Přenos souboru bude trvat asi 1 minut. Pokračovat");
  EXPECT_EQ(TransferQuestion(3 * 34560 + 5), "Přenos souboru bude trvat asi 3 minut. Pokračovat");
}

TEST(CardFiles, CardNamesAndChecks) {
  // The base is cut to 8 and the extension to 3, after any folder part is removed. The last dot
  // separates them, which is why "a.b.cdef" keeps "A.B" as its base.
  EXPECT_EQ(CardName83("Dlouhy_nazev.text"), "DLOUHY_N.TEX");
  EXPECT_EQ(CardName83("/tmp/x/zvonek.wav"), "ZVONEK.WAV");
  EXPECT_EQ(CardName83("bez_pripony_dlouhe"), "BEZ_PRIP");
  EXPECT_EQ(CardName83("a.b.cdef"), "A.B.CDE");
  EXPECT_EQ(CardName83("čaj.txt"), "čAJ.TXT") << "only ASCII letters change";
  // The limit counts UTF-8 bytes, not characters: ž and ť take two each, so "žluťou" already fills
  // all 8.
  EXPECT_EQ(CardName83("žluťoučký.txt"), "žLUťOU.TXT");
  EXPECT_EQ(CardName83("aaaaaaač.txt"), "AAAAAAA.TXT") << "no character cut in half";

  for (const char* ok : {"ABCDEFGH.TXT", "A", "A.B", "12345678.123"}) EXPECT_TRUE(Fits83(ok)) << ok;
  for (const char* bad : {"ABCDEFGHI.TXT", "A.TEXT", ".", ".."}) EXPECT_FALSE(Fits83(bad)) << bad;

  EXPECT_TRUE(SendableCardName("Zvonek 1.wav"));
  // A space is accepted, but a backslash and control characters, 0x7f included, are refused.
  for (const char* bad : {"a\\b.txt", "a\tb", "a\nb", "\x7f"})
    EXPECT_FALSE(SendableCardName(bad)) << bad;
  EXPECT_TRUE(ValidPcRename("novy nazev.txt"));
  for (const char* bad : {"a/b", ".", "..", "/etc/passwd"}) EXPECT_FALSE(ValidPcRename(bad)) << bad;
}

TEST(CardFiles, RowsOfCardEntries) {
  // The second field decides: 0x10 makes the row a directory, shown in brackets with "<DIR>" for a
  // size. The brackets come off again in DirOfRow.
  TFileInfo dir{"LOGS", 0x10, 0, 0}, file{"README.TXT", 0x20, 123456, 0};
  EXPECT_EQ(CardRowOf(dir), (CardFileRow{"[LOGS]", "<DIR>"}));
  EXPECT_EQ(CardRowOf(file), (CardFileRow{"README.TXT", "123 kB"}));
  EXPECT_TRUE(IsDirRow(CardRowOf(dir)));
  EXPECT_EQ(DirOfRow(CardRowOf(dir)), "LOGS");
  EXPECT_EQ(DirOfRow({"[..]", "<DIR>"}), "..");
  CardFileRows rows = {{"b", "1"}, {"[..]", "<DIR>"}, {"A", "2"}, {"[LOGS]", "<DIR>"}};
  SortRows(rows);
  // Plain byte order, with no grouping of folders: 'A' is 0x41, '[' is 0x5B and 'b' is 0x62, so
  // the folders land between the two files.
  EXPECT_EQ(rows, (CardFileRows{{"A", "2"}, {"[..]", "<DIR>"}, {"[LOGS]", "<DIR>"}, {"b", "1"}}));
}

TEST(CardFiles, PcFolderListsVisibleRegularFilesSorted) {
  testing::TempFolder dir("cardfiles_pc");
  testing::WriteFileText(dir.Path("b.txt"), std::string(20000, 'x'));
  testing::WriteFileText(dir.Path("A.wav"), "abc");
  testing::WriteFileText(dir.Path(".skryty"), "h");
  std::filesystem::create_directory(dir.Path("slozka"));
  // A link is judged by its target: the one to a file is listed with the target's size, 3, and the
  // one to a folder is left out.
  std::filesystem::create_symlink(dir.Path("A.wav"), dir.Path("odkaz"));
  std::filesystem::create_symlink(dir.Path("slozka"), dir.Path("odkaz_slozka"));
  EXPECT_EQ(ListPcFolder(dir.Dir().string()),
            (CardFileRows{{"A.wav", "3"}, {"b.txt", "20 kB"}, {"odkaz", "3"}}));
  EXPECT_TRUE(ListPcFolder(dir.Path("chybi")).empty());
  // The folder "." adds no prefix, and an existing trailing slash is not doubled.
  EXPECT_EQ(PcPath(".", "a.txt"), "a.txt");
  EXPECT_EQ(PcPath("/tmp", "a.txt"), "/tmp/a.txt");
  EXPECT_EQ(PcPath("/tmp/", "a.txt"), "/tmp/a.txt");
}

TEST(CardFiles, TextsRoundTripUnchanged) {
  const auto bytes = [](const std::string& s) { return DPole(s.begin(), s.end()); };
  struct Case {
    std::string file, shown;
    bool latin1, crlf;
  };
  // crlf is set only when every line end is CR LF, so the mixed file keeps its "\r" in the shown
  // text and still comes back byte for byte. Bytes that are not valid UTF-8 are read as Latin-1:
  // 0xE9 becomes C3 A9, and C3 followed by 0x28 turns into two characters.
  for (const Case& c :
       std::initializer_list<Case>{{"řádek 1\r\nřádek 2\r\n", "řádek 1\nřádek 2\n", false, true},
                                   {"a\nb", "a\nb", false, false},
                                   {"a\r\nb\nc", "a\r\nb\nc", false, false},
                                   {"k\xe9\x64 \xff\r\n", "k\xc3\xa9\x64 \xc3\xbf\n", true, true},
                                   {"\xc3\x28", "\xc3\x83(", true, false},
                                   {"", "", false, false}}) {
    const CardText t = CardTextOf(bytes(c.file));
    EXPECT_EQ(t.text, c.shown);
    EXPECT_EQ(t.latin1, c.latin1);
    EXPECT_EQ(t.crlf, c.crlf);
    EXPECT_EQ(CardBytesOf(t, t.text), bytes(c.file)) << c.shown;
  }
  // Edited: line ends and the byte code follow the file's.
  const CardText latin = CardTextOf(bytes("x\xe9\r\n"));
  // The é goes back to the single byte E9 and the new line end becomes CR LF. Latin-1 has no ž, so
  // it is written as "?".
  EXPECT_EQ(CardBytesOf(latin, "x\xc3\xa9y\nž"), bytes("x\xe9y\r\n?"));
}

}  // namespace
}  // namespace vemo
