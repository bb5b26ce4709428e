/*
 * Drives a hex editor and a one-line hex field through key, mouse and clipboard calls, then checks
 * the bytes, cursor, selection, scroll bars and drawn text. The editor paints through a canvas
 * interface and reaches the clipboard through another, so recording fakes stand in for the window.
 * Data is held as raw bytes, while typed characters and clipboard text are UTF-8 and are converted
 * to and from Windows-1250. Tests are sequences: a key acts on the cursor, anchor and mode left by
 * the calls before it, so reordering lines changes their meaning.
 */
#include "controls/HexControlsModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Rtl.h"

namespace vemo {
namespace {

using namespace std::string_literals;

// Fixed-pitch canvas: every character 10 px wide, 16 px high (12 pt).
class FakeCanvas : public HexCanvas {
 public:
  // One recorded TextOut call, with its position, text and both colours, so tests can check
  // highlighting as well as content.
  struct Op {
    int x, y;
    std::string text;
    TColor font, brush;
  };
  bool HasParent() const override { return true; }
  int TextWidth(const std::string& s) const override { return 10 * int(Utf8Length(s)); }
  // Negative by the Windows font convention, where a negative height means character height rather
  // than cell height.
  int FontHeight() const override { return -16; }
  int FontSize() const override { return 12; }
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  int HScrollBarHeight() const override { return 16; }
  int VScrollBarWidth() const override { return 16; }
  void FillRect(const Rect&, TColor) override { ++fills; }
  // Keeps just the latest red line, which is the cursor underline; lines in other colours are
  // ignored.
  void DrawLine(int x1, int y1, int x2, int y2, TColor c, int) override {
    if (c == clRed) underline = {x1, y1, x2, y2};
  }
  void TextOut(int x, int y, const std::string& t, TColor f, TColor b) override {
    ops.push_back({x, y, t, f, b});
  }
  void PaintDone() override { ++paints; }
  // Counts the bytes that do not continue a UTF-8 character, so that "č", two bytes long, is 10 px
  // wide rather than 20.
  static size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  }
  // The text drawn at line top y, in x order.
  std::vector<Op> Line(int y) const {
    // Filters without sorting: the result has the order of drawing, so indexes such as line[1]
    // rely on painting from left to right.
    std::vector<Op> out;
    for (const Op& o : ops)
      if (o.y == y) out.push_back(o);
    return out;
  }
  // Narrower than a full line of eight bytes, whose characters end at 330 + 80 = 410, so
  // horizontal scrolling comes into play.
  int width = 296, height = 150;
  std::vector<Op> ops;
  std::vector<int> underline;
  int fills = 0, paints = 0;
};

// Clipboard held in memory. A new one reports no text until SetText is called, which lets a test
// paste from an empty clipboard.
class FakeClipboard : public TextClipboard {
 public:
  bool HasText() const override { return has; }
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override {
    text = t;
    has = true;
  }
  std::string text;
  bool has = false;
};

struct HexEditFixture : ::testing::Test {
  HexEditFixture() : edit(&canvas, &clip) {}
  // Sends one key press per byte, so it suits ASCII only; a test that types "č" must pass the
  // whole character to KeyPress.
  void Type(const std::string& keys) {
    for (char c : keys) edit.KeyPress(std::string(1, c));
  }
  // The canvas and clipboard must stay declared before the editor, which holds pointers to them:
  // members are built in this order and destroyed in reverse.
  FakeCanvas canvas;
  FakeClipboard clip;
  HexEditModel edit;
};

// Line top of line L (no scrolling): L * 18 + 4.
constexpr int LineTop(int l) {
  return l * 18 + 4;
}

TEST_F(HexEditFixture, LinesShowLabelPairsWithGapsAndCharacters) {
  std::string data(16, '\0');
  data[8] = 0x41;
  data[9] = char(0xE8);
  data[10] = 0x1F;
  edit.SetText(data);
  // Setters can paint by themselves, so earlier output is discarded to leave the result of a
  // single Paint.
  canvas.ops.clear();
  edit.Paint();
  const auto line = canvas.Line(LineTop(1));
  // One label, eight hex pairs and eight characters, in that order; the indexes below depend on
  // it.
  ASSERT_EQ(line.size(), 1u + 8 + 8);
  EXPECT_EQ(line[0].text, "00008:");
  EXPECT_EQ(line[0].x, 6);
  EXPECT_EQ(line[0].font, clBlue);
  for (int k = 0; k < 8; ++k) {
    // Offset column is 8 cells wide; each pair is followed by one blank cell.
    EXPECT_EQ(line[1 + k].x, 80 + 30 * k);
    EXPECT_EQ(line[9 + k].x, 330 + 10 * k);
  }
  EXPECT_EQ(line[1].text, "41");
  EXPECT_EQ(line[1].font, clBlack);
  EXPECT_EQ(line[2].text, "E8");
  EXPECT_EQ(line[9].text, "A");
  EXPECT_EQ(line[9].font, clPurple);
  // Byte 0xE8 is "č" in Windows-1250 and reaches the canvas as UTF-8.
  EXPECT_EQ(line[10].text, "č");
  EXPECT_EQ(line[11].text, ".");  // 0x1F
  EXPECT_EQ(line[12].text, ".");  // 0x00
  // 16 bytes draw three lines, the third only its label.
  const auto third = canvas.Line(LineTop(2));
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].text, "00010:");
  EXPECT_TRUE(canvas.Line(LineTop(3)).empty());
}

TEST_F(HexEditFixture, GroupsOfTwoBytesCountOffsetsInBytes) {
  // Eight groups of two bytes make 16 bytes a line, so the second line starts at offset 0x10.
  edit.SetInColumns(2);
  edit.SetText(std::string(20, 'x'));
  canvas.ops.clear();
  edit.Paint();
  const auto line = canvas.Line(LineTop(1));
  EXPECT_EQ(line[0].text, "00010:");
  // Two pairs per group, then the gap: 80, 100, (gap) 130, 150 ...
  EXPECT_EQ(line[1].x, 80);
  EXPECT_EQ(line[2].x, 100);
  EXPECT_EQ(line[3].x, 130);
}

TEST_F(HexEditFixture, CursorIsUnderlinedAndOverwriteByteHighlighted) {
  edit.SetText("\x01\x02\x03"s);
  edit.SetCursorPosition(2);
  canvas.ops.clear();
  edit.Paint();
  const auto line = canvas.Line(LineTop(0));
  // Index 0 is the label, so index 2 is the second byte, where the one-based cursor position 2
  // points.
  EXPECT_EQ(line[2].text, "02");
  EXPECT_EQ(line[2].brush, clYellow);
  EXPECT_EQ(line[1].brush, clWhite);
  // Under the high nibble, at the bottom of the characters.
  EXPECT_EQ(canvas.underline, (std::vector<int>{110, 20, 120, 20}));
  edit.SetEditMode(EdInsertMode);
  canvas.ops.clear();
  edit.Paint();
  EXPECT_EQ(canvas.Line(LineTop(0))[2].brush, clWhite);
}

TEST_F(HexEditFixture, OverwriteTypesNibblesAndGrowsAtTheEnd) {
  edit.SetText("\x00\x00"s);
  Type("12");
  EXPECT_EQ(edit.Text(), "\x12\x00"s);
  // Nibbles are counted from zero within the line, bytes from one within the data: nibble 2 is the
  // high half of byte 2.
  EXPECT_EQ(edit.CursorNibble(), 2);
  EXPECT_EQ(edit.CursorPosition(), 2);
  Type("34");
  // The low nibble of the last byte appends a zero byte.
  EXPECT_EQ(edit.Text(), "\x12\x34\x00"s);
  EXPECT_EQ(edit.CursorPosition(), 3);
  EXPECT_EQ(edit.CursorNibble() % 2, 0);
}

// A first digit inserts a new byte with that digit in its high half, and the second digit fills
// the low half. With the cursor held on the last byte, "3" turns 12 into 30 12 and "4" completes
// 34 12.
TEST_F(HexEditFixture, InsertModeTypesBytesBeforeTheLast) {
  edit.SetEditMode(EdInsertMode);
  Type("12");
  EXPECT_EQ(edit.Text(), "\x12"s);
  Type("3");
  EXPECT_EQ(edit.Text(), "\x30\x12"s);
  Type("4");
  EXPECT_EQ(edit.Text(), "\x34\x12"s);
  Type("x");  // not a digit
  EXPECT_EQ(edit.Text(), "\x34\x12"s);
}

TEST_F(HexEditFixture, TypingOverASelectionReplacesIt) {
  edit.SetText("\x01\x02\x03\x04"s);
  edit.SetCursorPosition(2);
  // A move without Shift sets the anchor where a later Shift selection starts.
  edit.KeyDown(VK_RIGHT, ssNone);  // anchor on byte 2
  edit.KeyDown(VK_LEFT, ssNone);
  edit.KeyDown(VK_RIGHT, ssShift);
  edit.KeyDown(VK_RIGHT, ssShift);
  edit.KeyDown(VK_RIGHT, ssShift);
  // The selection runs from the anchor up to, but not including, the cursor's byte. Three steps go
  // from nibble 2 to nibble 5, which is in byte 3, so 3 - 2 = 1 byte is selected.
  ASSERT_EQ(edit.SelLength(), 1);
  Type("A");
  // The selected byte is replaced rather than removed and followed by an insertion, so the length
  // stays at four.
  EXPECT_EQ(edit.Text(), "\x01\xA0\x03\x04"s);
  EXPECT_EQ(edit.SelLength(), 0);
  EXPECT_EQ(edit.CursorNibble(), 3);  // low nibble of the new byte
  Type("B");
  EXPECT_EQ(edit.Text(), "\x01\xAB\x03\x04"s);
}

// The expected strings are split after escapes such as \x80 because a following "A" would
// otherwise be read as another hex digit.
TEST_F(HexEditFixture, CharacterColumnTypesWindows1250) {
  edit.KeyDown(VK_TAB, ssNone);
  ASSERT_FALSE(edit.InHex());
  edit.SetEditMode(EdInsertMode);
  edit.KeyPress("A");
  edit.KeyPress("č");
  edit.KeyPress("\x07");  // control characters are ignored
  // The euro sign is 0x80 in Windows-1250. After "č" went in before "A" the cursor is on "A"
  // again, so this byte lands between them.
  edit.KeyPress("€");
  // The cursor never passes the last byte, so insertion goes before it.
  EXPECT_EQ(edit.Text(),
            "\xE8\x80"
            "A"s);
  edit.SetEditMode(EdOverMode);
  edit.SetCursorPosition(1);
  edit.KeyPress("B");
  EXPECT_EQ(edit.Text(),
            "B\x80"
            "A"s);
  edit.KeyDown(VK_END, ssNone);
  edit.KeyPress("C");  // overwriting the last byte appends a zero byte
  EXPECT_EQ(edit.Text(),
            "B\x80"
            "C\0"s);
}

TEST_F(HexEditFixture, SelectAllDeleteAndBackspaceAtTheStart) {
  edit.SetText("abc");
  edit.KeyDown('A', ssCtrl);
  EXPECT_EQ(edit.SelStart(), 1);
  EXPECT_EQ(edit.SelLength(), 3);
  EXPECT_TRUE(edit.KeyDown(VK_DELETE, ssNone));
  EXPECT_EQ(edit.Text(), "");
  EXPECT_EQ(edit.SelLength(), 0);
  edit.SetText("abc");
  // With the cursor on the first byte, Backspace has nothing to delete, yet the key still counts
  // as handled.
  edit.SetCursorPosition(1);
  EXPECT_TRUE(edit.KeyDown(VK_BACK, ssNone));
  EXPECT_EQ(edit.Text(), "abc");
}

TEST_F(HexEditFixture, BackspaceDeletesTheByteBeforeTheCursor) {
  edit.SetText("abcd");
  for (bool hex : {true, false}) {
    edit.SetText("abcd");
    // The column chosen in one pass stays in force for the next, so Tab is pressed only when the
    // wanted column is not active.
    if (edit.InHex() != hex) edit.KeyDown(VK_TAB, ssNone);
    edit.SetCursorPosition(3);
    edit.KeyDown(VK_BACK, ssNone);
    EXPECT_EQ(edit.Text(), "acd") << hex;
    EXPECT_EQ(edit.CursorPosition(), 2) << hex;  // still on 'c'
  }
}

TEST_F(HexEditFixture, ShiftRightSelectsByBytes) {
  edit.SetText("abcdef");
  edit.KeyDown(VK_TAB, ssNone);  // character column
  // In the character column one step is a whole byte; in the hex column it is a nibble, so two
  // steps are needed to select a byte.
  edit.KeyDown(VK_RIGHT, ssShift);
  EXPECT_EQ(edit.SelStart(), 1);
  EXPECT_EQ(edit.SelLength(), 1);
  // Home without Shift drops the selection and anchors at byte 1 again for the second half.
  edit.KeyDown(VK_HOME, ssNone);
  edit.KeyDown(VK_TAB, ssNone);  // hex column
  edit.KeyDown(VK_RIGHT, ssShift);
  // The cursor is now on the low nibble of byte 1, still the anchor's byte, so nothing is
  // selected.
  EXPECT_EQ(edit.SelLength(), 0);
  edit.KeyDown(VK_RIGHT, ssShift);
  EXPECT_EQ(edit.SelStart(), 1);
  EXPECT_EQ(edit.SelLength(), 1);
}

TEST_F(HexEditFixture, NavigationStaysOnTheData) {
  edit.SetText(std::string(20, 'x'));
  struct Case {
    int key;
    int32_t line, nibble;
  };
  // From byte 1: End, then keys one after the other.
  edit.KeyDown(VK_END, ssNone);
  EXPECT_EQ(edit.CursorLine(), 2);
  EXPECT_EQ(edit.CursorNibble(), 7);
  const Case cases[] = {
      {VK_RIGHT, 2, 7}, {VK_DOWN, 2, 7}, {VK_UP, 1, 7},    {VK_LEFT, 1, 6},
      {VK_HOME, 0, 0},  {VK_LEFT, 0, 0}, {VK_UP, 0, 0},    {VK_NEXT, 2, 7},
      {VK_PRIOR, 0, 0}, {VK_DOWN, 1, 0}, {VK_LEFT, 0, 15},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(edit.KeyDown(c.key, ssNone));
    EXPECT_EQ(edit.CursorLine(), c.line) << c.key;
    EXPECT_EQ(edit.CursorNibble(), c.nibble) << c.key;
  }
  // Tab returns false although it switches the column, unlike the movement keys above.
  EXPECT_FALSE(edit.KeyDown(VK_TAB, ssNone));
  edit.SetText("");
  edit.KeyDown(VK_END, ssNone);  // before the first byte
  EXPECT_EQ(edit.CursorPosition(), 1);
}

TEST_F(HexEditFixture, CursorPositionCountsBytesFromOne) {
  edit.SetCursorPosition(10);
  EXPECT_EQ(edit.CursorLine(), 1);
  EXPECT_EQ(edit.CursorNibble(), 2);
  EXPECT_EQ(edit.CursorPosition(), 10);
}

TEST_F(HexEditFixture, EditsAfterTextCutBelowTheCursorStayInTheData) {
  // Every edit with a cursor and selection left behind by a shorter Text.
  const std::vector<std::function<void()>> edits = {
      [&] { Type("7"); },
      [&] {
        // Tab is pressed again after typing so that the following edits start in the hex column.
        edit.KeyDown(VK_TAB, ssNone);
        edit.KeyPress("q");
        edit.KeyDown(VK_TAB, ssNone);
      },
      [&] { edit.KeyDown(VK_DELETE, ssNone); },
      [&] { edit.KeyDown(VK_BACK, ssNone); },
      [&] { edit.CutToClipboard(); },
      [&] { edit.CopyToClipboard(); },
      [&] {
        clip.SetText("xy");
        edit.PasteFromClipboard();
      },
  };
  for (size_t i = 0; i < edits.size(); ++i) {
    for (bool withSelection : {false, true}) {
      for (TEditMode mode : {EdOverMode, EdInsertMode}) {
        // State is rebuilt for each combination, as the previous edit has changed the text, cursor
        // and selection.
        edit.SetText(std::string(40, 'a'));
        edit.SetEditMode(mode);
        edit.SetCursorPosition(30);
        if (withSelection) {
          edit.KeyDown(VK_RIGHT, ssShift);
          edit.KeyDown(VK_DOWN, ssShift);
        }
        // The new text ends far before the cursor at byte 30 and any selection there, leaving both
        // out of range for the edit that follows.
        edit.SetText("abcd");
        edits[i]();
        // The largest possible result is the four bytes plus the two pasted ones.
        EXPECT_LE(edit.Text().size(), 6u) << i;
        // An edit brings the cursor back first; copying leaves it alone.
        if (edit.Text() != "abcd") {
          EXPECT_LE(edit.CursorPosition(), int32_t(edit.Text().size()) + 1) << i;
        }
      }
    }
  }
  edit.SetText("abcd");
  // A position below 1 is brought to the first byte, so Delete removes "a".
  edit.SetCursorPosition(-5);
  edit.KeyDown(VK_DELETE, ssNone);
  EXPECT_EQ(edit.Text(), "bcd");
}

TEST_F(HexEditFixture, ClipboardConvertsWindows1250) {
  edit.SetText("\x41\xE8"s);
  edit.KeyDown('A', ssCtrl);
  edit.KeyDown('C', ssCtrl);
  EXPECT_EQ(clip.text, "Ač");
  edit.SetText("xy");
  edit.SetCursorPosition(2);
  // Home and two plain steps carry the anchor along, so the selection left by Ctrl+A cannot be
  // replaced by the paste.
  edit.KeyDown(VK_HOME, ssNone);
  edit.KeyDown(VK_RIGHT, ssNone);
  edit.KeyDown(VK_RIGHT, ssNone);  // byte 2, no selection
  edit.KeyDown('V', ssCtrl);
  EXPECT_EQ(edit.Text(), "xA\xE8y"s);
  EXPECT_EQ(edit.CursorPosition(), 2);  // on the first pasted byte
  edit.KeyDown(VK_RIGHT, ssShift);
  edit.KeyDown(VK_RIGHT, ssShift);
  edit.KeyDown(VK_RIGHT, ssShift);
  ASSERT_EQ(edit.SelLength(), 1);
  edit.KeyDown('X', ssCtrl);  // byte 2, the anchor
  EXPECT_EQ(clip.text, "A");
  EXPECT_EQ(edit.Text(), "x\xE8y"s);
  FakeClipboard empty;
  edit.SetClipboard(&empty);
  edit.KeyDown('V', ssCtrl);
  EXPECT_EQ(edit.Text(), "x\xE8y"s);
}

TEST_F(HexEditFixture, MousePlacesTheCursorAndDragSelects) {
  edit.SetText(std::string(40, 'z'));
  // Hex area: x 80 + 35 -> cell 3, the gap cell counts as the next pair.
  edit.MouseDown(80 + 35, LineTop(1) + 2, ssLeft);
  EXPECT_TRUE(edit.InHex());
  EXPECT_EQ(edit.CursorLine(), 1);
  EXPECT_EQ(edit.CursorNibble(), 2);
  EXPECT_EQ(edit.SelStart(), 10);
  edit.MouseMove(330 + 25, LineTop(2) + 2, ssLeft);
  EXPECT_FALSE(edit.InHex());
  EXPECT_EQ(edit.CursorPosition(), 19);
  EXPECT_EQ(edit.SelLength(), 9);
  edit.MouseMove(330 + 25, LineTop(3), ssNone);  // no button: nothing
  EXPECT_EQ(edit.CursorPosition(), 19);
  // Below the data the cursor stops on the last byte.
  edit.MouseUp(200, 140, ssNone);
  EXPECT_EQ(edit.CursorLine(), 4);
  EXPECT_EQ(edit.SelLength(), 9);
}

TEST_F(HexEditFixture, DraggingAboveTheTopScrollsUp) {
  edit.SetText(std::string(200, 'z'));
  edit.SetCursorPosition(150);
  edit.ScrollToCursor();
  const int vpos = edit.VScrollBar().pos;
  ASSERT_GT(vpos, 5);
  edit.MouseDown(85, LineTop(2), ssLeft);
  EXPECT_EQ(edit.CursorLine(), vpos + 2);
  edit.MouseMove(85, 3, ssLeft);
  EXPECT_EQ(edit.CursorLine(), vpos - 1);
  EXPECT_EQ(edit.VScrollBar().pos, vpos - 1);
}

TEST_F(HexEditFixture, ScrollBarsFollowTheDataAndTheCursor) {
  edit.SetText(std::string(16, 'z'));
  edit.UpdateScrollBars();
  // 330 + 80 + 16 - 296 = 130 pixels too wide.
  EXPECT_TRUE(edit.HScrollBar().visible);
  // The range goes five pixels past the 130 that do not fit.
  EXPECT_EQ(edit.HScrollBar().max, 135);
  EXPECT_FALSE(edit.VScrollBar().visible);
  edit.SetText(std::string(8 * 100, 'z'));
  edit.UpdateScrollBars();
  EXPECT_EQ(edit.VScrollBar().max, 100 - 7 + 1);
  edit.KeyDown(VK_END, ssNone);
  EXPECT_EQ(edit.VScrollBar().pos, 99 - 7 + 1);
  EXPECT_GT(edit.HScrollBar().pos, 0);  // the last pair's group is visible
  edit.KeyDown(VK_HOME, ssCtrl);
  EXPECT_EQ(edit.HScrollBar().pos, 0);
  edit.KeyDown('T', ssCtrl);
  EXPECT_EQ(edit.HScrollBar().pos, 135);
}

TEST_F(HexEditFixture, PropertiesClampAndRepaintAtOnce) {
  const int before = canvas.paints;
  edit.SetColumns(0);
  EXPECT_EQ(edit.Columns(), 1);
  edit.SetInColumns(-3);
  EXPECT_EQ(edit.InColumns(), 1);
  edit.SetNumColor(clGreen);
  // Each of the three setters paints exactly once, also when it had to clamp its value.
  EXPECT_EQ(canvas.paints, before + 3);
  EXPECT_EQ(edit.EditMode(), EdOverMode);
  EXPECT_EQ(edit.NullChar(), ".");
  edit.KeyDown(VK_INSERT, ssNone);
  EXPECT_EQ(edit.EditMode(), EdInsertMode);
}

TEST_F(HexEditFixture, WithoutAutoClearGapsAreWrittenAsSpaces) {
  edit.SetAutoClear(false);
  edit.SetText("\x11\x22"s);
  // Puts the cursor on the first byte, making "11" the highlighted pair; its space is drawn apart
  // so the highlight does not spread into the gap.
  edit.KeyDown(VK_HOME, ssNone);
  canvas.ops.clear();
  edit.Paint();
  const auto line = canvas.Line(LineTop(0));
  // " ", label with two spaces, the overwrite byte with its space written apart.
  EXPECT_EQ(line[0].text, " ");
  EXPECT_EQ(line[1].text, "00000:  ");
  EXPECT_EQ(line[2].text, "11");
  EXPECT_EQ(line[3].text, " ");
  EXPECT_EQ(line[4].text, "22 ");
}

// ---- Hex line ----

struct HexLineFixture : ::testing::Test {
  HexLineFixture() : line(&clip) {}
  FakeClipboard clip;
  HexLineModel line;
};

TEST_F(HexLineFixture, ShowsHexPairsAndCharacters) {
  line.SetText("AB\x01\xE8"s);
  EXPECT_EQ(line.HexText(), "41 42 01 E8 ");
  EXPECT_EQ(line.CharText(), "AB.č");
  EXPECT_EQ(line.Pos(), 0);
}

TEST_F(HexLineFixture, TypingInTheTextViewInsertsAtTheCaret) {
  line.SetText("AB");
  line.text = {1, 0};
  EXPECT_TRUE(line.TextKeyPress("C"));
  EXPECT_EQ(line.Text(), "ACB");
  EXPECT_EQ(line.Pos(), 2);
  // A byte takes three characters in the hex view, two digits and a space, so byte position 2 is
  // hex caret 6.
  EXPECT_EQ(line.hex.caret, 6);
  EXPECT_EQ(line.text.caret, 2);
  line.text = {0, 2};  // "AC" selected
  line.TextKeyPress("ž");
  EXPECT_EQ(line.Text(),
            "\x9E"
            "B"s);
}

TEST_F(HexLineFixture, DeleteInTheHexViewRemovesSelectedBytes) {
  line.SetText("\xAA\xBB\xCC"s);
  // Six selected characters are two bytes of three characters.
  line.hex = {0, 6};
  EXPECT_TRUE(line.HexKeyDown(VK_DELETE, ssNone));
  EXPECT_EQ(line.Text(), "\xCC"s);
  EXPECT_EQ(line.HexText(), "CC ");
}

TEST_F(HexLineFixture, HexDigitsFillOneByteThenMoveOn) {
  line.hex = {0, 0};
  EXPECT_TRUE(line.HexKeyPress("4"));
  EXPECT_EQ(line.Text(), "\x40"s);
  // The first digit already creates the byte 0x40. The caret between the digits is what makes the
  // next digit fill the low half instead of starting a new byte.
  EXPECT_EQ(line.hex.caret, 1);  // between the digits
  EXPECT_TRUE(line.HexKeyPress("1"));
  EXPECT_EQ(line.Text(), "\x41"s);
  EXPECT_EQ(line.hex.caret, 3);
  EXPECT_FALSE(line.HexKeyPress("g"));
}

TEST_F(HexLineFixture, BackspaceAndDeleteInBothViews) {
  line.SetText("abcd");
  line.text = {2, 0};
  // Backspace works from Pos, and setting the caret alone does not change Pos; the key-up handler
  // takes it over.
  line.TextKeyUp(VK_RIGHT);  // Pos follows the caret
  line.TextKeyDown(VK_BACK, ssNone);
  EXPECT_EQ(line.Text(), "acd");
  EXPECT_EQ(line.Pos(), 1);
  line.TextKeyDown(VK_DELETE, ssNone);
  EXPECT_EQ(line.Text(), "ad");
  line.hex = {6, 0};
  line.HexKeyUp(VK_END);
  line.HexKeyDown(VK_BACK, ssNone);
  EXPECT_EQ(line.Text(), "a");
  // Nothing before the caret: nothing deleted.
  line.SetText("xy");
  line.TextKeyDown(VK_BACK, ssNone);
  EXPECT_EQ(line.Text(), "xy");
}

TEST_F(HexLineFixture, CaretsMoveTogether) {
  line.SetText("abcd");
  // Caret 7 lies inside the third pair: 7 / 3 = 2.
  line.hex = {7, 0};
  line.HexKeyUp(VK_LEFT);
  EXPECT_EQ(line.Pos(), 2);
  EXPECT_EQ(line.text.caret, 2);
  line.TextKeyDown(VK_UP, ssNone);
  // The model only records which view should get the focus; whoever owns the views has to act on
  // it.
  EXPECT_EQ(line.focusRequest, HexLineModel::Focus::Hex);
  // This path gives 3 * 2 - 1 = 5, just after the digits of the second pair, whereas the mouse
  // path below gives a multiple of three.
  EXPECT_EQ(line.hex.caret, 5);
  line.text = {1, 2};
  line.TextMouseUp();
  EXPECT_EQ(line.hex.caret, 3);
  EXPECT_EQ(line.hex.selLength, 6);
  line.hex = {3, 6};
  line.HexMouseUp();
  EXPECT_EQ(line.text.caret, 1);
  EXPECT_EQ(line.text.selLength, 2);
  line.HexKeyDown(VK_DOWN, ssNone);
  EXPECT_EQ(line.focusRequest, HexLineModel::Focus::Text);
}

TEST_F(HexLineFixture, ClipboardUsesTheTextSelection) {
  line.SetText("A\xE8Z"s);
  line.text = {0, 2};
  // Ctrl+C, Ctrl+X and Ctrl+V arrive as the control characters 0x03, 0x18 and 0x16.
  line.TextKeyPress("\x03");
  EXPECT_EQ(clip.text, "Ač");
  line.TextKeyPress("\x18");
  EXPECT_EQ(line.Text(), "Z");
  clip.SetText("ěš");
  line.text = {0, 0};
  // Pasting from the hex view still goes by the text view's caret and selection, hence line.text
  // is set just before.
  line.HexKeyPress("\x16");
  EXPECT_EQ(line.Text(), "\xEC\x9AZ"s);
  EXPECT_EQ(line.Pos(), 2);
}

}  // namespace
}  // namespace vemo
