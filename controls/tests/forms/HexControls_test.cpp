/*
 * Tests the hex editor and the two-view hex line as a user meets them: on a shown form, with
 * focus, keys, mouse and clipboard. Events enter through the widget, and the result is read back
 * from its text, its model or its canvas. The editor draws into its own canvas as soon as
 * something changes, so paint counts can be checked without running the event loop. In the hex
 * line both views show one string and share one caret, so an edit in either has to appear in the
 * other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include "buslink/tests/support/qt/Fonts.h"
#include "controls/HexControlsUnit.h"

namespace vemo {
namespace {

using namespace std::string_literals;

// Gives the editor a shown form and the focus, which the key tests need. The second field can take
// the focus too, so a Tab that left the editor would be noticed. The form owns both children.
struct HexEditForm : ::testing::Test {
  HexEditForm() {
    form.resize(400, 300);
    edit = new THexEdit(&form);
    other = new QLineEdit(&form);
    other->move(0, 200);
    form.show();
    edit->setFocus();
    // Delivers the pending show and focus events before a test sends its first key.
    QApplication::processEvents();
  }
  QWidget form;
  THexEdit* edit;
  QLineEdit* other;
};

TEST_F(HexEditForm, ConstructedLikeTheOldControl) {
  EXPECT_EQ(edit->size(), QSize(300, 150));
  EXPECT_EQ(edit->HScrollBar()->objectName(), "HScrollBar");
  EXPECT_EQ(edit->VScrollBar()->objectName(), "VScrollBar");
  EXPECT_EQ(edit->HScrollBar()->singleStep(), 10);
  EXPECT_EQ(edit->Columns(), 8);
  EXPECT_EQ(edit->InColumns(), 1);
  EXPECT_EQ(edit->EditMode(), EdOverMode);
  EXPECT_EQ(edit->NullChar(), ".");
  EXPECT_EQ(edit->Color(), clWhite);
  EXPECT_EQ(edit->OfsetColor(), clBlue);
  EXPECT_EQ(edit->NumColor(), clBlack);
  EXPECT_EQ(edit->TextColor(), clPurple);
  EXPECT_EQ(edit->CursorIColor(), clRed);
  EXPECT_EQ(edit->CursorOColor(), clYellow);
  EXPECT_EQ(edit->SelectBkCol(), clNavy);
  EXPECT_EQ(edit->SelectTextCol(), clWhite);
  EXPECT_TRUE(edit->AutoClear());
  EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
  if (testing::FixedPitchFontInstalled()) {
    EXPECT_TRUE(QFontInfo(edit->font()).fixedPitch());
  }
  EXPECT_EQ(edit->font().pointSize(), 12);
}

TEST_F(HexEditForm, PaintsAtOnceIntoItsOwnCanvas) {
  const int before = edit->PaintCount();
  // The s suffix keeps the zero byte; a plain literal would end the string there.
  edit->SetText("\x41\x00"s);  // no event loop in between
  EXPECT_EQ(edit->PaintCount(), before + 1);
  const QImage canvas = edit->Canvas().toImage();
  // The overwrite cursor's byte has the yellow background.
  const HexEditModel::Metrics m = edit->Model().ComputeMetrics();
  // The cursor stands on byte 0, whose cell begins right after the offset column; one pixel
  // inwards avoids the cell's edge.
  EXPECT_EQ(canvas.pixelColor(m.offsetWidth + 1, 4 + 1), QColor(Qt::yellow));
  // The window shows exactly what was drawn.
  const QRect c = edit->contentsRect();
  // Grabbing just the contents rectangle makes its coordinates equal the canvas's, and the same
  // format makes the colours comparable.
  const QImage shown = edit->grab(c).toImage().convertToFormat(canvas.format());
  EXPECT_EQ(shown.pixelColor(m.offsetWidth + 1, 5), canvas.pixelColor(m.offsetWidth + 1, 5));
  // A window paint only shows the canvas; it never paints the editor again.
  const int paints = edit->PaintCount();
  edit->repaint();
  EXPECT_EQ(edit->PaintCount(), paints);
}

TEST_F(HexEditForm, KeysTypeAndTabStaysInTheEditor) {
  edit->SetText(std::string(4, '\0'));
  // Two digits fill one byte, 1 as the high half and a as the low, and the caret moves on to byte
  // 1.
  QTest::keyClicks(edit, "1a");
  EXPECT_EQ(edit->Text(), "\x1A\x00\x00\x00"s);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_FALSE(edit->Model().InHex());
  // The letter is sent as text because it has no key code here. It is stored as the single byte
  // C8, its Windows-1250 code, over the zero at byte 1.
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString("Č"), Qt::NoModifier);
  EXPECT_EQ(edit->Text(), "\x1A\xC8\x00\x00"s);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->Text(), "\x1A\xC8\x00"s);  // Delete never types a character
  QTest::keyClick(edit, Qt::Key_Insert);
  EXPECT_EQ(edit->EditMode(), EdInsertMode);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  // The explicit length of 4 is needed because the text ends in a zero character: one byte for 1A,
  // two for the letter in UTF-8 and one for the zero.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\x1A"
                                                                    "Č\x00",
                                                                    4));
  int keyDowns = 0;
  edit->OnKeyDown = [&](int, TShiftState) { ++keyDowns; };
  QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(keyDowns, 1);
}

TEST_F(HexEditForm, ScrollBarsFollowLongData) {
  // At 8 bytes a line this makes 128 lines, far more than the 150-pixel editor can show.
  edit->SetText(std::string(1024, 'x'));
  edit->Model().Resize();
  EXPECT_TRUE(edit->VScrollBar()->isVisible());
  EXPECT_TRUE(edit->HScrollBar()->isVisible());
  QTest::keyClick(edit, Qt::Key_End);
  // The range holds one more line, the empty one after the data.
  EXPECT_EQ(edit->VScrollBar()->value(), edit->VScrollBar()->maximum() - 1);
  const int paints = edit->PaintCount();
  edit->VScrollBar()->setValue(3);  // the user drags: repaints at once
  EXPECT_EQ(edit->Model().VScrollBar().pos, 3);
  EXPECT_GT(edit->PaintCount(), paints);
}

TEST_F(HexEditForm, MouseDragSelects) {
  edit->SetText(std::string(32, 'x'));
  const HexEditModel::Metrics m = edit->Model().ComputeMetrics();
  const QPoint origin = edit->contentsRect().topLeft();
  const QPoint from = origin + QPoint(m.offsetWidth + 2, 5);
  // A byte takes three characters, two digits and a blank, so this point is in the third cell of
  // the second line, byte 8 + 2 = 10.
  const QPoint to = origin + QPoint(m.offsetWidth + 3 * m.charWidth * 2 + 2, m.lineHeight + 5);
  QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, from);
  // Built by hand to say that no button changed while the left one is held, which is what makes
  // the move a drag.
  QMouseEvent move(QEvent::MouseMove, to, edit->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(edit, &move);
  QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, to);
  // SelStart counts from 1. The drag from byte 0 to byte 10 selects bytes 0 to 9, leaving out the
  // one under the pointer.
  EXPECT_EQ(edit->Model().SelStart(), 1);
  EXPECT_EQ(edit->Model().SelLength(), 8 + 2);
}

// Shows a hex line on a form without giving focus to either view; each test focuses the one it
// types into.
struct HexLineForm : ::testing::Test {
  HexLineForm() {
    form.resize(400, 200);
    line = new THexLine(&form);
    form.show();
    QApplication::processEvents();
  }
  QWidget form;
  THexLine* line;
};

TEST_F(HexLineForm, TwoLabelledViewsOfOneString) {
  EXPECT_EQ(line->width(), 200);
  const auto labels = line->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), "Hex");
  EXPECT_EQ(labels[1]->text(), "Text");
  EXPECT_EQ(line->HexEdit()->width(), 180);
  EXPECT_EQ(line->HexEdit()->palette().color(QPalette::Text), QColor(Qt::blue));
  EXPECT_EQ(line->TextEdit()->palette().color(QPalette::Text), QColor(0x80, 0, 0x80));
  EXPECT_LT(line->HexEdit()->geometry().bottom(), line->TextEdit()->geometry().top());
  EXPECT_GT(line->height(), line->TextEdit()->geometry().bottom() + 20);
  line->SetWidth(300);
  EXPECT_EQ(line->width(), 300);
  // The views stay 20 pixels narrower than the control: 180 in 200, 280 in 300.
  EXPECT_EQ(line->TextEdit()->width(), 280);
  line->SetText("AB");
  // Each byte is written as two digits and a blank, the last one included; the caret positions
  // below rest on this.
  EXPECT_EQ(line->HexEdit()->text(), "41 42 ");
  EXPECT_EQ(line->TextEdit()->text(), "AB");
}

TEST(HexLineTitleTest, ATitleSetAfterConstructionStaysClearOfTheLabels) {
  QWidget form;
  form.resize(600, 300);
  auto* line = new THexLine(&form);
  line->setGeometry(8, 8, 504, 140);
  line->setTitle("Výstupní data");
  form.show();
  QApplication::processEvents();
  // The title is taken to fill one line of the control's font, and both labels must start at or
  // below it.
  const int titleBottom = line->fontMetrics().height();
  for (QLabel* l : line->findChildren<QLabel*>())
    EXPECT_GE(l->geometry().top(), titleBottom) << l->text().toStdString();
  EXPECT_GT(line->HexEdit()->geometry().top(), line->findChildren<QLabel*>()[0]->geometry().bottom());
}

TEST_F(HexLineForm, TypingInEitherView) {
  line->SetText("AB");
  std::string pressed;
  line->OnKeyPress = [&](const std::string& ch) { pressed += ch; };
  line->TextEdit()->setFocus();
  line->TextEdit()->setCursorPosition(1);
  QTest::keyClicks(line->TextEdit(), "C");
  EXPECT_EQ(line->Text(), "ACB");
  EXPECT_EQ(pressed, "C");
  EXPECT_EQ(line->TextEdit()->cursorPosition(), 2);
  EXPECT_EQ(line->HexEdit()->text(), "41 43 42 ");

  line->SetText("");
  line->HexEdit()->setFocus();
  QTest::keyClick(line->HexEdit(), Qt::Key_4);
  // The first digit already creates a byte, with 4 in the high half and 0 in the low. The caret
  // stays between the digits so that the next one completes 41, then jumps to 3, the start of the
  // next pair.
  EXPECT_EQ(line->Text(), "\x40"s);
  EXPECT_EQ(line->HexEdit()->cursorPosition(), 1);
  QTest::keyClick(line->HexEdit(), Qt::Key_1);
  EXPECT_EQ(line->Text(), "\x41"s);
  EXPECT_EQ(line->HexEdit()->cursorPosition(), 3);
  QTest::keyClick(line->HexEdit(), Qt::Key_Z);  // not a digit, not typed
  EXPECT_EQ(line->HexEdit()->text(), "41 ");
}

TEST_F(HexLineForm, DeletingASelectionOfPairs) {
  line->SetText("\xAA\xBB\xCC"s);
  line->HexEdit()->setFocus();
  // Six characters are two groups of three, the bytes AA and BB.
  line->HexEdit()->setSelection(0, 6);
  QTest::keyClick(line->HexEdit(), Qt::Key_Delete);
  EXPECT_EQ(line->Text(), "\xCC"s);
  EXPECT_EQ(line->HexEdit()->text(), "CC ");
  // Down moves to the text view at the shared caret.
  QTest::keyClick(line->HexEdit(), Qt::Key_Down);
  EXPECT_TRUE(line->TextEdit()->hasFocus());
}

TEST_F(HexLineForm, ArrowsMoveTheSharedCaret) {
  line->SetText("abcd");
  line->TextEdit()->setFocus();
  line->TextEdit()->setCursorPosition(0);
  QTest::keyClick(line->TextEdit(), Qt::Key_Right);
  QTest::keyClick(line->TextEdit(), Qt::Key_Right);
  EXPECT_EQ(line->Pos(), 2);
  // Caret 2 in the text is 2 * 3 = 6 in the hex view.
  EXPECT_EQ(line->HexEdit()->cursorPosition(), 6);
  QTest::keyClick(line->TextEdit(), Qt::Key_Backspace);
  EXPECT_EQ(line->Text(), "acd");
}

}  // namespace
}  // namespace vemo
