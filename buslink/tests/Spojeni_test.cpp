// The call monitor's rules, the hang-up and set-ID requests, and the link
// occupancy that keeps a timer's poll out of another exchange, end to end
// against the simulated bus on the virtual clock.
#include "buslink/Spojeni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/CallDevice.h"
#include "sim/devices/HandsetDevice.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::CallableDevice;
using testing::Carried;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;

TEST(CallReport, EachStateSetsTheLampsAndLogsItsLine) {
  constexpr Lamp U = Lamp::Unchanged, Off = Lamp::Off, On = Lamp::On;
  struct Case {
    uint8_t state, arg;
    Lamp vyzvani, hovor;
    const char* line;
  } cases[] = {
      {0, 0, Off, Off, "Zavěšeno"}, {1, 0, U, U, "Volat"},
      {2, 0, Off, On, "Spojeno"},   {3, 0, U, U, "Otevřít"},
      {4, 0, U, U, "Obsazeno"},     {5, 12, U, U, "Presmeruj 12"},
      {5, 0, U, U, "Presmeruj 0"},  {6, 0, Off, U, "Dozvonilo"},
      {7, 0, U, U, "Příkaz:7"},     {8, 0, U, U, "Dotaz na stav linky"},
      {9, 3, U, U, "Příkaz:9"},     {10, 0, U, U, "Prodloužení hovoru"},
      {255, 0, U, U, "Příkaz:255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    const CallReportEffect e = DecodeCallReport(c.state, c.arg);
    EXPECT_EQ(e.vyzvani, c.vyzvani);
    EXPECT_EQ(e.hovor, c.hovor);
    EXPECT_EQ(e.line, c.line);
  }
}

class CallLinkTest : public testing::SimFixture {
 protected:
  CallableDevice& Callable(int id) {
    return static_cast<CallableDevice&>(bus.Add(std::make_unique<CallableDevice>(id, 18)));
  }
  // Carried frames the PC wrote, whole.
  std::vector<Bytes> CarriedWrites() const {
    std::vector<Bytes> out;
    for (const auto& w : PcWrites())
      if (!w.empty() && w[0] == 1) out.push_back(w);
    return out;
  }
};

TEST_F(CallLinkTest, PollTakesTheCalleesReportAndPassesOverOthers) {
  auto& callee = Callable(20);
  auto& other = Callable(21);
  uint8_t state = 0, arg = 0;
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(PollCallReport(20, state, arg), CallPoll::Nothing);
  // The 100 ms wait starts once the poll command is through.
  EXPECT_GE(clock.NowMs() - t0, 100);
  EXPECT_LE(clock.NowMs() - t0, 101);

  other.SendReport(bus, 2);
  callee.SendReport(bus, 5, 12, 20);
  EXPECT_EQ(PollCallReport(20, state, arg), CallPoll::Report);
  EXPECT_EQ(state, 5);
  EXPECT_EQ(arg, 12);
  // The other device's report was acknowledged by the wait, not kept.
  EXPECT_EQ(bus.StoredFrames(), 0);
}

TEST_F(CallLinkTest, PollIsSkippedWhileAnotherExchangeHoldsTheLink) {
  Callable(20).SendReport(bus, 2);
  clock.SleepMs(10);
  bus.ClearTrace();
  uint8_t state = 9, arg = 9;
  {
    const LinkHold hold;
    EXPECT_TRUE(LinkBusy());
    EXPECT_EQ(PollCallReport(20, state, arg), CallPoll::Skipped);
  }
  EXPECT_FALSE(LinkBusy());
  EXPECT_TRUE(bus.Trace().empty());
  EXPECT_EQ(state, 9);
  EXPECT_EQ(PollCallReport(20, state, arg), CallPoll::Report);
  EXPECT_EQ(state, 2);
}

// A poll tick that falls inside a memory read must not start an exchange:
// the read goes over the wire exactly as it does without the timer.
TEST_F(CallLinkTest, ATimerTickInsideAMemoryReadSkipsItsPoll) {
  auto& mem = static_cast<sim::MemoryDevice&>(bus.Add(std::make_unique<sim::MemoryDevice>(12, 31)));
  for (int i = 0; i < 64; ++i) mem.eeprom[size_t(i)] = uint8_t(0xA0 + i);
  Callable(20);
  progress.visible = true;
  struct Run {
    std::vector<Bytes> writes;
    int64_t ms;
    Bytes data;
  };
  const auto read = [&] {
    // Two silent blocks stretch the read over 400 ms.
    mem.FailRequest(2, sim::MemoryDevice::Fault::Silent);
    mem.FailRequest(4, sim::MemoryDevice::Fault::Silent);
    AlignToMs();
    bus.ClearTrace();
    Run r;
    const int64_t t0 = clock.NowMs();
    r.data.assign(64, 0);
    EXPECT_EQ(ReadDeviceEeprom(12, 0, 64, 8, r.data.data()), 64);
    r.ms = clock.NowMs() - t0;
    r.writes = PcWrites();
    return r;
  };
  const Run alone = read();
  ASSERT_GT(alone.ms, 300);

  std::vector<CallPoll> ticks;
  const TimerId timer = clock.StartTimer(kCallPollIntervalMs, [&] {
    uint8_t state, arg;
    ticks.push_back(PollCallReport(20, state, arg));
  });
  const Run withTimer = read();
  clock.StopTimer(timer);

  EXPECT_EQ(ticks, std::vector<CallPoll>{CallPoll::Skipped});
  EXPECT_EQ(withTimer.writes, alone.writes);
  EXPECT_EQ(withTimer.ms, alone.ms);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(withTimer.data[size_t(i)], 0xA0 + i);
}

TEST_F(CallLinkTest, HangUpSendsItsValueAndWaitsFiftyMsForTheSend) {
  auto& callee = Callable(20);
  struct Case {
    bool ringing;
    uint8_t value;
  } cases[] = {{true, 7}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ringing);
    bus.ClearTrace();
    EXPECT_TRUE(HangUpCall(20, c.ringing));
    EXPECT_EQ(PcWrites().front(), (Bytes{5, 3, 255}));
    EXPECT_EQ(CarriedWrites(),
              std::vector<Bytes>{Carried(5, 0, WithSum({3, 20, 255, 7, 0, c.value, 0}))});
  }
  EXPECT_EQ(callee.hangUps, (Bytes{7, 0}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CallLinkTest, HangUpFailuresSayWhoDidNotAnswer) {
  Callable(20);
  // The send is never confirmed: the line is shorted. Reply 2 is awaited
  // 50 ms once the frame is through to the configurator.
  bus.SetLineShort(true);
  bus.ClearTrace();
  EXPECT_FALSE(HangUpCall(20, true));
  const auto& sent = bus.Trace();
  const auto frame = std::find_if(sent.begin(), sent.end(), [](const sim::TraceEntry& e) {
    return e.fromPc && e.bytes[0] == 1;
  });
  ASSERT_NE(frame, sent.end());
  const int64_t waitedUs = clock.NowUs() - frame->doneUs;
  EXPECT_GE(waitedUs, 49'000);  // the wait counts whole milliseconds
  EXPECT_LT(waitedUs, 51'000);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Zařízení neodpovídá, zkute to znovu"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  bus.SetLineShort(false);

  bus.SetSilent(true);
  bus.ClearTrace();
  EXPECT_FALSE(HangUpCall(20, true));
  EXPECT_EQ(ui.Texts().back(), "USB konfigurátor neodpovídá, zkuste to znovu");
  EXPECT_TRUE(CarriedWrites().empty());  // stops before the frame
}

TEST_F(CallLinkTest, SetIdRequestIsConfirmedByTheRelay) {
  auto& relay =
      static_cast<sim::IdRelayDevice&>(bus.Add(std::make_unique<sim::IdRelayDevice>(5, 9)));
  auto& phone =
      static_cast<sim::HandsetDevice&>(bus.Add(std::make_unique<sim::HandsetDevice>(250, 9)));
  relay.configMode = true;
  phone.handsetLifted = true;
  EXPECT_TRUE(SendSetIdRequest(5, 30));
  EXPECT_EQ(CarriedWrites().back(), Carried(5, 7, WithSum({1, 5, 255, 8, 0, 24, 30, 0})));
  EXPECT_EQ(phone.id, 30);

  // No confirmation within 1000 ms, or another code.
  phone.handsetLifted = false;
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_FALSE(SendSetIdRequest(5, 31));
  EXPECT_GE(clock.NowMs() - t0, 1000);
  phone.handsetLifted = true;
  bus.WrongAnswerCode(1, 61);
  EXPECT_FALSE(SendSetIdRequest(5, 32));
}

}  // namespace
}  // namespace vemo
