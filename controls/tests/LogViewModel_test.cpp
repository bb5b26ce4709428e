/*
 * Checks a log held as lines of text with marks that give stretches of a line a kind, meaning a
 * colour and style. A mark stores the column where its stretch ends, and Runs turns the marks into
 * byte ranges that cover the line. Appending uses the last line and a remembered last kind, so the
 * order of calls decides how text is coloured. Other tests cover dropping old lines, giving memory
 * back in steps and exporting HTML.
 */
#include "controls/LogViewModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/TestPaths.h"
#include "platform/FreeMemory.h"

namespace vemo {
namespace {

// Registers three kinds before each test; the identifiers returned by AddKind are what marks and
// runs refer to.
struct LogFixture : ::testing::Test {
  LogFixture() {
    info = log.AddKind("fmtInfo", clBlack);
    ok = log.AddKind("fmtOK", clGreen, clDefault, fsBold);
    error = log.AddKind("fmtChyba", clFuchsia, clDefault, fsItalic);
  }
  LogModel log;
  LogKind info, ok, error;
};

TEST_F(LogFixture, PiecesOfOneLineKeepTheirKinds) {
  log.Append("Napájení = 5.00V ", info);
  log.Append("[OK]", ok);
  ASSERT_EQ(log.LineCount(), 1u);
  EXPECT_EQ(log.Line(0), "Napájení = 5.00V [OK]");
  // Columns are bytes, not characters: "á" and "í" take two each, so these 17 characters end at
  // column 19.
  const size_t n = std::string("Napájení = 5.00V ").size();
  EXPECT_EQ(log.Runs(0), (std::vector<LogRun>{{0, n, info}, {n, n + 4, ok}}));
  EXPECT_EQ(log.LastKind(), ok);
}

TEST_F(LogFixture, EarlierTextOfANewLineTakesTheLastKind) {
  log.Append("Napájení = 5.00V ", info);
  log.Append("[OK]", ok);
  log.NewLine();
  log.AppendPlain(".");
  // Append first closes the unmarked text before it with the last kind, here "ok" from the
  // previous line, and then marks its own piece.
  log.Append("x", info);
  EXPECT_EQ(log.Runs(1), (std::vector<LogRun>{{0, 1, ok}, {1, 2, info}}));
  // Text after the last mark is plain; the last kind stays.
  log.AppendPlain(" konec");
  EXPECT_EQ(log.Runs(1).back(), (LogRun{2, 8, kPlainKind}));
  EXPECT_EQ(log.LastKind(), info);
}

TEST_F(LogFixture, FirstAppendStartsALineAndLastKindCanBePreset) {
  // With no earlier piece to take a kind from, the preset one colours "abc".
  log.SetLastKind(error);
  log.AppendPlain("abc");
  log.Append("d", ok);
  EXPECT_EQ(log.Runs(0), (std::vector<LogRun>{{0, 3, error}, {3, 4, ok}}));
  log.Clear();
  EXPECT_EQ(log.LineCount(), 0u);
  log.Append("", info);  // an empty piece only sets the kind
  ASSERT_EQ(log.LineCount(), 1u);
  EXPECT_TRUE(log.Marks(0).empty());
  EXPECT_EQ(log.LastKind(), info);
}

TEST_F(LogFixture, MarksAreSortedAndCutToTheLine) {
  log.AppendPlain("abcdefgh");
  log.Mark(6, ok);
  log.Mark(2, info);
  log.Mark(6, error);  // the same column: replaced
  log.Mark(40, info);
  EXPECT_EQ(log.Marks(0), (std::vector<LogMark>{{2, info}, {6, error}, {40, info}}));
  // Each mark colours the text back to the previous one: 0-2, 2-6, then 6-8. The mark at 40 is
  // kept as given and cut to the eight bytes only here.
  EXPECT_EQ(log.Runs(0), (std::vector<LogRun>{{0, 2, info}, {2, 6, error}, {6, 8, info}}));
  // A mark inside a character moves past it.
  log.NewLine();
  log.AppendPlain("čx");
  log.Mark(1, ok);
  EXPECT_EQ(log.Runs(1), (std::vector<LogRun>{{0, 2, ok}, {2, 3, kPlainKind}}));
}

TEST_F(LogFixture, KindsAreFoundByName) {
  EXPECT_EQ(log.FindKind("fmtOK"), ok);
  EXPECT_EQ(log.FindKind("nic"), kPlainKind);
  // Adding a known name changes that kind in place and returns its old identifier, so existing
  // marks stay valid.
  EXPECT_EQ(log.AddKind("fmtOK", clRed), ok);
  EXPECT_EQ(log.Kind(ok).color, clRed);
  EXPECT_EQ(log.KindCount(), 3u);
}

TEST_F(LogFixture, MaxLinesDropsTheOldest) {
  log.SetMaxLines(3);
  for (int i = 0; i < 5; ++i) {
    log.Append(std::to_string(i), info);
    log.NewLine();
  }
  // Five appended lines plus the open empty one make six; the open line counts towards the limit,
  // so three are dropped.
  ASSERT_EQ(log.LineCount(), 3u);
  EXPECT_EQ(log.Line(0), "3");
  EXPECT_EQ(log.Line(1), "4");
  EXPECT_EQ(log.Line(2), "");
  EXPECT_EQ(log.DroppedLines(), 3u);
  // Zero switches the limit off.
  log.SetMaxLines(0);
  log.NewLine();
  EXPECT_EQ(log.LineCount(), 4u);
}

TEST_F(LogFixture, DropFirstTakesTheOldestButNeverTheLastLine) {
  for (int i = 0; i < 4; ++i) {
    log.Append(std::to_string(i), info);
    log.NewLine();
  }
  log.DropFirst(2);
  ASSERT_EQ(log.LineCount(), 3u);
  EXPECT_EQ(log.Line(0), "2");
  EXPECT_EQ(log.Marks(0), (std::vector<LogMark>{{1, info}}));
  EXPECT_EQ(log.DroppedLines(), 2u);
  // Asking for more than there is leaves the last line, so the total dropped rises by two, not
  // ten.
  log.DropFirst(10);
  ASSERT_EQ(log.LineCount(), 1u);
  EXPECT_EQ(log.Line(0), "");
  EXPECT_EQ(log.DroppedLines(), 4u);
  log.Clear();
  log.DropFirst(1);
  EXPECT_EQ(log.LineCount(), 0u);
}

TEST_F(LogFixture, RetiredLinesGoAtOnceAndAreFreedInSteps) {
  for (int i = 0; i < 5; ++i) {
    log.Append(std::to_string(i), info);
    log.NewLine();
  }
  log.RetireLines();
  EXPECT_EQ(log.LineCount(), 0u);
  EXPECT_EQ(log.MaxLineChars(), 0u);
  log.Append("x", ok);
  EXPECT_EQ(log.PlainText(), "x");
  log.RetireLines();
  // Seven lines kept aside: six from the first log, one from the second.
  EXPECT_TRUE(log.FreeRetired(4));
  EXPECT_TRUE(log.FreeRetired(2));
  EXPECT_FALSE(log.FreeRetired(1));
  EXPECT_FALSE(log.FreeRetired(1));
}

TEST_F(LogFixture, ALongLogGivesItsMemoryBackWhenItsLinesGo) {
  struct Case {
    const char* name;
    void (*act)(LogModel&);
  };
  const Case cases[] = {
      {"Clear", [](LogModel& m) { m.Clear(); }},
      {"retired and freed in steps",
       [](LogModel& m) {
         m.RetireLines();
         // The 50,001 lines need eight steps; the eighth returns false and ends the loop.
         while (m.FreeRetired(7'000)) {
         }
       }},
      {"the oldest dropped over a cap", [](LogModel& m) { m.SetMaxLines(10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogModel m;
    const LogKind k = m.AddKind("fmtInfo", clBlack);
    for (int i = 0; i < 50'000; ++i) {
      m.Append("Zařízení " + std::to_string(i) + " ", k);
      m.Append(std::string(40, 'x'), kPlainKind);
      m.NewLine();
    }
    const size_t full = m.HeldBytes();
    // A line with a five-digit number has 58 bytes of text, and 40,000 such lines alone exceed two
    // million.
    EXPECT_GE(full, 2'000'000u);
    c.act(m);
    // The bound is in arena chunks because memory is released by the chunk, not by the line.
    EXPECT_LE(m.HeldBytes(), 2 * ChunkArena::kChunkBytes);
    // What is left reads as before.
    m.Append("dál", k);
    // Holds in all three cases: the first two start a new line, the third continues the open empty
    // one.
    EXPECT_EQ(m.Line(m.LineCount() - 1), "dál");
    EXPECT_EQ(m.Runs(m.LineCount() - 1), (std::vector<LogRun>{{0, 4, k}}));
  }
}

// Reads in binary mode so line ends are compared exactly. A file that cannot be opened gives an
// empty string, which makes the comparison fail.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(testing::SourceDir() + "/controls/tests/data/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(LogFixture, HtmlOfAFixedLogEqualsTheGoldenFile) {
  const LogKind bad = log.AddKind("fmtBadCRC", clWhite, clGreen, fsBold | fsUnderline);
  log.Append("Test <klávesnice> & \"LED\"", info);
  log.Append(" [OK]", ok);
  log.NewLine();
  log.Append("CRC", bad);
  log.AppendPlain(" konec");
  log.NewLine();
  log.Append("Chyba", error);
  LogHtmlOptions o;  // "Courier New", size 3, "Nepojmenovaný", no backgrounds
  // The same log is exported twice, first as a whole page with default options, then as a fragment
  // with backgrounds and pixel sizes.
  EXPECT_EQ(log.ExportHtml(o), ReadFixture("LogView.html"));
  o.fragment = true;
  o.backgrounds = true;
  o.sizeInPixels = true;
  o.fontSize = 13;
  EXPECT_EQ(log.ExportHtml(o), ReadFixture("LogViewFragment.html"));
}

TEST(LogHelpersTest, Utf8CountsAndHtmlText) {
  EXPECT_EQ(Utf8Length("čaš"), 3u);
  EXPECT_EQ(Utf8Offset("čaš", 1), 2u);
  // An index past the end gives the length in bytes, 2 + 1 + 2 = 5.
  EXPECT_EQ(Utf8Offset("čaš", 9), 5u);
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
  // A TColor keeps red in its lowest byte, so the bytes are reversed for HTML: 00 96 EA becomes EA
  // 96 00.
  EXPECT_EQ(HtmlColor(0x0096EA), "#EA9600");
}

}  // namespace
}  // namespace vemo
