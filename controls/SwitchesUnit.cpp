/*
 * Qt widgets that turn mouse, key, focus and resize events into calls on a window-free model and
 * paint what the model reports. The picture switch asks its model on each press, drag or key and
 * repaints through the model's OnChange. The animated switches share a base that runs a QTimer for
 * as long as the model wants ticks and repaints after each step. Their two descendants add colours
 * and sizes, and have a layout function compute the shapes anew for every paint. Programmatic
 * state writes go straight to the model and repaint without raising OnChange.
 */
#include "controls/SwitchesUnit.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "controls/QtGraphics.h"

namespace vemo {

namespace {

// A platform box (right and bottom exclusive, possibly inverted) as the
// rectangle an ellipse or a rounded rectangle is drawn in.
QRectF ShapeBox(const Rect& r) {
  // Qt wants a corner plus a positive size, so an inverted box is turned round: top 30 and bottom
  // 20 become y 20 with height 10.
  const int left = std::min(r.left, r.right), top = std::min(r.top, r.bottom);
  return QRectF(left, top, std::abs(r.right - r.left), std::abs(r.bottom - r.top));
}

// T is deduced from both the field and the value, so the two must have exactly the same type. The
// value is stored unchecked, and update() only queues the paint, so several writes in a row can
// share one.
template <typename T>
void StoreAndRepaint(QWidget* w, T& field, T value) {
  field = value;
  w->update();
}

// Counts from the first call, not from system start. All switches without their own tick source
// share this clock, so only differences between readings mean anything.
int64_t MonotonicMs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// The lever's round plate leaves the corners uncovered, so the whole widget is filled before any
// shape is drawn.
void FillBackground(QWidget* w, QPainter& painter) {
  painter.fillRect(w->rect(), ToQColor(clBtnFace, w));
}

}  // namespace

// --- TImageSwitch

TImageSwitch::TImageSwitch(QWidget* parent) : QWidget(parent) {
  setMinimumSize(5, 5);
  setFocusPolicy(Qt::NoFocus);
  // Equals the model's first reference size of 20 x 40, so the first resize event leaves the click
  // areas at scale 1.
  setGeometry(0, 0, 20, 40);
  // The repaint is queued before the owner's handler runs, so the new state gets painted whatever
  // the handler does.
  model_.OnChange = [this] {
    update();
    if (OnChange) OnChange();
  };
}

// The index must follow the order of SwitchLook, since paintEvent picks the picture by the enum's
// number: 0 on, 1 off, 2 on and hot, 3 off and hot. A null picture empties its slot but leaves the
// size alone; any other resizes the widget, which also scales the click areas.
void TImageSwitch::SetImage(int which, const QPixmap& value) {
  images_[which] = value;
  if (!value.isNull()) resize(value.size());
  update();
}

void TImageSwitch::SetSwitchState(bool value) {
  model_.SetSwitchState(value);
  update();
}

void TImageSwitch::SetTabStop(bool value) {
  tabStop_ = value;
  // TabFocus leaves out focus by click; mousePressEvent sets that itself.
  setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TImageSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool hot = mouseInside_ || hasFocus();
  const QPixmap& picture = images_[int(LookOf(model_.SwitchState(), hot))];
  // Only the picture for the present look counts. If that slot is empty, a bevel is drawn, even
  // when other slots hold pictures.
  if (!picture.isNull()) {
    painter.drawPixmap(rect(), picture);
    return;
  }
  FillBackground(this, painter);
  DrawBevel(painter, rect(), !model_.SwitchState(), 3, this);
}

void TImageSwitch::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  model_.Resize(width(), height());
}

void TImageSwitch::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Any mouse button gets here. The model goes first, so OnChange has already run when the focus
  // moves.
  model_.MouseDown(p.x(), p.y());
  if (tabStop_ && isEnabled() && !hasFocus()) setFocus(Qt::MouseFocusReason);
}

void TImageSwitch::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // buttons() holds the buttons down during the move, whereas button() is empty for move events.
  model_.MouseMove(p.x(), p.y(), event->buttons() & Qt::LeftButton);
}

void TImageSwitch::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  mouseInside_ = true;
  update();
}

void TImageSwitch::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  mouseInside_ = false;
  update();
}

void TImageSwitch::keyPressEvent(QKeyEvent* event) {
  model_.KeyDown(event->key() == Qt::Key_Space);
}

void TImageSwitch::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus counts as hot in paintEvent, so gaining or losing it may select another picture.
  update();
}

void TImageSwitch::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// --- TAniSwitch

TAniSwitch::TAniSwitch(QWidget* parent) : QWidget(parent), ticks_(&MonotonicMs) {
  setFocusPolicy(Qt::StrongFocus);
  timer_.setInterval(model_.Interval());
  connect(&timer_, &QTimer::timeout, this, &TAniSwitch::TimerTick);
  // No repaint here: Toggle and TimerTick, which can raise this, both call update() afterwards.
  model_.OnChange = [this] {
    if (OnChange) OnChange();
  };
}

void TAniSwitch::SetTickSource(TickSource source) {
  // An empty source restores the built-in clock, so ticks_ can be called without a check.
  ticks_ = source ? std::move(source) : TickSource(&MonotonicMs);
}

void TAniSwitch::SetOrientation(TUDOrientation value) {
  if (const auto swapped = model_.SetOrientation(value, width(), height())) {
    // The flag is up only while resize() runs, so that a descendant can tell an exchange from a
    // real resize. OrientationSwapped follows once the new size stands.
    swapping_ = true;
    resize(swapped->width, swapped->height);
    swapping_ = false;
    OrientationSwapped();
  }
  update();
}

void TAniSwitch::SetSwitchState(bool value) {
  model_.SetSwitchState(value);
  update();
}

void TAniSwitch::SetInterval(int value) {
  model_.SetInterval(value);
  // Reads the interval back because the model raises values below 1: SetInterval(0) gives the
  // timer 1 ms.
  timer_.setInterval(model_.Interval());
}

void TAniSwitch::SetTabStop(bool value) {
  tabStop_ = value;
  setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void TAniSwitch::Toggle(bool byMouse) {
  // Start and tick times are both cut to 32 bits, which wrap after about 49.7 days, so the two
  // calls must convert alike.
  model_.Toggle(uint32_t(ticks_()));
  // With a single step the model switches at once and leaves the timer off; OnChange has then
  // already been raised.
  if (model_.TimerEnabled()) timer_.start();
  // A click takes the focus only with TabStop set; the space bar does so regardless.
  if (isEnabled() && !hasFocus() && (!byMouse || tabStop_)) setFocus(Qt::OtherFocusReason);
  update();
}

void TAniSwitch::TimerTick() {
  // With the default 6 steps of 50 ms, switching on starts at step 2; ticks at 50, 100 and 150 ms
  // move it by 1, 2 and 3, to 1, -1 and the end at -3.
  model_.Tick(uint32_t(ticks_()));
  if (!model_.TimerEnabled()) timer_.stop();
  update();
}

void TAniSwitch::mousePressEvent(QMouseEvent*) {
  Toggle(true);
}

void TAniSwitch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) Toggle(false);
}

void TAniSwitch::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TAniSwitch::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// --- TLeverSwitch

TLeverSwitch::TLeverSwitch(QWidget* parent) : TAniSwitch(parent) {
  setGeometry(0, 0, 20, 56);
}

void TLeverSwitch::SetLever(TColor v) {
  StoreAndRepaint(this, lever_, v);
}
void TLeverSwitch::SetPipe(TColor v) {
  StoreAndRepaint(this, pipe_, v);
}
void TLeverSwitch::SetInterior(TColor v) {
  StoreAndRepaint(this, interior_, v);
}
void TLeverSwitch::SetFront(TColor v) {
  StoreAndRepaint(this, front_, v);
}
void TLeverSwitch::SetScrew(TColor v) {
  StoreAndRepaint(this, screw_, v);
}
// A size written here applies to the present widget size; later resizes scale from it.
void TLeverSwitch::SetLeverWidth(int v) {
  StoreAndRepaint(this, sizes_.leverWidth, v);
}
void TLeverSwitch::SetLeverHeight(int v) {
  StoreAndRepaint(this, sizes_.leverHeight, v);
}
void TLeverSwitch::SetPipeWidth(int v) {
  StoreAndRepaint(this, sizes_.pipeWidth, v);
}
void TLeverSwitch::SetPipeHeight(int v) {
  StoreAndRepaint(this, sizes_.pipeHeight, v);
}
void TLeverSwitch::SetScrewSize(int v) {
  StoreAndRepaint(this, sizes_.screwSize, v);
}

void TLeverSwitch::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // An exchanged size is no resize of the lever (OrientationSwapped).
  if (Swapping()) return;
  // Going from 20 x 56 to 40 x 112 doubles everything: a lever of 10 x 20 becomes 20 x 40.
  sizes_ = ScaleLever(sizes_, refWidth_, refHeight_, width(), height(), Orientation());
  // The reference must move along with the sizes, or the next resize would apply this factor
  // again.
  refWidth_ = width();
  refHeight_ = height();
  update();
}

// The exchanged size is the new reference, so the sizes keep their scale.
void TLeverSwitch::OrientationSwapped() {
  // resizeEvent returned early during the exchange, so the reference still holds the old shape and
  // would distort the next scaling.
  refWidth_ = width();
  refHeight_ = height();
}

void TLeverSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  FillBackground(this, painter);
  const LeverDrawing d =
      LayoutLever(sizes_, width(), height(), model_.Step(), model_.HalfSteps(), Orientation());
  const int ss = sizes_.screwSize;
  // A pen of width 0 would still draw a one-pixel line in Qt, so no outline needs NoPen.
  if (ss == 0)
    painter.setPen(Qt::NoPen);
  else
    painter.setPen(QPen(ToQColor(screw_, this), ss));
  painter.setBrush(ToQColor(front_, this));
  painter.drawEllipse(ShapeBox(d.plate));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(interior_, this));
  painter.drawEllipse(ShapeBox(d.slot));
  painter.setBrush(ToQColor(pipe_, this));
  painter.drawRoundedRect(ShapeBox(d.pipe), d.pipeRadiusX, d.pipeRadiusY);
  painter.setBrush(ToQColor(lever_, this));
  painter.drawEllipse(ShapeBox(d.lever));
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(clBtnShadow, this), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws past the rectangle's right and bottom edge; one less each way keeps
    // the frame visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

// --- TPushPullSwitch

TPushPullSwitch::TPushPullSwitch(QWidget* parent) : TAniSwitch(parent) {
  // Resizing does not scale the look's sizes; they stay in pixels, and only the layout adapts to
  // the new width and height.
  setGeometry(0, 0, 34, 64);
}

void TPushPullSwitch::SetTopColor(TColor v) {
  StoreAndRepaint(this, look_.topColor, v);
}
void TPushPullSwitch::SetBottomColor(TColor v) {
  StoreAndRepaint(this, look_.bottomColor, v);
}
void TPushPullSwitch::SetSideColor(TColor v) {
  StoreAndRepaint(this, look_.sideColor, v);
}
void TPushPullSwitch::SetTopSideColor(TColor v) {
  StoreAndRepaint(this, look_.topSideColor, v);
}
void TPushPullSwitch::SetBottomSideColor(TColor v) {
  StoreAndRepaint(this, look_.bottomSideColor, v);
}
void TPushPullSwitch::SetBoardColor(TColor v) {
  StoreAndRepaint(this, look_.boardColor, v);
}
void TPushPullSwitch::SetPushHeight(int v) {
  StoreAndRepaint(this, look_.pushHeight, v);
}
void TPushPullSwitch::SetPullHeight(int v) {
  StoreAndRepaint(this, look_.pullHeight, v);
}
void TPushPullSwitch::SetBoardWidth(int v) {
  StoreAndRepaint(this, look_.boardWidth, v);
}
void TPushPullSwitch::SetTopWidth(int v) {
  StoreAndRepaint(this, look_.topWidth, v);
}
void TPushPullSwitch::SetBottomWidth(int v) {
  StoreAndRepaint(this, look_.bottomWidth, v);
}

void TPushPullSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FillBackground(this, painter);
  const PushPullDrawing d =
      LayoutPushPull(look_, width(), height(), model_.Step(), model_.HalfSteps(), Orientation());
  if (d.board) {
    painter.setPen(QPen(ToQColor(look_.boardColor, this), d.boardPen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ShapeBox(*d.board));
  }
  painter.setPen(Qt::NoPen);
  // The order matters: a later face covers an earlier one where they overlap. drawPolygon closes
  // each outline itself.
  for (const Polygon& face : d.faces) {
    QPolygon poly;
    for (const Point& p : face.points) poly << QPoint(p.x, p.y);
    painter.setBrush(ToQColor(face.color, this));
    painter.drawPolygon(poly);
  }
}

}  // namespace vemo
