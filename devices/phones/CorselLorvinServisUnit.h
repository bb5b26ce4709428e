// The Corsel Lorvin service window (type 56): outputs and inputs, measured
// voltages and temperature, a tone on the speaker, configuration mode and
// reset, and the display test and the self-test on its "Test" page. The poll,
// the commands and the tests are CorselLorvinServis's.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/phones/CorselLorvinServis.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLED;
class TLEDLabel;
class TLogView;

class TCorselLorvinServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  explicit TCorselLorvinServisForm(QWidget* parent = nullptr);

  CorselLorvinServis Servis;
  FormContent Content{*this};
  // Set by the phone form before the window is shown.
  void SetDevice(int32_t id, const std::string& password);
  // Appends to the memo's last line (a test's piece).
  void AddResult(const std::string& text, LogKind format);

  QTabWidget* PageControl1 = nullptr;
  // Page 0, in the order of the output bits 0..6 and the input bits 0..5.
  std::array<QCheckBox*, 7>
      OutputCBs{};  // ZesilCB, AudioCB, VystupCB, VideoCB, LED1CB, LED2CB, InfoCB
  std::array<TLED*, 7>
      OutputLEDs{};  // ZesilLED, AudioLED, VystupLED, VideoLED, LED1, LED2, InfoLED
  std::array<TLEDLabel*, 6> InputLEDs{};  // Vidlicák, Zvonek, Tlačítko, I2CInt, SCL, SDA
  QPushButton* NastavButton = nullptr;
  // Page 1, in the order of kCorselLorvinChannels.
  std::array<QLabel*, kCorselChannels> ValueLabels{};
  // Page 2
  QSlider *VyskaTonuTB = nullptr, *DelkaTonuTB = nullptr, *HlasitostTonuTB = nullptr;
  QPushButton* BitBtn4 = nullptr;
  // Page 3
  QPushButton *SpustitTestBtn = nullptr, *BitBtn1 = nullptr;
  TLogView* Vysledky = nullptr;
  // Frame
  TLEDLabel* StatusLED = nullptr;
  QPushButton *KonecBtn = nullptr, *HelpBtn = nullptr, *ResetBtn = nullptr, *InitBtn = nullptr;

 public slots:
  void NastavButtonClick();
  void BitBtn4Click();
  void InitBtnClick();
  void ResetBtnClick();
  void HelpBtnClick();
  void VysledkyClick();
  void BitBtn1Click();
  void SpustitTestBtnClick();
  bool TestRunning() const { return testRun_.Running(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  CorselLorvinServisView View();

  int designedLeft_ = 0;
  ServisRun testRun_;
};

extern FormRef<TCorselLorvinServisForm> CorselLorvinServisForm;

}  // namespace vemo
