// The demo bus as a new user meets it: every family on the simulated bus,
// the shipped bus file loaded, and a self-test run twice as the user runs
// it, every question answered yes.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/LogViewUnit.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/EveryFamily.h"

namespace vemo::testing {

class DemoBusFixture : public DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    sim::AddEveryFamily(bus);
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(DemoBusFile(), err)) << err;
  }
  RoadShots shots;
  // Runs a test twice; each run writes at least `minLines` lines, no failed
  // step, and shows no error or warning.
  void TwiceAllPass(QWidget& window, const TLogView& log, const std::function<void()>& run,
                    size_t minLines, const std::string& shot) {
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      ui.messages.clear();
      ui.answers = std::deque<MsgButton>(30, mbYes);
      run();
      std::string all;
      for (size_t i = 0; i < log.LineCount(); ++i) all += log.Line(i) + "\n";
      EXPECT_GE(log.LineCount(), minLines) << all;
      EXPECT_EQ(FailedLines(log), std::vector<std::string>{});
      for (const ShownMessage& m : ui.messages)
        EXPECT_TRUE(m.kind != MsgKind::Error && m.kind != MsgKind::Warning) << m.text;
      shots.Grab(window, shot + "-" + std::to_string(round));
      clock.RunFor(1000);
    }
  }
};

}  // namespace vemo::testing
