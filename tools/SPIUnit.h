// "SPI analyzátor": the SPI port of the configurator as master or slave,
// with the log and output line of the I2C analyzer.
#pragma once

#include <memory>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/I2CAnalyzerUnit.h"
#include "tools/SPIAnalyzer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class TFloatRangeEdit;
class TRangeEdit;
class TLogView;

class TSPIForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TSPIForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TSPIForm() override;

  QLineEdit* VystupEdit = nullptr;  // "Zápis"
  LineMarks Marks;
  QComboBox* SetupCB = nullptr;
  QLabel* RychlostLabel = nullptr;  // "Rychlost" or "Čas oznámení"
  TFloatRangeEdit* RychlostEdit = nullptr;
  TRangeEdit* CasOznameniEdit = nullptr;
  TRangeEdit* DataCteniEdit = nullptr;
  QCheckBox* AutoSSCB = nullptr;
  TLogView* Vypis = nullptr;
  QPushButton* MasterBtn = nullptr;
  QPushButton* SlaveBtn = nullptr;
  QPushButton* SS0Btn = nullptr;
  QPushButton* SS1Btn = nullptr;
  QPushButton* ZapsatBtn = nullptr;
  QPushButton* RWBtn = nullptr;
  QPushButton* PrecistBtn = nullptr;
  QPushButton* PrijemBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* SmazatBtn = nullptr;

  SpiAnalyzerModel& Model() { return *model_; }

 public slots:
  void VystupEditChange();

 protected:
  void FormShow() override;
  void done(int r) override;

 private:
  // The fields into the model's settings, before each button's action.
  void TakeSettings();
  void SwitchControls(SpiMode mode);

  std::unique_ptr<LogViewAnalyzerLog> log_;
  std::unique_ptr<SpiAnalyzerModel> model_;
  void BuildContent();
};

extern FormRef<TSPIForm> SPIForm;

}  // namespace vemo
