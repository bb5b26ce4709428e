// The virtual clock with a second thread of the program: time moves on only
// while both threads wait, exactly as with one, and the window thread serves
// the calls the other thread waits for from inside its own waits.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/SimClock.h"

namespace vemo::sim {
namespace {

TEST(VirtualClockThreads, SleepsOfBothThreadsEndExactly) {
  VirtualClock clock;
  const int64_t t0 = clock.NowMs();
  std::vector<int64_t> a, b, events;
  clock.ThreadStarting();
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) {
      clock.SleepMs(30);
      b.push_back(clock.NowMs() - t0);
      if (i == 0) clock.At(clock.NowUs() + 5000, [&] { events.push_back(clock.NowMs() - t0); });
    }
    clock.ThreadEnded();
  });
  for (int i = 0; i < 5; ++i) {
    clock.SleepMs(20);
    a.push_back(clock.NowMs() - t0);
  }
  other.join();
  EXPECT_EQ(a, (std::vector<int64_t>{20, 40, 60, 80, 100}));
  EXPECT_EQ(b, (std::vector<int64_t>{30, 60, 90}));
  EXPECT_EQ(events, std::vector<int64_t>{35});
}

TEST(VirtualClockThreads, AThreadAtWorkHoldsTimeStill) {
  VirtualClock clock;
  std::atomic<bool> working{true}, worked{false};
  clock.ThreadStarting();
  std::thread other([&] {
    // Real time passes here, virtual time may not.
    while (working.load()) std::this_thread::yield();
    worked = true;
    clock.SleepMs(100);
    clock.ThreadEnded();
  });
  const int64_t t0 = clock.NowMs();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    working = false;
  });
  clock.SleepMs(1);
  EXPECT_TRUE(worked.load());
  EXPECT_EQ(clock.NowMs() - t0, 1);
  // A wait that ends early on its condition.
  bool flag = false;
  clock.At(clock.NowUs() + 7000, [&] { flag = true; });
  clock.WaitFor(50, [&] { return flag; });
  EXPECT_EQ(clock.NowMs() - t0, 8);
  // The other thread's sleep ends only while this one waits too.
  clock.SleepMs(200);
  release.join();
  other.join();
  EXPECT_EQ(clock.NowMs() - t0, 208);
}

TEST(VirtualClockThreads, TheWindowThreadServesPostedCallsInItsWaits) {
  VirtualClock clock;
  std::mutex m;
  std::vector<std::function<void()>> posted;
  clock.SetServeCalls([&] {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard lock(m);
      calls.swap(posted);
    }
    for (auto& c : calls) c();
  });
  const int64_t t0 = clock.NowMs();
  int64_t servedAt = -1;
  clock.ThreadStarting();
  std::thread other([&] {
    clock.SleepMs(3);
    std::promise<void> done;
    {
      std::lock_guard lock(m);
      posted.push_back([&] {
        servedAt = clock.NowMs() - t0;
        done.set_value();
      });
    }
    clock.CallPending();
    done.get_future().wait();
    clock.ThreadEnded();
  });
  clock.SleepMs(10);
  other.join();
  EXPECT_EQ(servedAt, 3);
  EXPECT_EQ(clock.NowMs() - t0, 10);
}

}  // namespace
}  // namespace vemo::sim
