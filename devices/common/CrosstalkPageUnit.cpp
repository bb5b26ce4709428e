#include "devices/common/CrosstalkPageUnit.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QSpinBox>
#include <QValueAxis>
#include <algorithm>

namespace vemo {

QChartView* MakeCrosstalkChart(QWidget* parent, const char* name, const char* seriesName,
                               QLineSeries*& series) {
  auto* view = new QChartView(parent);
  view->setObjectName(name);
  view->setMinimumSize(480, 260);
  auto* chart = new QChart;
  chart->legend()->hide();
  series = new QLineSeries(chart);
  series->setName(seriesName);
  chart->addSeries(series);
  auto* x = new QValueAxis(chart);
  x->setRange(0, 256);
  x->setLabelFormat("%d");
  auto* y = new QValueAxis(chart);
  y->setRange(-32768, 32768);
  y->setLabelFormat("%d");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  view->setChart(chart);
  return view;
}

QSpinBox* CrosstalkEdit(QWidget* parent, const char* name, int lo, int hi, int value,
                        const char* hint) {
  auto* e = new QSpinBox(parent);
  e->setObjectName(name);
  e->setRange(lo, hi);
  e->setValue(value);
  if (hint) e->setToolTip(hint);
  return e;
}

void ShowCrosstalk(QChartView* view, QLineSeries* series, const CrosstalkChart& c) {
  QList<QPointF> points;
  points.reserve(qsizetype(c.points.size()));
  double lo = 0, hi = 1;
  for (const auto& [x, y] : c.points) {
    points.append(QPointF(x, y));
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  series->replace(points);
  const auto bottom = view->chart()->axes(Qt::Horizontal);
  if (!bottom.isEmpty()) bottom.front()->setRange(c.xMin, c.xMax);
  const auto left = view->chart()->axes(Qt::Vertical);
  if (!left.isEmpty()) left.front()->setRange(lo, hi * 1.05);
}

}  // namespace vemo
