// The service window of the Gensa Lorvin panel (TGensaLorvinServisForm):
// the poll, commands and production test are GensaLorvinServis's.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/panels/GensaLorvinServis.h"

// Forward declarations are enough here, because the window holds these controls by pointer alone.
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TAnalogMeter;
class TLED;
class TLEDLabel;
class TLogView;

// Modal dialog whose owner fills in DeviceID, DeviceRecord and DevicePassword and then calls
// exec(), as TGensaLorvinForm::ServisBtnClick does. The control pointers start as null, so code
// that can run before BuildContent must not follow them.
class TGensaLorvinServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  TGensaLorvinServisForm();

  GensaLorvinServis Servis;
  FormContent Content{*this};
  // Set by the configuration form before showing.
  int32_t DeviceID = 0;
  // Not owned: it points into the selected entry's record, so that entry has to outlive the time
  // the window is open.
  const TGensaLorvin* DeviceRecord = nullptr;
  // A copy of the password field of the configuration form as it stands when the window is opened,
  // which can differ from the password stored in DeviceRecord.
  std::string DevicePassword;

  QTabWidget* PageControl1 = nullptr;
  // I/O a napájení: the check boxes and lamps of masks A (0..5) and B (6..11).
  std::array<QCheckBox*, 12> Outputs{};
  // Indexed like Outputs: 0 is the first line of mask A and 6 the first of mask B.
  std::array<TLED*, 12> OutputLEDs{};
  QLabel *LinkaText = nullptr, *U12VText = nullptr, *LineOutText = nullptr;
  TLEDLabel *TLDveriLED = nullptr, *PriblizeniLED = nullptr, *SDALED = nullptr, *SCLLED = nullptr,
            *I2CIntrLED = nullptr, *I2CErrorLED = nullptr;
  QFrame* Shape2 = nullptr;
  std::array<QFrame*, 8> DS{};
  QPushButton* NastavButton = nullptr;
  // Klávesnice
  QLabel* TlacitkoLabel = nullptr;
  QPushButton* BitBtn3 = nullptr;
  // Reproduktor, Podsvětlení
  QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr, *TrackBar3 = nullptr;
  QLabel *VyskaLabel = nullptr, *DelkaLabel = nullptr;
  QPushButton* BitBtn4 = nullptr;
  // Test
  QPushButton *TestBtn = nullptr, *TestZkratuBtn = nullptr;
  TLogView* Vysledky = nullptr;
  // Vyvážení
  QSlider* TrackBar4 = nullptr;
  QPushButton *StartVBtn = nullptr, *StopVBtn = nullptr;
  TAnalogMeter* AnalogMeter1 = nullptr;
  // Below the pages
  QPushButton *KonecBtn = nullptr, *HelpBtn = nullptr, *ResetBtn = nullptr;
  TLEDLabel* StatusLED = nullptr;

  void AppendResult(const std::string& text, LogKind format);
  void AppendResultText(const std::string& text);

 public slots:
  void PageControl1Change();
  void NastavButtonClick();
  void BitBtn3Click();
  void BitBtn4Click();
  void TrackBar1Change();
  void TrackBar2Change();
  void TrackBar3Change();
  void TrackBar4Change();
  void StartVBtnClick();
  void StopVBtnClick();
  void ResetBtnClick();
  void HelpBtnClick();
  void VysledkyClick();
  void TestZkratuBtnClick();
  void TestBtnClick();
  // Lets a caller outside the window ask about the production test without reaching into testRun_.
  bool TestRunning() const { return testRun_.Running(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  LorvinServisView View();
  void ShowIO(const LorvinIO& io);
  int designedLeft_ = 0;
  ServisRun testRun_;
};

// Can be unset, so callers test it before using the window.
extern FormRef<TGensaLorvinServisForm> GensaLorvinServisForm;

}  // namespace vemo
