// An interval timer of the clock port owned by one window: started again it
// restarts, and it stops when stopped, when its owner goes, or quietly when
// the clock is gone already (the end of the program or of a test).
#pragma once

#include <functional>

#include "buslink/Ports.h"

namespace vemo {

class PortTimer {
 public:
  PortTimer() = default;
  PortTimer(const PortTimer&) = delete;
  PortTimer& operator=(const PortTimer&) = delete;
  ~PortTimer() { Stop(); }

  void Start(int intervalMs, std::function<void()> callback) {
    Stop();
    id_ = Clock().StartTimer(intervalMs, std::move(callback));
  }
  void Stop() {
    if (id_ != 0 && CurrentPorts().clock) Clock().StopTimer(id_);
    id_ = 0;
  }
  bool Running() const { return id_ != 0; }

 private:
  TimerId id_ = 0;
};

}  // namespace vemo
