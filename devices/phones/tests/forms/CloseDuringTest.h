// A service window closed by its title bar while its self-test runs: what
// the user sees of it until the test has ended.
#pragma once

#include <gtest/gtest.h>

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
  // How the user closes it; the title bar unless set.
  std::function<void()> closeIt;

  // Closed as the first box is answered rather than at a window-message
  // pass: for a test that waits in no pass of its own.
  bool atBox = false;

  // Closes `window` at the first window-message pass of the running test and
  // counts the boxes shown, and those shown with the window gone.
  void Watch(FakeUi& ui, sim::VirtualClock& clock, QDialog& window,
             std::function<bool()> running) {
    auto closeOnce = [this, &window, running] {
      if (closed || !running()) return;
      closed = true;
      if (closeIt)
        closeIt();
      else
        window.close();
      visibleAfterClose = window.isVisible();
    };
    ui.onProcessMessages = [this, &clock, closeOnce] {
      clock.RunDueTimers();
      if (!atBox) closeOnce();
    };
    ui.onMessage = [this, &window, closeOnce](const ShownMessage&) {
      ++asked;
      askedUnseen += !window.isVisible();
      if (atBox) closeOnce();
    };
  }
  static void Unwatch(FakeUi& ui, sim::VirtualClock& clock) {
    ui.onProcessMessages = [&clock] { clock.RunDueTimers(); };
    ui.onMessage = {};
  }
  // Runs `start` watched, then checks the close waited for the test's end:
  // the window stayed while it ran, went once it had ended, and no box came
  // with it gone.
  void Run(FakeUi& ui, sim::VirtualClock& clock, QDialog& window,
           const std::function<bool()>& running, const std::function<void()>& start) {
    Watch(ui, clock, window, running);
    start();
    Unwatch(ui, clock);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(running());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(askedUnseen, 0);
  }
};

}  // namespace vemo::testing
