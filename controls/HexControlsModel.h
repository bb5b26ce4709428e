// Byte-string editors without a window system: the scrolling hex editor's
// cursor, selection, keys, mouse, clipboard, layout and paint steps, and the
// two-view hex line's editing rules. The widgets in HexControlsUnit feed them
// events and draw what they ask for.
#pragma once

#include <cstdint>
#include <string>

#include "controls/GaugesModel.h"
#include "controls/Graphics.h"

namespace vemo {

enum class TEditMode { EdInsertMode = 0, EdOverMode = 1 };
using enum TEditMode;

// Shift state of a key or mouse event.
enum ShiftFlag : unsigned { ssNone = 0, ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8 };
using TShiftState = unsigned;

// Virtual key codes the editors act on.
enum VirtualKey : int {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
};

// Text clipboard in UTF-8.
class TextClipboard {
 public:
  virtual ~TextClipboard() = default;
  virtual bool HasText() const = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& utf8) = 0;
};

// What the hex editor needs of its window: font metrics, client size, scroll
// bar thickness, and a canvas that keeps what was drawn on it.
class HexCanvas {
 public:
  virtual ~HexCanvas() = default;
  // Only a placed editor paints.
  virtual bool HasParent() const = 0;
  virtual int TextWidth(const std::string& utf8) const = 0;
  // Font height in the platform's convention: minus the character height.
  virtual int FontHeight() const = 0;
  virtual int FontSize() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual int HScrollBarHeight() const = 0;
  virtual int VScrollBarWidth() const = 0;
  virtual void FillRect(const Rect& r, TColor color) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, TColor color, int width) = 0;
  // Text with an opaque background of its own extent; (x, y) is its top left.
  virtual void TextOut(int x, int y, const std::string& utf8, TColor font, TColor brush) = 0;
  // A paint starts; the drawing calls until PaintDone belong to it.
  virtual void PaintStart() {}
  // One paint has ended; the window may show the result.
  virtual void PaintDone() {}
  // The scroll bars' state changed (range, position or visibility).
  virtual void ScrollBarsChanged() {}
};

struct ScrollBarState {
  int max = 0;
  int pos = 0;
  int largeChange = 1;
  int smallChange = 1;
  bool visible = false;
  // Positions stay inside 0..max.
  void SetPos(int p);
  void SetMax(int m);
};

// The scrolling hex editor. Text is the raw bytes; characters are shown and
// exchanged in Windows-1250.
class HexEditModel {
 public:
  explicit HexEditModel(HexCanvas* canvas = nullptr, TextClipboard* clipboard = nullptr);
  void SetCanvas(HexCanvas* canvas) { canvas_ = canvas; }
  void SetClipboard(TextClipboard* clipboard) { clipboard_ = clipboard; }

  // Properties. Writes repaint at once; cursor and selection stay as they are.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& bytes);
  int32_t Columns() const { return columns_; }
  void SetColumns(int32_t value);  // below 1 becomes 1
  int32_t InColumns() const { return inColumns_; }
  void SetInColumns(int32_t value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TColor OfsetColor() const { return ofsetColor_; }
  void SetOfsetColor(TColor value);
  TColor NumColor() const { return numColor_; }
  void SetNumColor(TColor value);
  TColor TextColor() const { return textColor_; }
  void SetTextColor(TColor value);
  TColor CursorIColor() const { return cursorIColor_; }
  void SetCursorIColor(TColor value);
  TColor CursorOColor() const { return cursorOColor_; }
  void SetCursorOColor(TColor value);
  TColor SelectBkCol() const { return selectBkCol_; }
  void SetSelectBkCol(TColor value);
  TColor SelectTextCol() const { return selectTextCol_; }
  void SetSelectTextCol(TColor value);
  TEditMode EditMode() const { return editMode_; }
  void SetEditMode(TEditMode value);
  // A UTF-8 character shown for control bytes and characters without width.
  const std::string& NullChar() const { return nullChar_; }
  void SetNullChar(const std::string& value);
  bool AutoClear() const { return autoClear_; }
  void SetAutoClear(bool value) { autoClear_ = value; }
  // 1-based byte index of the cursor; a write puts it on that byte's high
  // nibble without scrolling and does not check it against the data.
  int32_t CursorPosition() const;
  void SetCursorPosition(int32_t p);

  // Cursor and selection state.
  int32_t CursorNibble() const { return cursorNibble_; }
  int32_t CursorLine() const { return cursorLine_; }
  bool InHex() const { return inHex_; }
  int32_t SelStart() const { return selStart_; }
  int32_t SelLength() const { return selLength_; }
  bool NeedFull() const { return needFull_; }
  int32_t BytesPerLine() const { return columns_ * inColumns_; }

  // Layout in pixels, from the canvas's font.
  struct Metrics {
    int charWidth = 0;
    int offsetWidth = 0;
    int textStart = 0;
    int fontHeight = 0;  // FH, negative
    int lineHeight = 0;
    int rows = 0;
  };
  Metrics ComputeMetrics() const;
  const ScrollBarState& HScrollBar() const { return hBar_; }
  const ScrollBarState& VScrollBar() const { return vBar_; }
  // The user moved a scroll bar: store the position and repaint at once.
  void HScrollBarChanged(int pos);
  void VScrollBarChanged(int pos);

  // Events. KeyDown returns true when the key is marked as handled.
  bool KeyDown(int key, TShiftState shift);
  // One typed character (UTF-8).
  void KeyPress(const std::string& utf8);
  void MouseDown(int x, int y, TShiftState shift);
  void MouseMove(int x, int y, TShiftState shift);
  void MouseUp(int x, int y, TShiftState shift);
  void Resize();

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  void UpdateScrollBars();
  void ScrollToCursor();
  // Paints at once when the editor has a parent.
  void Repaint();
  void Paint();

 private:
  bool CursorBeyondData() const;
  void CursorToLastNibble();
  void CursorToStart();
  void Extend(TShiftState shift);
  void Show();
  void ArrowLeft(TShiftState shift);
  void ArrowRight(TShiftState shift);
  void DeleteKey();
  void CursorToSelectionStart();
  void DeleteSelection();
  bool PlaceCursor(int x, int y, bool lineAbove);
  // Brings an out-of-data cursor and selection back before an edit.
  void KeepInData();
  void SelectionBounds(int32_t& lo, int32_t& hi) const;

  HexCanvas* canvas_ = nullptr;
  TextClipboard* clipboard_ = nullptr;
  std::string text_;
  int32_t columns_ = 8;
  int32_t inColumns_ = 1;
  TColor color_ = clWhite;
  TColor ofsetColor_ = clBlue;
  TColor numColor_ = clBlack;
  TColor textColor_ = clPurple;
  TColor cursorIColor_ = clRed;
  TColor cursorOColor_ = clYellow;
  TColor selectBkCol_ = clNavy;
  TColor selectTextCol_ = clWhite;
  TEditMode editMode_ = EdOverMode;
  std::string nullChar_ = ".";
  bool autoClear_ = true;
  int32_t cursorNibble_ = 0;
  int32_t cursorLine_ = 0;
  bool inHex_ = true;
  int32_t selStart_ = 1;
  int32_t selLength_ = 0;
  bool needFull_ = true;
  int cursorX1_ = 0;
  int cursorX2_ = 0;
  int cursorY_ = 0;
  ScrollBarState hBar_;
  ScrollBarState vBar_;
};

// One edit of the hex line: its caret and selection length in characters, as
// the line reads and sets them.
struct HexLineEditState {
  int32_t caret = 0;
  int32_t selLength = 0;
};

// The hex line: one byte string shown as hex pairs and as characters, edited
// in either view with one shared caret. Handlers take the edits' current
// caret and selection in `hex` and `text` and leave what to set there.
class HexLineModel {
 public:
  enum class Focus { None, Hex, Text };

  explicit HexLineModel(TextClipboard* clipboard = nullptr) : clipboard_(clipboard) {}
  void SetClipboard(TextClipboard* clipboard) { clipboard_ = clipboard; }

  const std::string& Text() const { return text_; }
  // Stores the bytes; both carets and Pos go to 0.
  void SetText(const std::string& bytes);
  int32_t Pos() const { return pos_; }

  // The two views: three characters per byte, and the characters (UTF-8).
  const std::string& HexText() const { return hexText_; }
  const std::string& CharText() const { return charText_; }

  HexLineEditState hex;
  HexLineEditState text;
  // Set by a handler that moves the focus; the widget clears it.
  Focus focusRequest = Focus::None;

  // Text edit. KeyPress returns true when the key is used up.
  bool TextKeyPress(const std::string& utf8);
  bool TextKeyDown(int key, TShiftState shift);
  void TextKeyUp(int key);
  void TextMouseUp();
  // Hex edit.
  bool HexKeyPress(const std::string& utf8);
  bool HexKeyDown(int key, TShiftState shift);
  void HexKeyUp(int key);
  void HexMouseUp();
  // Focus entered either edit.
  void EditEntered();

  void Copy();
  void Cut();
  void Paste();

 private:
  bool ClipboardChar(char c);
  bool ViewKeyDown(bool hexView, int key, TShiftState shift);
  void ViewCaretMoved(bool hexView, bool movePos, bool mouse);
  void Erase(int32_t from, int32_t count);
  void Show();

  TextClipboard* clipboard_ = nullptr;
  std::string text_;
  int32_t pos_ = 0;
  std::string hexText_;
  std::string charText_;
};

}  // namespace vemo
