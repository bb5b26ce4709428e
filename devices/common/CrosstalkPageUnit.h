// The crosstalk chart of the hands-free service windows and the KX panel
// ("Přeslechy", and the capture charts): one line series whose points and
// bottom axis a redraw replaces in one go.
#pragma once

#include "devices/common/CrosstalkViews.h"

class QChartView;
class QLineSeries;
class QSpinBox;
class QWidget;

namespace vemo {

// A chart view holding one line series `seriesName`, left axis -32768..32768
// unless redrawn; the chart is built right away (it is small).
QChartView* MakeCrosstalkChart(QWidget* parent, const char* name, const char* seriesName,
                               QLineSeries*& series);
// A spin edit of the page's measurement parameters.
QSpinBox* CrosstalkEdit(QWidget* parent, const char* name, int lo, int hi, int value,
                        const char* hint = nullptr);
// Replaces the points and fits the axes to them.
void ShowCrosstalk(QChartView* view, QLineSeries* series, const CrosstalkChart& chart);

}  // namespace vemo
