// The GSM gateway's service window: one page at a time polled by its timer
// (module state, inputs and self-test, the modem's lines), and the commands
// that drive the gateway over the bus.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/PortTimer.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLEDLabel;

class TGSMServisForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGSMServisForm(QWidget* parent = nullptr);
  FormContent Content{*this};
  ~TGSMServisForm() override;

  int32_t DeviceID = 0;
  std::string DevicePassword;  // at most 255 characters
  // True while no timer poll or page change of the window uses the bus.
  bool BusFree = true;

  // The opening by the gateway form's Servis button: the fields, page 0,
  // the timer at 1000 ms; then Open shows the window modally and stops the
  // timer when it closes.
  void Prepare(int32_t id, const std::string& password);
  int Open(int32_t id, const std::string& password);

  bool Timer1Enabled() const { return timer_.Running(); }
  int Timer1Interval() const { return interval_; }
  void SetTimer1Enabled(bool on);
  void SetTimer1Interval(int ms);

  QTabWidget* PageControl1 = nullptr;
  // Stav GSM
  QPlainTextEdit* InfoMemo = nullptr;
  QLineEdit* IMEIEdit = nullptr;
  QLineEdit* OperatorEdit = nullptr;
  QLabel* SilaSignaluLabel = nullptr;
  QProgressBar* SilaSignaluPB = nullptr;
  QLabel* ChybovostLabel = nullptr;
  QProgressBar* ChybovostPB = nullptr;
  QLineEdit* RegistraceEdit = nullptr;
  // Vstupy a výstupy
  TLEDLabel* VstupALED = nullptr;
  TLEDLabel* VstupBLED = nullptr;
  TLEDLabel* ReleALED = nullptr;
  TLEDLabel* ReleBLED = nullptr;
  TLEDLabel* ZabezpecenoLED = nullptr;
  TLEDLabel* AlarmLED = nullptr;
  TLEDLabel* I2CLED = nullptr;
  TLEDLabel* EEPROMLED = nullptr;
  TLEDLabel* GSMzapnutLED = nullptr;
  TLEDLabel* ZapinaSeLED = nullptr;
  TLEDLabel* VypinaSeLED = nullptr;
  TLEDLabel* SIMLED = nullptr;
  TLEDLabel* PINLED = nullptr;
  TLEDLabel* HovorLED = nullptr;
  TLEDLabel* NapajeniGSMLED = nullptr;
  QLabel* StavDIPLabel = nullptr;
  QCheckBox* NCB1 = nullptr;
  QCheckBox* NCB2 = nullptr;
  QCheckBox* NCB3 = nullptr;
  QCheckBox* NCB4 = nullptr;
  QCheckBox* NCB5 = nullptr;
  QCheckBox* NCB6 = nullptr;
  QCheckBox* NCB9 = nullptr;
  QCheckBox* NCB10 = nullptr;
  QCheckBox* NCB11 = nullptr;
  QCheckBox* NCB12 = nullptr;
  QPushButton* NastavButton = nullptr;
  // Pípnutí
  QSlider* TrackBar1 = nullptr;
  QSlider* TrackBar2 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  // AT příkazy
  QPlainTextEdit* VystupATMemo = nullptr;
  QPlainTextEdit* VstupATMemo = nullptr;
  QPushButton* StartBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* ClearATBtn = nullptr;
  QPushButton* KontrolaSMSBtn = nullptr;
  QPushButton* ATSendBtn = nullptr;
  QPushButton* ATSendCTRLZBtn = nullptr;
  // SMS
  QLineEdit* CisloSMSEdit = nullptr;
  QPlainTextEdit* SendMemo = nullptr;
  QPushButton* SendBtn = nullptr;
  // Řízení
  QPushButton* ZapnoutBtn = nullptr;
  QPushButton* VypnoutBtn = nullptr;
  QPushButton* VymazatSMSBtn = nullptr;
  QPushButton* ZavesitBtn = nullptr;
  QPushButton* AktivovatAlarmBtn = nullptr;
  QPushButton* ZrusitAlarmBtn = nullptr;
  QLineEdit* AlarmID = nullptr;
  // Below the pages
  QPushButton* KonecBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* ResetBtn = nullptr;
  TLEDLabel* StatusLED = nullptr;

 public slots:
  void Timer1Timer();
  void PageControl1Change();
  void NastavButtonClick();
  void BitBtn4Click();
  void StartBtnClick();
  void StopBtnClick();
  void ATSendBtnClick();
  void ATSendCTRLZBtnClick();
  void ClearATBtnClick();
  void KontrolaSMSBtnClick();
  void SendBtnClick();
  void VymazatSMSBtnClick();
  void ZapnoutBtnClick();
  void VypnoutBtnClick();
  void ZavesitBtnClick();
  void AktivovatAlarmBtnClick();
  void ZrusitAlarmBtnClick();
  void ResetBtnClick();
  void HelpBtnClick();
  void KonecBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildContent();
  void SetStatus(bool ok);
  // Waits while BusFree is false, at most `slices` times 10 ms.
  void WaitBusFree(int slices);
  bool PollStatus();
  bool PollInputs();
  void ReadModemLines();
  void SendModemLine(bool ctrlZ);
  void SendLine(const std::string& raw, uint8_t ident);
  void SendTerminal(uint8_t value);
  void SendControl(uint8_t code);
  void SendAlarm(bool activate);
  bool ConfiguratorOpen() const;
  void RestartTimerOnPolledPage();

  PortTimer timer_;
  int interval_ = 1000;
  bool kindReported_ = false;
  int designedLeft_ = 0;
};

extern FormRef<TGSMServisForm> GSMServisForm;

}  // namespace vemo
