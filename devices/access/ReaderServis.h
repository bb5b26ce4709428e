// The readers' self-test, service and debug windows without their widgets:
// the newer 125 kHz reader's self-test (type 68), the MIFARE/DESFire
// readers' pin view and self-test (types 57 and 69, one implementation) and
// the Bluetooth reader's debug window (type 58). Each window binds a view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/ServisResults.h"
#include "devices/common/ServisRun.h"

namespace vemo {

// The five formats of the result logs, and the debug log's two.
enum class ReaderFmt { Nazev, Chyba, Info, Selhalo, OK, Tx, Rx };

// The result lines' help topic stops before ":", "=", "[" or a line break
// and at ">".
constexpr const char* kReaderTopicStopsBefore = "\r\n[=:";
constexpr const char* kReaderTopicStopsAt = ">";
std::string ReaderResultTopic(const std::string& line);

constexpr const char* kReaderInitFailedText = "Nelze inicializovat jednotku - konec";
constexpr const char* kCardPromptText = "Přiložte kartu : ";
constexpr const char* kEncipheredText = "[Šifrované spojení]";
constexpr const char* kMeasureErrorText = "[Chyba měření]";
constexpr const char* kVerdictChyba = "[Chyba]";
constexpr const char* kStatusOK = "OK";
constexpr const char* kStatusError = "Error";

struct ReaderServisView {
  std::function<void()> clear;
  std::function<void(const std::string&, ReaderFmt)> append;
  std::function<void()> newLine;
  // A burst of lines is drawn once (may be empty).
  std::function<void(bool)> batch;
  std::function<void(bool)> enableWindow;
  std::function<bool()> visible;
  // The pin window's and the debug window's first page is shown.
  std::function<bool()> firstPage;
  // The status lamp: lit with "OK", unlit with "Error".
  std::function<void(bool)> status;
  // The pin window's output check boxes, first and second byte.
  std::function<std::array<uint8_t, 2>()> outputs;
  // Its lamps: answer bytes 7 and 8 of a pin read.
  std::function<void(uint8_t, uint8_t)> showPins;
};

// --- the card poll the self-tests end with

struct CardPollResult {
  enum Kind { None, Card, Enciphered } kind = None;
  std::string hex;  // the card bytes, upper-case hexadecimal pairs
};
// What one frame from the reader tells the poll: false to go on, true when
// it ends the poll with `result`. `lastCode` keeps the last other data code.
bool CardPollFrame(const uint8_t* frame, CardPollResult& result, int& lastCode);
// Up to 100 polls of the last chip (byte message 14), a "." in Info after
// every tenth; the window processes messages meanwhile. A poll that cannot
// be sent ends them.
CardPollResult PollCard(int32_t id, ReaderServisView& view);
// The result as the log shows it: "[" + hex + "]" (OK), "[Selhalo]" or
// "[Šifrované spojení]".
void AppendCardResult(const CardPollResult& r, ReaderServisView& view);

// --- the newer 125 kHz reader's self-test window (type 68)

// Appends the measurement lines of the answer `a` (a[7] .. a[19]).
void AppendRfidKXMeasurement(const uint8_t* a, ReaderServisView& view);

class RfidKXServis {
 public:
  explicit RfidKXServis(ReaderServisView view) : view_(std::move(view)) {}
  void SetView(ReaderServisView view) { view_ = std::move(view); }
  int32_t DeviceID = 0;
  // A copy of the entry's password, given by the opening form.
  std::string Password;

  void Test();
  void Reset();

 private:
  ReaderServisView view_;
};

// --- the MIFARE/DESFire readers' service windows (types 57 and 69)

struct ReaderPin {
  int byte;  // 0: answer byte 7 / first output byte, 1: byte 8 / second
  int bit;
  const char* checkBox;  // nullptr for an input
  const char* lamp;
  const char* caption;
};
const std::vector<ReaderPin>& ReaderPins(int32_t typ);

// Pages of the window.
constexpr const char* kPinPageCaption = "Vstupy a výstupy";
constexpr const char* kTestPageCaption = "Test";
std::string PN512HelpFolder(int32_t typ);

// What the pin and the debug windows' polls share.
class ReaderPoll : public ServisPoll {
 public:
  void SetView(ReaderServisView view) { view_ = std::move(view); }
  int32_t DeviceID = 0;
  // False while the poll or a page change uses the bus.
  bool BusFree = false;

 protected:
  ReaderPoll(bool latestOnly, ReaderServisView view)
      : ServisPoll(latestOnly), view_(std::move(view)) {}
  // The start of a tick, the configurator checked: false when it makes no
  // exchange (a hidden window, the bus taken, a lost link); true with
  // BusFree cleared.
  bool TickStart();
  void TickEnd() {
    BusFree = true;
    RunPending();
  }
  ReaderServisView view_;
};

class PN512Servis : public ReaderPoll {
 public:
  static constexpr int kFirstTickMs = 1000;
  static constexpr int kPollMs = 300;

  PN512Servis(int32_t typ, ReaderServisView view) : ReaderPoll(true, std::move(view)), typ_(typ) {}
  int32_t Typ() const { return typ_; }
  bool Kx() const;

  void OnTimer() override;
  // Also the opening form's call before it shows the window.
  void PageChange();
  void Hide();

  void InitButton() { Button(5, {81}); }
  void DeInit() { Button(5, {0}); }
  void Nastav();
  void Beep() { Button(3, {40, 200}); }
  void Reset();
  void Test();

 private:
  void Button(uint8_t sub, std::vector<uint8_t> params);
  void ResumeTimer();
  // One request of the self-test: true with the answer in `a`.
  bool Ask(uint8_t sub, std::vector<uint8_t> params, int index, TBuf& a, int ms = 150);
  void Line(const std::string& label, bool ok, const char* failed = kVerdictChyba);
  void Failed(const char* text = kResultRequestFailedText);
  void Title(const char* title);
  // True when the configurator is gone or a close stopped the test: the
  // window is enabled again and the test ends.
  bool LinkLost();
  bool Ended() const { return !IsUsbConnected() || (run_.Running() && run_.StopAsked()); }
  void RunTest();
  // Polls the pins until bit `bit` of byte `byte` is set (unanswered: not set).
  bool WaitPin(int index, int byte, int bit);
  void StepD();
  void StepE();
  void StepF();

  int32_t typ_;
  ServisRun run_;
};

// --- the Bluetooth reader's debug window (type 58)

constexpr const char* kInitConfigFailedText = "Nepodařilo se inicializovat konfiguraci";
constexpr const char* kCommandTooLongText = "Příkaz je příliš dlouhý, smí mít nejvýše 242 bajtů.";
constexpr int kMaxModuleCommand = kMaxBusFrame - 9;  // 242
constexpr uint8_t kMonitorStart = 0xBD;
constexpr uint8_t kMonitorTx = 33, kMonitorRx = 32;
constexpr const char* kOpenDoorText = "Open door";

// The text of a monitor message (a data message 33 or 32 from the reader)
// without its bytes below 0x20, in UTF-8; false for any other frame. The
// count is taken only as far as the frame holds bytes.
bool BTMonitorText(const uint8_t* frame, std::string& text, bool& tx);

class BTServis : public ReaderPoll {
 public:
  static constexpr int kPollMs = 200;
  explicit BTServis(ReaderServisView view) : ReaderPoll(false, std::move(view)) {}

  void OnTimer() override;
  void Shown() { BusFree = true; }
  void TimerOn() { StartTimer(kPollMs); }
  void TimerOff() { StopTimer(); }

  void Start() { Monitor(kMonitorStart); }
  void Stop() { Monitor(0); }
  // The command typed (UTF-8); an empty one sends nothing.
  void Odeslat(const std::string& command);
  void Otevrit();
  void Reset();

 private:
  void Monitor(uint8_t value);
  // Stops the timer; once the link is free, a configuration session and
  // `send`, then the timer again.
  void InSession(std::function<bool()> send);
  bool Request(uint8_t sub, const std::vector<uint8_t>& params);
  // false to give up; true when the reader answered (challenge in `key`).
  bool Challenge(std::array<uint8_t, 8>& key);
};

// Reset of the pin and debug windows: 200 ms, configuration mode, the reset,
// 200 ms and configuration mode again; the lamp shows each step's outcome.
void ReaderServisReset(int32_t id, const std::function<void(bool)>& status);

}  // namespace vemo
