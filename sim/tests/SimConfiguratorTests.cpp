// Byte-level behaviour of the simulated configurator, seen through the driver
// the program uses, on the virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/WorkingFolder.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::Carry;
using test::Cat;
using test::Chunk;
using test::WithSum;

Bytes TypeRequest(uint8_t id) {
  return {1, id, 255, 7, 0, 9, 0};
}
Bytes TypeAnswer(uint8_t id, uint16_t type) {
  return WithSum({7, 255, id, 9, 0, 10, uint8_t(type), uint8_t(type >> 8), 0});
}

class SimConfiguratorTest : public test::SimBusTest {
 protected:
  void SetUp() override {
    SimBusTest::SetUp();
    t0 = clock.NowUs();
  }

  int64_t t0 = 0;
  const int64_t u = bus.ByteUs(57600);  // 174 us per byte on both lines
};

TEST_F(SimConfiguratorTest, ConfiguratorCommandsReplyByteForByte) {
  bus.fwDay = 5;
  bus.fwMonth = 11;
  bus.fwYear = 23;
  struct Case {
    Bytes cmd;
    Bytes reply;
  } cases[] = {
      {{0, 2}, {255}},            // ping
      {{4, 2}, {10, 23, 11, 5}},  // firmware date: year from 2000, month, day
      {{5, 3, 7}, {1}},           // own address
      {{9, 3, 165}, {1}},         // mode
      {{2, 2}, {6}},              // poll, nothing stored
      {{28, 2}, {6}},             // alternative poll, nothing stored
      {{3, 2}, {1}},              // ack with nothing delivered
      {{14, 4, 1, 2}, {}},        // unknown: skipped by its length
      {{0, 2}, {255}},            // still in step after the unknown command
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.cmd), c.reply) << int(c.cmd[0]);
  EXPECT_EQ(bus.ownAddress, 7);
  EXPECT_EQ(bus.ConfiguratorMode(), 165);

  // A ping's reply is readable after both serial times and the latency.
  const int64_t sent = clock.NowUs();
  Send({0, 2});
  EXPECT_EQ(ReadFor(10), (std::vector<Chunk>{{sent + 2 * u + u + 2000, {255}}}));
}

TEST_F(SimConfiguratorTest, TypeRequestIsAnnouncedPolledAndAcknowledged) {
  bus.AddGeneric(10, 31);
  Send(Carry(TypeRequest(10)));
  // The request takes 11 bytes on USB, 7 on the bus, the device's 1 ms, the
  // answer's 9 bus bytes; then reply 4 takes one byte and the latency.
  const int64_t at4 = t0 + 11 * u + 7 * u + 1000 + 9 * u + u + 2000;
  EXPECT_EQ(at4, t0 + 7872);
  EXPECT_EQ(ReadFor(20), (std::vector<Chunk>{{at4, {4}}}));
  EXPECT_EQ(bus.SentOnBus(), (std::vector<Bytes>{WithSum(TypeRequest(10))}));

  const int64_t polled = clock.NowUs();
  Send({2, 2});
  const Bytes answer = Cat({5}, TypeAnswer(10, 31));
  EXPECT_EQ(answer, (Bytes{5, 7, 255, 10, 9, 0, 10, 31, 0, 66}));
  EXPECT_EQ(ReadFor(10), (std::vector<Chunk>{{polled + 2 * u + 10 * u + 2000, answer}}));
  EXPECT_EQ(Ask({2, 2}), answer) << "a poll without ack sends the same frame again";
  EXPECT_EQ(Ask({3, 2}), Bytes{1});
  EXPECT_EQ(bus.StoredFrames(), 0);
  EXPECT_EQ(Ask({2, 2}), Bytes{6});
}

TEST_F(SimConfiguratorTest, TimingFollowsTheByteTimes) {
  struct Case {
    int usbBaud, busBaud, latencyMs, answerUs;
  } cases[] = {{57600, 57600, 2, 1000}, {57600, 9600, 16, 5000}, {115200, 19200, 1, 0}};
  int id = 1;
  for (const auto& c : cases) {
    bus.RemoveAll();
    bus.AddGeneric(id, 31);
    bus.busBaud = c.busBaud;
    bus.deviceAnswerUs = c.answerUs;
    ASSERT_TRUE(dev->SetBaudRate(c.usbBaud).ok);
    ASSERT_TRUE(dev->SetLatencyTimer(c.latencyMs).ok);
    const int64_t uu = bus.ByteUs(c.usbBaud), b = bus.ByteUs(c.busBaud);
    const int64_t start = clock.NowUs();
    Send(Carry(TypeRequest(uint8_t(id))));
    uint32_t rx = 0, tx = 0;
    ASSERT_TRUE(dev->GetQueueStatus(rx, tx).ok);
    EXPECT_EQ(tx, 11u);
    clock.AdvanceTo(start + 11 * uu - 1);
    ASSERT_TRUE(dev->GetQueueStatus(rx, tx).ok);
    EXPECT_EQ(tx, 1u);
    // The simulated configurator only understands the PC at its own rate.
    const auto got = ReadFor(200);
    if (c.usbBaud != 57600) {
      EXPECT_TRUE(got.empty());
      ASSERT_TRUE(dev->SetBaudRate(57600).ok);
      continue;
    }
    const int64_t at4 = start + 11 * uu + 7 * b + c.answerUs + 9 * b + uu + c.latencyMs * 1000;
    EXPECT_EQ(got, (std::vector<Chunk>{{at4, {4}}})) << c.busBaud;
    EXPECT_EQ(Ask({28, 2}), Cat({5}, TypeAnswer(uint8_t(id), 31)));
    ++id;
  }
}

TEST_F(SimConfiguratorTest, EveryStoredFrameIsAnnouncedAndAFullBufferDrops) {
  bus.bufferCapacity = 2;
  const Bytes f1 = WithSum({3, 255, 21, 8, 0, 1, 10, 0});
  const Bytes f2 = WithSum({3, 255, 22, 8, 0, 1, 11, 0});
  const Bytes f3 = WithSum({3, 255, 23, 8, 0, 1, 12, 0});
  bus.InjectBusFrame(f1, t0 + 1000);
  bus.InjectBusFrame(f2, t0 + 5000);
  bus.InjectBusFrame(f3, t0 + 9000);
  const auto got = ReadFor(30);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (Chunk{t0 + 1000 + 8 * u + u + 2000, {4}}));
  EXPECT_EQ(got[1].bytes, Bytes{4});
  EXPECT_EQ(got[2].bytes, Bytes{7});
  EXPECT_EQ(bus.StoredFrames(), 2);
  // One frame per poll, removed by the ack.
  EXPECT_EQ(Ask({2, 2}), Cat({5}, f1));
  EXPECT_EQ(Ask({3, 2}), Bytes{1});
  EXPECT_EQ(Ask({2, 2}), Cat({5}, f2));
  EXPECT_EQ(Ask({3, 2}), Bytes{1});
  EXPECT_EQ(Ask({2, 2}), Bytes{6});
}

TEST_F(SimConfiguratorTest, AlternativePollRemovesWithoutAck) {
  const Bytes f1 = WithSum({7, 255, 30, 7, 0, 7, 0});
  const Bytes f2 = WithSum({7, 0, 31, 7, 0, 7, 0});      // broadcasts are stored too
  const Bytes other = WithSum({7, 12, 32, 7, 0, 7, 0});  // for another device: not stored
  bus.InjectBusFrame(f1, t0);
  bus.InjectBusFrame(other, t0 + 3000);
  bus.InjectBusFrame(f2, t0 + 6000);
  EXPECT_EQ(ReadAll(20), (Bytes{4, 4}));
  EXPECT_EQ(Ask({28, 2}), Cat({5}, f1));
  EXPECT_EQ(Ask({28, 2}), Cat({5}, f2));
  EXPECT_EQ(Ask({28, 2}), Bytes{6});
  EXPECT_EQ(Ask({2, 2}), Bytes{6});
}

TEST_F(SimConfiguratorTest, InjectedWaitFrameIsStoredLikeAnAnswer) {
  bus.InjectWaitFrame(10, 200, t0 + 5000);
  EXPECT_EQ(ReadFor(20), (std::vector<Chunk>{{t0 + 5000 + 7 * u + u + 2000, {4}}}));
  EXPECT_EQ(Ask({2, 2}), (Bytes{5, 10, 255, 10, 7, 0, 200, 226}));
}

TEST_F(SimConfiguratorTest, ShortOnLineDReportsAllZeroAfterEveryTry) {
  bus.AddGeneric(10, 31);
  bus.SetLineShort(true);
  struct Case {
    uint8_t flag;
    Bytes replies;
  } cases[] = {
      {7, {17, 5, 0, 0, 0, 0, 0}},      {6, {17, 5, 0, 0, 0, 0, 0}},
      {0, {3, 17, 5, 0, 0, 0, 0, 0}},   {2, {3, 17, 5, 0, 0, 0, 0, 0}},
      {255, {3, 17, 5, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    bus.ClearTrace();
    const int64_t start = clock.NowUs();
    Send(Carry(TypeRequest(10), c.flag, 5));
    EXPECT_EQ(ReadAll(50), c.replies) << int(c.flag);
    // Five tries of 7 byte times with one byte time between them.
    const auto& tr = bus.Trace();
    ASSERT_GE(tr.size(), 2u);
    EXPECT_EQ(tr.back().us, start + 11 * u + 5 * 7 * u + 4 * u) << int(c.flag);
  }
  EXPECT_TRUE(bus.SentOnBus().empty());
  EXPECT_EQ(bus.StoredFrames(), 0);

  bus.SetLineShort(false);
  EXPECT_EQ(Ask(Carry(TypeRequest(10))), Bytes{4});
}

TEST_F(SimConfiguratorTest, SendConfirmationDependsOnUsbFlag) {
  struct Case {
    uint8_t flag;
    Bytes replies;
  } cases[] = {{0, {2}}, {2, {2}}, {255, {2}}, {6, {}}, {7, {}}, {1, {}}};
  for (const auto& c : cases) {
    bus.ClearTrace();
    const int64_t start = clock.NowUs();
    // To an ID nobody has, so only the configurator speaks.
    Send(Carry({4, 50, 255, 9, 0, 2, 1, 2, 0}, c.flag));
    EXPECT_EQ(ReadAll(20), c.replies) << int(c.flag);
    if (!c.replies.empty()) {
      EXPECT_EQ(bus.Trace().back().us, start + 13 * u + 9 * u);
    }
  }
  EXPECT_EQ(bus.SentOnBus().size(), 6u);
}

TEST_F(SimConfiguratorTest, RepeatSendsCarryTheMessageAsWrittenAndConfirmIt) {
  bus.AddGeneric(10, 31);
  // The message goes out unchanged (its sum too), the expected byte and 30's
  // extra byte are taken and not acted on; 2 once it went out.
  const Bytes bad = {1, 10, 255, 7, 0, 9, 0x55};
  const Bytes good = WithSum({1, 10, 255, 7, 0, 9, 0});
  Bytes c17 = Cat({17, uint8_t(bad.size() + 4), 3, 7}, bad);
  Bytes c30 = Cat({30, uint8_t(good.size() + 5), 1, 7, 9}, good);
  EXPECT_EQ(Ask(c17), Bytes{2});
  EXPECT_EQ(bus.StoredFrames(), 0);    // a bad sum is not answered
  EXPECT_EQ(Ask(c30), (Bytes{2, 4}));  // the type answer comes for polling
  EXPECT_EQ(bus.SentOnBus(), (std::vector<Bytes>{bad, good}));
  // Every try lost: 3 and the report, after `repeat` tries (0 counts as 1).
  bus.SetLineShort(true);
  const int64_t start = clock.NowUs();
  bus.ClearTrace();
  EXPECT_EQ(Ask(Cat({17, uint8_t(good.size() + 4), 2, 0}, good), 50),
            (Bytes{3, 17, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bus.Trace().back().us, start + 11 * u + 2 * 7 * u + u);
  EXPECT_EQ(Ask(Cat({30, uint8_t(good.size() + 5), 0, 0, 0}, good), 50),
            (Bytes{3, 17, 5, 0, 0, 0, 0, 0}));
  // Without a message there is nothing to send and no reply.
  bus.SetLineShort(false);
  EXPECT_EQ(Ask({17, 4, 1, 0}), Bytes{});
  EXPECT_EQ(Ask({30, 5, 1, 0, 0}), Bytes{});
}

TEST_F(SimConfiguratorTest, DevicesTakeOnlyGoodFramesForThemAndNotTheirOwn) {
  bus.AddGeneric(10, 31);
  bus.AddGeneric(11, 19).fwDay = 2;
  bus.AddGeneric(12, 28);
  bus.Find(11)->fwMonth = 3;
  bus.Find(11)->fwYear = 21;
  ASSERT_EQ(Ask({9, 3, 165}), Bytes{1});

  // Broadcast: all answer, one after another in probe mode.
  EXPECT_EQ(Ask(Carry(TypeRequest(0)), 40), (Bytes{4, 4, 4}));
  for (auto [id, type] : {std::pair{10, 31}, {11, 19}, {12, 28}})
    EXPECT_EQ(Ask({28, 2}), Cat({5}, TypeAnswer(uint8_t(id), uint16_t(type))));

  Bytes bad = Carry(TypeRequest(10));
  bad.back() ^= 0x55;
  EXPECT_EQ(Ask(bad), Bytes{}) << "bad checksum";
  EXPECT_EQ(Ask(Carry({1, 10, 10, 7, 0, 9, 0})), Bytes{}) << "from itself";
  EXPECT_EQ(Ask(Carry({1, 10, 255, 7, 0, 77, 0})), Bytes{}) << "unknown command";
  EXPECT_EQ(bus.SentOnBus().size(), 4u);

  // Firmware date: bytes 7, 8, 9 are year from 2000, month, day.
  EXPECT_EQ(Ask(Carry({1, 11, 255, 7, 0, 20, 0})), Bytes{4});
  EXPECT_EQ(Ask({28, 2}), Cat({5}, WithSum({7, 255, 11, 11, 0, 21, 0, 21, 3, 2, 0})));
}

TEST_F(SimConfiguratorTest, DuplicateIdsCollideInModeZeroAndQueueInProbeMode) {
  bus.AddGeneric(10, 31);
  bus.AddGeneric(10, 19);
  // Mode 0: both answers start together and are lost; the report says so.
  EXPECT_EQ(Ask(Carry(TypeRequest(10)), 40), (Bytes{17, 5, 1, 255, 1, 9, 2}));
  EXPECT_EQ(bus.StoredFrames(), 0);

  ASSERT_EQ(Ask({9, 3, 165}), Bytes{1});
  const int64_t start = clock.NowUs();
  Send(Carry(TypeRequest(10)));
  const auto got = ReadFor(40);
  ASSERT_EQ(got.size(), 2u);
  const int64_t first = start + 11 * u + 7 * u + 1000 + 9 * u;
  EXPECT_EQ(got[0], (Chunk{first + u + 2000, {4}}));
  EXPECT_EQ(got[1], (Chunk{first + 9 * u + u + 2000, {4}}));
  EXPECT_EQ(Ask({2, 2}), Cat({5}, TypeAnswer(10, 31)));
  EXPECT_EQ(Ask({3, 2}), Bytes{1});
  EXPECT_EQ(Ask({2, 2}), Cat({5}, TypeAnswer(10, 19)));
}

TEST_F(SimConfiguratorTest, DebugModeReportsEveryFrameButItsOwn) {
  bus.AddGeneric(12, 31);
  const Bytes toTwelve = WithSum({1, 12, 10, 7, 0, 9, 0});
  // Mode 0: traffic between devices is not stored.
  bus.InjectBusFrame(toTwelve, clock.NowUs());
  EXPECT_EQ(ReadAll(20), Bytes{});

  ASSERT_EQ(Ask({9, 3, 165}), Bytes{1});
  // Device 10 asks device 12; both the request and the answer to 10 are
  // reported, in bus order.
  bus.InjectBusFrame(toTwelve, clock.NowUs());
  EXPECT_EQ(ReadAll(20), (Bytes{4, 4}));
  EXPECT_EQ(Drain(), (std::vector<Bytes>{toTwelve, WithSum({7, 10, 12, 9, 0, 10, 31, 0, 0})}));
  // The configurator's own frame is not; the answer to it is.
  EXPECT_EQ(Ask(Carry(TypeRequest(12)), 20), Bytes{4});
  EXPECT_EQ(Drain(), (std::vector<Bytes>{TypeAnswer(12, 31)}));

  ASSERT_EQ(Ask({9, 3, 0}), Bytes{1});
  bus.InjectBusFrame(toTwelve, clock.NowUs());
  EXPECT_EQ(ReadAll(20), Bytes{});
  EXPECT_EQ(bus.StoredFrames(), 0);
}

TEST_F(SimConfiguratorTest, FaultsHitTheCountedAnswer) {
  bus.AddGeneric(10, 31);
  const Bytes good = Cat({5}, TypeAnswer(10, 31));
  Bytes wrongCode = TypeAnswer(10, 31);
  wrongCode[5] = 0;
  wrongCode = WithSum(wrongCode);
  Bytes badSum = TypeAnswer(10, 31);
  badSum.back() = uint8_t(badSum.back() + 1);
  struct Case {
    const char* name;
    std::function<void()> inject;
    Bytes first, second;  // what polls give for two requests in a row
  } cases[] = {
      {"drop next", [&] { bus.DropAnswer(1); }, {6}, good},
      {"drop second", [&] { bus.DropAnswer(2); }, good, {6}},
      {"wrong code", [&] { bus.WrongAnswerCode(1, 0); }, Cat({5}, wrongCode), good},
      {"bad sum", [&] { bus.BadChecksum(1); }, Cat({5}, badSum), good},
      {"short payload", [&] { bus.ShortPayload(1); }, Bytes(good.begin(), good.begin() + 5), good},
  };
  for (const auto& c : cases) {
    c.inject();
    for (const Bytes* want : {&c.first, &c.second}) {
      Send(Carry(TypeRequest(10)));
      ReadAll(20);
      EXPECT_EQ(Ask({2, 2}, 30), *want) << c.name;
      Ask({3, 2});
    }
    EXPECT_EQ(Ask({2, 2}), Bytes{6}) << c.name;
  }
  // A cut frame is whole when polled again without ack.
  bus.ShortPayload(1);
  Send(Carry(TypeRequest(10)));
  ReadAll(20);
  EXPECT_EQ(Ask({2, 2}, 210), Bytes(good.begin(), good.begin() + 5));
  EXPECT_EQ(Ask({2, 2}), good);
}

TEST_F(SimConfiguratorTest, SilentConfiguratorAndInjectedReplies) {
  bus.AddGeneric(10, 31);
  bus.SetSilent(true);
  EXPECT_EQ(Ask({0, 2}), Bytes{});
  EXPECT_EQ(Ask(Carry(TypeRequest(10))), Bytes{});
  const int64_t at = clock.NowUs() + 3000;
  bus.InjectReply({26, 0x34}, at);
  EXPECT_EQ(ReadFor(10), (std::vector<Chunk>{{at + 2 * u + 2000, {26, 0x34}}}));
  bus.SetSilent(false);
  EXPECT_EQ(Ask({0, 2}), Bytes{255});
}

TEST_F(SimConfiguratorTest, PurgeDropsWhatIsUnderWayBothWays) {
  Send({0, 2});
  clock.AdvanceTo(t0 + 3 * u);  // the reply is on its way, not yet readable
  ASSERT_TRUE(dev->Purge(true, false).ok);
  Send({0, 2, 4});  // a ping and the start of a command that is purged
  ASSERT_TRUE(dev->Purge(false, true).ok);
  uint32_t rx = 1, tx = 1;
  ASSERT_TRUE(dev->GetQueueStatus(rx, tx).ok);
  EXPECT_EQ(rx, 0u);
  EXPECT_EQ(tx, 0u);
  EXPECT_EQ(ReadAll(10), Bytes{});
  EXPECT_EQ(Ask({0, 2}), Bytes{255});
}

TEST_F(SimConfiguratorTest, UnplugFailsEveryCallWithTheIoError) {
  bus.AddGeneric(10, 31);
  Send(Carry(TypeRequest(10)));
  bus.Unplug();
  uint8_t buf[8];
  int n = 0;
  uint32_t rx = 0, tx = 0;
  const std::vector<std::pair<const char*, UsbStatus>> calls = {
      {"Read", dev->Read(buf, 8, n)},
      {"Write", dev->Write(buf, 2, n)},
      {"Purge", dev->Purge(true, true)},
      {"SetBaudRate", dev->SetBaudRate(57600)},
      {"SetData", dev->SetDataCharacteristics(8, UsbStopBits::One, UsbParity::None)},
      {"SetFlow", dev->SetFlowControlNone()},
      {"SetTimeouts", dev->SetTimeouts(1, 0)},
      {"SetLatency", dev->SetLatencyTimer(2)},
      {"SetBreak", dev->SetBreak(false)},
      {"GetQueueStatus", dev->GetQueueStatus(rx, tx)},
      {"Close", dev->Close()},
  };
  for (const auto& [name, s] : calls) {
    EXPECT_FALSE(s.ok) << name;
    EXPECT_TRUE(s.ioError) << name;
    EXPECT_EQ(s.text, "General IO error...") << name;
  }
  // Waiting on the dead device still lets time pass.
  const int64_t before = clock.NowUs();
  dev->WaitRx(5);
  EXPECT_GE(clock.NowUs(), before + 4000);
  std::string err;
  EXPECT_TRUE(driver->List(err).empty());
  EXPECT_EQ(driver->Open(kSimLocation, err), nullptr);
}

TEST(SimDriverTest, ListsOneConfiguratorThatOpensOnce) {
  VirtualClock clock;
  SimBus bus(clock);
  auto driver = MakeSimDriver(bus);
  std::string err;
  const auto list = driver->List(err);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].description, "Vemo configurator v2 (simulace)");
  EXPECT_EQ(list[0].location, "sim");
  EXPECT_EQ(driver->Open("elsewhere", err), nullptr);
  EXPECT_FALSE(err.empty());
  auto dev = driver->Open("sim", err);
  ASSERT_TRUE(dev);
  EXPECT_EQ(driver->Open("sim", err), nullptr);
  EXPECT_TRUE(dev->Close().ok);
  EXPECT_FALSE(dev->Close().ok);
  EXPECT_TRUE(driver->Open("sim", err));
}

TEST_F(SimConfiguratorTest, TraceHoldsEveryChunkWithItsTimes) {
  Send({0, 2});
  ReadAll(10);
  bus.InjectReply({26}, clock.NowUs());
  ReadAll(10);
  const auto& tr = bus.Trace();
  ASSERT_EQ(tr.size(), 3u);
  EXPECT_EQ(tr[0].us, t0);
  EXPECT_TRUE(tr[0].fromPc);
  EXPECT_EQ(tr[0].bytes, (Bytes{0, 2}));
  EXPECT_EQ(tr[0].doneUs, t0 + 2 * u);
  EXPECT_EQ(tr[1].us, t0 + 2 * u);
  EXPECT_FALSE(tr[1].fromPc);
  EXPECT_EQ(tr[1].bytes, Bytes{255});
  EXPECT_EQ(tr[1].doneUs, t0 + 3 * u + 2000);
  EXPECT_EQ(bus.WrittenByPc(), (Bytes{0, 2}));
  const std::string text =
      "1000000 PC->CF 00 02\n1000348 CF->PC FF\n" + std::to_string(tr[2].us) + " CF->PC 1A\n";
  EXPECT_EQ(bus.TraceText(), text);

  const vemo::testing::TempFolder folder("sim_trace");
  const std::string path = folder.Path("sim_trace_test.txt");
  auto fileText = [&] {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  };
  ASSERT_TRUE(bus.WriteTraceFile(path));
  EXPECT_EQ(fileText(), text);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the trace shows what was written to devices";

  // On destruction, to the file named by VEMO_SIM_TRACE.
  std::remove(path.c_str());
  setenv("VEMO_SIM_TRACE", path.c_str(), 1);
  {
    SimBus other(clock);
    other.PcWrite(Bytes{0, 2}.data(), 2);
  }
  unsetenv("VEMO_SIM_TRACE");
  EXPECT_EQ(fileText(), std::to_string(clock.NowUs()) + " PC->CF 00 02\n");
}

}  // namespace
}  // namespace vemo::sim
