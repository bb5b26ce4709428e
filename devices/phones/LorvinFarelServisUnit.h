// The Lorvin Farel service window (type 26): live inputs, voltages and
// speaker volume, outputs, beep, reset, live spectra, the raw DSP, I2C and
// LCD commands and the production self-test. The poll and the commands are
// LorvinFarelServis's.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "controls/LogViewModel.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/phones/Crosstalk.h"
#include "devices/phones/LorvinFarelServis.h"
#include "devices/phones/SpektrumTransfer.h"

class QChart;
class QChartView;
class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TGauge;
class TLED;
class TLEDLabel;
class TLogView;
class TRadioGroup;
class TSpectrumPage;

class TLorvinFarelServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  explicit TLorvinFarelServisForm(QWidget* parent = nullptr);

  // The spectra first: the poll fills their measured microphone response.
  SpectrumTools Spectra{DspDevice::LorvinFarel};
  LorvinFarelServis Servis;
  int32_t& ID = Servis.ID;
  FarelCrosstalk Preslechy;
  FormContent Content{*this};

  // Appends to the results' last line (the caller starts new lines).
  void WriteResult(const std::string& text, LogKind format);

  // The charts, made on the first show.
  void BuildCharts();
  bool ChartShows(QLineSeries* series) const;
  // The microphone curve: the maximum of every frequency point.
  void DrawMicrophone(const SpectrumValues& maxima);

  QTabWidget* PageControl1 = nullptr;
  // Page 0
  std::array<TLED*, 7> OutputLEDs{};  // AudioVideoLED .. ResetLCDLED
  std::array<QCheckBox*, 7> OutputCBs{};
  std::array<TLED*, 7> LedLEDs{};  // LEDRLED, LEDGLED, LEDBLED, DM1LED .. DM2TLED
  std::array<QCheckBox*, 7> LedCBs{};
  TLEDLabel *U3V3LED = nullptr, *ZvonekLED = nullptr, *SCLLED = nullptr, *SDALED = nullptr,
            *DSPIntrLED = nullptr;
  QLabel* TlacLabel = nullptr;
  QPushButton* NastavButton = nullptr;
  // Page 1, in the order of kLorvinFarelVoltages
  std::array<QLabel*, kVoltageChannels> VoltageLabels{};
  // Page 2
  QProgressBar* SpeakerVolumePB = nullptr;
  QSlider* NovaHlasitostTB = nullptr;
  QLabel* HlasitostLabel = nullptr;
  QPushButton* PipButton = nullptr;
  // Page 3
  TSpectrumPage* SpectrumPage = nullptr;
  QLineEdit* HlasitostAECEdit = nullptr;
  QDoubleSpinBox* ReproNasobitelEdit = nullptr;
  QPushButton* ZmeritSpektrumBtn = nullptr;
  // Page 4
  QPushButton* TestButton = nullptr;
  TLogView* Vysledky = nullptr;
  // Page 5
  QLineEdit *PrikazEdit = nullptr, *I2CDSPEdit = nullptr;
  QPushButton *OdeslatDSPButton = nullptr, *OdeslatI2CButton = nullptr, *ZiskatI2CButton = nullptr;
  QPlainTextEdit* I2CMemo = nullptr;
  // Page 6
  QChartView* GrafMikrofonu = nullptr;
  QLineSeries* DataMikrofonu = nullptr;
  TGauge* MicGauge = nullptr;
  QPushButton* UlozitMicButton = nullptr;
  QPushButton *StartMicBtn = nullptr, *StopMicBtn = nullptr, *SpojitVrcholy = nullptr,
              *NaMikrofonButton = nullptr, *CitlivostMikrofonuBtn = nullptr;
  QSpinBox* MicMax = nullptr;
  // Page 7
  QSpinBox *FrekvencePreslechuEdit = nullptr, *PreslechAmplitudaEdit = nullptr,
           *PreslechCasEdit = nullptr, *PreslechDAEdit = nullptr;
  QPushButton* ZmeritPreslechBtn = nullptr;
  TRadioGroup* PreslechRG = nullptr;
  QChartView* PreslechGraf = nullptr;
  QLineSeries* DataPreslechu = nullptr;
  // Page 8
  QLineEdit *AdresaLCDEdit = nullptr, *DataLCDEdit = nullptr;
  QPushButton* OdeslatLCDButton = nullptr;
  // Page 9
  QChartView* OnLineGraf = nullptr;
  QLineSeries *ROnLine = nullptr, *LOnLine = nullptr;
  QPushButton *OnLineReproBtn = nullptr, *OnLineLinkaBtn = nullptr, *OnLineSmazatBtn = nullptr,
              *OnLineHovorBtn = nullptr;
  // Bottom row
  TLEDLabel* StatusLED = nullptr;
  QPushButton *ResetBtn = nullptr, *InitBtn = nullptr, *HelpBtn = nullptr, *KonecBtn = nullptr;

 public slots:
  void NastavButtonClick();
  void PipButtonClick();
  void ResetBtnClick();
  void InitBtnClick();
  void HelpBtnClick();
  void VysledkyClick();
  void VysledkyChange() {}
  // The production self-test (LorvinFarelServisUnitTest.cpp).
  void TestButtonClick();
  bool TestRunning() const { return testRun_.Running(); }
  void OnLineReproBtnClick();
  void OnLineLinkaBtnClick();
  void OnLineReproBtnMouseUp(Qt::MouseButton button);
  void OnLineLinkaBtnMouseUp(Qt::MouseButton button);
  void OnLineSmazatBtnClick();
  void OnLineHovorBtnClick();
  void OdeslatDSPButtonClick();
  void OdeslatI2CButtonClick();
  void ZiskatI2CButtonClick();
  void OdeslatLCDButtonClick();
  void UlozitMicClick();
  void ReproNasobitelEditChange();
  void StartMicBtnClick();
  void StopMicBtnClick();
  void MicMaxChange();
  void MicMaxMouseLeave();
  void NaMikrofonButtonClick();
  void SpojitVrcholyClick();
  void CitlivostMikrofonuBtnClick();
  void ZmeritSpektrumBtnClick();
  void ZmeritPreslechBtnClick();
  void PreslechRGClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildContent();
  LorvinFarelServisView View();
  void ShowInputs(uint8_t b7, uint8_t b8, uint8_t b9);
  void OnLineRead(uint8_t dspCommand, QLineSeries* series);
  void ToggleSeries(QLineSeries* series);

  int designedLeft_ = 0;
  ServisRun testRun_;
  QChart* onLineChart_ = nullptr;
};

extern FormRef<TLorvinFarelServisForm> LorvinFarelServisForm;

}  // namespace vemo
