// The Nerda RK14 service window (type 72): outputs, LEDs, inputs, voltages
// and temperature live; keys; volumes and beep; the spectra; and the page of
// the self-test's results. The poll and the live commands are
// NerdaRK14Servis's, the spectra SpectrumTools's.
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
#include "devices/phones/NerdaRK14Servis.h"
#include "devices/phones/SpektrumEditing.h"
#include "devices/phones/SpektrumTransfer.h"

class QChartView;
class QCheckBox;
class QLineSeries;
class QSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLED;
class TLEDLabel;
class TLogView;
class TRadioGroup;
class TSpectrumPage;

class TNerdaRK14ServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  explicit TNerdaRK14ServisForm(QWidget* parent = nullptr);

  NerdaRK14Servis Servis;
  SpectrumTools Spectra{DspDevice::NerdaRK14};
  NerdaCrosstalkTools Crosstalk;
  FormContent Content{*this};
  // Set by the handset form before the window is shown.
  void SetDevice(int32_t id, const std::string& password);

  LogKind LastFormat = 1;
  // Appends to the results' last line in `format`; WriteText without a
  // colour of its own and without changing the last format.
  void WriteResult(const std::string& text, LogKind format);
  void WriteText(const std::string& text);
  // How Výpočet evaluates a point: empty, the evaluator's own (a test sets
  // one that fails where it wants).
  CurveEvaluator EvaluateCurvePoint;
  double SpectrumPointFrequency(int point) const;

  QTabWidget* PageControl1 = nullptr;
  // Page 0: the outputs in the order of their bits (byte 7, then video and
  // video reset of byte 8).
  static constexpr int kOutputs = 10;
  std::array<TLED*, kOutputs> OutputLEDs{};
  std::array<QCheckBox*, kOutputs> OutputCBs{};
  QCheckBox *RCB = nullptr, *GCB = nullptr, *BCB = nullptr, *WCB = nullptr;
  TLED* RLED = nullptr;
  std::array<TLEDLabel*, 5> LEDLabels{};
  std::array<TRadioGroup*, 5> LEDRGs{};
  std::array<TLEDLabel*, 7> InputLEDs{};                // SCL1 .. Narušení
  std::array<QLabel*, kNerdaVoltages> VoltageLabels{};  // P3V3Label .. BLDiagLabel
  QLabel* TempLabel = nullptr;
  QPushButton *NastavButton = nullptr, *KopirujBtn = nullptr;
  // Page 1
  std::array<QLabel*, 5> Shapes{};
  QSlider* PodsvetleniTlacitekTB = nullptr;
  // Page 2
  QProgressBar* HlasitostReproduktoruPB = nullptr;
  QSlider *HlasitostReproduktoruTB = nullptr, *CitlivostMikrofonuTB = nullptr;
  QComboBox* ZvukCB = nullptr;
  QPushButton* PipButton = nullptr;
  // Page 3
  TSpectrumPage* SpectrumPage = nullptr;
  QLineEdit* HlasitostAECEdit = nullptr;
  QPushButton *InvertCharBtn = nullptr, *VypocetBtn = nullptr, *ZmeritSpektrumBtn = nullptr;
  QLabel* PreslechLabel = nullptr;
  // Page 4
  QSpinBox *FrekvencePreslechuEdit = nullptr, *Frekvence2Edit = nullptr,
           *PreslechAmplitudaEdit = nullptr, *PreslechCasEdit = nullptr, *PotlaceniEdit = nullptr;
  QPushButton *ZmeritFrekvenciBtn = nullptr, *ZmeritOkolniSpektraBtn = nullptr;
  TRadioGroup* PreslechRG = nullptr;
  QChartView* PreslechGraf = nullptr;
  QLineSeries* DataPreslechu = nullptr;
  QLabel* FrekvenceLabel = nullptr;
  // Page 5
  QComboBox* ZiskatVyberCB = nullptr;
  QPushButton *ZiskatBtn = nullptr, *FFTBtn = nullptr;
  QChartView* ZiskanyGraf = nullptr;
  QLineSeries* ZiskanaData = nullptr;
  // Page 6
  QPushButton* TestBtn = nullptr;
  TLogView* Vysledky = nullptr;
  // Frame
  TLEDLabel* StatusLED = nullptr;
  QCheckBox* ResetPriUzavreniCB = nullptr;
  QPushButton *ResetBtn = nullptr, *HelpBtn = nullptr, *KonecBtn = nullptr;

 public slots:
  void PageControl1Change();
  void NastavButtonClick();
  void KopirujBtnClick();
  void PodsvetleniTlacitekTBChange();
  void HlasitostReproduktoruTBChange();
  void PipButtonClick();
  void ResetBtnClick();
  void HelpBtnClick();
  void VysledkyClick();
  void ObnovTest();
  // The production self-test (NerdaRK14ServisUnitTest.cpp): starts it, or
  // stops the running one.
  void TestBtnClick();
  bool TestRunning() const { return testRun_.Running(); }
  // A self-test still queued behind the poll never starts on a closed window.
  void reject() override;
  // The microphone or speaker curve inverted, or recomputed by an expression.
  void InvertCharBtnClick();
  void VypocetBtnClick();
  void ZmeritSpektrumBtnClick();
  void ZmeritFrekvenciBtnClick();
  void ZmeritOkolniSpektraBtnClick();
  void PreslechRGClick();
  // X, Y: pixels of the chart view.
  void PreslechGrafMouseMove(int X, int Y);
  void ZiskatBtnClick();
  void FFTBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildContent();
  void BuildCrosstalkPages(QWidget* preslechy, QWidget* ziskat);
  NerdaCrosstalkParams CrosstalkParams() const;
  // Switches the view without its own redraw, then redraws once.
  void ShowCrosstalkView(int view);
  void ShowCrosstalkParams(const NerdaCrosstalkParams& p);
  NerdaRK14ServisView View();
  void ShowIO(const uint8_t* f);
  void ShowVoltages(const uint8_t* f);
  std::array<uint8_t, 7> NastavBytes() const;

  int designedLeft_ = 0;
  ServisRun testRun_;
  // What Kopíruj takes: the RGBW bits and the LEDs' group indexes.
  uint8_t rgbwBits_ = 0;
  std::array<int, 5> ledIndexes_{};
};

extern FormRef<TNerdaRK14ServisForm> NerdaRK14ServisForm;

}  // namespace vemo
