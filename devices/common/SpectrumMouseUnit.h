// The mouse of the spectrum charts the signal-processor devices edit: the
// modifier of an event, and the press, move and release on a chart's
// viewport handed to the window's handlers.
#pragma once

#include <Qt>
#include <functional>

#include "devices/common/SpektrumCurve.h"

class QEvent;

namespace vemo {

// The left button alone with exactly Shift or Ctrl; anything else is None.
EditModifier EditModifierOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift);

// A handler gets the buttons held (on a release the released one counts as
// still held), the modifiers and the pixel of the viewport.
using ChartMouseHandler = std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)>;
struct ChartMouseHandlers {
  ChartMouseHandler down, move, up;
};
// True for a mouse press, move, release or double click, which it hands on
// (a double click is nothing to the chart); false for any other event.
bool DispatchChartMouse(QEvent* event, const ChartMouseHandlers& handlers);

}  // namespace vemo
