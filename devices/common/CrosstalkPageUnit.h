// The crosstalk chart of the hands-free service windows and the KX panel
// ("Přeslechy", and the capture charts): one line series whose points and
// bottom axis a redraw replaces in one go.
#pragma once

#include <string>
#include <vector>

#include "devices/common/CrosstalkViews.h"

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace vemo {

class TRadioGroup;

// The controls of a "Přeslechy" page that measures one frequency and a
// range: the parameters f, f2, A, t, P, the buttons "Změřit f" and
// "Změřit S" and the view group with `views` on the right; on the left a
// column for the chart with FrekvenceLabel below it.
struct CrosstalkControls {
  QVBoxLayout* chartColumn = nullptr;  // the chart goes at index 0
  QLabel* FrekvenceLabel = nullptr;
  QSpinBox *FrekvencePreslechuEdit = nullptr, *Frekvence2Edit = nullptr,
           *PreslechAmplitudaEdit = nullptr, *PreslechCasEdit = nullptr, *PotlaceniEdit = nullptr;
  QPushButton *ZmeritFrekvenciBtn = nullptr, *ZmeritOkolniSpektraBtn = nullptr;
  TRadioGroup* PreslechRG = nullptr;
};
CrosstalkControls BuildRangeCrosstalkPage(QWidget* page, const std::vector<std::string>& views);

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
