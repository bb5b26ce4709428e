// The crosstalk charts' value axis reads as distinct round numbers, also
// while the chart is empty.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <memory>
#include <set>

#include "devices/common/CrosstalkPageUnit.h"
#include "devices/common/CrosstalkViews.h"

namespace vemo {
namespace {

// Builds a chart for each point set, formats the axis ticks with the axis's own label format and
// expects as many different texts as ticks, with the points inside the axis range.
TEST(CrosstalkChartTest, ValueAxisLabelsAreDistinct) {
  struct Row {
    const char* what;
    std::vector<std::pair<double, double>> points;
  };
  const Row rows[] = {
      {"empty", {}},
      {"small", {{0, 0}, {1, 3}}},
      {"full", {{0, -32768}, {1, 32767}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QLineSeries* series = nullptr;
    std::unique_ptr<QChartView> view(MakeCrosstalkChart(nullptr, "Graf", "Přeslech", series));
    ShowCrosstalk(view.get(), series, CrosstalkChart{0, 256, r.points});
    auto* y = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
    ASSERT_TRUE(y);
    std::set<QString> labels;
    const int n = y->tickCount();
    for (int i = 0; i < n; ++i) {
      // Ticks run evenly from min to max: five over 0 to 8 give 0, 2, 4, 6, 8. QValueAxis has at
      // least two ticks, so n - 1 is not zero.
      const double v = y->min() + (y->max() - y->min()) * i / (n - 1);
      labels.insert(QString::asprintf(y->labelFormat().toLatin1().constData(), v));
    }
    // The set drops equal texts, so a format too coarse for the step leaves fewer than n.
    EXPECT_EQ(int(labels.size()), n) << y->labelFormat().toStdString();
    for (const auto& [px, py] : r.points) {
      EXPECT_LE(y->min(), py);
      EXPECT_GE(y->max(), py);
    }
  }
}

}  // namespace
}  // namespace vemo
