/*
 * Sorts the mouse events of a chart's viewport to three handlers and reads the edit modifier from
 * their buttons and keys. It depends on no chart class.
 */
#include "devices/common/SpectrumMouseUnit.h"

#include <QMouseEvent>

namespace vemo {

EditModifier EditModifierOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift) {
  // Equality, not a bit test: left and right held together give None.
  if (buttons != Qt::LeftButton) return EditModifier::None;
  shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (shift == Qt::ShiftModifier) return EditModifier::Shift;
  if (shift == Qt::ControlModifier) return EditModifier::Ctrl;
  return EditModifier::None;
}

// Qt sends a release after a double click too, so `up` can come without a `down` just before it.
bool DispatchChartMouse(QEvent* event, const ChartMouseHandlers& h) {
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease &&
      t != QEvent::MouseButtonDblClick)
    return false;
  const auto* me = static_cast<QMouseEvent*>(event);
  const QPoint at = me->position().toPoint();
  if (t == QEvent::MouseButtonPress)
    h.down(me->buttons(), me->modifiers(), at.x(), at.y());
  else if (t == QEvent::MouseMove)
    h.move(me->buttons(), me->modifiers(), at.x(), at.y());
  else if (t == QEvent::MouseButtonRelease)
    h.up(me->buttons() | me->button(), me->modifiers(), at.x(), at.y());
  return true;
}

}  // namespace vemo
