// Bus frames and configuration mode end to end against the simulated
// configurator and devices, on the virtual clock: times are exact virtual ms.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "buslink/DeviceConstants.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "sim/devices/GensaZR.h"

namespace vemo {
namespace {

using testing::Carried;
using testing::SimFixture;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t G1 = kInitConfigGuard1, G2 = kInitConfigGuard2;

// A text's bytes as the trace shows them.
std::string HexText(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, " %02X", c);
    out += buf;
  }
  return out;
}

class FramesTest : public SimFixture {
 protected:
  // Carried frames (configurator command 1) the PC wrote, with their times in ms.
  struct Send {
    Bytes bytes;
    int64_t ms;
  };
  std::vector<Send> CarriedSends() const {
    std::vector<Send> out;
    for (const auto& e : bus.Trace())
      if (e.fromPc && !e.bytes.empty() && e.bytes[0] == 1) out.push_back({e.bytes, e.us / 1000});
    return out;
  }
  bool WroteNothing() const { return PcWrites().empty(); }
};

TEST_F(FramesTest, BuildBusFrameFillsHeaderLengthAndSum) {
  TBuf f{};
  const Bytes bus{1, 12, 255, 0, 0, 2, 0};
  std::copy(bus.begin(), bus.end(), f.begin() + 4);
  EXPECT_EQ(BuildBusFrame(f.data(), 7, 7), 11);
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 11), Carried(5, 7, WithSum({1, 12, 255, 7, 0, 2, 0})));
  // The sum wraps modulo 256: 1 + 200 + 255 + 7 + 0 + 2 = 465 -> 209.
  f[4 + 1] = 200;
  BusChecksum(f.data());
  EXPECT_EQ(f[4 + 6], 209);

  // Lengths that cannot be carried are refused and leave the buffer as it was.
  for (int32_t len : {0, 6, 252, 255, 1000}) {
    TBuf g{};
    g.fill(0xEE);
    EXPECT_EQ(BuildBusFrame(g.data(), 0, len), 0) << len;
    EXPECT_EQ(g[0], 0xEE);
    EXPECT_EQ(g[1], 0xEE);
  }
  TBuf h{};
  EXPECT_EQ(BuildBusFrame(h.data(), 0, 251), 255);
  EXPECT_EQ(h[1], 255);
}

TEST_F(FramesTest, SendBusFrameRecordWrapsWithRepeatAndFlag) {
  bus.AddGeneric(12, 31);
  const Bytes rec{1, 12, 255, 7, 0, 63, 0x99};  // sum wrong on purpose: it is recomputed
  ASSERT_TRUE(SendBusFrameRecord(rec.data(), 7));
  ASSERT_TRUE(SendBusFrameRecordEx(rec.data(), 255, 3));
  const Bytes good = WithSum({1, 12, 255, 7, 0, 63, 0});
  const auto s = CarriedSends();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].bytes, Carried(5, 7, good));
  EXPECT_EQ(s[1].bytes, Carried(3, 255, good));
  // A record whose length byte cannot be carried is not sent at all.
  bus.ClearTrace();
  for (uint8_t len : {uint8_t(0), uint8_t(5), uint8_t(252)}) {
    TBuf r{};
    r[3] = len;
    EXPECT_FALSE(SendBusFrameRecord(r.data(), 7));
  }
  EXPECT_TRUE(WroteNothing());
}

TEST_F(FramesTest, InitConfigFrames) {
  struct Case {
    std::optional<std::string> password;
    Bytes bus;  // without the sum
  } cases[] = {
      {std::nullopt, {1, 12, 255, 9, 0, 1, G1, G2, 0}},
      {std::string("abc"), {1, 12, 255, 13, 0, 1, G1, G2, 'a', 'b', 'c', 0, 0}},
      {std::string(""), {1, 12, 255, 10, 0, 1, G1, G2, 0, 0}},
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    bus.AddGeneric(12, 31).password = c.password.value_or("");
    bus.ClearTrace();
    const size_t before = bus.SentOnBus().size();
    const int32_t r =
        c.password ? OpenConfigSessionPassword(12, *c.password) : OpenConfigSession(12);
    EXPECT_EQ(r, stOk);
    const Bytes expect = WithSum(c.bus);
    ASSERT_EQ(CarriedSends().size(), 1u);
    EXPECT_EQ(CarriedSends()[0].bytes, Carried(5, 7, expect));
    ASSERT_EQ(bus.SentOnBus().size(), before + 1);
    EXPECT_EQ(bus.SentOnBus().back(), expect);
    EXPECT_TRUE(bus.Find(12)->configMode);
  }
  // The first case spelled out: S is the low byte of the sum.
  EXPECT_EQ(WithSum({1, 12, 255, 9, 0, 1, G1, G2, 0}).back(),
            uint8_t(1 + 12 + 255 + 9 + 0 + 1 + G1 + G2));
}

TEST_F(FramesTest, PasswordAnswersAndStatus) {
  struct Case {
    const char* devicePassword;
    std::optional<std::string> sent;
    int32_t status;
    bool configMode;
  } cases[] = {
      {"tajne", std::nullopt, stPassword, false},  // answer 61: a password is needed
      {"tajne", std::string("spatne"), stPassword, false},
      {"tajne", std::string("tajne"), stOk, true},
      {"", std::string("cokoli"), stOk, true},  // no password: any is accepted
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    bus.AddGeneric(12, 31).password = c.devicePassword;
    bus.ClearTrace();
    AlignToMs();
    const int64_t t0 = clock.NowMs();
    const int32_t r = c.sent ? OpenConfigSessionPassword(12, *c.sent) : OpenConfigSession(12);
    EXPECT_EQ(r, c.status) << c.devicePassword;
    // One send only: 61 ends the routine at once, without further tries.
    EXPECT_EQ(CarriedSends().size(), 1u);
    EXPECT_LT(clock.NowMs() - t0, 30);  // no second wait
    EXPECT_EQ(bus.Find(12)->configMode, c.configMode);
  }
}

// Passwords never reach a trace: the right one, a wrong one typed and the
// device's own are masked, wherever they stand in a chunk.
TEST_F(FramesTest, TheTraceMasksEveryPassword) {
  bus.AddGeneric(12, 31).password = "tajneheslo";
  EXPECT_EQ(OpenConfigSessionPassword(12, "spatneheslo"), stPassword);
  EXPECT_EQ(OpenConfigSessionPassword(12, "tajneheslo"), stOk);
  const std::string text = bus.TraceText();
  EXPECT_EQ(text.find(HexText("tajneheslo")), std::string::npos);
  EXPECT_EQ(text.find(HexText("spatneheslo")), std::string::npos);
  EXPECT_EQ(text.find(HexText("heslo")), std::string::npos);
  std::string masked;
  for (int i = 0; i < 10; ++i) masked += " **";
  EXPECT_NE(text.find(masked + " 00"), std::string::npos) << text;
}

// Masked by place, not by value: a password written in two parts into a
// panel's password field, then replaced, never shows; the same bytes in
// another device's data do.
TEST_F(FramesTest, TheTraceMasksPasswordsByTheirPlace) {
  auto& zr = static_cast<sim::GensaZRPanel&>(bus.Add(std::make_unique<sim::GensaZRPanel>(29)));
  auto& other = static_cast<sim::GensaZRPanel&>(bus.Add(std::make_unique<sim::GensaZRPanel>(30)));
  const auto at = int32_t(sim::GensaZRPanel::kPasswordAt);
  const std::string first = "heslo1234", second = "jine5678";
  ASSERT_EQ(OpenConfigSessionPassword(29, zr.ConfigPassword()), stOk);
  ASSERT_EQ(OpenConfigSessionPassword(30, other.ConfigPassword()), stOk);
  bus.ClearTrace();
  ASSERT_EQ(WriteDeviceEeprom(29, 29, at, 4, 8, reinterpret_cast<const uint8_t*>(first.data())), 4);
  ASSERT_EQ(WriteDeviceEeprom(29, 29, at + 4, int32_t(first.size()) - 4, 8,
                              reinterpret_cast<const uint8_t*>(first.data()) + 4),
            int32_t(first.size()) - 4);
  ASSERT_EQ(WriteDeviceEeprom(29, 29, at, int32_t(second.size()), 8,
                              reinterpret_cast<const uint8_t*>(second.data())),
            int32_t(second.size()));
  EXPECT_EQ(zr.ConfigPassword().substr(0, second.size()), second);
  // The same bytes as ordinary data of another device.
  ASSERT_EQ(WriteDeviceEeprom(30, 30, 100, 4, 8, reinterpret_cast<const uint8_t*>("1234")), 4);
  const std::string text = bus.TraceText();
  for (const std::string& part : {std::string("hesl"), std::string("o123"), second})
    EXPECT_EQ(text.find(HexText(part)), std::string::npos) << part;
  EXPECT_NE(text.find(HexText("1234")), std::string::npos) << "another device's data is shown";
}

// The trace file gets each line as it is made: a program killed before the
// end leaves what it had.
TEST(SimTraceFile, LinesAreWrittenAsTheyCome) {
  testing::TempFolder dir("sim_trace");
  const std::string path = dir.Path("trace.txt");
  ::setenv("VEMO_SIM_TRACE", path.c_str(), 1);
  sim::VirtualClock clock;
  auto bus = std::make_unique<sim::SimBus>(clock);
  ::unsetenv("VEMO_SIM_TRACE");
  const Bytes frame = {1, 19, 5, 0, 1, 12, 255, 14, 0, 1, G1, G2, 't', 'a', 'j', 'n', 'e', 0, 0};
  bus->PcWrite(frame.data(), int(frame.size()));
  const std::string text = testing::FileBytes(path);  // the bus still runs
  EXPECT_NE(text.find(" PC->CF 01 13 05 00 01 0C FF 0E 00 01 5A C3 ** ** ** ** ** 00"),
            std::string::npos)
      << text;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FramesTest, DeviceInConfigModeAcceptsInitConfigWithoutPassword) {
  auto& d = bus.AddGeneric(12, 31);
  d.password = "tajne";
  ASSERT_EQ(OpenConfigSessionPassword(12, "tajne"), stOk);
  EXPECT_EQ(OpenConfigSession(12), stOk);
  // StopConfig leaves the mode; the password is needed again.
  EXPECT_EQ(CloseConfigSession(12), stOk);
  EXPECT_FALSE(d.configMode);
  EXPECT_EQ(OpenConfigSession(12), stPassword);
  const Bytes stop = WithSum({1, 12, 255, 7, 0, 2, 0});
  int stops = 0;
  for (const auto& f : bus.SentOnBus()) stops += f == stop;
  EXPECT_EQ(stops, 1);
}

// Five tries, each the frame's own transmit time, the poll and a 200 ms wait.
TEST_F(FramesTest, SilentDeviceOrShortedLineTriesFiveTimes) {
  struct Case {
    bool lineShort;  // line D shorted: the waits see the configurator's report
    int32_t status;
  } cases[] = {{false, stNoAnswer}, {true, stLineShort}};
  for (const auto& c : cases) {
    bus.SetLineShort(c.lineShort);
    bus.ClearTrace();
    AlignToMs();
    const int64_t t0 = clock.NowMs();
    EXPECT_EQ(OpenConfigSession(12), c.status);
    const auto s = CarriedSends();
    ASSERT_EQ(s.size(), 5u);
    // 3 ms until the 13 bytes have left, 1 ms for the poll, then 200 ms.
    for (size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].ms - s[i - 1].ms, 204) << i;
    EXPECT_EQ(clock.NowMs() - t0, 5 * 204);
    EXPECT_EQ(Hw().LineShort, c.lineShort);
  }
  bus.SetLineShort(false);
}

TEST_F(FramesTest, AnswerWithAnotherCodeSendsAgain) {
  bus.AddGeneric(12, 31);
  for (int i = 1; i <= 5; ++i) bus.WrongAnswerCode(i, 4);
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(OpenConfigSession(12), stNoAnswer);
  const auto s = CarriedSends();
  ASSERT_EQ(s.size(), 5u);
  // Each answer ends its try at once: the next send follows the answer's ack,
  // well before the 200 ms would have run out.
  for (size_t i = 1; i < s.size(); ++i) EXPECT_LT(s[i].ms - s[i - 1].ms, 20) << i;
  EXPECT_LT(clock.NowMs() - t0, 100);
  // A sixth answer with code 7 is accepted again.
  EXPECT_EQ(OpenConfigSession(12), stOk);
}

TEST_F(FramesTest, CloseConfigSessionWaitsForDone) {
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(CloseConfigSession(33), stNoAnswer);
  EXPECT_EQ(CarriedSends().size(), 5u);
  // 11 bytes take 2 ms, the poll 1 ms, then 200 ms.
  EXPECT_EQ(clock.NowMs() - t0, 5 * 203);
  EXPECT_EQ(CarriedSends()[0].bytes, Carried(5, 7, WithSum({1, 33, 255, 7, 0, 2, 0})));
}

TEST_F(FramesTest, PasswordThatDoesNotFitIsRefusedBeforeSending) {
  bus.AddGeneric(12, 31).password = std::string(241, 'x');
  EXPECT_EQ(OpenConfigSessionPassword(12, std::string(242, 'x')), stTooLong);
  EXPECT_EQ(OpenConfigSessionPassword(12, std::string(300, 'x')), stTooLong);
  EXPECT_TRUE(WroteNothing());
  EXPECT_TRUE(ui.messages.empty());
  // The longest one that fits: a 251-byte bus frame in a 255-byte carried frame.
  EXPECT_EQ(OpenConfigSessionPassword(12, std::string(241, 'x')), stOk);
  ASSERT_EQ(CarriedSends().size(), 1u);
  EXPECT_EQ(CarriedSends()[0].bytes.size(), 255u);
  EXPECT_EQ(CarriedSends()[0].bytes[4 + 3], 251);
}

TEST_F(FramesTest, PingAndOwnAddress) {
  AlignToMs();
  int64_t t0 = clock.NowMs();
  EXPECT_EQ(PingConfigurator(), stOk);
  EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{0, 2}}));
  // 1 ms until [0, 2] has left, 255 readable a latency later, then 50 ms.
  EXPECT_EQ(clock.NowMs() - t0, 52);

  bus.ClearTrace();
  EXPECT_EQ(SetConfiguratorAddress(254), stOk);
  EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{5, 3, 254}}));
  EXPECT_EQ(bus.ownAddress, 254);
  EXPECT_EQ(SetConfiguratorAddress(255), stOk);

  bus.SetSilent(true);
  AlignToMs();
  t0 = clock.NowMs();
  EXPECT_EQ(PingConfigurator(), stNoAnswer);
  EXPECT_EQ(SetConfiguratorAddress(255), stNoAnswer);
  // 1 ms to send each, 50 ms each wait.
  EXPECT_EQ(clock.NowMs() - t0, 2 * 51);
}

TEST_F(FramesTest, PingReportsAShortLeftByAnEarlierWait) {
  bus.SetLineShort(true);
  EXPECT_EQ(OpenConfigSession(12), stLineShort);
  bus.SetLineShort(false);
  // The configurator is silent for another reason; the flag of the last wait decides.
  bus.SetSilent(true);
  EXPECT_EQ(PingConfigurator(), stLineShort);
  EXPECT_EQ(SetConfiguratorAddress(255), stLineShort);
  Hw().LineShort = false;
  EXPECT_EQ(PingConfigurator(), stNoAnswer);
}

TEST_F(FramesTest, NotConnectedSendsNothing) {
  bus.AddGeneric(12, 31);
  bus.Unplug();
  bus.ClearTrace();
  // The first failing write tells: -1 at once, no tries wasted on a lost link.
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(OpenConfigSession(12), stNotConnected);
  EXPECT_EQ(OpenConfigSessionPassword(12, "x"), stNotConnected);
  EXPECT_EQ(CloseConfigSession(12), stNotConnected);
  EXPECT_EQ(PingConfigurator(), stNotConnected);
  EXPECT_EQ(SetConfiguratorAddress(255), stNotConnected);
  EXPECT_TRUE(WroteNothing());
  EXPECT_LE(clock.NowMs() - t0, 1);
}

TEST_F(FramesTest, BroadcastStopConfigEndsModeEverywhereWithoutAnswers) {
  auto& a = bus.AddGeneric(5, 31);
  auto& b = bus.AddGeneric(6, 9);
  ASSERT_EQ(OpenConfigSession(5), stOk);
  ASSERT_EQ(OpenConfigSession(6), stOk);
  EXPECT_EQ(CloseConfigSession(0), stNoAnswer);  // nobody answers a broadcast
  EXPECT_FALSE(a.configMode);
  EXPECT_FALSE(b.configMode);
  EXPECT_EQ(bus.StoredFrames(), 0);
}

}  // namespace
}  // namespace vemo
