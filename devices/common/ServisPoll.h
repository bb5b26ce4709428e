// What the service windows share about their link: the poll on the
// clock port's timer and the commands clicked meanwhile. A tick that finds
// the link held makes no exchange; a command clicked while an exchange is in
// progress (the poll's or another command's) waits until it has returned and
// runs then, never inside that exchange's wait.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <string>

#include "buslink/Ports.h"

namespace vemo {

constexpr const char* kRequestFailedText = "Nepodařilo se odeslat požadavek";
// The warning of a service command the device did not take.
void WarnIfFailed(bool ok);
// The caption of the self-tests' danger warnings.
constexpr const char* kDangerTitle = "Nebezpečí";
constexpr const char* kMeasurementFailedText = "Došlo k chybě při měření přeslechu";
constexpr const char* kIncompatibleText = "Nekompatibilní rozhraní - připojte konfigurátor Vemo";
constexpr const char* kInitFailedText = "Chyba inicializace";
constexpr const char* kReadFailedText = "Chyba při čtení na adrese ";

constexpr const char* kOverloadHead =
    "Při měření došlo k přetížení, signál byl příliš silný, měření není správné.\r\n";
constexpr const char* kOverloadVolumeText =
    "Nastavte nižší úroveň citlivosti mikrofonu nebo nižší hlasitost reproduktoru a opakujte "
    "měření";

// A fresh service request (bus command 12): sub-command and parameters, the
// bus length set; the link fills the rest.
std::array<uint8_t, 1024> DspRequest(uint8_t sub, const std::vector<uint8_t>& params);

// The checks before a service window or a DSP transfer starts: the
// configurator, a connected link that answers its ping; their messages are
// shown here.
bool ServisLinkReady();

// A pause of a test or command during which the window stays responsive.
void ServisPause(int ms);

// Reset's exchange, once the link is free: a pause, configuration mode with
// `password`, the reset. `status` hears of a refused configuration mode and
// of the reset's outcome.
void ServisReset(int32_t id, const std::string& password, const std::function<void(bool)>& status);
// The start of a service command: the configurator (its box only when
// `incompatibleBox`) and a configuration session with the password.
bool ServisStartChecks(int32_t id, const std::string& password, bool incompatibleBox = true);
// "Přetížení": the overload box a finished measurement ends with.
void ShowOverload(const std::string& advice);

class ServisPoll {
 public:
  ServisPoll(const ServisPoll&) = delete;
  ServisPoll& operator=(const ServisPoll&) = delete;
  virtual ~ServisPoll() { StopTimer(); }

  bool Polling() const { return timer_ != 0; }
  int IntervalMs() const { return interval_; }

  // A command: run now, or when the exchange in progress has returned.
  void Command(std::function<void()> run);
  bool CommandPending() const { return !pending_.empty(); }
  // Runs the commands that waited, once the link is free.
  void RunPending();

  // One tick of the timer.
  virtual void OnTimer() = 0;

 protected:
  // `latestOnly`: a later waiting command replaces an earlier one (they read
  // their controls when they run); otherwise they queue.
  explicit ServisPoll(bool latestOnly) : latestOnly_(latestOnly) {}

  void StartTimer(int intervalMs);
  void StopTimer();
  // The start of a tick: false, the timer stopped, on a link of another kind
  // or a hidden window; false on a link held by an exchange in progress.
  bool TickMayRun(bool visible);
  // Inside the tick's hold: false, the timer stopped and the message shown,
  // when the link is lost.
  bool LinkStillConnected();

  int interval_ = 0;

 private:
  TimerId timer_ = 0;
  bool latestOnly_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace vemo
