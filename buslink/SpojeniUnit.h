// The call monitor: two lamps and a log that follow the reports of a called
// device, and a button that hangs up. The caller starts the call, sets the
// monitor up with SetUpCall and shows it modally.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"

class QPlainTextEdit;
class QPushButton;

namespace vemo {

class TLEDLabel;

class TSpojeniForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSpojeniForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TSpojeniForm() override;

  // Modal; mrCancel whether hung up or closed.
  int ShowModal();
  // What a caller does before ShowModal: "Vyzvání" lit, "Hovor" dark, the
  // called ID set and the log holding the one line "Vyzvání".
  void SetUpCall(int32_t id);
  // The same for a call the device took at once: "Hovor" lit, "Vyzvání"
  // dark, the log holding "Spojeno".
  void SetUpConnected(int32_t id);

  TLEDLabel* VyzvaniLED = nullptr;
  TLEDLabel* HovorLED = nullptr;
  QPushButton* ZavesitButton = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  // ID of the called device.
  int32_t CallID = 0;

  // The poll timer runs while the window is shown.
  bool Timer1Enabled() const { return timer1_ != 0; }
  std::vector<std::string> LogLines() const;

 public slots:
  void Timer1Timer();
  void ZavesitButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void FormClose();
  void ApplyReport(uint8_t state, uint8_t arg);
  void HangUp();

  int designedLeft_ = 0;
  TimerId timer1_ = 0;
  // Zavěsit pressed while a poll waited: the poll hangs up once it is done.
  bool hangUpPending_ = false;
};

// The program-wide instance, created at start-up.
extern FormRef<TSpojeniForm> SpojeniForm;

// Sets the monitor up for a call to `id` and shows it modally; its modal
// result (mrNone without the monitor).
int ShowCallMonitor(int32_t id);

}  // namespace vemo
