// The Bastra Lorvin service window (type 32): inputs and outputs, keyboard,
// beep, speaker volume live, reset, and the guided self-test on its "Test"
// page. The poll and the commands are BastraLorvinServis's.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/phones/BastraLorvinServis.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLED;
class TLEDLabel;
class TLogView;

class TBastraLorvinServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  explicit TBastraLorvinServisForm(QWidget* parent = nullptr);

  BastraLorvinServis Servis;
  FormContent Content{*this};
  // Set by the phone form before the window is shown.
  void SetDevice(int32_t id, const std::string& password);
  bool TestRunning() const { return run_.Running(); }

  QTabWidget* PageControl1 = nullptr;
  // Page 0, in the order of the output bits 0..5.
  std::array<TLED*, 6> OutputLEDs{};  // ZesilLED, TEA1062LED, VystupLED, VideoLED, LED1, LED2
  std::array<QCheckBox*, 6> OutputCBs{};
  TLEDLabel *ZvonekLEDLabel = nullptr, *PIRLEDLabel = nullptr;
  QPushButton* NastavButton = nullptr;
  // Page 1: the ellipses and their labels.
  std::array<QLabel*, 6> Shapes{};
  std::array<QLabel*, 6> LabelT{};
  // Page 2
  QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr;
  QLabel *Label8 = nullptr, *Label9 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  // Page 3
  QProgressBar* SpeakerVolumePB = nullptr;
  QSlider* NovaHlasitostTB = nullptr;
  QLabel* HlasitostLabel = nullptr;
  // Page 4
  QPushButton* SpustitButton = nullptr;
  TLogView* Vysledky = nullptr;
  // Frame
  TLEDLabel* StatusLED = nullptr;
  QPushButton *BitBtn1 = nullptr, *HelpBtn = nullptr, *ResetBtn = nullptr;

 public slots:
  void PageControl1PageChanged();
  void NastavButtonClick();
  void BitBtn4Click();
  void TrackBar1Change();
  void TrackBar2Change();
  void NovaHlasitostTBChange();
  void ResetBtnClick();
  void HelpBtnClick();
  void SpustitButtonClick();
  void VysledkyClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  BastraLorvinServisView View();
  void ShowKey(uint8_t key);
  // The self-test's steps; false when the test is to end there.
  void RunSelfTest();
  // Polls the keyboard until a key is held (or released), 100 polls at most;
  // false when the test was stopped meanwhile.
  bool KeyPolls(bool untilPressed, uint8_t& key);
  bool KeyStep(char expected);
  bool ReleaseStep();
  bool SupplyStep(const char* label, uint8_t value);
  void LineVoltage(bool withOutput);
  bool Question(const char* text, const char* label, uint8_t outputs);
  bool Stopped() const;
  void EndTest();
  void Write(const std::string& text, LogKind kind);

  int designedLeft_ = 0;
  ServisRun run_;
};

extern FormRef<TBastraLorvinServisForm> BastraLorvinServisForm;

}  // namespace vemo
