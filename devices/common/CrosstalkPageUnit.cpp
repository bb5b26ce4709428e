/*
 * Builds the crosstalk page and its line chart, and redraws that chart from computed points. The
 * page builder fills the right side with parameter edits, buttons and a view selector but leaves
 * just the frequency label in the left column, where the caller inserts the chart. The chart maker
 * returns the view and hands back its series by reference, and a redraw needs both. No signals are
 * connected here, so the caller decides what the buttons do.
 */
#include "devices/common/CrosstalkPageUnit.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>
#include <algorithm>

#include "controls/GroupsUnit.h"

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
  // Not "%d": the empty chart's axis runs from 0 to 1.
  y->setLabelFormat("%g");
  // The chart must already hold the series and the axes before they can be attached; unattached,
  // the series would not follow the ranges set on them.
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  // The view takes ownership of the chart here, and with it the series and axes, so the caller's
  // `series` pointer lives no longer than that chart.
  view->setChart(chart);
  return view;
}

QSpinBox* CrosstalkEdit(QWidget* parent, const char* name, int lo, int hi, int value,
                        const char* hint) {
  auto* e = new QSpinBox(parent);
  e->setObjectName(name);
  // The range goes first: a new QSpinBox accepts 0 to 99 and would cut a start value of 1000 down
  // to 99.
  e->setRange(lo, hi);
  e->setValue(value);
  if (hint) e->setToolTip(hint);
  return e;
}

void ShowCrosstalk(QChartView* view, QLineSeries* series, const CrosstalkChart& c) {
  QList<QPointF> points;
  points.reserve(qsizetype(c.points.size()));
  // Starting from 0 and 1 keeps zero on the axis and its span above nothing, even when there are
  // no points or all are zero.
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
  if (!left.isEmpty()) {
    // Only the top gets a 5% margin: values from -200 to 1000 give -200 to 1050, which is then
    // widened to round tick values.
    left.front()->setRange(lo, hi * 1.05);
    if (auto* v = qobject_cast<QValueAxis*>(left.front())) v->applyNiceNumbers();
  }
}

CrosstalkControls BuildRangeCrosstalkPage(QWidget* p, const std::vector<std::string>& views) {
  CrosstalkControls c;
  auto* h = new QHBoxLayout(p);
  c.chartColumn = new QVBoxLayout;
  c.FrekvenceLabel = new QLabel("f = ? [Hz]", p);
  c.FrekvenceLabel->setObjectName("FrekvenceLabel");
  c.chartColumn->addWidget(c.FrekvenceLabel);
  h->addLayout(c.chartColumn, 1);
  auto* side = new QGridLayout;
  c.FrekvencePreslechuEdit =
      CrosstalkEdit(p, "FrekvencePreslechuEdit", 32, 8000, 1000, "Frekvence [Hz]");
  c.Frekvence2Edit = CrosstalkEdit(p, "Frekvence2Edit", 32, 8000, 2000, "Konečná frekvence [Hz]");
  c.PreslechAmplitudaEdit =
      CrosstalkEdit(p, "PreslechAmplitudaEdit", 0, 255, 150, "Hlasitost reproduktoru");
  c.PreslechCasEdit = CrosstalkEdit(p, "PreslechCasEdit", 10, 20000, 1000, "Čas měření [ms]");
  c.PotlaceniEdit =
      CrosstalkEdit(p, "PotlaceniEdit", 0, 100, 2,
                    "Neměřit/Nezobrazovat okolí měřící frekvence (počet kroků vlevo a "
                    "vpravo)\n0 - Zobrazovat vše\n1 - Vynechat jen generovanou základní "
                    "frekvenci\n2 - Vynechat základní frekvenci a 1 sousední frekvenci vlevo a "
                    "vpravo");
  // Shared by the loop and the button lambda: the edits take rows 0 to 4, the buttons 5 and 6, the
  // view group 7.
  int row = 0;
  for (auto [label, edit] : {std::pair{"f", c.FrekvencePreslechuEdit},
                             {"f2", c.Frekvence2Edit},
                             {"A", c.PreslechAmplitudaEdit},
                             {"t", c.PreslechCasEdit},
                             {"P", c.PotlaceniEdit}}) {
    auto* l = new QLabel(label, p);
    l->setToolTip(edit->toolTip());
    side->addWidget(l, row, 0);
    side->addWidget(edit, row++, 1);
  }
  auto button = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, p);
    b->setObjectName(name);
    b->setToolTip(hint);
    // In a dialog, Enter would otherwise press an auto-default button and could start a
    // measurement while a value is being typed.
    b->setAutoDefault(false);
    side->addWidget(b, row++, 0, 1, 2);
    return b;
  };
  c.ZmeritFrekvenciBtn =
      button("ZmeritFrekvenciBtn", "Změřit f", "Změří spektrum pro zadanou frekvenci");
  c.ZmeritOkolniSpektraBtn = button("ZmeritOkolniSpektraBtn", "Změřit S",
                                    "Změří okolní frekvence pro zadaný rozsah spektra");
  c.PreslechRG = new TRadioGroup(p);
  c.PreslechRG->setObjectName("PreslechRG");
  c.PreslechRG->setTitle("Zobrazení");
  c.PreslechRG->SetItems(views);
  // Selects item 0, so `views` has to begin with the caption of the frequency view.
  c.PreslechRG->SetItemIndex(cvFrekvence);
  c.PreslechRG->setToolTip(
      "Frekvence zobrazuje spektrum změřené pomocí jedné frekvence\nSignál zobrazuje změřený "
      "signál v čase (oscilogram)\nSpektrum zobrazuje změřené spektrum pro generovaný rozsah "
      "frekvenci\nZákladní zobrazuje jen základní změřené spektrum bez okolních frekvencí "
      "(klasický přeslech)");
  side->addWidget(c.PreslechRG, row++, 0, 1, 2);
  // The empty row below the last control takes the spare height and keeps the controls together at
  // the top.
  side->setRowStretch(row, 1);
  h->addLayout(side);
  return c;
}

}  // namespace vemo
