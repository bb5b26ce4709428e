/*
 * Text and colour marks go into a LogModel, and this view shows it, scrolls it and lets the user
 * select from it. Content changes end in Changed, which either notes a pending refresh inside an
 * update bracket or calls Refresh to move the caret, recompute the scroll range, scroll down and
 * repaint. The caret and selection hold line numbers counted from the first line ever, and
 * subtracting FirstLine() gives the model index. Cleared lines are only retired at first, then
 * freed in steps by zero-delay timers.
 */
#include "controls/LogViewUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <utility>

#include "controls/QtFixedFont.h"
#include "controls/QtGraphics.h"
#include "platform/FreeMemory.h"

namespace vemo {

TLogView::TLogView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // paintEvent fills the whole viewport itself, so a fill by Qt beforehand would be wasted work.
  viewport()->setAutoFillBackground(false);
  SetFontFamilies({"Courier New"});
  htmlOptions_.background = color_;
}

// Bypasses Changed, so the repaint is requested even between BeginUpdate and EndUpdate, and the
// scroll position is left alone.
LogKind TLogView::AddKind(const std::string& name, TColor color, TColor background,
                          unsigned style) {
  const LogKind k = model_.AddKind(name, color, background, style);
  viewport()->update();  // a changed look; the text and the caret stay
  return k;
}

void TLogView::Append(const std::string& text, LogKind kind) {
  model_.Append(text, kind);
  Changed();
}

void TLogView::AppendPlain(const std::string& text) {
  model_.AppendPlain(text);
  Changed();
}

void TLogView::Mark(size_t column, LogKind kind) {
  model_.Mark(column, kind);
  Changed();
}

void TLogView::NewLine() {
  model_.NewLine();
  Changed();
}

void TLogView::Clear() {
  // The lines are freed in steps from the event loop, the first one too, so
  // the clear itself is a moment; their chunks go back to the system as they
  // empty. The heap is trimmed once at the end of a long log, for what its
  // building left there.
  constexpr size_t kLongLog = 100'000;
  // The count is read before RetireLines takes the lines away. The flag is only raised here, so
  // clearing a short log right after a long one doesn't cancel the pending trim.
  if (model_.LineCount() >= kLongLog) returnMemory_ = true;
  model_.RetireLines();
  FreeRetiredLinesLater();
  caretLine_ = -1;
  // Equal ends mean no selection, which the painting and copying code tests as lo < hi.
  selAnchor_ = selEnd_ = {};
  Changed();
}

void TLogView::FreeRetiredLinesLater() {
  // At most one timer is outstanding: a second Clear before it fires joins the same chain of
  // steps.
  if (std::exchange(freeingLater_, true)) return;
  QTimer::singleShot(0, this, [this] {
    // Must be reset before the step runs, or FreeRetiredLines could not arm the timer for the next
    // one.
    freeingLater_ = false;
    FreeRetiredLines();
  });
}

void TLogView::FreeRetiredLines() {
  // A few MB a step, a few chunks unmapped: a short step on a busy machine.
  constexpr size_t kFreedPerStep = 25'000;
  // A true result means retired lines remain, so the next step is queued and the trim below waits
  // for the last one.
  if (model_.FreeRetired(kFreedPerStep)) {
    FreeRetiredLinesLater();
    return;
  }
  if (std::exchange(returnMemory_, false)) ReturnFreeMemory();
}

// Zero returns early because Changed would otherwise scroll the view to the end for nothing.
void TLogView::DropFirstLines(size_t n) {
  if (n == 0) return;
  model_.DropFirst(n);
  Changed();
}

void TLogView::SetMaxLines(size_t n) {
  model_.SetMaxLines(n);
  Changed();
}

// Turns the absolute caret into a 1-based line of what is still held. With 100 lines dropped, a
// caret at 104 gives 5, while one at 99 has been dropped and gives 0. The "none" value -1 lies
// below any FirstLine(), so the first test covers it too.
int TLogView::CaretLine() const {
  if (caretLine_ < FirstLine()) return 0;
  const long long i = caretLine_ - FirstLine();
  if (i >= static_cast<long long>(model_.LineCount())) return 0;
  return int(i + 1);
}

// Zero or less removes the caret. A line past the end is stored as given, and CaretLine reports 0
// for it until the log grows that far.
void TLogView::SetCaretLine(int line) {
  caretLine_ = line <= 0 ? -1 : FirstLine() + line - 1;
  viewport()->update();
}

void TLogView::BeginUpdate() {
  ++updateDepth_;
}

void TLogView::EndUpdate() {
  // Only the outermost call refreshes, and only if something changed in between. A surplus
  // EndUpdate is ignored and can't drive the depth below zero.
  if (updateDepth_ > 0 && --updateDepth_ == 0 && pending_) Refresh();
}

void TLogView::Changed() {
  if (updateDepth_ > 0) {
    pending_ = true;
    return;
  }
  Refresh();
}

void TLogView::Refresh() {
  pending_ = false;
  ++renderCount_;
  // The caret follows the end, so the newest line shows.
  caretLine_ =
      model_.LineCount() ? FirstLine() + static_cast<long long>(model_.LineCount()) - 1 : -1;
  // The range has to be updated before ScrollToEnd, which goes to the scroll bar's maximum; in the
  // other order the view would stop at the old end.
  UpdateScrollRange();
  ScrollToEnd();
  viewport()->update();
}

void TLogView::SetFontFamilies(const std::vector<std::string>& families, int pointSize,
                               int pixelSize) {
  QFont font;
  bool found = false;
  for (const std::string& f : families) {
    if (QFontDatabase::hasFamily(QString::fromStdString(f))) {
      font = QFont(QString::fromStdString(f));
      found = true;
      break;
    }
  }
  // With no listed family installed, the font comes from FixedPitchFont().
  if (!found) font = FixedPitchFont();
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  if (pixelSize > 0)
    font.setPixelSize(pixelSize);
  else
    font.setPointSize(pointSize);
  setFont(font);
  // Measuring and painting read the viewport's font, so it is set there as well. The scroll range
  // depends on its metrics and is recomputed next.
  viewport()->setFont(font);
  UpdateScrollRange();
  viewport()->update();
}

void TLogView::SetColor(TColor c) {
  color_ = c;
  // Keeps the default HTML export on the same background as the view.
  htmlOptions_.background = c;
  viewport()->update();
}

std::string TLogView::ExportHtml(const LogHtmlOptions& options) const {
  return model_.ExportHtml(options);
}

int TLogView::LineHeight() const {
  // Held to at least 1 because painting, hit testing and the scroll range divide by it.
  return std::max(QFontMetrics(viewport()->font()).lineSpacing(), 1);
}

int TLogView::CharWidth() const {
  return std::max(QFontMetrics(viewport()->font()).horizontalAdvance(QLatin1Char('m')), 1);
}

// The vertical bar counts lines, the horizontal one pixels. For example, 100 lines of 15 pixels in
// a viewport 300 high show 20 at once, giving a range of 0..80.
void TLogView::UpdateScrollRange() {
  const int lh = LineHeight();
  const int visible = std::max(viewport()->height() / lh, 1);
  const int lines = int(std::min<size_t>(model_.LineCount(), size_t(INT32_MAX)));
  verticalScrollBar()->setRange(0, std::max(lines - visible, 0));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  // The 4 extra pixels cover the 2-pixel left margin used in painting and as much on the right.
  // The product is taken in 64 bits, so a very long line is clamped instead of overflowing.
  const long long width = static_cast<long long>(model_.MaxLineChars()) * CharWidth() + 4;
  horizontalScrollBar()->setRange(
      0, int(std::clamp<long long>(width - viewport()->width(), 0, INT32_MAX)));
  horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
  horizontalScrollBar()->setSingleStep(CharWidth());
}

void TLogView::ScrollToEnd() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Only the range changes here; unlike Refresh, a resize leaves the caret alone and doesn't jump
  // to the end.
  UpdateScrollRange();
}

void TLogView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QColor bk = ToQColor(color_, this, QPalette::Base);
  p.fillRect(viewport()->rect(), bk);
  const QFont base = viewport()->font();
  const int lh = LineHeight();
  const int first = verticalScrollBar()->value();
  // One row more than fits, so a line cut off by the bottom edge is painted too.
  const int rows = viewport()->height() / lh + 1;
  const int x0 = 2 - horizontalScrollBar()->value();
  TextPos lo = selAnchor_, hi = selEnd_;
  // Dragging upwards leaves the anchor after the end, so the two are put in order on local copies
  // and the anchor itself stays.
  if (hi < lo) std::swap(lo, hi);
  const QColor selBk = palette().color(QPalette::Highlight);
  const QColor selFg = palette().color(QPalette::HighlightedText);
  const QColor plainFg = ToQColor(htmlOptions_.textColor);
  for (int r = 0; r < rows; ++r) {
    const size_t i = size_t(first + r);
    if (i >= model_.LineCount()) break;
    const std::string& text = model_.Line(i);
    const long long abs = FirstLine() + static_cast<long long>(i);
    const int y = r * lh;
    int x = x0;
    size_t chars = 0;
    for (const LogRun& run : model_.Runs(i)) {
      const LogKindInfo& k = model_.Kind(run.kind);
      QFont f = base;
      f.setBold(k.style & fsBold);
      f.setItalic(k.style & fsItalic);
      f.setUnderline(k.style & fsUnderline);
      p.setFont(f);
      const QFontMetrics fm(f);
      const QString piece =
          QString::fromUtf8(text.data() + run.begin, qsizetype(run.end - run.begin));
      // Selected characters are drawn one stretch at a time in the selection colours.
      qsizetype start = 0;
      // Splits the run where the selection starts or ends. With columns 2 to 4 of "abcdef"
      // selected, the parts are "ab", "cd" and "ef", each measured and drawn in its own colours.
      while (start < piece.size()) {
        const TextPos at{abs, chars + size_t(start)};
        const bool sel = lo < hi && lo <= at && at < hi;
        qsizetype end = start + 1;
        while (end < piece.size()) {
          const TextPos next{abs, chars + size_t(end)};
          if ((lo < hi && lo <= next && next < hi) != sel) break;
          ++end;
        }
        const QString part = piece.mid(start, end - start);
        const int w = fm.horizontalAdvance(part);
        QColor fg = run.kind == kPlainKind ? plainFg : ToQColor(k.color, this, QPalette::Text);
        if (sel) {
          p.fillRect(x, y, w, lh, selBk);
          fg = selFg;
        } else if (run.kind != kPlainKind && k.background != clDefault) {
          p.fillRect(x, y, w, lh, ToQColor(k.background, this, QPalette::Base));
        }
        p.setPen(fg);
        p.drawText(x, y + fm.ascent(), part);
        x += w;
        start = end;
      }
      // Columns go on across the runs of a line, because selection positions count from the line's
      // start and not from the run's.
      chars += size_t(piece.size());
    }
    // A selection that runs on past the line end shows one cell.
    if (lo < hi && lo <= TextPos{abs, chars} && TextPos{abs, chars} < hi && abs < hi.line)
      p.fillRect(x, y, CharWidth() / 2, lh, selBk);
  }
}

TLogView::TextPos TLogView::PosAt(const QPoint& pt) const {
  const int lh = LineHeight();
  // Integer division would turn a small negative y into row 0, so a point above the viewport is
  // given -1, the row before the first visible one.
  long long row = verticalScrollBar()->value() + (pt.y() < 0 ? -1 : pt.y() / lh);
  const long long count = static_cast<long long>(model_.LineCount());
  if (count == 0) return {FirstLine(), 0};
  row = std::clamp<long long>(row, 0, count - 1);
  const QString line = QString::fromStdString(model_.Line(size_t(row)));
  const int x = pt.x() + horizontalScrollBar()->value() - 2;
  // Rounds to the nearest gap between characters. With 8-pixel characters, x = 11 gives column 1
  // and x = 13 gives column 2.
  const int col = std::max(0, (x + CharWidth() / 2) / CharWidth());
  return {FirstLine() + row, size_t(std::min<qsizetype>(col, line.size()))};
}

void TLogView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const TextPos at = PosAt(event->position().toPoint());
  // A plain click moves both ends to one place and so clears the selection; with Shift the anchor
  // stays and only the end moves.
  if (!(event->modifiers() & Qt::ShiftModifier)) selAnchor_ = at;
  selEnd_ = at;
  selecting_ = true;
  // PosAt returns a position even for an empty log, so the caret is set to none explicitly.
  caretLine_ = model_.LineCount() ? at.line : -1;
  viewport()->update();
}

void TLogView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  selEnd_ = PosAt(event->position().toPoint());
  caretLine_ = model_.LineCount() ? selEnd_.line : -1;
  viewport()->update();
}

void TLogView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  // Cleared before the handlers run, so that mouse moves arriving while a handler keeps an event
  // loop going don't extend the selection.
  selecting_ = false;
  if (OnClick) OnClick();
  emit Clicked();
}

// Arrow and page keys scroll the view and don't move the caret. Home goes to the left edge, and
// Ctrl adds the jump to the top; End acts only with Ctrl. The scroll bar holds the values within
// its range.
void TLogView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  QScrollBar* v = verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_Up:
      v->setValue(v->value() - 1);
      break;
    case Qt::Key_Down:
      v->setValue(v->value() + 1);
      break;
    case Qt::Key_PageUp:
      v->setValue(v->value() - v->pageStep());
      break;
    case Qt::Key_PageDown:
      v->setValue(v->value() + v->pageStep());
      break;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) v->setValue(0);
      horizontalScrollBar()->setValue(0);
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) v->setValue(v->maximum());
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

std::string TLogView::SelectedText() const {
  TextPos lo = selAnchor_, hi = selEnd_;
  if (hi < lo) std::swap(lo, hi);
  if (!(lo < hi)) return {};
  std::string out;
  for (long long abs = std::max(lo.line, FirstLine()); abs <= hi.line; ++abs) {
    const long long i = abs - FirstLine();
    if (i >= static_cast<long long>(model_.LineCount())) break;
    const std::string& text = model_.Line(size_t(i));
    // Columns count characters but the text is UTF-8, so both ends are converted to byte offsets
    // before cutting.
    const size_t from = abs == lo.line ? Utf8Offset(text, lo.column) : 0;
    const size_t to = abs == hi.line ? Utf8Offset(text, hi.column) : text.size();
    // The break goes before every line but the first, so empty lines are kept and no break trails
    // at the end.
    if (abs != std::max(lo.line, FirstLine())) out += '\n';
    if (to > from) out += text.substr(from, to - from);
  }
  return out;
}

void TLogView::SelectAll() {
  if (model_.LineCount() == 0) return;
  selAnchor_ = {FirstLine(), 0};
  const size_t last = model_.LineCount() - 1;
  selEnd_ = {FirstLine() + static_cast<long long>(last), Utf8Length(model_.Line(last))};
  viewport()->update();
}

void TLogView::CopyToClipboard() {
  if (copyAsHtml_) {
    const QString html = QString::fromStdString(ExportHtml());
    auto* data = new QMimeData;
    data->setHtml(html);
    // The plain text is the HTML source as well, so pasting into a text editor gives the markup.
    // The clipboard takes ownership of the data object.
    data->setText(html);
    QGuiApplication::clipboard()->setMimeData(data);
    return;
  }
  const std::string text = SelectedText();
  // Without a selection the clipboard keeps what it had.
  if (!text.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace vemo
