// The Gensa Lorvin KX service window (type 65): inputs, outputs, supply
// rails, SD card and light live; keys and the I2C modules; volumes and
// beep; backlight; the acoustics assistant; and the measurement protocol the
// acoustic pages and the self-test share. One panel, on the window thread.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "buslink/FormContentUnit.h"
#include "controls/LogViewModel.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/kxpanel/GensaLorvinKXCrosstalk.h"
#include "devices/kxpanel/GensaLorvinKXServis.h"
#include "devices/kxpanel/GensaLorvinKXSpectrum.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QLineSeries;
class QSpinBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLEDLabel;
class TLogView;
class TRadioGroup;
class TRangeInput;

class TGensaLorvinKXServisForm : public QDialog,
                                 public ResultFormats,
                                 public KXCrosstalk,
                                 public KXAmbient,
                                 public KXSpectra {
  Q_OBJECT

 public:
  explicit TGensaLorvinKXServisForm(QWidget* parent = nullptr);
  FormContent Content{*this};

  int32_t DeviceID = 0;
  std::string DevicePassword;
  int32_t SavedLeft = 0;
  int32_t HardwareVersion = 0;  // set by the self-test
  std::array<std::string, 4> SpectrumFileName;
  int32_t LastResultFormat() const;

  // The poll (Timer1) and the one pending command, on the clock port.
  class Poll : public ServisPoll {
   public:
    explicit Poll(TGensaLorvinKXServisForm& form) : ServisPoll(true), form_(form) {}
    void OnTimer() override { form_.Timer1Timer(); }
    void Start(int ms) { StartTimer(ms); }
    void Stop() { StopTimer(); }
    void SetInterval(int ms) { interval_ = ms; }
    void RunPendingNow() { RunPending(); }

   private:
    TGensaLorvinKXServisForm& form_;
  };
  Poll Timer1{*this};
  // No poll in progress.
  bool BusFree() const;

  QTabWidget* PageControl1 = nullptr;
  // Page 0
  TLEDLabel *LinkaALED = nullptr, *VystupALED = nullptr, *MasterDLED = nullptr,
            *MasterALED = nullptr, *MereniALED = nullptr, *PriblizeniLED = nullptr,
            *OdchodoveTlacitkoLED = nullptr;
  TLEDLabel *SCLLED = nullptr, *SDALED = nullptr, *I2CIntLED = nullptr, *CXResetLED = nullptr,
            *CXSCLLED = nullptr, *CXSDALED = nullptr;
  std::array<TLEDLabel*, 3> InfoLEDs{}, DiagnosticLEDs{};  // red, green, blue
  TLEDLabel *ZamekLED = nullptr, *BranaLED = nullptr, *VideoLED = nullptr,
            *NapajeniKameryLED = nullptr, *PrisvitLED = nullptr;
  QCheckBox *LinkaACB = nullptr, *VystupACB = nullptr, *MasterDCB = nullptr, *MasterACB = nullptr,
            *MereniACB = nullptr, *I2CIntCB = nullptr, *CXResetCB = nullptr;
  std::array<QCheckBox*, 5> VyvazeniCBs{};
  std::array<QCheckBox*, 3> InfoLEDCBs{}, DiagnosticLEDCBs{};
  QCheckBox *ZamekCB = nullptr, *BranaCB = nullptr, *VideoCB = nullptr, *NapajeniKameryCB = nullptr,
            *PrisvitCB = nullptr;
  QSlider* VyvazeniTB = nullptr;
  QProgressBar *VyvazeniGauge = nullptr, *ReproGauge = nullptr, *MicGauge = nullptr;
  QLabel* VyvazeniLabel = nullptr;
  std::array<QFrame*, 8> DS{}, Drazka{};
  std::array<QLabel*, kKXSupplyValues> SupplyLabels{};  // NapajeniLabel .. CX1V8Label
  QLabel *U5VLabel = nullptr, *SDStatusLabel = nullptr, *OsvetleniLabel = nullptr;
  QPushButton *NastavButton = nullptr, *KopirujBtn = nullptr;
  // Page 1
  QLabel* TlacitkoLabel = nullptr;
  QListWidget* I2CListBox = nullptr;
  QPushButton* ProhledatI2CBtn = nullptr;
  // Page 2
  QSlider *ReproTB = nullptr, *MicTB = nullptr, *HlasitostLinkyTB = nullptr,
          *CitlivostLinkyTB = nullptr, *FrekvenceTB = nullptr, *DelkaTonuTB = nullptr;
  QProgressBar *ReproGauge1 = nullptr, *MicGauge1 = nullptr, *HlasitostLinkyGauge = nullptr,
               *CitlivostLinkyGauge = nullptr;
  QPushButton *NastavHlasitostiBtn = nullptr, *BitBtn4 = nullptr;
  // Page 3
  QSlider* PodsvetleniTB = nullptr;
  // Page 4
  TRadioGroup* SpectrumSelect = nullptr;
  QChartView* Graf = nullptr;  // built when the page is first shown
  QLineSeries* DataGrafu = nullptr;
  QPushButton *PrecistSpektrumButton = nullptr, *ZapsatSpektrumButton = nullptr,
              *VyrobniSpektrumButton = nullptr, *InvertCharBtn = nullptr, *VypocetBtn = nullptr,
              *OtevritSpektrumButton = nullptr, *UlozitSpektrumButton = nullptr,
              *ZmeritSpektrumBtn = nullptr;
  TRangeInput* HlasitostAECInput = nullptr;
  // The mouse edits; its EditIndex and EditValue are the window's.
  KXSpectrumEditor GrafEdit;
  // One evaluation of Výpočet's expression (the evaluator's own when empty).
  CurveEvaluator EvaluateCurvePoint;
  // Page 5
  QSpinBox *FrekvencePreslechuEdit = nullptr, *Frekvence2Edit = nullptr,
           *PreslechAmplitudaEdit = nullptr, *PreslechCasEdit = nullptr, *PotlaceniEdit = nullptr;
  TRadioGroup* PreslechRG = nullptr;
  QPushButton *ZmeritFrekvenciBtn = nullptr, *ZmeritOkolniSpektraBtn = nullptr;
  QLabel* FrekvenceLabel = nullptr;
  QChartView* PreslechGraf = nullptr;  // built when the page is first shown
  QLineSeries* DataPreslechu = nullptr;
  // Page 6
  QLabel *Image1 = nullptr, *EESumLabel = nullptr;
  QPushButton *OtevritAECBtn = nullptr, *UlozitAECBtn = nullptr, *VymazatCXBtn = nullptr,
              *PrecistCXEEPROMBtn = nullptr, *ZapsatCXEEPROMBtn = nullptr;
  TRangeInput *CXAddressInput = nullptr, *CXDataInput = nullptr;
  QPushButton *Zapsat16Btn = nullptr, *Zapsat8Btn = nullptr, *Precist8Btn = nullptr,
              *Precist16Btn = nullptr;
  QPushButton *PNZapnoutBtn = nullptr, *PNVypnoutBTN = nullptr;
  // Page 7
  QComboBox* ZiskatVyberCB = nullptr;
  QPushButton* ZiskatBtn = nullptr;
  QChartView* ZiskanyGraf = nullptr;  // built when the page is first shown
  QLineSeries* ZiskanaData = nullptr;
  // Page 8
  QPushButton* TestBtn = nullptr;
  TLogView* Vysledky = nullptr;
  // Frame
  TLEDLabel* StatusLED = nullptr;
  QCheckBox* ResetPriUzavreniCB = nullptr;
  QPushButton *KonecBtn = nullptr, *HelpBtn = nullptr, *ResetBtn = nullptr;

  // The commands the pending slot holds.
  void SendOutputs();
  void SendVolumes();
  void SendBeep();
  void ScanI2C();
  void NastavDIPPin(QFrame* lever, QFrame* slot, bool on);

  // The measurement protocol.
  bool WaitMeasurement(uint8_t mode, bool& overload, bool interactive);
  void StopMeasurement();
  bool ReadCrosstalkData(bool interactive);
  void AppendResult(const std::string& text, LogKind format);
  void AppendResultText(const std::string& text);
  void EndTest();

  // The codec image in Image1 and its sum in EESumLabel.
  void ShowCodecImage();

 public slots:
  void Timer1Timer();
  void PageControl1Change();
  void VyvazeniTBChange();
  void NastavButtonClick();
  void KopirujBtnClick();
  void NastavHlasitostiBtnClick();
  void BitBtn4Click();
  void ProhledatI2CBtnClick();
  void PodsvetleniTBChange();
  void PNZapnoutBtnClick();
  void PNVypnoutBTNClick();
  void ResetBtnClick();
  void HelpBtnClick();
  void VysledkyClick();
  // Page 5
  void ZmeritFrekvenciBtnClick();
  void ZmeritOkolniSpektraBtnClick();
  void PreslechRGClick();
  void PreslechGrafMouseMove(int X, int Y);
  // Page 6
  void PrecistCXEEPROMBtnClick();
  void ZapsatCXEEPROMBtnClick();
  void VymazatCXBtnClick();
  void OtevritAECBtnClick();
  void UlozitAECBtnClick();
  void Precist8BtnClick();
  void Precist16BtnClick();
  void Zapsat8BtnClick();
  void Zapsat16BtnClick();
  // Page 7
  void ZiskatBtnClick();
  // Page 4
  void SpectrumSelectClick();
  void PrecistSpektrumButtonClick();
  void ZapsatSpektrumButtonClick();
  void VyrobniSpektrumButtonClick();
  void ZmeritSpektrumBtnClick();
  void UlozitSpektrumButtonClick();
  void OtevritSpektrumButtonClick();
  void InvertCharBtnClick();
  void VypocetBtnClick();
  // The chart's mouse: `buttons` held (on a release the released one
  // counts as still held), X and Y pixels of the chart's viewport.
  void GrafMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);
  void GrafMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);
  void GrafMouseUp(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);

 public:
  double PointFrequency(int index) const { return KXPointFrequency(index); }
  bool GraphPointFromMouse(int X, int Y, int& index, double& value);
  void BuildSpectrumChart();
  // Page 8
  void TestBtnClick();
  bool TestRunning() const { return testRun_.Running(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void FormHide();
  void Status(bool ok);
  void Queue(void (TGensaLorvinKXServisForm::*command)());
  void TimerOnPage();
  bool PollPage(int page);
  void ShowInputs(const uint8_t* f);
  void ShowSupply(const uint8_t* f);
  // A control request answered by acknowledge 7 within 100 ms; warns when not.
  void SendControl(uint8_t sub, const std::vector<uint8_t>& params);
  void Assistant(uint8_t on);
  // The cancel test of the measurement loops.
  bool Cancelled(bool interactive) const;
  // The pages of the acoustic tools and the codec, and their charts.
  void BuildCrosstalkPages(QWidget* preslechy, QWidget* ziskat);
  void BuildCodecPage(QWidget* dsp);
  void BuildChart(int page);
  void ShowCrosstalkView(int view);
  // An interactive block read of panel buffer `selector` up to `limit`:
  // each block to `take`; false after a lost block (reported) or a stop.
  enum class BufferRead { Done, Lost, Stopped };
  BufferRead ReadBuffer(uint8_t selector, int limit,
                        const std::function<void(int offset, const uint8_t* data)>& take);
  void ReadRegister(int count);
  void WriteRegister(int count);
  QWidget *preslechHost_ = nullptr, *ziskanyHost_ = nullptr;
  ServisRun testRun_;
  // The "Spektrum" page.
  void BuildSpectrumPage(QWidget* page);
  bool ChosenSpectrum(SpectrumKind& kind) const;
  // The common start of Přečíst and Zapsat: login, the chosen spectrum and
  // the progress window with its caption; false when it ended the command.
  bool StartTransfer(SpectrumKind& kind, bool reading);
  // What a mouse event on the chart edits; false when it edits nothing.
  struct MouseAt {
    SpectrumKind kind{};
    EditModifier m = EditModifier::None;
    bool hit = false;
    int index = 0;
    double value = 0;
  };
  bool MouseEdit(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y, MouseAt& at);
  void ShowSpectrumEdit();
  // The far measurement's call; false when it did not come up (all said).
  bool CallFarSide(int32_t remote);
  QWidget* grafHost_ = nullptr;
};

extern FormRef<TGensaLorvinKXServisForm> GensaLorvinKXServisForm;

}  // namespace vemo
