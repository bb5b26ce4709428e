// A self-test or measurement that runs inside a handler of its window, the
// window kept alive by the run's waits. Closing the window meanwhile (its
// Konec button, Escape, the title bar) must not hide it with the run going
// on unseen: the close asks the run to stop, and the window closes once the
// run has returned.
#pragma once

#include <functional>

namespace vemo {

class ServisRun {
 public:
  bool Running() const { return running_; }
  // A close is waiting for the run to return.
  bool Closing() const { return closing_; }

  // Runs `run`; true when the window is to close now that it has returned.
  bool Run(const std::function<void()>& run) {
    running_ = true;
    closing_ = false;
    run();
    running_ = false;
    const bool close = closing_;
    closing_ = false;
    return close;
  }
  // For the window's reject(): while a run is in progress, `stop` asks it to
  // end and true says the close waits for it; false lets the window close.
  bool DeferClose(const std::function<void()>& stop) {
    if (!running_) return false;
    closing_ = true;
    if (stop) stop();
    return true;
  }

 private:
  bool running_ = false;
  bool closing_ = false;
};

}  // namespace vemo
