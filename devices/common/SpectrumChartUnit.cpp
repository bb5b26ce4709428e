/*
 * Builds the chart and the spectrum selector, and turns raw viewport events into handler calls.
 * DispatchChartMouse passes buttons and modifiers on unjudged; a handler can give them to
 * EditModifierOf to learn which edit is meant.
 */
#include "devices/common/SpectrumChartUnit.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>

#include "controls/GroupsUnit.h"

namespace vemo {

TRadioGroup* SpectrumChoice(QWidget* parent) {
  auto* g = new TRadioGroup(parent);
  g->setObjectName("SpectrumSelect");
  g->setTitle("Spektrum");
  // The captions follow the order of SpectrumKind, so index 2 corresponds to Mikrofon.
  g->SetItems({"Blízké", "Vzdálené", "Mikrofon", "Reproduktor"});
  g->SetItemIndex(0);
  return g;
}

// The chart owns the series and both axes, so `series` is valid only while the chart lives. The
// chart has no parent yet and belongs to the caller.
QChart* SpectrumLineChart(QLineSeries*& series) {
  auto* chart = new QChart;
  chart->legend()->hide();
  series = new QLineSeries(chart);
  series->setName("DataGrafu");
  series->setObjectName("DataGrafu");
  series->setPen(QPen(Qt::red, 2));
  chart->addSeries(series);
  auto* x = new QValueAxis(chart);
  x->setObjectName("FrequencyAxis");
  x->setLabelFormat("%g");
  auto* y = new QValueAxis(chart);
  y->setLabelFormat("%g");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // An axis can be attached only once it and the series are in the chart, hence the order above.
  series->attachAxis(x);
  series->attachAxis(y);
  return chart;
}

EditModifier EditModifierOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift) {
  if (buttons != Qt::LeftButton) return EditModifier::None;
  // Masking drops keypad and similar flags, so Shift with a keypad flag is still Shift, while
  // Shift with Ctrl matches neither test.
  shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (shift == Qt::ShiftModifier) return EditModifier::Shift;
  if (shift == Qt::ControlModifier) return EditModifier::Ctrl;
  return EditModifier::None;
}

// All three handlers must be set, since calling an empty std::function throws.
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
