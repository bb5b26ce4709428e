// A self-test or measurement that runs inside a handler of its window, the
// window kept alive by the run's waits. A window closed meanwhile (its Konec
// button, Escape, the title bar) stays until the run has returned, as every
// window does while an operation runs; the close asks the run to stop.
#pragma once

#include <functional>

#include "buslink/Hardware.h"

namespace vemo {

class ServisRun {
 public:
  bool Running() const { return running_; }
  // A window was closed while the run was going: it is to end early.
  bool StopAsked() const { return stopAsked_; }

  // Runs `run`; `stop` is how a close meanwhile asks it to end.
  void Run(const std::function<void()>& run, const std::function<void()>& stop = {}) {
    running_ = true;
    stopAsked_ = false;
    {
      const OperationStop hook([this, stop] {
        stopAsked_ = true;
        if (stop) stop();
      });
      run();
    }
    running_ = false;
  }

 private:
  bool running_ = false;
  bool stopAsked_ = false;
};

}  // namespace vemo
