// A service window closed by its title bar while its self-test runs: what
// the user sees of it until the test has ended.
#pragma once

#include <QDialog>
#include <functional>

#include "buslink/tests/support/FakePorts.h"
#include "sim/SimClock.h"

namespace vemo::testing {

struct CloseDuringTest {
  bool closed = false;
  bool visibleAfterClose = false;
  int asked = 0;
  int askedUnseen = 0;

  // Closes `window` at the first window-message pass of the running test and
  // counts the boxes shown, and those shown with the window gone.
  void Watch(FakeUi& ui, sim::VirtualClock& clock, QDialog& window,
             std::function<bool()> running) {
    ui.onProcessMessages = [this, &clock, &window, running] {
      clock.RunDueTimers();
      if (!closed && running()) {
        closed = true;
        window.close();
        visibleAfterClose = window.isVisible();
      }
    };
    ui.onMessage = [this, &window](const ShownMessage&) {
      ++asked;
      askedUnseen += !window.isVisible();
    };
  }
  static void Unwatch(FakeUi& ui, sim::VirtualClock& clock) {
    ui.onProcessMessages = [&clock] { clock.RunDueTimers(); };
    ui.onMessage = {};
  }
};

}  // namespace vemo::testing
