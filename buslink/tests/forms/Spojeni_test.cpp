// The call monitor window on the simulated bus: its timer follows the called
// device's reports, Zavěsit hangs up, and a tick never starts an exchange
// while another one holds the link.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "controls/GaugesUnit.h"
#include "sim/devices/CallDevice.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::CallableDevice;
using testing::Carried;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class SpojeniFormTest : public testing::SimFixture {
 protected:
  TSpojeniForm form;
  CallableDevice* callee = nullptr;

  void SetUp() override {
    SimFixture::SetUp();
    callee = &static_cast<CallableDevice&>(bus.Add(std::make_unique<CallableDevice>(20, 18)));
  }
  void TearDown() override {
    form.hide();
    SimFixture::TearDown();
  }
  // Rings the callee and shows the monitor as a caller does.
  void StartCall() {
    form.SetUpCall(20);
    form.show();
  }
  std::vector<Bytes> HangUpFrames() const {
    std::vector<Bytes> out;
    for (const auto& w : PcWrites())
      if (w.size() == 11 && w[0] == 1 && w[4] == 3 && w[7] == 7) out.push_back(w);
    return out;
  }
};

TEST_F(SpojeniFormTest, AsDesigned) {
  EXPECT_EQ(form.windowTitle().toStdString(), "Spojení");
  EXPECT_EQ(form.size(), QSize(303, 296));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.VyzvaniLED->Caption(), "Vyzvání");
  EXPECT_EQ(form.VyzvaniLED->OnColor(), clYellow);
  EXPECT_EQ(form.VyzvaniLED->OffColor(), clOlive);
  EXPECT_EQ(form.HovorLED->Caption(), "Hovor");
  EXPECT_EQ(form.HovorLED->OnColor(), clLime);
  EXPECT_EQ(form.HovorLED->OffColor(), clGreen);
  EXPECT_FALSE(form.VyzvaniLED->Lit());
  EXPECT_FALSE(form.HovorLED->Lit());
  EXPECT_EQ(form.ZavesitButton->text().toStdString(), "Zavěsit");
  EXPECT_FALSE(form.Timer1Enabled());

  form.Memo1->appendPlainText("staré");
  form.SetUpCall(20);
  EXPECT_TRUE(form.VyzvaniLED->Lit());
  EXPECT_FALSE(form.HovorLED->Lit());
  EXPECT_EQ(form.CallID, 20);
  EXPECT_EQ(form.LogLines(), Lines{"Vyzvání"});
}

TEST_F(SpojeniFormTest, TheTimerFollowsTheCalleesReports) {
  StartCall();
  EXPECT_TRUE(form.Timer1Enabled());
  clock.RunFor(1000);  // polls without reports change nothing
  EXPECT_EQ(form.LogLines(), Lines{"Vyzvání"});

  callee->SendReport(bus, 2);
  clock.RunFor(300);
  EXPECT_TRUE(form.HovorLED->Lit());
  EXPECT_FALSE(form.VyzvaniLED->Lit());
  callee->SendReport(bus, 5, 12);
  clock.RunFor(300);
  // Another device's report is passed over.
  auto& other = static_cast<CallableDevice&>(bus.Add(std::make_unique<CallableDevice>(21, 18)));
  other.SendReport(bus, 0);
  clock.RunFor(300);
  EXPECT_TRUE(form.HovorLED->Lit());
  callee->SendReport(bus, 0);
  clock.RunFor(300);
  EXPECT_EQ(form.LogLines(), (Lines{"Vyzvání", "Spojeno", "Presmeruj 12", "Zavěšeno"}));
  EXPECT_FALSE(form.HovorLED->Lit());
  EXPECT_TRUE(form.isVisible());  // the user closes it

  form.close();
  EXPECT_FALSE(form.Timer1Enabled());
  bus.ClearTrace();
  clock.RunFor(1000);
  EXPECT_TRUE(PcWrites().empty());
}

TEST_F(SpojeniFormTest, APulledConfiguratorEndsThePollWithTheLinksOneBox) {
  StartCall();
  clock.RunFor(300);
  bus.Unplug();
  clock.RunFor(3000);
  EXPECT_FALSE(form.Timer1Enabled());
  EXPECT_LE(ui.messages.size(), 1u) << ::testing::PrintToString(ui.Texts());
}

TEST_F(SpojeniFormTest, ZavesitSendsSevenWhileRingingAndZeroDuringACall) {
  StartCall();
  form.ZavesitButton->click();
  EXPECT_EQ(HangUpFrames(), std::vector<Bytes>{Carried(5, 0, WithSum({3, 20, 255, 7, 0, 7, 0}))});
  EXPECT_FALSE(form.VyzvaniLED->Lit());
  EXPECT_FALSE(form.isVisible());

  StartCall();
  callee->SendReport(bus, 2);
  clock.RunFor(300);
  ASSERT_TRUE(form.HovorLED->Lit());
  bus.ClearTrace();
  form.ZavesitButton->click();
  EXPECT_EQ(HangUpFrames(), std::vector<Bytes>{Carried(5, 0, WithSum({3, 20, 255, 7, 0, 0, 0}))});
  EXPECT_FALSE(form.HovorLED->Lit());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(callee->hangUps, (Bytes{7, 0}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SpojeniFormTest, AFailedHangUpKeepsTheWindowAndTheLamps) {
  StartCall();
  bus.SetSilent(true);
  form.ZavesitButton->click();
  EXPECT_EQ(ui.Texts(), Lines{"USB konfigurátor neodpovídá, zkuste to znovu"});
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.VyzvaniLED->Lit());
  bus.SetSilent(false);
  form.ZavesitButton->click();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(SpojeniFormTest, ZavesitDuringAPollHangsUpWhenThePollIsDone) {
  StartCall();
  callee->SendReport(bus, 2, 0, 350);  // arrives while the first poll waits
  bool clicked = false;
  size_t sentAtClick = 99;
  // The click comes in with the window messages the poll's wait processes.
  ui.onProcessMessages = [&] {
    if (!clicked && LinkBusy()) {
      clicked = true;
      form.ZavesitButton->click();
      sentAtClick = callee->hangUps.size();
    }
    clock.RunDueTimers();
  };
  clock.RunFor(700);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(sentAtClick, 0u);  // nothing went out inside the wait
  // The poll took the report first, so the call is ended with 0.
  EXPECT_EQ(callee->hangUps, Bytes{0});
  EXPECT_EQ(form.LogLines(), (Lines{"Vyzvání", "Spojeno"}));
  EXPECT_FALSE(form.isVisible());
}

TEST_F(SpojeniFormTest, ShownModallyItReturnsCancelWhenHungUpOrClosed) {
  form.SetUpCall(20);
  int result = testing::RunModal(form, [&] {
    EXPECT_TRUE(form.Timer1Enabled());
    callee->SendReport(bus, 6);
    clock.RunFor(300);
    form.close();
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(form.LogLines(), (Lines{"Vyzvání", "Dozvonilo"}));
  EXPECT_FALSE(form.Timer1Enabled());

  form.SetUpCall(20);
  result = testing::RunModal(form, [&] { form.ZavesitButton->click(); });
  EXPECT_EQ(result, mrCancel);
}

// The acceptance case: a tick of the monitor's timer falls inside a memory
// read; the read goes over the wire exactly as without the monitor.
TEST_F(SpojeniFormTest, ATickInsideAMemoryReadStartsNoExchange) {
  auto& mem = static_cast<sim::MemoryDevice&>(bus.Add(std::make_unique<sim::MemoryDevice>(12, 31)));
  progress.visible = true;
  struct Run {
    std::vector<Bytes> writes;
    int64_t ms;
  };
  const auto read = [&] {
    // Two silent blocks stretch the read past the first tick.
    mem.FailRequest(2, sim::MemoryDevice::Fault::Silent);
    mem.FailRequest(3, sim::MemoryDevice::Fault::Silent);
    AlignToMs();
    bus.ClearTrace();
    const int64_t t0 = clock.NowMs();
    uint8_t buf[32];
    EXPECT_EQ(ReadDeviceEeprom(12, 0, 32, 8, buf), 32);
    return Run{PcWrites(), clock.NowMs() - t0};
  };
  const Run alone = read();
  ASSERT_GT(alone.ms, 300);

  StartCall();
  const Run monitored = read();
  EXPECT_EQ(monitored.writes, alone.writes);
  EXPECT_EQ(monitored.ms, alone.ms);
  EXPECT_EQ(form.LogLines(), Lines{"Vyzvání"});
  // The ticks after it poll again.
  callee->SendReport(bus, 2);
  clock.RunFor(300);
  EXPECT_TRUE(form.HovorLED->Lit());
}

}  // namespace
}  // namespace vemo
