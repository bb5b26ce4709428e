/*
 * Checks how RunBlockLoop cuts a length into blocks and when it stops early, and which gauge
 * SetTransferGauge moves. The fixture installs a fake progress window through SetPorts for each
 * test and puts the previous ports back afterwards. Run() logs a block before the test's own
 * callback decides its success, so the log shows blocks asked for and the return value the amount
 * moved.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "buslink/ProgressModel.h"
#include "buslink/tests/support/FakePorts.h"

namespace vemo {
namespace {

using Blocks = std::vector<std::tuple<int, int, int>>;  // index, offset, size

class ProgressModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentPorts();
    // The other two ports are null, so tests here must not reach code that uses them.
    SetPorts({nullptr, &progress_, nullptr});
  }
  void TearDown() override { SetPorts(saved_); }

  // Runs the loop and records every block the step was asked for.
  int32_t Run(int32_t len, int32_t block, std::function<bool(const TransferBlock&)> extra = {}) {
    return RunBlockLoop(len, block, [&](const TransferBlock& b) {
      seen_.emplace_back(b.index, b.offset, b.size);
      return extra ? extra(b) : true;
    });
  }

  testing::FakeProgress progress_;
  Blocks seen_;

 private:
  Ports saved_;
};

TEST_F(ProgressModelTest, SplitsIntoBlocksWithAShortLastOne) {
  progress_.visible = true;
  EXPECT_EQ(Run(17, 8), 17);
  EXPECT_EQ(seen_, (Blocks{{0, 0, 8}, {1, 8, 8}, {2, 16, 1}}));
}

TEST_F(ProgressModelTest, HiddenWindowMovesExactlyOneBlock) {
  progress_.visible = false;
  // A hidden window does not prevent the first block; it stops the loop after it.
  EXPECT_EQ(Run(17, 8), 8);
  EXPECT_EQ(seen_, (Blocks{{0, 0, 8}}));
}

TEST_F(ProgressModelTest, StopDuringABlockEndsAfterThatBlock) {
  progress_.visible = true;
  const int32_t done = Run(64, 8, [&](const TransferBlock& b) {
    // Block 2 still counts because the callback returns true: 3 * 8 = 24.
    if (b.index == 2) progress_.Hide();  // the user presses Stop meanwhile
    return true;
  });
  EXPECT_EQ(done, 24);
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(ProgressModelTest, FailedBlockEndsTheLoopWithoutCountingIt) {
  progress_.visible = true;
  // Block 1 is logged but fails, so only block 0's 8 is returned.
  EXPECT_EQ(Run(32, 8, [](const TransferBlock& b) { return b.index != 1; }), 8);
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(ProgressModelTest, NothingToMove) {
  progress_.visible = true;
  for (auto [len, block] : {std::pair{0, 8}, std::pair{-5, 8}, std::pair{16, 0}}) {
    EXPECT_EQ(Run(len, block), 0) << len << "/" << block;
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(ProgressModelTest, TransferGaugeFollowsTheInnerGauge) {
  SetTransferGauge(progress_, false, 17, 8);
  EXPECT_EQ(std::tie(progress_.min, progress_.max, progress_.pos), std::tuple(0, 17, 8));
  EXPECT_FALSE(progress_.gauge2);

  // Values unlike the next call's, so a write to the wrong gauge would show.
  progress_.SetGauge(0, 5, 2);
  SetTransferGauge(progress_, true, 256, 32);
  EXPECT_TRUE(progress_.gauge2);
  EXPECT_EQ(std::tie(progress_.min2, progress_.max2, progress_.pos2), std::tuple(0, 256, 32));
  EXPECT_EQ(std::tie(progress_.max, progress_.pos), std::tuple(5, 2));  // main gauge untouched
}

}  // namespace
}  // namespace vemo
