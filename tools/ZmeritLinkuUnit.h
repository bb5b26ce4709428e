// "Výsledky měření": the line measurement's gauges and verdicts.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/ZmeritLinku.h"

class QGroupBox;
class QLabel;

namespace vemo {

class TGauge;

class TZmeritLinkuForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TZmeritLinkuForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // What the last runs measured; a run changes only what it measured.
  TLineResults Results;
  // Puts Results on the gauges and labels.
  void ShowResults();

  QGroupBox* DigitalniBox = nullptr;
  QGroupBox* AnalogovaBox = nullptr;
  QGroupBox* NapajeniBox = nullptr;
  TGauge* DNapetiGauge = nullptr;
  TGauge* UbytekGauge = nullptr;
  TGauge* ZP1Gauge = nullptr;
  TGauge* ZP2Gauge = nullptr;
  TGauge* ANapetiGauge = nullptr;
  TGauge* NapajeniGauge = nullptr;
  QLabel* DNapetiLabel = nullptr;
  QLabel* UbytekLabel = nullptr;
  QLabel* ZPLabel1 = nullptr;
  QLabel* ZPLabel2 = nullptr;
  QLabel* ANapetiLabel = nullptr;
  QLabel* AResistorsLabel = nullptr;
  QLabel* APripojeniLabel = nullptr;
  QLabel* NapajeniLabel = nullptr;

 private:
  void BuildContent();
};

extern FormRef<TZmeritLinkuForm> ZmeritLinkuForm;

}  // namespace vemo
