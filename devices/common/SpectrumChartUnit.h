// The spectrum charts the signal-processor devices edit: the choice of the
// spectrum, the modifier of a mouse event, and the press, move and release
// on a chart's viewport handed to the window's handlers.
#pragma once

#include <Qt>
#include <functional>

#include "devices/common/SpektrumCurve.h"

class QChart;
class QEvent;
class QLineSeries;
class QWidget;

namespace vemo {

class TRadioGroup;

// "Spektrum": Blízké, Vzdálené, Mikrofon, Reproduktor; the first chosen.
TRadioGroup* SpectrumChoice(QWidget* parent);

// A spectrum chart: its one line series "DataGrafu" (red, width 2) over a
// frequency axis at the bottom and a value axis at the left.
QChart* SpectrumLineChart(QLineSeries*& series);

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
