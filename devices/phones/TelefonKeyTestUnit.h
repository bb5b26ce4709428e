// The key test window of the type-9 phone: once a second it asks the phone
// selected in the main window for its key state and shows the handset, the
// six buttons and the bell button.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "buslink/Hardware.h"
#include "devices/common/ServisPoll.h"

class QLabel;
class QPushButton;

namespace vemo {

// The key state byte: bit 7 the handset lifted, bit 6 the bell button, bits
// 0..5 the number of the pressed button (1..6; any other number is none).
struct KeyState {
  bool lifted, bell;
  int button;  // 0 when none
};
KeyState DecodeKeyState(uint8_t state);

class TTelefonKeyForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTelefonKeyForm(QWidget* parent = nullptr);

  static constexpr int kPollMs = 1000, kAnswerMs = 200;

  QLabel* SluchLabel = nullptr;
  std::array<QLabel*, 6> StaticText{};  // StaticText1 .. StaticText6
  QLabel* Zvonek = nullptr;
  QPushButton* BitBtn1 = nullptr;

  bool Polling() const { return poll_.Polling(); }

  FormContent Content{*this};

 public slots:
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  class Poll : public ServisPoll {
   public:
    explicit Poll(TTelefonKeyForm& form) : ServisPoll(true), form_(form) {}
    void Start() { StartTimer(kPollMs); }
    void Stop() { StopTimer(); }
    void OnTimer() override {
      if (!LinkBusy()) form_.Timer1Timer();
    }

   private:
    TTelefonKeyForm& form_;
  };
  void Fail(const char* text);
  void Paint(QLabel* box, bool lit);

  Poll poll_{*this};
  int designedLeft_ = 0;
};

extern FormRef<TTelefonKeyForm> TelefonKeyForm;

constexpr const char* kKeyTestSilentText = "Zařízení neodpovídá, zkute to znovu";
constexpr const char* kKeyTestNoDataText = "Nemohu získat data";

}  // namespace vemo
