// Service requests, status items, frames without a device answer and the line
// sampler, end to end against the simulated bus on the virtual clock; and
// the text form of access codes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "buslink/Hardware.h"
#include "buslink/MemoryRequest.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/ServiceDevice.h"

namespace vemo {
namespace {

using sim::ServiceDevice;
using testing::kLinkLost;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;

constexpr const char* kSilent = "USB konfigurátor neodpovídá, zkuste to znovu";

class ServiceTest : public testing::SimFixture {
 protected:
  ServiceDevice& AddDevice(int id = 7) {
    return static_cast<ServiceDevice&>(bus.Add(std::make_unique<ServiceDevice>(id, 31)));
  }
  // A request of bus length `len` with parameters from bus byte 6 on.
  static TBuf Request(uint8_t len, Bytes params) {
    TBuf f{};
    f[7] = len;
    std::copy(params.begin(), params.end(), f.begin() + 10);
    return f;
  }
  int64_t Elapsed(const std::function<void()>& f) {
    const int64_t start = clock.NowMs();
    f();
    return clock.NowMs() - start;
  }
};

// --- service requests

TEST_F(ServiceTest, RequestIsCompletedAndAnswerOverwritesTheBuffer) {
  auto& d = AddDevice();
  TBuf f = Request(10, {4, 0x11, 0x22});
  f[4] = 0xEE;  // whatever the caller left there is replaced
  ASSERT_TRUE(SendServiceRequestIndexed(f.data(), 7, 4, 9, 200));
  ASSERT_EQ(d.serviceRequests.size(), 1u);
  EXPECT_EQ(d.serviceRequests[0], WithSum({1, 7, 255, 10, 9, 12, 4, 0x11, 0x22, 0}));
  const auto carried = CarriedWrites();
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_EQ(Bytes(carried[0].begin(), carried[0].begin() + 4), (Bytes{1, 14, 5, 0}));
  // The echo: [7, 255, 7, 10, 9, 12, 4, 0x11, 0x22, sum] from byte 0.
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 10), WithSum({7, 255, 7, 10, 9, 12, 4, 0x11, 0x22, 0}));
}

// An answer cut on its way to the PC is dropped and polled again whole in the
// same wait: neither lost nor left stored to answer the next, identical
// request in place of its own answer (a measurement's polls all look alike).
TEST_F(ServiceTest, AnAnswerCutOnItsWayIsPolledAgainAndTheNextRequestGetsItsOwn) {
  auto& d = AddDevice();
  d.script.push_back({{{2, 12, 22, 0, 0, 5}}});
  d.script.push_back({{{2, 12, 22, 0, 0, 6}}});
  bus.ShortPayload(1);
  for (const uint8_t progress : {5, 6}) {
    TBuf f = Request(10, {22, 0, 3});
    ASSERT_TRUE(SendServiceRequestIndexed(f.data(), 7, 22, 2, 100)) << int(progress);
    EXPECT_EQ(f[9], progress);
  }
  EXPECT_TRUE(ui.messages.empty());
}

// A reader that reads the configurator's replies itself and meets an answer
// cut on its way to the PC takes the cut's mark with it: the next wait, for
// an answer due at 100 ms, waits for that answer instead of ending after the
// short wait of a frame polled again.
TEST_F(ServiceTest, AReaderThatMetACutAnswerLeavesTheNextWaitItsWholeTime) {
  auto& d = AddDevice(7);
  AddDevice(9);
  struct Case {
    const char* name;
    std::function<void()> read;  // reads what the configurator holds from device 9
  } cases[] = {
      {"unannounced poll",
       [] {
         // It takes the frame out of the store as it sends it: the cut one is lost.
         TBuf out{};
         EXPECT_FALSE(PollBusFrame(ftConfigAnswer, 9, out.data()));
       }},
      {"configurator reply wait",
       [] {
         const uint8_t poll[2] = {2, 2};
         SendConfiguratorFrame(poll);
         TBuf buf{};
         WaitConfiguratorReply(6, 30, buf.data());  // the store's end: not sent
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Device 9 answers a request nobody waits for; the answer comes cut.
    TBuf f{};
    const uint8_t params[] = {4, 1, 2};
    BuildConfigRequest(f, 9, kPcId, 0, 12, params, sizeof params, kUsbFlagRead);
    bus.ShortPayload(1);
    SendConfiguratorFrame(f.data());
    clock.SleepMs(20);
    c.read();
    d.script.push_back({{{2, 12, 22, 0, 0, 5}, 100}});
    TBuf q = Request(10, {22, 0, 3});
    const int64_t ms =
        Elapsed([&] { EXPECT_TRUE(SendServiceRequestIndexed(q.data(), 7, 22, 2, 200)); });
    EXPECT_EQ(q[9], 5);
    EXPECT_GE(ms, 100);
  }
}

TEST_F(ServiceTest, AnswerMatchingPerVariant) {
  using Call = std::function<bool(uint8_t*)>;
  struct Case {
    const char* name;
    Call call;
    std::vector<Bytes> replies;  // bodies from byte 4, 5 ms apart
    bool ok;
    Bytes accepted;  // bytes 4.. of the answer left in the buffer
  } cases[] = {
      {"Sub 0 takes any byte 6",
       [](uint8_t* f) { return SendServiceRequestSub(f, 7, 0, 100); },
       {{0, 12, 9, 1}, {0, 12, 0, 2}},
       true,
       {0, 12, 9, 1}},
      {"Sub 3 skips another sub",
       [](uint8_t* f) { return SendServiceRequestSub(f, 7, 3, 100); },
       {{0, 12, 9, 1}, {0, 12, 3, 2}},
       true,
       {0, 12, 3, 2}},
      {"Sub ignores other commands",
       [](uint8_t* f) { return SendServiceRequestSub(f, 7, 3, 100); },
       {{0, 13, 3, 1}, {0, 12, 3, 2}},
       true,
       {0, 12, 3, 2}},
      {"Exact with 0 wants byte 6 = 0",
       [](uint8_t* f) { return SendServiceRequestIndexedExact(f, 7, 0, 2, 100); },
       {{2, 12, 9, 1}, {2, 12, 0, 2}},
       true,
       {2, 12, 0, 2}},
      {"Exact needs the index",
       [](uint8_t* f) { return SendServiceRequestIndexedExact(f, 7, 0, 2, 100); },
       {{1, 12, 0, 1}, {2, 12, 0, 2}},
       true,
       {2, 12, 0, 2}},
      {"Indexed 0 takes any sub with the index",
       [](uint8_t* f) { return SendServiceRequestIndexed(f, 7, 0, 5, 100); },
       {{4, 12, 8, 1}, {5, 12, 8, 2}},
       true,
       {5, 12, 8, 2}},
      {"SubValue checks byte 7",
       [](uint8_t* f) { return SendServiceRequestSubValue(f, 7, 3, 2, 100); },
       {{0, 12, 3, 1}, {0, 12, 3, 2}},
       true,
       {0, 12, 3, 2}},
      {"IndexedAnswer checks command and index",
       [](uint8_t* f) { return SendServiceRequestIndexedAnswer(f, 7, 40, 6, 100); },
       {{6, 12, 0, 0}, {5, 40, 0, 0}, {6, 40, 1, 1}},
       true,
       {6, 40, 1, 1}},
      {"IndexedAnswer 0 takes any command",
       [](uint8_t* f) { return SendServiceRequestIndexedAnswer(f, 7, 0, 6, 100); },
       {{6, 77, 0, 0}},
       true,
       {6, 77, 0, 0}},
      {"Answer command 0 takes any answer",
       [](uint8_t* f) { return SendServiceRequest(f, 7, 0, 100); },
       {{0, 33, 1, 2}},
       true,
       {0, 33, 1, 2}},
      {"Answer command must match",
       [](uint8_t* f) { return SendServiceRequest(f, 7, 12, 100); },
       {{0, 33, 1, 2}},
       false,
       {}},
      {"Only mismatches",
       [](uint8_t* f) { return SendServiceRequestSub(f, 7, 3, 100); },
       {{0, 12, 4, 1}, {0, 12, 5, 1}},
       false,
       {}},
  };
  auto& d = AddDevice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ServiceDevice::Reply> replies;
    // 2 ms apart: the next answer is announced while the one before is
    // acknowledged.
    for (const Bytes& r : c.replies) replies.push_back({r, 2});
    d.script.push_back(replies);
    TBuf f = Request(8, {3, 2});
    EXPECT_EQ(c.call(f.data()), c.ok);
    if (c.ok) {
      EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 4 + c.accepted.size()), c.accepted);
      EXPECT_EQ(f[2], 7);
    }
    // Let late answers go by so they do not reach the next case.
    clock.RunFor(50);
    TBuf drain{};
    while (WaitBusFrame(0, 0, 10, drain.data())) {
    }
    ASSERT_EQ(bus.StoredFrames(), 0);
  }
}

TEST_F(ServiceTest, MismatchedAnswersAreConsumedAndTheWaitGoesOn) {
  auto& d = AddDevice();
  d.script.push_back({{{0, 12, 9, 0}, 0}, {{0, 12, 9, 0}, 10}, {{0, 12, 3, 0}, 30}});
  TBuf f = Request(8, {3, 0});
  bool ok = false;
  const int64_t ms = Elapsed([&] { ok = SendServiceRequestSub(f.data(), 7, 3, 100); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(f[6], 3);
  // The right answer left the device 41 ms after the request; it was waited for.
  EXPECT_GE(ms, 41);
  EXPECT_LT(ms, 60);
  EXPECT_EQ(bus.StoredFrames(), 0);  // both wrong answers taken off the configurator
}

TEST_F(ServiceTest, WaitsInTenMillisecondSlices) {
  auto& d = AddDevice();
  struct Case {
    int32_t timeoutMs;
    int64_t waited;  // after the request went out
  } cases[] = {{0, 10}, {3, 10}, {10, 10}, {25, 30}, {100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeoutMs);
    d.script.push_back({});  // silent
    TBuf f = Request(8, {3, 0});
    bool ok = true;
    const int64_t ms = Elapsed([&] { ok = SendServiceRequestSub(f.data(), 7, 3, c.timeoutMs); });
    EXPECT_FALSE(ok);
    // Sending the 14 bytes takes 3 ms of the total.
    EXPECT_GE(ms, c.waited);
    EXPECT_LT(ms, c.waited + 5);
  }
  // SendServiceRequest waits once for the whole time.
  d.script.push_back({});
  TBuf f = Request(8, {3, 0});
  const int64_t ms = Elapsed([&] { EXPECT_FALSE(SendServiceRequest(f.data(), 7, 12, 3)); });
  EXPECT_LT(ms, 10);
}

TEST_F(ServiceTest, RequestsAreSentOnceAndBadLengthsNotAtAll) {
  auto& d = AddDevice();
  d.script.push_back({});
  TBuf f = Request(8, {1, 0});
  EXPECT_FALSE(SendServiceRequestSub(f.data(), 7, 1, 100));
  EXPECT_EQ(CarriedWrites().size(), 1u);
  bus.ClearTrace();
  for (uint8_t len : {uint8_t(0), uint8_t(6), uint8_t(252)}) {
    TBuf g = Request(len, {1});
    EXPECT_FALSE(SendServiceRequestSub(g.data(), 7, 1, 100));
  }
  EXPECT_TRUE(CarriedWrites().empty());
}

// --- status items

TEST_F(ServiceTest, StatusItemSkipsOtherItems) {
  auto& d = AddDevice();
  d.statusItems[1] = {4, 4, 0x81, 1, 25, 138};
  d.statusItems[3] = {0x10, 0x27, 0, 0};
  d.statusNoise = {3};
  TBuf buf{};
  ASSERT_TRUE(ReadStatusItem(7, 1, 3, 100, buf.data()));
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 12),
            WithSum({6, 255, 7, 12, 1, 4, 4, 0x81, 1, 25, 138, 0}));
  const auto carried = CarriedWrites();
  ASSERT_EQ(carried.size(), 1u);
  Bytes question = WithSum({5, 7, 255, 7, 1, 1, 0});
  question.insert(question.begin(), {1, 11, 5, 6});
  EXPECT_EQ(carried[0], question);
}

TEST_F(ServiceTest, StatusItemTriesThenFails) {
  auto& d = AddDevice();
  TBuf buf{};
  const int64_t ms = Elapsed([&] { EXPECT_FALSE(ReadStatusItem(7, 9, 3, 50, buf.data())); });
  EXPECT_EQ(d.statusQuestions, (Bytes{9, 9, 9}));
  EXPECT_GE(ms, 150);
  EXPECT_LT(ms, 175);
  CloseUsb();
  EXPECT_FALSE(ReadStatusItem(7, 9, 3, 50, buf.data()));
  EXPECT_EQ(d.statusQuestions.size(), 3u);
}

// Answers every status question with answers to item 3, one every 40 ms,
// 60 of them, and only then with the item asked.
class StatusStreamDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  int questions = 0;
  void OnFrame(sim::SimBus& bus, const Bytes& f) override {
    if (f[0] != 5) return SimDevice::OnFrame(bus, f);
    ++questions;
    const uint8_t me = uint8_t(id);
    for (int k = 0; k < 60; ++k) bus.DeviceSend({6, 255, me, 8, 3, 1, 0, 0}, 1000 + k * 40'000);
    bus.DeviceSend({6, 255, me, 8, f[4], 1, 9, 0}, 60 * 40'000);
  }
};

TEST_F(ServiceTest, StatusItemTryEndsWhenOtherItemsKeepComing) {
  auto& d = static_cast<StatusStreamDevice&>(bus.Add(std::make_unique<StatusStreamDevice>(7, 31)));
  TBuf buf{};
  AlignToMs();
  const int64_t ms = Elapsed([&] { EXPECT_FALSE(ReadStatusItem(7, 1, 2, 50, buf.data())); });
  EXPECT_EQ(d.questions, 2);
  // Per try: the question leaves (2 ms), then ten times the 50 ms wait.
  EXPECT_EQ(ms, 2 * (2 + 500));
}

// --- frames without a device answer

TEST_F(ServiceTest, MessagesGoOutAsBuilt) {
  AddDevice();
  EXPECT_TRUE(SendByteMessage(7, 3, 0));
  const uint8_t data[] = {42, 1, 2, 3};
  EXPECT_TRUE(SendDataMessage(7, 4, data));
  // The caller's length byte is kept and its wrong sum replaced.
  EXPECT_TRUE(SendBusFrame(Bytes{3, 7, 255, 8, 9, 9, 1, 0xEE}.data(), 0));
  ASSERT_EQ(bus.SentOnBus().size(), 3u);
  EXPECT_EQ(bus.SentOnBus()[0], WithSum({3, 7, 255, 8, 3, 3, 0, 0}));
  EXPECT_EQ(bus.SentOnBus()[1], WithSum({4, 7, 255, 11, 42, 4, 42, 1, 2, 3, 0}));
  EXPECT_EQ(bus.SentOnBus()[2], WithSum({3, 7, 255, 8, 9, 9, 1, 0}));
  const auto carried = CarriedWrites();
  ASSERT_EQ(carried.size(), 3u);
  EXPECT_EQ(carried[0][3], 2);
  EXPECT_EQ(carried[1][3], 2);
  EXPECT_EQ(carried[2][3], 0);
}

TEST_F(ServiceTest, SendOnlyFramesTryFiveTimesWithoutConfirmation) {
  AddDevice();
  const uint8_t data[] = {42};
  const std::function<bool()> calls[] = {
      [] { return SendByteMessage(7, 3, 0); },
      [&] { return SendDataMessage(7, 1, data); },
      // No reply 2 for flag 6: the answer would come through the poll.
      [] {
        return SendBusFrame(Bytes{5, 7, 255, 7, 1, 1, 0}.data(), 6);
      },
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    bus.SetSilent(i < 2);
    bus.ClearTrace();
    bool ok = true;
    const int64_t ms = Elapsed([&] { ok = calls[i](); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(CarriedWrites().size(), 5u);
    EXPECT_GE(ms, 500);
    EXPECT_LT(ms, 530);
  }
  bus.SetSilent(false);
  CloseUsb();
  EXPECT_FALSE(SendByteMessage(7, 3, 0));
  EXPECT_FALSE(SendBusFrame(Bytes{3, 7, 255, 8, 9, 9, 1, 0}.data(), 0));
  EXPECT_TRUE(ui.messages.empty());
}

// An unplugged configurator ends the wait and the tries at once: the driver's
// message is shown for the first failed call, not for every 10 ms slice or
// every one of the five tries, and again only for the user's next action.
TEST_F(ServiceTest, UnplugEndsTheWaitAndTheTries) {
  AddDevice();
  const std::function<bool()> calls[] = {
      [] {
        TBuf f = Request(7, {1});
        return SendServiceRequestSub(f.data(), 7, 1, 300);
      },
      [] { return SendByteMessage(7, 3, 0); },
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    bus.Unplug();
    LinkUserActed();  // each call as a new action of the user
    ui.messages.clear();
    bool ok = true;
    const int64_t ms = Elapsed([&] { ok = calls[i](); });
    EXPECT_FALSE(ok);
    EXPECT_LE(ms, 150);  // not the 300 ms wait or the five tries of 100 ms
    EXPECT_EQ(ui.messages.size(), 1u);
  }
  ui.messages.clear();
  EXPECT_FALSE(calls[0]());
  EXPECT_TRUE(ui.messages.empty());
}

// --- line sampler

TEST_F(ServiceTest, SamplerIsArmedAndReadInBlocks) {
  ASSERT_TRUE(SetConfiguratorSampler(0x1234, 5, 0x80, 300));
  EXPECT_EQ(PcWrites().back(), (Bytes{12, 9, 0x12, 0x34, 5, 0x80, 0x01, 0x2C, 0}));
  EXPECT_EQ(bus.sampler.period, 0x1234);
  EXPECT_EQ(bus.sampler.position, 300);
  ASSERT_TRUE(SetConfiguratorSampler(200, 0, 0, 0));
  clock.RunFor(17);  // 768 samples of 200/9216 ms
  bus.ClearTrace();
  SampleBuffer().fill(0);
  ASSERT_TRUE(ReadSamples());
  const auto writes = PcWrites();
  ASSERT_EQ(writes.size(), 24u);
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(writes[size_t(i)], (Bytes{13, 4, uint8_t((32 * i) >> 8), uint8_t(32 * i)}));
  EXPECT_EQ(writes[16], (Bytes{13, 4, 2, 0}));
  EXPECT_EQ(SampleBuffer(), bus.samplerCapture);
  // The built-in wave moves: it is not one value repeated.
  EXPECT_NE(*std::min_element(SampleBuffer().begin(), SampleBuffer().end()),
            *std::max_element(SampleBuffer().begin(), SampleBuffer().end()));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ServiceTest, BusFileWaveIsBelowAnAcousticStepAndATestsSignal) {
  bus.samplerRange = {true, 30, 89};
  auto capture = [&] {
    EXPECT_TRUE(SetConfiguratorSampler(200, 0, 0, 0));
    clock.RunFor(17);  // the capture completes 768 sample intervals after arming
    EXPECT_TRUE(ReadSamples());
    return std::minmax_element(SampleBuffer().begin(), SampleBuffer().end());
  };
  auto [lo, hi] = capture();
  EXPECT_EQ(*lo, 30);
  EXPECT_EQ(*hi, 89);
  EXPECT_EQ(SampleBuffer()[0], 60) << "rising through its middle at the trigger position";
  bus.lineASignal = [](int) { return uint8_t(128); };
  std::tie(lo, hi) = capture();
  EXPECT_EQ(*lo, 128) << "a device's acoustic step wins";
  bus.samplerSignal = [](int, const sim::SimBus::SamplerSetting&) { return uint8_t(7); };
  std::tie(lo, hi) = capture();
  EXPECT_EQ(*hi, 7) << "a test's own signal wins";
}

TEST_F(ServiceTest, MissingSampleBlockEndsSilently) {
  bus.samplerSignal = [](int k, const sim::SimBus::SamplerSetting&) { return uint8_t(k % 251); };
  ASSERT_TRUE(SetConfiguratorSampler(200, 0, 0, 0));
  clock.RunFor(17);
  bus.samplerSilentBlock = 5;
  SampleBuffer().fill(0xAA);
  EXPECT_FALSE(ReadSamples());
  for (int k = 0; k < 768; ++k) EXPECT_EQ(SampleBuffer()[size_t(k)], k < 160 ? k % 251 : 0xAA) << k;
  EXPECT_EQ(PcWrites().back(), (Bytes{13, 4, 0, 160}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ServiceTest, CaptureIsHandedOutOnlyWhenComplete) {
  // Period 1200: 768 samples take 100 ms.
  const int64_t sent = clock.NowUs();
  ASSERT_TRUE(SetConfiguratorSampler(1200, 1, 0, 0));
  EXPECT_GE(bus.samplerCompleteUs - sent, 100'000);
  EXPECT_LT(bus.samplerCompleteUs - sent, 102'000);  // the command's own bytes
  EXPECT_FALSE(ReadSamples());
  EXPECT_EQ(PcWrites().back(), (Bytes{13, 4, 0, 0}));
  clock.AdvanceTo(bus.samplerCompleteUs - 2'000);
  EXPECT_FALSE(ReadSamples());
  clock.AdvanceTo(bus.samplerCompleteUs);
  EXPECT_TRUE(ReadSamples());
  bus.samplerNeverCompletes = true;
  ASSERT_TRUE(SetConfiguratorSampler(120, 1, 0, 0));
  clock.RunFor(1000);
  EXPECT_FALSE(ReadSamples());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ServiceTest, LineAWaves) {
  using W = sim::SimBus::SamplerWave;
  // 1200 ticks per sample: 768 samples in 100 ms; a 10 ms cycle is 76.8 samples.
  const sim::SimBus::SamplerSetting s{1200, 0, 0, 0};
  const auto sine = sim::SimBus::LineAWave(W::Sine, 128, 60, 10'000);
  EXPECT_EQ(sine(0, s), 128);
  EXPECT_EQ(sine(19, s), 158);  // a quarter cycle (19.2 samples)
  EXPECT_EQ(sine(58, s), 98);
  const auto square = sim::SimBus::LineAWave(W::Square, 100, 40, 10'000);
  EXPECT_EQ(square(10, s), 120);
  EXPECT_EQ(square(50, s), 80);
  EXPECT_EQ(square(80, s), 120);
  EXPECT_EQ(sim::SimBus::LineAWave(W::Level, 77, 40, 10'000)(300, s), 77);
  // Clipped at the sampler's range.
  EXPECT_EQ(sim::SimBus::LineAWave(W::Square, 250, 40, 10'000)(10, s), 255);
}

TEST_F(ServiceTest, SamplerErrors) {
  bus.SetSilent(true);
  progress.Show("Měřím");
  EXPECT_FALSE(SetConfiguratorSampler(200, 0, 0, 0));
  EXPECT_FALSE(progress.visible);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kSilent);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_FALSE(ReadSamples());
  EXPECT_EQ(ui.messages.size(), 1u);
  CloseUsb();
  EXPECT_FALSE(SetConfiguratorSampler(200, 0, 0, 0));
  EXPECT_FALSE(ReadSamples());
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[1].text, kLinkLost);
  EXPECT_EQ(ui.messages[2].text, kLinkLost);
  EXPECT_EQ(ui.messages[2].buttons, unsigned(mbAbort));
}

// --- access codes

Bytes Code(std::initializer_list<uint8_t> b) {
  Bytes c(b);
  c.resize(10, 0);
  return c;
}

TEST(AccessCodeText, TextToCode) {
  struct Case {
    int32_t type;
    std::string text;
    Bytes code;
  } cases[] = {
      {1, "12 34 5", Code({0x12, 0x34, 0x50})},
      {3, "abCDef0123456", Code({0xAB, 0xCD, 0xEF, 0x01, 0x23})},
      {4, "ZZ12", Code({0, 0x12})},
      {1, "", Code({})},
      {2, "AB C", Code({'A', 'B', 'C'})},
      {5, "0123456789XYZ", Code({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})},
      {6, "1 2345678", Code({'1', '2', '3', '4', '5'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes dest(10, 0xEE);
    TextToCode(c.type, c.text, dest.data());
    EXPECT_EQ(dest, c.code);
  }
  Bytes dest(10, 0xEE);
  TextToCode(7, "1234", dest.data());
  EXPECT_EQ(dest, Bytes(10, 0xEE));
}

TEST(AccessCodeText, CodeToText) {
  struct Case {
    int32_t type;
    Bytes code;
    std::string text;
  } cases[] = {
      {1, Code({0x0A, 0xB1, 0, 0xFF, 0x05, 0x77}), "0AB100FF05"},
      {4, Code({}), "0000000000"},
      {5, Code({'A', 'B', 'C'}), "ABC"},
      {2, Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}, "0123456789"},
      {6, Bytes{'1', '2', '3', '4', '5', '6', '7', 0, 0, 0}, "12345"},
      {0, Code({'A'}), ""},
  };
  for (const auto& c : cases) {
    std::string text = "old";
    CodeToText(text, c.type, c.code.data());
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace vemo
