// The live state of one power supply: the status questions its status window
// asks every 200 ms (statistics every fifth tick) and the texts and lamps it
// shows. The window binds a view; the poll runs on the clock port's timer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "buslink/Ports.h"

namespace vemo {

enum class ZdrojStavLabel {
  Stav,
  Vystup,
  Proud,
  NapetiAku,  // the live labels
  CasNapajeni,
  CasAku,
  PocetZapnuti,
  PrepnutiNaAku,
  ZivotnostAku,
  PocetNabijecichCyklu,
  PoslednichCyklu,
  PosledniZapnuti  // the statistics, items 3 to 10
};
enum class ZdrojStavLed { Green, Yellow, Red };

struct ZdrojStavView {
  std::function<void(ZdrojStavLabel, const std::string&)> setLabel;
  std::function<void(ZdrojStavLed, bool lit)> setLed;
  std::function<void(bool shown)> showWarning;  // "Vyměnit akumuátor ..."
  std::function<bool()> visible;
  std::function<void()> close;
};

// "1d 2h 3m 4s".
std::string ZdrojDurationText(uint32_t seconds);
std::string ZdrojStateText(uint8_t state);
std::string ZdrojOutputText(uint8_t output);
// "Stav: Nezjišťěno" ... for the live labels, "Čas napájení: Nezjištěno" ...
// for the statistics.
std::string ZdrojUnknownText(ZdrojStavLabel label);

class ZdrojStavPoller {
 public:
  static constexpr int kIntervalMs = 200;

  explicit ZdrojStavPoller(ZdrojStavView view) : view_(std::move(view)) {}
  ~ZdrojStavPoller() { Stop(); }

  // The opening checks, with the owner form (`enableOwner`) disabled while
  // the configurator is checked. True: the live labels show their unknown
  // texts, the lamps are off and the poll may start.
  bool Prepare(int32_t deviceId, const std::function<void(bool)>& enableOwner);
  void Start();
  void Stop();
  bool Running() const { return timer_ != 0; }
  // One tick of the timer; a tick while the link is busy is skipped.
  void OnTimer();
  // The tick itself (timer off, exchange, timer on again while visible).
  void Tick();

  int TickCount() const { return ticks_; }

 private:
  void SetLed(ZdrojStavLed led, bool lit);
  void LiveUnknown();
  void Restart();
  void Statistics();

  ZdrojStavView view_;
  int32_t id_ = 0;
  int ticks_ = 0;
  bool yellow_ = false;
  TimerId timer_ = 0;
};

}  // namespace vemo
