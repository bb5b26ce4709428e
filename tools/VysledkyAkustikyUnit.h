// "Výsledky akustiky - přeslechy": the crosstalk of the four steps as a bar
// chart painted into an image, with the verdict.
#pragma once

#include <QImage>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/VysledkyAkustiky.h"

class QLabel;
class QPushButton;

namespace vemo {

class TVysledkyAkustikyForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TVysledkyAkustikyForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Paints the chart and writes the verdict.
  void ShowResult(const TAcousticResult& r);
  // The chart as last painted.
  const QImage& Chart() const { return chart_; }

  QLabel* AkImage = nullptr;
  QLabel* FrekvenceLabel = nullptr;
  QLabel* TextResult = nullptr;
  QPushButton* ZavritButton = nullptr;
  QPushButton* NapovedaButton = nullptr;

 public slots:
  void NapovedaButtonClick();

 private:
  QImage chart_;
  void BuildContent();
};

extern FormRef<TVysledkyAkustikyForm> VysledkyAkustikyForm;

}  // namespace vemo
