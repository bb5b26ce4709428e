// Mouse events on the spectrum charts, at the pixel of a chart value.
#pragma once

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QResizeEvent>

#include "devices/phones/SpektrumPageUnit.h"

namespace vemo::testing {

// The viewport pixel of a chart value on the spectrum chart.
inline QPoint Pixel(TSpectrumPage& page, double x, double y) {
  QChart* chart = page.Graf->chart();
  const QPointF at = chart->mapToPosition(QPointF(x, y), page.DataGrafu);
  return page.Graf->mapFromScene(chart->mapToScene(at));
}

inline void Mouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods, Qt::MouseButton button = Qt::NoButton) {
  QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons, mods);
  QApplication::sendEvent(viewport, &e);
}

// Gives a chart that is not on screen its size and layout.
inline void Layout(QChartView* view, QSize size) {
  view->resize(size);
  QResizeEvent e(size, QSize());
  QApplication::sendEvent(view, &e);
  QApplication::processEvents();
}

}  // namespace vemo::testing
