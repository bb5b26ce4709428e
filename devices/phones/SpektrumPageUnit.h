// The "Spektrum" page both hands-free service windows share: the spectrum
// choice, the chart and the transfer and file commands of SpectrumTools.
// The window it sits in runs the commands through its own link sharing.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "devices/phones/SpektrumEditing.h"
#include "devices/phones/SpektrumTransfer.h"

class QChartView;
class QLineSeries;
class QPushButton;
class QVBoxLayout;

namespace vemo {

class TRadioGroup;

class TSpectrumPage : public QWidget {
  Q_OBJECT

 public:
  TSpectrumPage(SpectrumTools& tools, QWidget* parent = nullptr);

  SpectrumTools& Tools;
  // Runs a command that uses the link (the window's sharing with its poll).
  std::function<void(std::function<void()>)> RunCommand;

  TRadioGroup* SpectrumSelect = nullptr;
  QChartView* Graf = nullptr;
  QLineSeries* DataGrafu = nullptr;
  QPushButton *PrecistSpektrumButton = nullptr, *ZapsatSpektrumButton = nullptr,
              *VyrobniSpektrumButton = nullptr, *OtevritSpektrumButton = nullptr,
              *UlozitSpektrumButton = nullptr;
  // The column of the buttons, where a window adds its own fields.
  QVBoxLayout* Side = nullptr;

  // The chosen kind; nothing when none is chosen.
  std::optional<SpectrumKind> Chosen() const;
  // Switches the choice without its redraw (the caller redraws).
  void ChooseQuietly(SpectrumKind kind);
  // The frequency of a chart point for the chosen spectrum (0 with none).
  double SpectrumPointFrequency(int point) const;
  // Builds the chart (on the first show, or when first drawn).
  void BuildChart();
  // Binds the mouse of another chart to the editing handlers; its positions
  // are read as positions on the spectrum chart.
  void EditWith(QChartView* chart);

  // The mouse editing of the chosen spectrum and the chart it keeps.
  SpectrumEditor Editor;

 public slots:
  void PrecistSpektrumButtonClick();
  void ZapsatSpektrumButtonClick();
  void VyrobniSpektrumButtonClick();
  void OtevritSpektrumButtonClick();
  void UlozitSpektrumButtonClick();
  void SpectrumSelectClick();
  // The chart's mouse: `buttons` are the buttons held (on a release the
  // released one counts as still held), X and Y pixels of the chart.
  void GrafMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);
  void GrafMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);
  void GrafMouseUp(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(std::function<void()> command);
  // The chart position of a pixel of the spectrum chart.
  QPointF ChartValue(int X, int Y);
  void ShowChanged();
  using EditEvent = void (SpectrumEditor::*)(DspSpectra&, SpectrumKind, EditModifier, double,
                                             double);
  void Edit(EditEvent event, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);
};

}  // namespace vemo
