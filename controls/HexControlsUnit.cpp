/*
 * Qt widgets around the two hex models: events are turned into virtual key codes, shift flags and
 * client coordinates, and the models decide what they mean. THexEdit is also the canvas of its
 * model, which paints into an off-screen pixmap between PaintStart and PaintDone; paintEvent then
 * just copies that pixmap to the window. THexLine holds two line edits and reads their carets and
 * selections into the model before a handler runs. After a handler it writes back texts, carets
 * and a requested focus, so the model's text stays the master copy.
 */
#include "controls/HexControlsUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGroupBox>

#include "controls/QtFixedFont.h"
#include "controls/QtGraphics.h"
#include "controls/QtText.h"

namespace vemo {

namespace {

// "Courier New" where installed, else a face with its metrics, else any
// fixed-pitch face.
QFont CourierNew12() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  // fontconfig may answer the hint with a proportional face.
  if (!QFontInfo(f).fixedPitch()) f = FixedPitchFont();
  // Set last, because the fallback replaces the whole font object, size included.
  f.setPointSize(12);
  return f;
}

// Keys that type a character; Delete and the moving keys never do.
bool IsTypingKey(int vk) {
  // 0 counts as typing because VirtualKeyOf has no code for punctuation; callers separately check
  // that the event carries text. Codes from '0' (48) up are digits and letters, so the moving keys
  // and Delete (33 to 46) fall out.
  return vk == 0 || vk == VK_BACK || vk == VK_TAB || vk >= '0';
}

}  // namespace

bool QtTextClipboard::HasText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

std::string QtTextClipboard::Text() const {
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtTextClipboard::SetText(const std::string& utf8) {
  QGuiApplication::clipboard()->setText(Q(utf8));
}

int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      // Qt's codes for these keys equal their ASCII values, as the virtual key codes do: Key_A is
      // 65 either way. Other keys give 0, which callers take as "no key code".
      if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
      return 0;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = ssNone;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  return s;
}

// ---- THexEdit ----

THexEdit::THexEdit(QWidget* parent)
    : QFrame(parent),
      model_(nullptr, &clipboard_),
      hBar_(nullptr),
      vBar_(nullptr),
      metrics_(QFont()) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  // paintEvent fills the client area itself, so Qt need not clear the background first, which
  // could flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(CourierNew12());
  metrics_ = QFontMetrics(font());
  hBar_ = new QScrollBar(Qt::Horizontal, this);
  hBar_->setObjectName("HScrollBar");
  hBar_->setFocusPolicy(Qt::NoFocus);
  hBar_->setRange(0, 0);
  hBar_->setSingleStep(10);
  hBar_->setPageStep(100);
  vBar_ = new QScrollBar(Qt::Vertical, this);
  vBar_->setObjectName("VScrollBar");
  vBar_->setFocusPolicy(Qt::NoFocus);
  vBar_->setRange(0, 0);
  hBar_->hide();
  vBar_->hide();
  connect(hBar_, &QScrollBar::valueChanged, this, [this](int v) { model_.HScrollBarChanged(v); });
  connect(vBar_, &QScrollBar::valueChanged, this, [this](int v) { model_.VScrollBarChanged(v); });
  // The canvas methods for scroll bar thickness use both bars without a null check, so the model
  // gets its canvas only after they exist.
  model_.SetCanvas(this);
  setGeometry(0, 0, 300, 150);
}

// A yes also brings the pixmap to the current client size, so a paint that follows this check has
// a surface that fits.
bool THexEdit::HasParent() const {
  if (!parentWidget()) return false;
  EnsurePixmap();
  return true;
}

void THexEdit::EnsurePixmap() const {
  // At least 1x1, since a painter cannot work on an empty pixmap.
  const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
  // An open painter draws on pixmap_, so the pixmap must not be replaced until that painter is
  // released.
  if (pixmap_.size() == size || painter_) return;
  QPixmap next(size);
  next.fill(ToQColor(model_.Color(), this, QPalette::Base));
  // The old picture is kept at the top left until the next paint. Growing from 300 to 400 pixels
  // wide leaves the right 100 in the background colour.
  if (!pixmap_.isNull()) {
    QPainter p(&next);
    p.drawPixmap(0, 0, pixmap_);
  }
  pixmap_ = next;
}

int THexEdit::TextWidth(const std::string& utf8) const {
  return metrics_.horizontalAdvance(Q(utf8));
}

void THexEdit::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // metrics_ is a snapshot of one font and does not follow later changes. Without this, text
  // widths and run positions would be measured with the old font.
  if (event->type() == QEvent::FontChange) metrics_ = QFontMetrics(font());
}

// Opens the painter on first use, so drawing calls work even without PaintStart. The painter stays
// open, with the font set once, until PaintDone or the next PaintStart.
QPainter& THexEdit::Painter() {
  if (!painter_) {
    EnsurePixmap();
    painter_ = std::make_unique<QPainter>(&pixmap_);
    painter_->setFont(font());
  }
  return *painter_;
}

void THexEdit::PaintStart() {
  // A leftover painter has to go first, because EnsurePixmap refuses to resize while one is open.
  painter_.reset();
  Painter();
}

int THexEdit::FontHeight() const {
  // Negative by HexCanvas's convention: a 16-pixel font gives -16.
  return -QFontInfo(font()).pixelSize();
}

int THexEdit::FontSize() const {
  const int pt = font().pointSize();
  // pointSize() is -1 for a font whose size was set in pixels; the resolved font then supplies the
  // value.
  return pt > 0 ? pt : QFontInfo(font()).pointSize();
}

int THexEdit::ClientWidth() const {
  return contentsRect().width();
}

int THexEdit::ClientHeight() const {
  return contentsRect().height();
}

int THexEdit::HScrollBarHeight() const {
  // The size hint gives the thickness even while the bar is hidden or not yet placed, so layout
  // can reserve room beforehand.
  return hBar_->sizeHint().height();
}

int THexEdit::VScrollBarWidth() const {
  return vBar_->sizeHint().width();
}

void THexEdit::FillRect(const Rect& r, TColor color) {
  // Pending text was asked for earlier, so it must be drawn before this fill or it would end up on
  // top of it.
  FlushText();
  QPainter& p = Painter();
  p.fillRect(ToQRect(r), ToQColor(color, this, QPalette::Base));
}

void THexEdit::DrawLine(int x1, int y1, int x2, int y2, TColor color, int width) {
  FlushText();
  QPainter& p = Painter();
  // A square-capped pen of the given width, centred on the line like the
  // platform's pens.
  p.setPen(QPen(ToQColor(color, this, QPalette::Base), width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(x1, y1, x2, y2);
}

// Draws nothing yet, but collects a run that FlushText puts out later. With 10-pixel characters, a
// text at x 20 leaves a run ending at 30: the next text at 30 joins it and makes the width 20,
// while one at 35 flushes it and starts a new run.
void THexEdit::TextOut(int x, int y, const std::string& utf8, TColor font, TColor brush) {
  const QString s = Q(utf8);
  const int w = metrics_.horizontalAdvance(s);
  // Texts that follow on without a gap in the same colours are drawn as one.
  if (pending_.width > 0 && pending_.y == y && pending_.font == font && pending_.brush == brush &&
      pending_.x + pending_.width == x) {
    pending_.text += s;
    pending_.width += w;
    return;
  }
  FlushText();
  pending_ = {x, y, w, s, font, brush};
}

void THexEdit::FlushText() {
  if (pending_.width <= 0 && pending_.text.isEmpty()) return;
  QPainter& p = Painter();
  // Fills the run's full extent at font height, which gives the opaque background TextOut promises
  // and covers older characters.
  p.fillRect(pending_.x, pending_.y, pending_.width, metrics_.height(),
             ToQColor(pending_.brush, this, QPalette::Base));
  p.setPen(ToQColor(pending_.font, this, QPalette::Text));
  // drawText wants the baseline, while y is the top of the text, hence the added ascent.
  p.drawText(pending_.x, pending_.y + metrics_.ascent(), pending_.text);
  pending_ = {};
}

void THexEdit::PaintDone() {
  // Must come before the reset: flushing draws through Painter(), which would otherwise open a new
  // painter and leave it open after the paint.
  FlushText();
  painter_.reset();
  ++paintCount_;
  update(contentsRect());
}

void THexEdit::ScrollBarsChanged() {
  if (!hBar_ || !vBar_) return;
  const ScrollBarState& h = model_.HScrollBar();
  const ScrollBarState& v = model_.VScrollBar();
  // setRange and setValue would otherwise emit valueChanged, which calls back into the model as if
  // the user had scrolled and repaints again.
  const QSignalBlocker bh(hBar_), bv(vBar_);
  hBar_->setRange(0, h.max);
  hBar_->setPageStep(std::max(h.largeChange, 1));
  hBar_->setValue(h.pos);
  vBar_->setRange(0, v.max);
  vBar_->setPageStep(std::max(v.largeChange, 1));
  vBar_->setValue(v.pos);
  // Compared before the visibility is changed below. isVisibleTo ignores whether the editor itself
  // is shown, so this also works on a hidden window.
  const bool changed =
      hBar_->isVisibleTo(this) != h.visible || vBar_->isVisibleTo(this) != v.visible;
  hBar_->setVisible(h.visible);
  vBar_->setVisible(v.visible);
  if (changed) PlaceScrollBars();
}

void THexEdit::PlaceScrollBars() {
  // The horizontal bar takes the whole bottom, the vertical one the right side above it.
  const QRect c = contentsRect();
  const int hh = hBar_->isVisibleTo(this) ? HScrollBarHeight() : 0;
  // QRect's bottom() is the last row inside, hence the + 1. With rows 0 to 149 and a bar 16 high,
  // the top is 149 + 1 - 16 = 134. right() works the same way for the vertical bar.
  hBar_->setGeometry(c.left(), c.bottom() + 1 - HScrollBarHeight(), c.width(), HScrollBarHeight());
  vBar_->setGeometry(c.right() + 1 - VScrollBarWidth(), c.top(), VScrollBarWidth(),
                     c.height() - hh);
}

void THexEdit::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const QRect c = contentsRect();
  if (pixmap_.isNull())
    p.fillRect(c, ToQColor(model_.Color(), this, QPalette::Base));
  else
    p.drawPixmap(c.topLeft(), pixmap_);
}

void THexEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Pixmap and bars take the new size before the model reacts to it.
  EnsurePixmap();
  PlaceScrollBars();
  model_.Resize();
}

void THexEdit::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(event->key());
  const TShiftState shift = ShiftStateOf(event->modifiers());
  if (OnKeyDown) OnKeyDown(key, shift);
  // One press can go through both steps: Backspace has a key code and also counts as typing, so
  // the model gets KeyDown and then KeyPress. Punctuation has code 0 and reaches only KeyPress.
  bool handled = key != 0 && model_.KeyDown(key, shift);
  const QString text = event->text();
  // With Ctrl held the text may be a control character, which must not be entered as data.
  if (!text.isEmpty() && !(shift & ssCtrl) && IsTypingKey(key)) {
    const std::string ch = text.left(1).toStdString();
    if (OnKeyPress) OnKeyPress(ch);
    model_.KeyPress(ch);
    handled = true;
  }
  // A key with a code is accepted even if the model declined it, so arrows and paging do not move
  // on to the parent widget.
  if (handled || key != 0)
    event->accept();
  else
    QFrame::keyPressEvent(event);
}

void THexEdit::keyReleaseEvent(QKeyEvent* event) {
  if (OnKeyUp) OnKeyUp(VirtualKeyOf(event->key()), ShiftStateOf(event->modifiers()));
  QFrame::keyReleaseEvent(event);
}

QPoint THexEdit::ClientPoint(const QPointF& p) const {
  // The model counts from the client area's corner. With a 2-pixel frame, a click at (12, 7)
  // becomes (10, 5).
  return p.toPoint() - contentsRect().topLeft();
}

void THexEdit::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = ClientPoint(event->position());
  model_.MouseDown(p.x(), p.y(), ShiftStateOf(event->modifiers(), event->buttons()));
}

void THexEdit::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = ClientPoint(event->position());
  model_.MouseMove(p.x(), p.y(), ShiftStateOf(event->modifiers(), event->buttons()));
}

void THexEdit::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = ClientPoint(event->position());
  // On release, buttons() no longer holds the button just let go, so after a plain left click the
  // model sees no ssLeft here.
  model_.MouseUp(p.x(), p.y(), ShiftStateOf(event->modifiers(), event->buttons()));
  // Counts as a click only if the left button is let go inside the widget; dragging out of it
  // cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

void THexEdit::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  if (OnEnter) OnEnter();
}

void THexEdit::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  if (OnExit) OnExit();
}

bool THexEdit::focusNextPrevChild(bool) {
  // Refusing the focus change makes Qt deliver Tab to keyPressEvent, so the model gets it as
  // VK_TAB.
  return false;
}

// ---- THexLine ----

HexLineEdit::HexLineEdit(THexLine* line, bool hexView)
    : QLineEdit(line), line_(line), hexView_(hexView) {
  setFont(CourierNew12());
  QPalette pal = palette();
  pal.setColor(QPalette::Text, ToQColor(hexView ? clBlue : clPurple));
  setPalette(pal);
  setDragEnabled(false);
  // Not read-only, so the caret shows; the line changes the text itself.
  setAcceptDrops(false);
}

void HexLineEdit::keyPressEvent(QKeyEvent* event) {
  // The line goes first; when it reports the key as used, the edit has already been rewritten from
  // the model.
  if (line_->EditKeyPress(hexView_, event)) {
    event->accept();
    return;
  }
  // Only moving the caret and selecting reach the edit itself.
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      QLineEdit::keyPressEvent(event);
      return;
    default:
      if (event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
      }
      if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
      }
      // Swallows what is left. Passing a declined character to QLineEdit would insert it there and
      // put the edit out of step with the model.
      event->accept();
  }
}

void HexLineEdit::keyReleaseEvent(QKeyEvent* event) {
  line_->EditKeyRelease(hexView_, event);
  QLineEdit::keyReleaseEvent(event);
}

void HexLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The base class settles caret and selection first, because EditMouseUp reads them from the
  // edit.
  QLineEdit::mouseReleaseEvent(event);
  line_->EditMouseUp(hexView_);
}

void HexLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  line_->EditEntered();
}

void HexLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Keeps the standard menu away, whose cut, paste and delete would change the edit without the
  // model.
  event->accept();
}

void HexLineEdit::dropEvent(QDropEvent* event) {
  event->ignore();
}

THexLine::THexLine(QWidget* parent) : QGroupBox(parent), model_(&clipboard_) {
  setFocusPolicy(Qt::NoFocus);
  hexLabel_ = new QLabel("Hex", this);
  hexEdit_ = new HexLineEdit(this, true);
  textLabel_ = new QLabel("Text", this);
  textEdit_ = new HexLineEdit(this, false);
  setGeometry(0, 0, 200, 150);
  PlaceChildren();
  WriteEdits();
}

void THexLine::PlaceChildren() {
  // Children are placed in the group's client area, below its frame's title.
  QStyleOptionGroupBox opt;
  initStyleOption(&opt);
  const QRect client =
      style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, this);
  const int ox = client.left();
  const int oy = client.top();
  // A margin of 10 on each side.
  const int w = std::max(width() - 20, 0);
  hexLabel_->adjustSize();
  textLabel_->adjustSize();
  hexLabel_->move(ox + 10, oy + 5);
  const int hexTop = hexLabel_->height() + 10;
  hexEdit_->setGeometry(ox + 10, oy + hexTop, w, hexEdit_->sizeHint().height());
  const int hexBottom = hexTop + hexEdit_->height();
  textLabel_->move(ox + 10, oy + hexBottom + 10);
  const int textTop = hexBottom + 10 + textLabel_->height() + 5;
  textEdit_->setGeometry(ox + 10, oy + textTop, w, textEdit_->sizeHint().height());
  const int clientHeight = textTop + textEdit_->height() + 30;
  // Fits the group's height to its content: client height, plus the title above and the frame
  // below. With labels 15 high, edits 25, oy 20 and a bottom frame of 3, hexTop is 25, hexBottom
  // 50, textTop 80 and clientHeight 135, so h is 158.
  const int h = clientHeight + oy + (height() - client.bottom() - 1);
  if (h != height()) resize(width(), h);
}

void THexLine::SetText(const std::string& bytes) {
  model_.SetText(bytes);
  WriteEdits();
}

void THexLine::SetWidth(int w) {
  setGeometry(x(), y(), w, height());
  // Done here as well, since resizeEvent does it only for a line with a parent and Qt holds that
  // event back while the widget is hidden.
  hexEdit_->resize(std::max(w - 20, 0), hexEdit_->height());
  textEdit_->resize(std::max(w - 20, 0), textEdit_->height());
}

void THexLine::showEvent(QShowEvent* event) {
  QGroupBox::showEvent(event);
  // Title, font or style may have changed since construction, and with them the client area and
  // the label heights.
  PlaceChildren();
}

void THexLine::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  if (parentWidget()) {
    hexEdit_->resize(std::max(width() - 20, 0), hexEdit_->height());
    textEdit_->resize(std::max(width() - 20, 0), textEdit_->height());
  }
}

namespace {

HexLineEditState ReadEdit(const QLineEdit* e) {
  // The caret is reported as the selection's start, whichever end the cursor is on: selecting
  // backwards from 5 to 2 gives {2, 3}.
  if (e->hasSelectedText()) return {e->selectionStart(), int32_t(e->selectedText().size())};
  return {e->cursorPosition(), 0};
}

void WriteEdit(QLineEdit* e, const QString& text, const HexLineEditState& s) {
  // setText moves the cursor to the end and drops the selection, so it is skipped when the text is
  // already right.
  if (e->text() != text) e->setText(text);
  const int len = int(text.size());
  // Caret and selection are cut to the text. With 6 characters, caret 9 becomes 6, and caret 4
  // with length 5 selects only 2.
  const int caret = std::clamp(s.caret, 0, len);
  if (s.selLength > 0)
    e->setSelection(caret, std::min(s.selLength, len - caret));
  else
    e->setCursorPosition(caret);
}

}  // namespace

void THexLine::ReadEdits() {
  model_.hex = ReadEdit(hexEdit_);
  model_.text = ReadEdit(textEdit_);
}

void THexLine::WriteEdits() {
  WriteEdit(hexEdit_, Q(model_.HexText()), model_.hex);
  WriteEdit(textEdit_, Q(model_.CharText()), model_.text);
  const HexLineModel::Focus focus = model_.focusRequest;
  // Cleared before the focus moves, so a request is carried out once.
  model_.focusRequest = HexLineModel::Focus::None;
  if (focus == HexLineModel::Focus::None) return;
  QLineEdit* target = focus == HexLineModel::Focus::Hex ? hexEdit_ : textEdit_;
  // A copy taken before setFocus, because the focus event runs EditEntered, which calls the model
  // and deselects both edits. The wanted caret and selection are therefore written again
  // afterwards and read back into the model.
  const HexLineEditState wanted = focus == HexLineModel::Focus::Hex ? model_.hex : model_.text;
  target->setFocus(Qt::OtherFocusReason);
  WriteEdit(target, target->text(), wanted);
  ReadEdits();
}

bool THexLine::EditKeyPress(bool hexView, QKeyEvent* event) {
  const int key = VirtualKeyOf(event->key());
  const TShiftState shift = ShiftStateOf(event->modifiers());
  std::string ch;
  // The clipboard shortcuts reach the model as the control characters of Ctrl+C, Ctrl+X and
  // Ctrl+V. Matching the standard sequences also covers the platform's other bindings for them.
  if (event->matches(QKeySequence::Copy))
    ch = "\x03";
  else if (event->matches(QKeySequence::Cut))
    ch = "\x18";
  else if (event->matches(QKeySequence::Paste))
    ch = "\x16";
  else if (!(shift & ssCtrl) && IsTypingKey(key))
    ch = event->text().left(1).toStdString();
  if (OnKeyDown) OnKeyDown(key, shift);
  if (!ch.empty() && OnKeyPress) OnKeyPress(ch);
  // Qt moves carets and selections by itself between events, so the model's copy may be stale by
  // now.
  ReadEdits();
  bool used =
      key != 0 && (hexView ? model_.HexKeyDown(key, shift) : model_.TextKeyDown(key, shift));
  // Unlike in THexEdit, the character is offered only if the key handler declined, so one press is
  // not applied twice. A false result leaves the key to HexLineEdit.
  if (!used && !ch.empty()) used = hexView ? model_.HexKeyPress(ch) : model_.TextKeyPress(ch);
  if (used) WriteEdits();
  return used;
}

void THexLine::EditKeyRelease(bool hexView, QKeyEvent* event) {
  const int key = VirtualKeyOf(event->key());
  if (OnKeyUp) OnKeyUp(key, ShiftStateOf(event->modifiers()));
  ReadEdits();
  if (hexView) {
    model_.HexKeyUp(key);
    // Only the other view is written, and with its own text, so just its caret and selection
    // follow. The edit in use already stands where the user put it.
    WriteEdit(textEdit_, textEdit_->text(), model_.text);
  } else {
    model_.TextKeyUp(key);
    WriteEdit(hexEdit_, hexEdit_->text(), model_.hex);
  }
}

void THexLine::EditMouseUp(bool hexView) {
  ReadEdits();
  if (hexView) {
    model_.HexMouseUp();
    WriteEdit(textEdit_, textEdit_->text(), model_.text);
  } else {
    model_.TextMouseUp();
    WriteEdit(hexEdit_, hexEdit_->text(), model_.hex);
  }
}

void THexLine::EditEntered() {
  model_.EditEntered();
  // Also runs when WriteEdits moves the focus, so a selection that should survive must be set
  // after this.
  hexEdit_->deselect();
  textEdit_->deselect();
}

}  // namespace vemo
