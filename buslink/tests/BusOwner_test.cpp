// The bus belongs to one operation at a time: what a second one starts inside
// the first one's wait sends nothing and reads nothing, and the next
// operation starts without what the last one left in the link.
#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"

namespace vemo {
namespace {

using sim::Bytes;

constexpr int kSilentId = 200;

class BusOwnerTest : public testing::SimFixture {};

// A request started from inside another operation's wait (a click or a
// timer served there) reaches neither the bus nor the wait's replies; once
// the wait has returned the same request goes out.
TEST_F(BusOwnerTest, ASecondOperationInsideAWaitSendsAndReadsNothing) {
  static const uint8_t kPing[2] = {0, 2};
  int tried = 0;
  int32_t nested = -1;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (tried++ == 2) {
      EXPECT_TRUE(LinkBusy());
      EXPECT_TRUE(InsideOperation());
      nested = WriteUsb(kPing, 2);
      TBuf buf{};
      EXPECT_EQ(PrectiPrikaz(buf.data()), -1);
    }
  };
  bus.ClearTrace();
  const int32_t refused = RefusedLinkCalls();
  TBuf buf{};
  EXPECT_FALSE(WaitBusAnswer(10, kSilentId, 50, true, buf.data()));
  EXPECT_EQ(nested, 0);
  EXPECT_GT(RefusedLinkCalls(), refused);
  EXPECT_EQ(CountWrites({0, 2}), 0);
  ui.onProcessMessages = [this] { clock.RunDueTimers(); };
  EXPECT_FALSE(InsideOperation());
  EXPECT_EQ(PingConfigurator(), stOk);
  EXPECT_EQ(CountWrites({0, 2}), 1);
}

// A cut frame dropped by the last operation is not the next one's: its
// wait lasts its own time instead of taking the stale flag as a reason to
// end after a short repoll, and the flag is gone after it.
TEST_F(BusOwnerTest, TheNextOperationDoesNotTakeTheLastOnesCutFrame) {
  for (const bool boundary : {false, true}) {
    SCOPED_TRACE(boundary);
    ASSERT_EQ(PingConfigurator(), stOk);  // the operation has the bus
    Hw().CutFrameDropped = true;
    if (boundary) OperationBoundary();
    AlignToMs();
    const int64_t t0 = clock.NowMs();
    TBuf buf{};
    EXPECT_FALSE(WaitBusAnswer(10, kSilentId, 200, true, buf.data()));
    // Within one operation a repoll for the flag never shortens the wait
    // either: both wait their whole 200 ms.
    EXPECT_EQ(clock.NowMs() - t0, 201);
    EXPECT_FALSE(Hw().CutFrameDropped);
  }
}

// A store the last operation left full is flushed before the next one's
// first frame, so that its answer finds room; a store not known full costs
// the next operation nothing.
TEST_F(BusOwnerTest, TheNextOperationFlushesAStoreLeftFull) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    OperationBoundary();
    if (full) bus.FillStore(kSilentId);
    Hw().StoreFull = full;
    bus.ClearTrace();
    EXPECT_EQ(PingConfigurator(), stOk);
    EXPECT_EQ(CountWrites({8, 2}), full ? 17 : 0);  // 16 stored frames, then "none"
    EXPECT_FALSE(Hw().StoreFull);
    ASSERT_FALSE(PcWrites().empty());
    EXPECT_EQ(PcWrites().back(), (Bytes{0, 2}));
  }
}

}  // namespace
}  // namespace vemo
