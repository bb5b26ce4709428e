// The "Spektrum" page both hands-free service windows share: the spectrum
// choice, the chart and the transfer and file commands of SpectrumTools.
// The window it sits in runs the commands through its own link sharing.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "devices/phones/SpectrumTransfer.h"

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
  // The frequency of a chart point for the chosen spectrum (0 with none).
  double SpectrumPointFrequency(int point) const;
  // Builds the chart (on the first show, or when first drawn).
  void BuildChart();

 public slots:
  void PrecistSpektrumButtonClick();
  void ZapsatSpektrumButtonClick();
  void VyrobniSpektrumButtonClick();
  void OtevritSpektrumButtonClick();
  void UlozitSpektrumButtonClick();
  void SpectrumSelectClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Run(std::function<void()> command);
};

}  // namespace vemo
