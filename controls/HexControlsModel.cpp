/*
 * Holds the editing logic of two hex controls: a multi-line editor that paints through a
 * HexCanvas, and a one-line editor that keeps a hex string and a character string of the same
 * bytes. In the first, keys and mouse move a cursor (line and nibble) and a signed selection,
 * edits run KeepInData before touching the bytes, and Paint redraws from that state. needFull_
 * tells a paint whether to blank leftover areas, and Paint sets it again when done. In the second,
 * pos_ is the byte position from which Show rebuilds both strings and carets after the bytes
 * change.
 */
#include "controls/HexControlsModel.h"

#include <algorithm>
#include <cctype>

#include "platform/Rtl.h"

namespace vemo {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

std::string HexPair(uint8_t b) {
  return {kHexDigits[b >> 4], kHexDigits[b & 15]};
}

// Accepts exactly one character, 0-9 or A-F in either case; anything else gives -1.
int HexValue(const std::string& utf8) {
  if (utf8.size() != 1) return -1;
  const char c = char(std::toupper(static_cast<unsigned char>(utf8[0])));
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The typed character as one Windows-1250 byte; false when it has none.
bool TypedByte(const std::string& utf8, uint8_t& b) {
  if (utf8.empty()) return false;
  const std::string bytes = Utf8ToCp1250(utf8, '\0');
  if (bytes.size() != 1) return false;
  b = uint8_t(bytes[0]);
  // A zero byte is the conversion's replacement for characters it cannot map, so it counts only
  // when a zero was really typed.
  return b != 0 || utf8 == std::string(1, '\0');
}

}  // namespace

void ScrollBarState::SetPos(int p) {
  pos = std::clamp(p, 0, std::max(max, 0));
}

// Shrinking the range pulls the position back with it, so pos stays within 0..max.
void ScrollBarState::SetMax(int m) {
  max = std::max(m, 0);
  if (pos > max) pos = max;
}

HexEditModel::HexEditModel(HexCanvas* canvas, TextClipboard* clipboard)
    : canvas_(canvas), clipboard_(clipboard) {
  hBar_.smallChange = 10;
  hBar_.largeChange = 100;
}

void HexEditModel::SetText(const std::string& bytes) {
  text_ = bytes;
  Repaint();
}

void HexEditModel::SetColumns(int32_t value) {
  columns_ = std::max(value, 1);
  Repaint();
}

void HexEditModel::SetInColumns(int32_t value) {
  inColumns_ = std::max(value, 1);
  Repaint();
}

#define VEMO_HEX_COLOUR_SETTER(Name, field)    \
  void HexEditModel::Set##Name(TColor value) { \
    field = value;                             \
    Repaint();                                 \
  }
VEMO_HEX_COLOUR_SETTER(Color, color_)
VEMO_HEX_COLOUR_SETTER(OfsetColor, ofsetColor_)
VEMO_HEX_COLOUR_SETTER(NumColor, numColor_)
VEMO_HEX_COLOUR_SETTER(TextColor, textColor_)
VEMO_HEX_COLOUR_SETTER(CursorIColor, cursorIColor_)
VEMO_HEX_COLOUR_SETTER(CursorOColor, cursorOColor_)
VEMO_HEX_COLOUR_SETTER(SelectBkCol, selectBkCol_)
VEMO_HEX_COLOUR_SETTER(SelectTextCol, selectTextCol_)
#undef VEMO_HEX_COLOUR_SETTER

void HexEditModel::SetEditMode(TEditMode value) {
  editMode_ = value;
  // Neither the layout nor the data changes, so the next paint can skip the blanking.
  needFull_ = false;
  Repaint();
}

void HexEditModel::SetNullChar(const std::string& value) {
  nullChar_ = value;
  needFull_ = false;
  Repaint();
}

int32_t HexEditModel::CursorPosition() const {
  return cursorLine_ * BytesPerLine() + cursorNibble_ / 2 + 1;
}

void HexEditModel::SetCursorPosition(int32_t p) {
  const int32_t bpl = BytesPerLine();
  cursorNibble_ = ((p - 1) % bpl) * 2;
  cursorLine_ = (p - 1) / bpl;
  Repaint();
}

HexEditModel::Metrics HexEditModel::ComputeMetrics() const {
  Metrics m;
  if (!canvas_) return m;
  m.charWidth = canvas_->TextWidth("m");
  m.offsetWidth = canvas_->TextWidth("00000:EE");
  // Each group takes two cells per byte plus a gap, and one more cell separates the hex part from
  // the text. With 8 columns of 2 bytes the text starts 5 * 8 + 1 = 41 cells after the offset
  // column.
  m.textStart = ((inColumns_ * 2 + 1) * columns_ + 1) * m.charWidth + m.offsetWidth;
  m.fontHeight = canvas_->FontHeight();
  // The formulas expect a negative font height: -13 gives lines of 15 pixels. The lower limit of 1
  // keeps the divisions by lineHeight valid.
  m.lineHeight = std::max(2 - m.fontHeight, 1);
  const int hBar = hBar_.visible ? canvas_->HScrollBarHeight() : 0;
  m.rows = (m.fontHeight / 4 + canvas_->ClientHeight() - hBar - 1) / m.lineHeight;
  return m;
}

void HexEditModel::HScrollBarChanged(int pos) {
  hBar_.SetPos(pos);
  Repaint();
}

void HexEditModel::VScrollBarChanged(int pos) {
  vBar_.SetPos(pos);
  Repaint();
}

// Recomputes both ranges from the data size and the canvas. The horizontal bar is settled first
// because, when visible, it takes height away from the rows that the vertical range depends on.
void HexEditModel::UpdateScrollBars() {
  if (!canvas_) return;
  Metrics m = ComputeMetrics();
  const int bpl = BytesPerLine();
  const int f = std::max(
      m.charWidth * bpl + m.textStart + canvas_->VScrollBarWidth() - canvas_->ClientWidth(), 0);
  // Five pixels of slack are always added, so a maximum above 5 means that the content really is
  // too wide.
  hBar_.SetMax(f + 5);
  hBar_.largeChange = f / 10;
  hBar_.visible = hBar_.max > 5;
  m = ComputeMetrics();  // Rows with the new HBar
  vBar_.SetMax(int(text_.size()) / bpl - m.rows + 1);
  vBar_.visible = vBar_.max > 0;
  vBar_.largeChange =
      (m.fontHeight / 4 + canvas_->ClientHeight() - canvas_->HScrollBarHeight() - 1) / m.lineHeight;
  canvas_->ScrollBarsChanged();
}

void HexEditModel::ScrollToCursor() {
  if (!canvas_) return;
  const Metrics m = ComputeMetrics();
  int vpos = vBar_.pos;
  if (cursorLine_ < vpos)
    vpos = cursorLine_;
  else if (cursorLine_ - vpos > m.rows - 1)
    vpos = cursorLine_ - m.rows + 1;
  vpos = std::max(vpos, 0);
  if (vpos != vBar_.pos) {
    needFull_ = true;
    vBar_.SetPos(vpos);
  }
  const int clientWidth = canvas_->ClientWidth();
  const int vbar = vBar_.visible ? canvas_->VScrollBarWidth() : 0;
  const int g = cursorNibble_;
  int hpos = hBar_.pos;
  if (inHex_) {
    const int groupNibbles = 2 * inColumns_;
    const int mgaps = g / groupNibbles;
    const int x = (mgaps + g) * m.charWidth + m.offsetWidth;
    // In the hex part a whole byte group is brought into view, with 5 pixels of margin, rather
    // than the single nibble.
    const int groupStart = (g / 2 / inColumns_) * groupNibbles;
    if (x < hpos) hpos = (groupStart + mgaps) * m.charWidth + m.offsetWidth - 5;
    if (hpos + clientWidth - vbar < (mgaps + g + 1) * m.charWidth + m.offsetWidth)
      hpos = (groupStart + groupNibbles + mgaps) * m.charWidth + vbar + m.offsetWidth -
             clientWidth + 5;
  } else {
    // Two nibbles make one character cell, hence the halving. The range covers the cursor's
    // character and the one to its left.
    const int left = (g - 2) * m.charWidth / 2 + m.textStart;
    const int right = (g + 2) * m.charWidth / 2 + m.textStart;
    if (left < hpos) hpos = left - 5;
    if (hpos + clientWidth - vbar < right) hpos = right + vbar - clientWidth + 5;
  }
  hpos = std::max(hpos, 0);
  if (hpos != hBar_.pos) {
    needFull_ = true;
    hBar_.SetPos(hpos);
    canvas_->ScrollBarsChanged();
    Repaint();  // the scroll bar's change event
  } else {
    canvas_->ScrollBarsChanged();
  }
}

// Paints at once rather than queueing, so the state must be consistent before each call. Without a
// canvas or a parent nothing is drawn.
void HexEditModel::Repaint() {
  if (canvas_ && canvas_->HasParent()) Paint();
}

// Turns the signed selection into a half-open range of 1-based positions. Start 10 with length -3
// gives 7 and 10, so bytes 7, 8 and 9 are selected.
void HexEditModel::SelectionBounds(int32_t& lo, int32_t& hi) const {
  lo = selStart_;
  hi = selStart_ + selLength_;
  if (hi < lo) std::swap(lo, hi);
}

// Redraws all visible lines, each as offset, hex groups and characters. Scroll bars are updated
// first because their visibility changes the row count. The cursor's coordinates are kept in
// members so that the next paint can erase its line.
void HexEditModel::Paint() {
  if (!canvas_ || !canvas_->HasParent()) return;
  HexCanvas& c = *canvas_;
  UpdateScrollBars();
  c.PaintStart();
  const TColor bk = color_;
  const Metrics m = ComputeMetrics();
  const int bpl = BytesPerLine();
  const int len = int(text_.size());
  const int hpos = hBar_.pos;
  const int vpos = vBar_.pos;
  int32_t lo, hi;
  SelectionBounds(lo, hi);
  auto selected = [&](int i) { return lo <= i && i < hi; };
  // The line count comes from a rounded-down division, so 32 bytes at 16 per line also draw an
  // empty third line with its offset.
  const int last = std::min(len / bpl, m.rows - 1);
  const int topGap = m.fontHeight / -4;

  if (needFull_ && autoClear_) {
    c.FillRect(Rect{0, 0, c.ClientWidth(), c.ClientHeight()}, bk);
  } else if (needFull_ && !autoClear_ && len < bpl * (vpos + last + 1) + 1) {
    // Without autoClear_ only the area below the last drawn line is filled; the blanks written
    // after each line's cells wipe the rest, which avoids clearing the whole canvas.
    c.FillRect(Rect{0, m.lineHeight * (last + 1) + topGap, c.ClientWidth(), c.ClientHeight()}, bk);
  }
  const int penWidth = std::max(c.FontSize() / 5, 1);
  // Wipes the previous cursor line with the background colour, as it may lie where no text is
  // redrawn.
  c.DrawLine(cursorX1_, cursorY_, cursorX2_, cursorY_, bk, penWidth);
  const bool over = editMode_ == EdOverMode;
  const int groupCells = 2 * inColumns_ + 1;

  for (int l = vpos; l <= vpos + last; ++l) {
    const int y = (l - vpos) * m.lineHeight + topGap;
    std::string label = IntToHex(columns_ * inColumns_ * l, 5) + ":";
    if (!autoClear_) {
      c.TextOut(-hpos, y, " ", ofsetColor_, bk);
      label += "  ";
    }
    c.TextOut(c.FontSize() / 2 - hpos, y, label, ofsetColor_, bk);

    for (int j = 0; j < columns_; ++j) {
      for (int k = 0; k < inColumns_; ++k) {
        const int n = (columns_ * l + j) * inColumns_ + k;
        const int i = n + 1;
        const int x = m.offsetWidth + (j * groupCells + 2 * k) * m.charWidth - hpos;
        const bool cursorHere =
            inHex_ && cursorLine_ == l && cursorNibble_ / 2 == j * inColumns_ + k;
        if (n < len) {
          TColor brush = bk, font = numColor_;
          const bool overCursor = cursorHere && over;
          if (selected(i)) {
            brush = selectBkCol_;
            font = selectTextCol_;
          } else if (overCursor) {
            brush = cursorOColor_;
          }
          const std::string pair = HexPair(uint8_t(text_[n]));
          std::string out = pair;
          bool spaceAfter = false;
          // The gap after a group is drawn together with its last byte and takes that byte's
          // colours. At the end of the selection, or under the overwrite cursor, it is drawn
          // separately so that the highlight stops at the byte.
          if (!autoClear_ && k == inColumns_ - 1) {
            if (i == hi - 1 || overCursor)
              spaceAfter = true;
            else
              out += " ";
          }
          c.TextOut(x, y, out, font, brush);
          if (spaceAfter) c.TextOut(x + c.TextWidth(pair), y, " ", numColor_, bk);
          if (cursorHere) {
            // Measures the first digit alone so that the line runs under the cursor's nibble only,
            // not under the whole pair.
            const int first = c.TextWidth(pair.substr(0, 1));
            cursorX1_ = x + (cursorNibble_ % 2) * first;
            cursorX2_ = cursorX1_ + c.TextWidth(pair.substr(cursorNibble_ % 2 ? 1 : 0, 1));
            // The font height is negative, so subtracting it moves the line below the characters.
            cursorY_ = y - m.fontHeight;
            c.DrawLine(cursorX1_, cursorY_, cursorX2_, cursorY_, cursorIColor_, penWidth);
          }
        } else if (needFull_ && !autoClear_) {
          c.TextOut(x, y, "  ", numColor_, bk);
        }
      }
    }
    if (!autoClear_)
      c.TextOut(m.offsetWidth + (columns_ * groupCells - 1) * m.charWidth - hpos, y, "  ",
                numColor_, bk);

    for (int col = 1; col <= bpl; ++col) {
      const int i = bpl * l + col;
      const int x = m.textStart + (col - 1) * m.charWidth - hpos;
      if (i <= len) {
        const bool cursorHere = !inHex_ && cursorLine_ == l && col == cursorNibble_ / 2 + 1;
        TColor brush = bk, font = textColor_;
        if (selected(i)) {
          brush = selectBkCol_;
          font = selectTextCol_;
        } else if (cursorHere && over) {
          brush = cursorOColor_;
        }
        const uint8_t b = uint8_t(text_[i - 1]);
        std::string ch = Cp1250ToUtf8(b);
        // Control bytes and characters without width are shown as nullChar_, so that every byte
        // stays visible in its cell.
        if (b < 0x20 || c.TextWidth(ch) == 0) ch = nullChar_;
        c.TextOut(x, y, ch, font, brush);
        if (cursorHere) {
          cursorX1_ = x;
          cursorY_ = y - m.fontHeight;
          int w = c.TextWidth(ch);
          // A replacement without width would leave the cursor invisible, so a space's width is
          // used.
          if (w == 0) w = c.TextWidth(" ");
          cursorX2_ = cursorX1_ + w;
          c.DrawLine(cursorX1_, cursorY_, cursorX2_, cursorY_, cursorIColor_, penWidth);
        }
      } else if (needFull_ && !autoClear_) {
        c.TextOut(x, y, " ", textColor_, bk);
      }
    }
    if (!autoClear_) c.TextOut(m.textStart + bpl * m.charWidth - hpos, y, " ", textColor_, bk);
  }
  // Skipping the blanking holds for one paint only; callers must clear needFull_ again each time.
  needFull_ = true;
  c.PaintDone();
}

// Tests whether the cursor's byte lies past the last one. The 64-bit product keeps a very large
// line number from overflowing.
bool HexEditModel::CursorBeyondData() const {
  return int64_t(text_.size()) < int64_t(cursorLine_) * BytesPerLine() + cursorNibble_ / 2 + 1;
}

void HexEditModel::CursorToLastNibble() {
  const int32_t len = int32_t(text_.size());
  const int32_t bpl = BytesPerLine();
  cursorNibble_ = ((len - 1) % bpl) * 2 + 1;
  cursorLine_ = (len - 1) / bpl;
}

void HexEditModel::CursorToStart() {
  cursorLine_ = 0;
  cursorNibble_ = 0;
}

// Call this after moving the cursor. With Shift alone the anchor selStart_ stays and the length
// follows the cursor, going negative when it moves before the anchor; any other state collapses
// the selection at the cursor.
void HexEditModel::Extend(TShiftState shift) {
  if (shift == ssShift) {
    selLength_ = CursorPosition() - selStart_;
  } else {
    selStart_ = CursorPosition();
    selLength_ = 0;
  }
}

void HexEditModel::Show() {
  // Cleared before scrolling, so that ScrollToCursor can ask for a full paint again if the view
  // moves.
  needFull_ = false;
  ScrollToCursor();
  Repaint();
}

// Steps one nibble in the hex part and a whole byte in the text part. Passing the start of a line
// goes to the last nibble of the line above; passing the first line stops at the start.
void HexEditModel::ArrowLeft(TShiftState shift) {
  cursorNibble_ -= inHex_ ? 1 : 2;
  if (cursorNibble_ < 0) {
    cursorNibble_ = 2 * BytesPerLine() - 1;
    --cursorLine_;
  }
  if (cursorLine_ < 0) CursorToStart();
  Extend(shift);
  Show();
}

void HexEditModel::ArrowRight(TShiftState shift) {
  cursorNibble_ += inHex_ ? 1 : 2;
  if (cursorNibble_ > 2 * BytesPerLine() - 1) {
    cursorNibble_ = 0;
    ++cursorLine_;
  }
  // The cursor cannot rest behind the last byte; code that wants it to advance there must append a
  // byte first.
  if (CursorBeyondData()) CursorToLastNibble();
  Extend(shift);
  Show();
}

// Brings cursor and selection back inside the data; edits call it first because their erase and
// insert positions are computed from both. The selection is cut to 1..len + 1 and keeps its
// direction: with 10 bytes, start 8 and length 20 become 8 and 3.
void HexEditModel::KeepInData() {
  const int32_t len = int32_t(text_.size());
  const int32_t bpl = BytesPerLine();
  if (len == 0) {
    CursorToStart();
  } else {
    // A cursor left past its line by a change of Columns counts by its byte.
    if (cursorLine_ < 0 || cursorNibble_ < 0) CursorToStart();
    if (cursorNibble_ >= 2 * bpl) {
      const int64_t index = int64_t(cursorLine_) * bpl + cursorNibble_ / 2;
      const int odd = cursorNibble_ % 2;
      cursorLine_ = int32_t(std::min<int64_t>(index / bpl, INT32_MAX));
      cursorNibble_ = int32_t(index % bpl) * 2 + odd;
    }
    if (CursorBeyondData()) CursorToLastNibble();
  }
  int32_t lo, hi;
  SelectionBounds(lo, hi);
  lo = std::clamp(lo, 1, len + 1);
  hi = std::clamp(hi, 1, len + 1);
  if (selLength_ >= 0) {
    selStart_ = lo;
    selLength_ = hi - lo;
  } else {
    selStart_ = hi;
    selLength_ = lo - hi;
  }
}

void HexEditModel::CursorToSelectionStart() {
  int32_t lo, hi;
  SelectionBounds(lo, hi);
  const int32_t bpl = BytesPerLine();
  // The low nibble is chosen so that, when a hex digit replaces the selection as a new high
  // nibble, the next digit completes that byte.
  cursorNibble_ = ((lo - 1) % bpl) * 2 + 1;
  cursorLine_ = (lo - 1) / bpl;
}

// Needs KeepInData beforehand, because a bound below 1 would turn into a huge unsigned offset.
// selStart_ is left as it was, so callers that insert afterwards read the lower bound first.
void HexEditModel::DeleteSelection() {
  int32_t lo, hi;
  SelectionBounds(lo, hi);
  text_.erase(size_t(lo - 1), size_t(hi - lo));
  selLength_ = 0;
}

void HexEditModel::DeleteKey() {
  // The position may be stale, for instance after SetText with shorter data.
  KeepInData();
  if (selLength_ != 0) {
    CursorToSelectionStart();
    DeleteSelection();
  } else {
    if (text_.empty()) return;
    text_.erase(size_t(CursorPosition() - 1), 1);
  }
  UpdateScrollBars();
  ScrollToCursor();
  needFull_ = true;
  Repaint();
}

// Acts on the key and returns true for Backspace, Delete and the paging and arrow keys. Tab,
// Insert and the letter shortcuts give false although they were acted on here.
bool HexEditModel::KeyDown(int key, TShiftState shift) {
  const TShiftState mods = shift & (ssShift | ssAlt | ssCtrl);
  const bool ctrlOnly = mods == ssCtrl;
  switch (key) {
    case VK_BACK:
      if (selLength_ != 0) {
        DeleteKey();
        break;
      }
      if (text_.empty()) break;
      KeepInData();
      // On the first byte there is nothing in front to remove.
      if (CursorPosition() - 1 < 1) break;
      {
        const int32_t p = CursorPosition() - 1;
        // ArrowLeft below goes back only one nibble in the hex part, so another is taken here.
        // Together they make one byte, and the cursor stays on the same data: nibble 5 becomes 3
        // while its byte moves from index 2 to 1.
        if (inHex_) {
          cursorNibble_ -= 1;
          if (cursorNibble_ < 0) {
            cursorNibble_ = 2 * BytesPerLine() - 1;
            --cursorLine_;
          }
          if (cursorLine_ < 0) CursorToStart();
        }
        text_.erase(size_t(p - 1), 1);
        UpdateScrollBars();
        ScrollToCursor();
        needFull_ = true;
        Repaint();
        ArrowLeft(mods);
      }
      break;
    case VK_TAB:
      inHex_ = !inHex_;
      Show();
      break;
    case VK_PRIOR:
      // Pages by one line less than fits, so one line of the old view remains for orientation.
      cursorLine_ -= ComputeMetrics().rows - 1;
      if (cursorLine_ < 0) CursorToStart();
      Extend(mods);
      Show();
      break;
    case VK_NEXT:
      cursorLine_ += ComputeMetrics().rows - 1;
      if (CursorBeyondData()) CursorToLastNibble();
      Extend(mods);
      Show();
      break;
    case VK_END:
    case VK_HOME:
      // With Ctrl these two keys scroll sideways only; cursor and selection stay.
      if (ctrlOnly) {
        hBar_.SetPos(key == VK_END ? hBar_.max : 0);
        if (canvas_) canvas_->ScrollBarsChanged();
        Repaint();
        break;
      }
      if (key == VK_END)
        CursorToLastNibble();
      else
        CursorToStart();
      Extend(mods);
      needFull_ = false;
      ScrollToCursor();
      Repaint();
      break;
    case VK_LEFT:
      ArrowLeft(mods);
      break;
    case VK_UP:
      --cursorLine_;
      if (cursorLine_ < 0) CursorToStart();
      Extend(mods);
      Show();
      break;
    case VK_RIGHT:
      ArrowRight(mods);
      break;
    case VK_DOWN:
      ++cursorLine_;
      if (CursorBeyondData()) CursorToLastNibble();
      Extend(mods);
      Show();
      break;
    case VK_INSERT:
      editMode_ = editMode_ == EdOverMode ? EdInsertMode : EdOverMode;
      needFull_ = false;
      Repaint();
      break;
    case VK_DELETE:
      DeleteKey();
      break;
    case 'A':
      if (!ctrlOnly) break;
      // Positions count from 1, so this covers all bytes; the cursor does not move.
      selStart_ = 1;
      selLength_ = int32_t(text_.size());
      needFull_ = true;
      Repaint();
      break;
    case 'C':
      if (ctrlOnly) CopyToClipboard();
      break;
    case 'O':
    case 'T':
      if (!ctrlOnly) break;
      hBar_.SetPos(key == 'O' ? 0 : hBar_.max);
      if (canvas_) canvas_->ScrollBarsChanged();
      needFull_ = true;
      Repaint();
      break;
    case 'V':
      if (ctrlOnly) PasteFromClipboard();
      break;
    case 'X':
      if (ctrlOnly) CutToClipboard();
      break;
    default:
      break;
  }
  // VK_PRIOR to VK_DOWN is one run of key codes that holds paging, End, Home and the four arrows.
  return key == VK_BACK || key == VK_DELETE || (key >= VK_PRIOR && key <= VK_DOWN);
}

// Takes one typed character. In the hex part a digit changes one nibble, in the text part a
// printable character changes a whole byte. A selection is replaced in either edit mode; otherwise
// the mode decides between overwriting and inserting.
void HexEditModel::KeyPress(const std::string& utf8) {
  if (text_.empty()) CursorToStart();
  if (inHex_) {
    const int d = HexValue(utf8);
    if (d < 0) return;
    KeepInData();
    const int32_t p = CursorPosition();
    if (selLength_ == 0 && editMode_ == EdOverMode) {
      // This one paint runs in insert mode, so the byte under the cursor loses its overwrite
      // background; the mode is restored straight after.
      editMode_ = EdInsertMode;
      needFull_ = false;
      Repaint();
      editMode_ = EdOverMode;
      const bool lowNibble = cursorNibble_ % 2 != 0;
      if (text_.empty()) {
        text_.assign(1, '\0');
        cursorNibble_ = 0;
      }
      uint8_t& b = reinterpret_cast<uint8_t&>(text_[size_t(CursorPosition() - 1)]);
      // With digit 7 the byte 4A becomes 47 on the low nibble and 7A on the high one; the other
      // half is kept.
      if (lowNibble)
        b = uint8_t((b & 0xF0) | d);
      else
        b = uint8_t((b & 0x0F) | (d << 4));
      // Completing the last byte appends a zero byte, because ArrowRight would otherwise pull the
      // cursor back to the end of the data.
      if (CursorPosition() == int32_t(text_.size()) && lowNibble) text_.push_back('\0');
      needFull_ = false;
      ArrowRight(ssNone);
    } else if (selLength_ == 0) {
      // On a low nibble the digit completes the existing byte; on a high nibble it starts a new
      // byte with a zero low half, so 7 inserts 70.
      if (cursorNibble_ % 2 != 0 && !text_.empty()) {
        uint8_t& b = reinterpret_cast<uint8_t&>(text_[size_t(p - 1)]);
        b = uint8_t((b & 0xF0) | d);
      } else {
        cursorNibble_ -= cursorNibble_ % 2;
        text_.insert(size_t(p - 1), 1, char(d << 4));
        UpdateScrollBars();
        ScrollToCursor();
        Repaint();
      }
      needFull_ = false;
      if (p == int32_t(text_.size()) && cursorNibble_ % 2 != 0)
        ArrowLeft(ssNone);
      else
        ArrowRight(ssNone);
    } else {
      CursorToSelectionStart();
      int32_t lo, hi;
      SelectionBounds(lo, hi);
      DeleteSelection();
      text_.insert(size_t(lo - 1), 1, char(d << 4));
      UpdateScrollBars();
      ScrollToCursor();
      needFull_ = true;
      Repaint();
    }
  } else {
    uint8_t ch = 0;
    // Characters without a single-byte form and control characters are refused before anything
    // changes.
    if (!TypedByte(utf8, ch) || ch <= 31) return;
    KeepInData();
    if (selLength_ == 0) {
      const int32_t p = CursorPosition();
      if (editMode_ == EdOverMode) {
        if (text_.empty())
          text_.assign(1, char(ch));
        else
          text_[size_t(p - 1)] = char(ch);
        // As in the hex part, a zero byte gives the cursor somewhere to go after the last one.
        if (p == int32_t(text_.size())) {
          text_.push_back('\0');
          ScrollToCursor();
        }
      } else {
        text_.insert(size_t(p - 1), 1, char(ch));
        Repaint();
      }
      needFull_ = false;
      ArrowRight(ssNone);
    } else {
      CursorToSelectionStart();
      int32_t lo, hi;
      SelectionBounds(lo, hi);
      DeleteSelection();
      text_.insert(size_t(lo - 1), 1, char(ch));
      UpdateScrollBars();
      ScrollToCursor();
      ArrowRight(ssNone);
      needFull_ = true;
      Repaint();
    }
  }
  UpdateScrollBars();
}

// Converts a point to line, nibble and view. A point in the offset column, in the space between
// the parts or right of the text returns false and leaves the cursor alone.
bool HexEditModel::PlaceCursor(int x, int y, bool lineAbove) {
  const Metrics m = ComputeMetrics();
  if (m.charWidth <= 0) return false;
  const int xx = x + hBar_.pos;
  const int bpl = BytesPerLine();
  int nibble;
  bool hex;
  const int hexEnd = (2 * inColumns_ + 1) * columns_ * m.charWidth + m.offsetWidth;
  if (m.offsetWidth < xx && xx < hexEnd) {
    const int g = (xx - m.offsetWidth) / m.charWidth;
    // Takes the gaps out of the cell number. With 2 bytes per group, cell 7 has one gap before it
    // and is nibble 6; a click on the gap, cell 4, gives nibble 4, the start of the next group.
    nibble = g - g / (2 * inColumns_ + 1);
    hex = true;
  } else if (m.textStart < xx && xx < m.charWidth * bpl + m.textStart) {
    nibble = 2 * (xx - m.textStart) / m.charWidth;
    hex = false;
  } else {
    return false;
  }
  // Paint starts its lines a quarter of the font height down; adding the negative quarter here
  // cancels that offset.
  int line = (m.fontHeight / 4 + y) / m.lineHeight + vBar_.pos;
  // While dragging, the top edge counts as the line above, so the view scrolls up with the
  // selection.
  if (lineAbove && hex && y < 5) --line;
  line = std::max(line, 0);
  const int len = int(text_.size());
  if (line >= (len - 1) / bpl) {
    line = (len - 1) / bpl;
    const int lastNibble = ((len - 1) % bpl) * 2 + 1;
    if (nibble > lastNibble) nibble = lastNibble;
  }
  cursorLine_ = line;
  cursorNibble_ = nibble;
  inHex_ = hex;
  return true;
}

void HexEditModel::MouseDown(int x, int y, TShiftState shift) {
  if (PlaceCursor(x, y, false)) {
    ScrollToCursor();
    needFull_ = false;
    Repaint();
  }
  // Sets the anchor from which MouseMove measures. It is set even when the point hit nothing, and
  // then uses the cursor's present byte.
  selStart_ = CursorPosition();
  selLength_ = 0;
}

void HexEditModel::MouseMove(int x, int y, TShiftState shift) {
  // An exact comparison: a drag with a further key or button held does not select.
  if (shift != ssLeft) return;
  if (PlaceCursor(x, y, true)) {
    ScrollToCursor();
    needFull_ = false;
    Repaint();
  }
  selLength_ = CursorPosition() - selStart_;
}

void HexEditModel::MouseUp(int x, int y, TShiftState shift) {
  if (PlaceCursor(x, y, false)) {
    ScrollToCursor();
    needFull_ = false;
    Repaint();
  }
}

void HexEditModel::Resize() {
  UpdateScrollBars();
  ScrollToCursor();
  needFull_ = true;
  Repaint();
}

void HexEditModel::CopyToClipboard() {
  if (selLength_ == 0 || !clipboard_) return;
  int32_t lo, hi;
  SelectionBounds(lo, hi);
  const int32_t len = int32_t(text_.size());
  // Limits local copies only, so copying changes neither cursor nor selection.
  lo = std::clamp(lo, 1, len + 1);
  hi = std::clamp(hi, 1, len + 1);
  clipboard_->SetText(Cp1250ToUtf8(text_.substr(size_t(lo - 1), size_t(hi - lo))));
}

void HexEditModel::CutToClipboard() {
  if (selLength_ == 0) return;
  // Has to come before the deletion, which removes the bytes and resets the length.
  CopyToClipboard();
  KeepInData();
  CursorToSelectionStart();
  DeleteSelection();
  UpdateScrollBars();
  ScrollToCursor();
  needFull_ = true;
  Repaint();
}

void HexEditModel::PasteFromClipboard() {
  if (!clipboard_ || !clipboard_->HasText()) return;
  const std::string bytes = Utf8ToCp1250(clipboard_->Text());
  KeepInData();
  if (selLength_ == 0) {
    // The cursor is not moved past the inserted bytes; it stays where they begin.
    text_.insert(std::min(size_t(CursorPosition() - 1), text_.size()), bytes);
  } else {
    CursorToSelectionStart();
    int32_t lo, hi;
    SelectionBounds(lo, hi);
    DeleteSelection();
    text_.insert(size_t(lo - 1), bytes);
  }
  UpdateScrollBars();
  ScrollToCursor();
  needFull_ = true;
  Repaint();
}

// ---- Hex line ----

void HexLineModel::SetText(const std::string& bytes) {
  text_ = bytes;
  hex = {};
  text = {};
  pos_ = 0;
  Show();
}

// Gives each byte three characters in the hex string, two digits and a space, and one in the
// character string, with a dot for control bytes: 41 0A shows as "41 0A " and "A.". It also
// collapses both selections and puts both carets at pos_, so a caret meant to stand elsewhere must
// be set afterwards.
void HexLineModel::Show() {
  hexText_.clear();
  hexText_.reserve(text_.size() * 3);
  std::string shown = text_;
  for (char& ch : shown) {
    hexText_ += HexPair(uint8_t(ch));
    hexText_ += ' ';
    if (uint8_t(ch) < 32) ch = '.';
  }
  charText_ = Cp1250ToUtf8(shown);
  hex = {pos_ * 3, 0};
  text = {pos_, 0};
}

// A start outside the bytes or a count below 1 does nothing; a count past the end stops there.
void HexLineModel::Erase(int32_t from, int32_t count) {
  if (from < 0 || count <= 0 || size_t(from) >= text_.size()) return;
  text_.erase(size_t(from), size_t(count));
}

bool HexLineModel::ClipboardChar(char c) {
  switch (c) {
    case 3:
      Copy();
      return true;
    case 24:
      Cut();
      return true;
    case 22:
      Paste();
      return true;
    default:
      return false;
  }
}

bool HexLineModel::TextKeyPress(const std::string& utf8) {
  // Checked first, because the shortcuts arrive as control characters, which the test below would
  // refuse.
  if (utf8.size() == 1 && ClipboardChar(utf8[0])) return true;
  uint8_t ch = 0;
  if (!TypedByte(utf8, ch) || ch <= 31) return false;
  pos_ = std::clamp(text.caret, 0, int32_t(text_.size()));
  if (text.selLength > 0) Erase(pos_, text.selLength);
  pos_ = std::min(pos_, int32_t(text_.size()));
  text_.insert(size_t(pos_), 1, char(ch));
  ++pos_;
  Show();
  return true;
}

// Backspace, Up, Down and Delete of either view. A view differs in where its
// caret puts Pos (for Backspace and for Delete), how many bytes its selection
// covers, and which view Up or Down moves to.
bool HexLineModel::ViewKeyDown(bool hexView, int key, TShiftState shift) {
  if ((shift & (ssShift | ssAlt | ssCtrl)) != 0) return false;
  const HexLineEditState& own = hexView ? hex : text;
  const int32_t t = own.caret;
  const int32_t l = own.selLength;
  const int32_t len = int32_t(text_.size());
  // Counts a partly selected byte as a whole one: 4 hex characters cover (4 + 2) / 3 = 2 bytes.
  const int32_t selBytes = hexView ? (l + 2) / 3 : l;
  switch (key) {
    case VK_BACK:
      if ((pos_ >= 1 || l >= 1) && len > 0) {
        // Rounds up so that the byte before pos_ is the one to remove: caret 3 gives 1 and removes
        // byte 0, while caret 4, inside byte 1, gives 2 and removes byte 1.
        pos_ = std::clamp(hexView ? (t + 2) / 3 : t, 0, len);
        if (l == 0) {
          if (pos_ >= 1) {
            Erase(pos_ - 1, 1);
            --pos_;
          }
        } else {
          Erase(pos_, selBytes);
        }
        Show();
      }
      return true;
    case VK_UP:
      if (!hexView) {
        focusRequest = Focus::Hex;
        // Places the caret directly behind the previous byte's digits, before the space: position
        // 2 gives 5.
        hex = {pos_ == 0 ? 0 : pos_ * 3 - 1, 0};
      }
      return true;
    case VK_DOWN:
      if (hexView) {
        focusRequest = Focus::Text;
        text = {pos_, 0};
      }
      return true;
    case VK_DELETE:
      if (pos_ < len) {
        // Caret 3 or 4 gives byte 1, while caret 5, behind that byte's digits, already gives byte
        // 2. Without a selection one byte is removed.
        pos_ = std::clamp(hexView ? (t + 1) / 3 : t, 0, len);
        Erase(pos_, std::max(selBytes, 1));
        Show();
      }
      return true;
    default:
      return false;
  }
}

// Key up and mouse up of either view: Pos follows its caret (for the moving
// keys and the mouse) and the other view takes the caret and selection.
void HexLineModel::ViewCaretMoved(bool hexView, bool movePos, bool mouse) {
  if (hexView) {
    if (movePos) {
      pos_ = (hex.caret + 1) / 3;
      text.caret = pos_;
    }
    // A mouse selection needs two of a byte's three characters to count it, a keyboard selection
    // only one: 4 characters give 1 byte by mouse and 2 by keys.
    text.selLength = (hex.selLength + (mouse ? 1 : 2)) / 3;
  } else {
    if (movePos) {
      pos_ = text.caret;
      hex.caret = pos_ * 3;
    }
    hex.selLength = text.selLength * 3;
  }
}

namespace {

// Up and Down are left out because ViewKeyDown uses them to change views, having set the new caret
// already.
bool MovesCaret(int key) {
  return key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT;
}

}  // namespace

bool HexLineModel::TextKeyDown(int key, TShiftState shift) {
  return ViewKeyDown(false, key, shift);
}

void HexLineModel::TextKeyUp(int key) {
  ViewCaretMoved(false, MovesCaret(key), false);
}

void HexLineModel::TextMouseUp() {
  ViewCaretMoved(false, true, true);
}

// Typing 4 and then 1 into an empty line first inserts 40 with the caret between its digits; the
// second digit finds caret % 3 equal to 1, completes the byte to 41 and steps on.
bool HexLineModel::HexKeyPress(const std::string& utf8) {
  if (utf8.size() == 1 && ClipboardChar(utf8[0])) return true;
  const int d = HexValue(utf8);
  if (d < 0) return false;
  const int32_t t = hex.caret;
  const int32_t l = hex.selLength;
  pos_ = std::clamp((t + 1) / 3, 0, int32_t(text_.size()));
  if (l > 0) Erase(pos_, (l + 2) / 3);
  if (t % 3 == 1 && pos_ < int32_t(text_.size())) {
    uint8_t& b = reinterpret_cast<uint8_t&>(text_[size_t(pos_)]);
    b = uint8_t((b & 0xF0) | d);
    ++pos_;
    Show();
  } else {
    pos_ = std::min(pos_, int32_t(text_.size()));
    text_.insert(size_t(pos_), 1, char(d << 4));
    Show();
    // Must follow Show, which puts the caret before the new byte's first digit.
    hex.caret = pos_ * 3 + 1;
  }
  return true;
}

bool HexLineModel::HexKeyDown(int key, TShiftState shift) {
  return ViewKeyDown(true, key, shift);
}

void HexLineModel::HexKeyUp(int key) {
  ViewCaretMoved(true, MovesCaret(key), false);
}

void HexLineModel::HexMouseUp() {
  ViewCaretMoved(true, true, true);
}

void HexLineModel::EditEntered() {
  hex.selLength = 0;
  text.selLength = 0;
}

// Reads the character view's selection for both views, since ViewCaretMoved converts the hex
// selection into it. A negative length reaches back from pos_: position 5 with length -2 copies
// bytes 3 and 4.
void HexLineModel::Copy() {
  const int32_t l = text.selLength;
  if (l == 0 || !clipboard_) return;
  int32_t from = l < 0 ? pos_ + l : pos_;
  int32_t count = l < 0 ? -l : l;
  const int32_t len = int32_t(text_.size());
  from = std::clamp(from, 0, len);
  count = std::min(count, len - from);
  clipboard_->SetText(Cp1250ToUtf8(text_.substr(size_t(from), size_t(count))));
}

void HexLineModel::Cut() {
  const int32_t l = text.selLength;
  if (l == 0) return;
  Copy();
  const int32_t from = l < 0 ? pos_ + l : pos_;
  Erase(std::max(from, 0), l < 0 ? -l : l);
  // A backward selection ended at pos_, so the position moves to where the removed bytes began.
  if (l < 0) pos_ = std::max(from, 0);
  pos_ = std::min(pos_, int32_t(text_.size()));
  text.selLength = 0;
  Show();
}

// Replaces the selection, if there is one, and leaves pos_ behind the pasted bytes, so repeated
// pastes follow each other.
void HexLineModel::Paste() {
  if (!clipboard_ || !clipboard_->HasText()) return;
  const std::string bytes = Utf8ToCp1250(clipboard_->Text());
  if (text.selLength != 0) {
    const int32_t l = text.selLength;
    const int32_t from = std::max(l < 0 ? pos_ + l : pos_, 0);
    Erase(from, l < 0 ? -l : l);
    pos_ = from;
    text.selLength = 0;
  }
  pos_ = std::clamp(pos_, 0, int32_t(text_.size()));
  text_.insert(size_t(pos_), bytes);
  pos_ += int32_t(bytes.size());
  Show();
}

}  // namespace vemo
