/*
 * Tests the log view: appending in styled kinds, batching updates, caret and click, copying, font
 * choice, the line limit and clearing. Text goes in through Append and NewLine and is checked
 * through line counts, render counts, the clipboard or pixels. Two conventions run through the
 * tests: CaretLine counts from 1 with 0 for an empty log, whereas Line counts from 0. Clearing
 * empties the log at once but leaves the old lines to be freed by the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "buslink/tests/support/qt/Fonts.h"
#include "controls/LogViewUnit.h"

namespace vemo {
namespace {

// Shows a log that fills the form and registers two kinds for the tests to write with. The form
// owns the log.
struct LogViewForm : ::testing::Test {
  LogViewForm() {
    form.resize(400, 300);
    log = new TLogView(&form);
    log->setGeometry(0, 0, 400, 300);
    info = log->AddKind("fmtInfo", clBlack);
    ok = log->AddKind("fmtOK", clGreen, clDefault, fsBold);
    form.show();
    QApplication::processEvents();
  }
  QWidget form;
  TLogView* log;
  LogKind info, ok;
};

TEST_F(LogViewForm, AppendsFollowTheEnd) {
  for (int i = 0; i < 100; ++i) {
    log->Append("Řádek " + std::to_string(i), i % 2 ? ok : info);
    log->NewLine();
  }
  // The last NewLine opens an empty line, so 100 appended lines count as 101, and the caret is on
  // that one.
  EXPECT_EQ(log->LineCount(), 101u);
  EXPECT_EQ(log->CaretLine(), 101);
  EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
  EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
}

TEST_F(LogViewForm, AnUpdateRendersOnce) {
  const int before = log->RenderCount();
  log->BeginUpdate();
  log->BeginUpdate();
  for (int i = 0; i < 1000; ++i) {
    log->Append("x", info);
    log->NewLine();
  }
  // Ends just the inner of the two nested updates, so nothing is rendered yet; the outer end draws
  // all the lines in one go.
  log->EndUpdate();
  EXPECT_EQ(log->RenderCount(), before);
  log->EndUpdate();
  EXPECT_EQ(log->RenderCount(), before + 1);
  // Outside an update a single append renders straight away.
  log->Append("y", ok);
  EXPECT_EQ(log->RenderCount(), before + 2);
}

TEST_F(LogViewForm, ClickSetsTheCaretLineForHelp) {
  log->Append("Test klávesnice", info);
  log->NewLine();
  log->Append("Napájení = ", info);
  log->Append("[OK]", ok);
  int line = -1, signalled = 0;
  // Reads the caret inside the callback, which proves that the click moves it before OnClick runs.
  log->OnClick = [&] { line = log->CaretLine(); };
  QObject::connect(log, &TLogView::Clicked, [&] { ++signalled; });
  const QFontMetrics fm(log->viewport()->font());
  // Half a line spacing down is the middle of the first line, whatever the font.
  QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(20, fm.lineSpacing() / 2));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(signalled, 1);
  // Turns the caret's count from 1 into the index from 0.
  EXPECT_EQ(log->Line(size_t(line - 1)), "Test klávesnice");
  log->Clear();
  EXPECT_EQ(log->CaretLine(), 0);
}

TEST_F(LogViewForm, CtrlCCopiesTheSelectionOrTheWholeLogAsHtml) {
  log->Append("Napájení = 5.00V ", info);
  log->Append("[OK]", ok);
  log->NewLine();
  log->AppendPlain("konec");
  log->setFocus();
  QTest::keyClick(log, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
  // Lines are joined by a newline with none after the last.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Napájení = 5.00V [OK]\nkonec");
  log->SetCopyAsHtml(true);
  log->HtmlOptions().fontSize = 13;
  log->HtmlOptions().sizeInPixels = true;
  // The selection still covers the whole log, so the copied HTML has to equal the full export.
  QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasHtml());
  EXPECT_EQ(data->html().toStdString(), log->ExportHtml());
  EXPECT_NE(log->ExportHtml().find("font-size: 13px"), std::string::npos);
}

TEST_F(LogViewForm, FirstInstalledFontOfTheList) {
  // Whatever fonts this machine has: the last one it lists stands for an
  // installed family behind a missing one.
  const QStringList installed = QFontDatabase::families();
  ASSERT_FALSE(installed.isEmpty());
  const std::string second = installed.back().toStdString();
  log->SetFontFamilies({"Žádné takové písmo", second, "Courier New"}, 0, 13);
  EXPECT_EQ(log->font().family().toStdString(), second);
  EXPECT_EQ(log->font().pixelSize(), 13);
}

TEST_F(LogViewForm, NoListedFontInstalledShowsAFixedPitchFace) {
  // A machine without any fixed-pitch face has none to show.
  if (!testing::FixedPitchFontInstalled()) GTEST_SKIP() << "no fixed-pitch font installed";
  // A list with just a missing family and an empty list must both end at the fallback.
  for (const std::vector<std::string>& families :
       {std::vector<std::string>{"Žádné takové písmo"}, std::vector<std::string>{}}) {
    log->SetFontFamilies(families, 0, 13);
    // QFontInfo describes the font really in use; QFont would merely repeat what was asked for.
    const QFontInfo shown(log->font());
    EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
    const QFontMetrics m(log->font());
    // Measures the claim as well: narrow and wide letters take the same width in a fixed-pitch
    // face.
    EXPECT_EQ(m.horizontalAdvance("iiii"), m.horizontalAdvance("MMMM"))
        << shown.family().toStdString();
    EXPECT_EQ(log->font().pixelSize(), 13);
  }
}

TEST_F(LogViewForm, KindsPaintTheirColours) {
  log->SetFontFamilies({"DejaVu Sans Mono"}, 0, 20);
  const LogKind red = log->AddKind("fmtChyba", clRed, clYellow, fsBold);
  log->Append("XXXX", red);
  log->AppendPlain("    ");
  const QImage img = log->viewport()->grab().toImage();
  bool sawRed = false, sawYellow = false;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y) {
      const QColor c = img.pixelColor(x, y);
      // Red is matched with a tolerance because smoothed glyph edges blend with the background,
      // while the yellow behind them is a flat fill and can be compared exactly.
      sawRed |= c.red() > 200 && c.green() < 60 && c.blue() < 60;
      sawYellow |= c == QColor(Qt::yellow);
    }
  EXPECT_TRUE(sawRed);
  EXPECT_TRUE(sawYellow);
}

TEST_F(LogViewForm, MaxLinesKeepsTheCaretOnTheNewest) {
  log->SetMaxLines(10);
  for (int i = 0; i < 50; ++i) {
    log->Append(std::to_string(i), info);
    log->NewLine();
  }
  EXPECT_EQ(log->LineCount(), 10u);
  // The 50 numbers and the empty line after them make 51 lines; the last ten are 41 to 49 and the
  // empty one.
  EXPECT_EQ(log->Line(0), "41");
  EXPECT_EQ(log->CaretLine(), 10);
}

TEST_F(LogViewForm, ClearEmptiesAtOnceAndFreesTheOldLinesFromTheEventLoop) {
  // The second round repeats the cycle on a log whose earlier lines were already freed.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 30'000; ++i) {
      log->Append("line " + std::to_string(i), info);
      log->NewLine();
    }
    log->Clear();
    // Cleared twice before the loop runs: the old lines go once, in order.
    log->Clear();
    EXPECT_EQ(log->LineCount(), 0u);
    EXPECT_TRUE(log->Model().RetiredPending());
    // New lines meanwhile are the log's own and stay.
    log->Append("new", info);
    // The limit of 100 passes turns lines that are never freed into a failed check rather than an
    // endless loop.
    for (int spins = 0; spins < 100 && log->Model().RetiredPending(); ++spins)
      QApplication::processEvents();
    EXPECT_FALSE(log->Model().RetiredPending());
    ASSERT_EQ(log->LineCount(), 1u);
    EXPECT_EQ(log->Line(0), "new");
    log->Clear();
  }
}

}  // namespace
}  // namespace vemo
