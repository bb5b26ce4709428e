// The configurator link end to end against the simulated configurator, on the
// virtual clock: every time below is exact virtual milliseconds.
#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"

namespace vemo {
namespace {

using testing::SimFixture;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;

// Reply 5 carrying a bus frame (checksum filled in).
Bytes Reply5(Bytes frame) {
  frame = WithSum(frame);
  Bytes r{5};
  r.insert(r.end(), frame.begin(), frame.end());
  return r;
}

using SimFixtureAlias = testing::SimFixture;

class LinkTest : public SimFixture {
 protected:
  // Raw configurator reply readable by the PC `ms` after now (as soon as
  // possible when `ms` is shorter than its way over USB).
  void ReplyIn(int64_t ms, Bytes raw) {
    const int64_t way = int64_t(raw.size()) * bus.ByteUs(bus.usbBaud) + bus.latencyMs * 1000;
    const int64_t at = std::max(clock.NowUs(), clock.NowUs() + ms * 1000 - way);
    bus.InjectReply(std::move(raw), at);
  }

  // Sends a type request to `id` the way device requests go out.
  void SendTypeRequest(int id) {
    uint8_t f[kBufSize] = {1, 11, 3, 7, 1, uint8_t(id), 255, 7, 0, 9, 0};
    f[10] = uint8_t(1 + id + 255 + 7 + 0 + 9);
    SendConfiguratorFrame(f);
  }
};

TEST_F(LinkTest, CheckHardwareKindTexts) {
  struct Case {
    int32_t open, asked;
    bool ok;
    const char* text;  // nullptr: nothing shown
  } cases[] = {
      {0, 1, false, nullptr},
      {2, 1, false, "Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor Vemo."},
      {1, 2, false, "Vybraný hardware není RFID čtečka.\r\nVyberte RFID čtečku."},
      {1, 4, false,
       "Vybraný hardware není podporován pro tuto akci.\r\nVyberte správný hardware."},
      {1, 3, true, nullptr},
      {2, 3, true, nullptr},
      {1, 1, true, nullptr},
  };
  for (const auto& c : cases) {
    ui.messages.clear();
    Hw().HardwareKind = c.open;
    EXPECT_EQ(CheckHardwareKind(c.asked), c.ok) << c.open << "/" << c.asked;
    if (c.text) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.text);
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
    } else {
      EXPECT_TRUE(ui.messages.empty());
    }
  }
}

TEST_F(LinkTest, DeviceTypeNames) {
  Hw().DevTypes = {{31, "Zdroj", "ZDR"}, {31, "Druhy", "DR2"}, {9, "Telefon", "TEL"}};
  std::string n;
  GetDeviceTypeName(n, 31, true);
  EXPECT_EQ(n, "Zdroj");
  GetDeviceTypeShortName(n, 31, false);
  EXPECT_EQ(n, "ZDR");
  GetDeviceTypeName(n, 255, true);
  EXPECT_EQ(n, "00FF");
  GetDeviceTypeName(n, 255, false);
  EXPECT_EQ(n, "");
  GetDeviceTypeShortName(n, 0x1A2B, true);
  EXPECT_EQ(n, "1A2B");
  EXPECT_TRUE(IsForwardingType(3) && IsForwardingType(5) && IsForwardingType(59));
  EXPECT_FALSE(IsForwardingType(4) || IsForwardingType(31));
}

TEST_F(LinkTest, TypeRequestIsAnsweredThroughThePoll) {
  bus.AddGeneric(12, 0x001F);
  bus.ClearTrace();
  SendTypeRequest(12);
  TBuf buf{};
  ASSERT_TRUE(WaitBusAnswer(10, 12, 200, true, buf.data()));
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(buf[2], 12);
  EXPECT_EQ(buf[6] | buf[7] << 8, 0x1F);
  // The frame is acknowledged and the ack's reply 1 consumed.
  EXPECT_EQ(CountWrites({3, 2}), 1);
  EXPECT_EQ(bus.SentOnBus().size(), 1u);
}

TEST_F(LinkTest, NoAnswerEndsAfterTheTimeout) {
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  TBuf buf{};
  EXPECT_FALSE(WaitBusAnswer(10, 12, 200, true, buf.data()));
  // 1 ms for the poll to leave, then the 200 ms wait.
  EXPECT_EQ(clock.NowMs() - t0, 201);
}

TEST_F(LinkTest, WaitFrameRestartsTheWaitOnlyWhenItAsksForMore) {
  struct Case {
    int timeout, arriveMs;
    int64_t expectEnd;  // ms after the wait's clock started
  } cases[] = {
      {200, 150, 150 + 200},  // 50 ms left < 200: restart with 200 from that moment
      {500, 250, 500},        // 250 ms left >= 200: nothing changes
  };
  for (const auto& c : cases) {
    AlignToMs();
    const int64_t start = clock.NowMs() + 1;  // after the first poll has left
    ReplyIn(1 + c.arriveMs, Reply5({10, 255, 30, 7, 0, 200, 0}));
    TBuf buf{};
    EXPECT_FALSE(WaitBusAnswer(10, 12, c.timeout, true, buf.data()));
    // The restart happens after the Wait frame's ack has left (1 ms).
    const int64_t extra = c.expectEnd == c.arriveMs + 200 ? 1 : 0;
    EXPECT_EQ(clock.NowMs() - start, c.expectEnd + extra) << c.timeout;
  }
}

TEST_F(LinkTest, LateAnnouncementGivesTwentyMoreMilliseconds) {
  AlignToMs();
  const int64_t start = clock.NowMs() + 1;
  // The first poll ends with reply 6; at 195 ms a frame is announced.
  ReplyIn(1 + 195, {4});
  TBuf buf{};
  bus.ClearTrace();
  EXPECT_FALSE(WaitBusAnswer(10, 12, 200, true, buf.data()));
  // The 20 ms count from the restart, once the new poll has left (1 ms).
  EXPECT_EQ(clock.NowMs() - start, 195 + 1 + 20);
  EXPECT_EQ(CountWrites({2, 2}), 2);
}

// Frames that are not the answer may restart a wait (a Wait frame of another
// device, an announcement near its end), but not for ever: it ends as no
// answer ten times the longest time it was given after it began.
TEST_F(LinkTest, RestartsEndAtTenTimesTheLongestWait) {
  struct Case {
    const char* name;
    Bytes reply;  // arrives again and again
    int firstMs, everyMs;
    int64_t endMs;  // after the wait began
  } cases[] = {
      {"Wait frames asking for 200 ms", Reply5({10, 255, 30, 7, 0, 200, 0}), 150, 150, 2000},
      {"Wait frames asking for 255 ms", Reply5({10, 255, 30, 7, 0, 255, 0}), 150, 200, 2550},
      {"announcements near the end", {4}, 195, 15, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlignToMs();
    const int64_t start = clock.NowMs() + 1;  // after the first poll has left
    for (int at = c.firstMs; at < 6000; at += c.everyMs) ReplyIn(1 + at, c.reply);
    TBuf buf{};
    EXPECT_FALSE(WaitBusAnswer(10, 12, 200, true, buf.data()));
    EXPECT_EQ(clock.NowMs() - start, c.endMs);
    clock.SleepMs(6000);  // let the rest of the stream pass
    PurgeUsb();
  }
}

TEST_F(LinkTest, FrameFromAnotherSourceIsAcknowledgedAndPolledAgain) {
  bus.AddGeneric(7, 0x0009);
  bus.AddGeneric(12, 0x001F);
  SendTypeRequest(7);  // 7 answers, but we wait for 12
  clock.SleepMs(20);   // its answer is stored and announced
  bus.ClearTrace();
  TBuf buf{};
  buf.fill(0xEE);
  EXPECT_FALSE(WaitBusAnswer(10, 12, 100, true, buf.data()));
  EXPECT_EQ(buf[0], 0xEE);  // nothing returned
  const auto w = PcWrites();
  // poll, ack of 7's frame, a new poll
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(w[0], (Bytes{2, 2}));
  EXPECT_EQ(w[1], (Bytes{3, 2}));
  EXPECT_EQ(w[2], (Bytes{2, 2}));
}

TEST_F(LinkTest, LineShortFollowsTheReports) {
  const Bytes shortD{17, 5, 0, 0, 0, 0, 0};
  struct Case {
    std::vector<Bytes> replies;  // within one wait, 2 ms apart
    bool shortAfter;
  } cases[] = {
      {{shortD}, true},
      {{shortD, {6}}, true},                // end of poll keeps it
      {{shortD, {1}}, false},               // anything else clears it
      {{shortD, {17, 5, 3, 12, 0, 0, 0}}, false},  // a collision that is not a short
      {{{2}, shortD}, true},
  };
  for (const auto& c : cases) {
    int at = 2;
    for (const auto& r : c.replies) {
      ReplyIn(at, r);
      at += 2;
    }
    TBuf buf{};
    EXPECT_FALSE(WaitBusFrame(99, 0, 5, buf.data()));  // below 6 ms: no poll
    EXPECT_EQ(Hw().LineShort, c.shortAfter) << c.replies.size();
  }
}

TEST_F(LinkTest, CountedAndFixedPayloads) {
  TBuf buf{};
  // Reply 26 with only one byte: HwDelta becomes -1.
  Hw().HwDelta = 5;
  ReplyIn(0, {26, 0x34});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), 26);
  EXPECT_EQ(Hw().HwDelta, -1);
  ReplyIn(0, {26, 0x34, 0x12});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), 26);
  EXPECT_EQ(Hw().HwDelta, 0x1234);

  // Reply 23 with flag 0 stores [23, n, 0] and reads no data.
  buf.fill(0xEE);
  ReplyIn(0, {23, 4, 0, 0xAA, 0xBB});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), 23);
  EXPECT_EQ((Bytes{buf[0], buf[1], buf[2], buf[3]}), (Bytes{23, 4, 0, 0xEE}));
  // The bytes that were not part of reply 23 stay in the queue.
  EXPECT_EQ(Hw().usb.RxQueue(), 2u);
  PurgeUsb();

  // Reply 23 with a flag reads its n bytes; counted reply 15 stores [15, n, data].
  ReplyIn(0, {23, 2, 1, 0xAA, 0xBB});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), 23);
  EXPECT_EQ((Bytes{buf[3], buf[4]}), (Bytes{0xAA, 0xBB}));
  ReplyIn(0, {15, 2, 7, 9});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), 15);
  EXPECT_EQ((Bytes{buf[0], buf[1], buf[2], buf[3]}), (Bytes{15, 2, 7, 9}));
  // Firmware date reply 10.
  ReplyIn(0, {10, 16, 7, 24});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), 10);
  EXPECT_EQ((Bytes{buf[0], buf[1], buf[2]}), (Bytes{16, 7, 24}));
  // Empty queue: -1, buffer untouched.
  buf.fill(0x55);
  EXPECT_EQ(PrectiPrikaz(buf.data()), -1);
  EXPECT_EQ(buf[0], 0x55);
}

TEST_F(LinkTest, ShortFrameReplyIsDiscarded) {
  TBuf buf{};
  // Length byte 5 is below the smallest frame.
  ReplyIn(0, {5, 7, 255, 12, 5, 0, 0, 0, 0});
  clock.SleepMs(5);
  EXPECT_EQ(PrectiPrikaz(buf.data()), -1);
  EXPECT_EQ(Hw().usb.RxQueue(), 0u);
  // A frame that does not arrive whole within 200 ms.
  ReplyIn(0, {5, 7, 255, 12, 9, 0, 10});
  clock.SleepMs(5);
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(PrectiPrikaz(buf.data()), -1);
  EXPECT_EQ(clock.NowMs() - t0, 200);
}

TEST_F(LinkTest, UnknownReplyIsShownAndPurged) {
  ReplyIn(0, {20, 0xAB, 0x0C});
  clock.SleepMs(5);
  const int64_t t0 = clock.NowMs();
  TBuf buf{};
  EXPECT_EQ(PrectiPrikaz(buf.data()), 20);
  EXPECT_EQ(clock.NowMs() - t0, 100);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Neznámá odpověď (vnitřní chyba):Hardware/PrectiPrikaz: 14 AB 0C");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Plain);
  EXPECT_EQ(Hw().usb.RxQueue(), 0u);
}

TEST_F(LinkTest, PollBusFrameEndsAtOnceWhenTheConfiguratorHasNotAnswered) {
  bus.AddGeneric(12, 0x001F);
  SendTypeRequest(12);
  clock.SleepMs(20);  // the answer is stored in the configurator
  PurgeUsb();         // drop its announcement
  TBuf buf{};
  const int64_t t0 = clock.NowMs();
  EXPECT_FALSE(PollBusFrame(7, 12, buf.data()));
  EXPECT_LE(clock.NowMs() - t0, 1);
}

TEST_F(LinkTest, PollBusFrameTakesAQueuedFrameWithoutAck) {
  bus.AddGeneric(12, 0x001F);
  SendTypeRequest(12);
  clock.SleepMs(20);
  PurgeUsb();
  // The reply to the alternative poll is already waiting when the poll is read.
  ReplyIn(0, Reply5({7, 255, 12, 9, 0, 10, 0x1F, 0, 0}));
  clock.SleepMs(5);
  bus.ClearTrace();
  TBuf buf{};
  ASSERT_TRUE(PollBusFrame(7, 12, buf.data()));
  EXPECT_EQ(buf[5], 10);
  EXPECT_EQ(CountWrites({3, 2}), 0);
  EXPECT_EQ(CountWrites({28, 2}), 1);
}

TEST_F(LinkTest, PollBusFrameEndsWhenWaitFramesKeepComing) {
  // A device keeps asking for 200 ms more, every 150 ms; the reply to the
  // poll with its first Wait frame is already waiting.
  AlignToMs();
  ReplyIn(0, Reply5({10, 255, 30, 7, 0, 200, 0}));
  for (int at = 150; at < 6000; at += 150)
    bus.InjectWaitFrame(30, 200, clock.NowUs() + at * 1000);
  clock.SleepMs(5);
  const int64_t t0 = clock.NowMs();
  TBuf buf{};
  EXPECT_FALSE(PollBusFrame(7, 12, buf.data()));
  // Ten times the 200 ms the Wait frames asked for, once the poll has left.
  EXPECT_EQ(clock.NowMs() - t0, 1 + 2000);
}

TEST_F(LinkTest, UnplugBlocksTheDriverUntilCleared) {
  bus.Unplug();
  uint8_t b[2] = {0, 2};
  EXPECT_EQ(WriteUsb(b, 2), 0);
  EXPECT_NE(UsbErrorText().find("General IO error..."), std::string::npos);
  EXPECT_TRUE(IsUsbOpen());
  EXPECT_FALSE(IsUsbConnected());
  // While the text stands, reads and queue status return 0 without touching the driver.
  ui.messages.clear();
  uint8_t r[4];
  EXPECT_EQ(ReadUsb(r, 4), 0);
  EXPECT_EQ(Hw().usb.RxQueue(), 0u);
  EXPECT_TRUE(ui.messages.empty());
  ClearUsbError();
  EXPECT_TRUE(IsUsbConnected());
  EXPECT_EQ(ReadUsb(r, 4), 0);  // the next call fails again
  EXPECT_FALSE(IsUsbConnected());
  CloseUsb();
  EXPECT_FALSE(IsUsbOpen());
  EXPECT_TRUE(UsbErrorText().empty());
}

TEST_F(LinkTest, SilentWaitDoesNotSpin) {
  // A 200 ms wait on a silent bus wakes about once per millisecond, not in a tight loop.
  TBuf buf{};
  ui.processCount = 0;
  EXPECT_FALSE(WaitBusAnswer(10, 12, 200, false, buf.data()));
  EXPECT_GE(ui.processCount, 150);
  EXPECT_LE(ui.processCount, 220);
}

TEST_F(LinkTest, WaitConfiguratorReplyStretchesForWaitFrames) {
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  ReplyIn(10, Reply5({10, 255, 30, 7, 0, 120, 0}));
  TBuf buf{};
  EXPECT_FALSE(WaitConfiguratorReply(255, 50, buf.data()));
  EXPECT_EQ(clock.NowMs() - t0, 120);  // counted from the start
  ReplyIn(3, {255});
  EXPECT_TRUE(WaitConfiguratorReply(255, 50, buf.data()));
  const uint8_t types[] = {8, 16, 1};
  ReplyIn(3, {1});
  EXPECT_EQ(WaitAnyConfiguratorReply(types, 3, 50, buf.data()), 1);
  EXPECT_EQ(WaitAnyConfiguratorReply(types, 2, 30, buf.data()), -1);
}

TEST_F(LinkTest, ReadUsbExactAndWithin) {
  ReplyIn(5, {1, 2, 3});
  uint8_t b[8] = {};
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(ReadUsbWithin(b, 3, 50), 3);
  EXPECT_LE(clock.NowMs() - t0, 6);
  ReplyIn(5, {4});
  EXPECT_EQ(ReadUsbExact(b, 2, 30), 0);  // only one byte: the whole time passes
  EXPECT_EQ(b[0], 4);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

TEST_F(SimFixtureAlias, RecordedErrorWithBytesWaitingStillEndsTheWait) {
  // The queue reads as empty while an error stands; the wait must still pass time.
  bus.InjectReply({255}, clock.NowUs());
  clock.SleepMs(5);
  Hw().usb.showErrors = false;
  Hw().usb.Record("UsbRead", UsbStatus::Fail("x"));
  const int64_t t0 = clock.NowMs();
  TBuf buf{};
  EXPECT_FALSE(WaitConfiguratorReply(255, 50, buf.data()));
  EXPECT_EQ(clock.NowMs() - t0, 50);
}

}  // namespace
}  // namespace vemo
