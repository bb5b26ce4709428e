#include <gtest/gtest.h>

#include "platform/usb/FtdiDriver.h"
#include "platform/usb/UsbLink.h"

namespace vemo {
namespace {

// A device whose calls can be made to fail, counting what reaches it.
class FlakyDevice : public UsbDevice {
 public:
  int calls = 0;
  UsbStatus next = UsbStatus::Ok();
  UsbStatus Take() {
    ++calls;
    return next;
  }
  UsbStatus Close() override { return UsbStatus::Ok(); }
  UsbStatus Read(uint8_t*, int, int& got) override {
    got = 0;
    return Take();
  }
  UsbStatus Write(const uint8_t*, int count, int& written) override {
    written = count;
    return Take();
  }
  UsbStatus Purge(bool, bool) override { return Take(); }
  UsbStatus SetBaudRate(int) override { return Take(); }
  UsbStatus SetDataCharacteristics(int, UsbStopBits, UsbParity) override { return Take(); }
  UsbStatus SetFlowControlNone() override { return Take(); }
  UsbStatus SetTimeouts(int, int) override { return Take(); }
  UsbStatus SetLatencyTimer(int) override { return Take(); }
  UsbStatus SetBreak(bool) override { return Take(); }
  UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    rx = 3;
    tx = 0;
    return Take();
  }
  void WaitRx(int) override { ++calls; }
};

// A link on a FlakyDevice whose boxes are collected.
struct FlakyLink {
  UsbLink link;
  std::vector<std::string> boxes;
  FlakyDevice* dev = nullptr;
  FlakyLink() {
    link.errorBox = [this](const std::string& t) { boxes.push_back(t); };
    auto owned = std::make_unique<FlakyDevice>();
    dev = owned.get();
    link.Attach(std::move(owned));
  }
};

TEST(UsbLink, FailedCallBlocksReadsWritesAndStatusUntilCleared) {
  FlakyLink f;
  UsbLink& link = f.link;
  std::vector<std::string>& boxes = f.boxes;
  FlakyDevice* dev = f.dev;

  uint8_t b[4] = {1, 2, 3, 4};
  EXPECT_EQ(link.Write(b, 4), 4);
  dev->next = UsbStatus::IoError();
  EXPECT_EQ(link.Write(b, 4), 0);
  EXPECT_EQ(link.ErrorText(), "UsbWrite - General IO error...");
  ASSERT_EQ(boxes.size(), 1u);

  const int before = dev->calls;
  dev->next = UsbStatus::Ok();
  EXPECT_EQ(link.Read(b, 4), 0);
  EXPECT_EQ(link.Write(b, 4), 0);
  EXPECT_EQ(link.RxQueue(), 0u);
  EXPECT_EQ(link.TxQueue(), 0u);
  EXPECT_EQ(dev->calls, before);  // nothing reached the driver

  link.WaitRx(1);  // a wait still passes time on a dead link
  EXPECT_EQ(dev->calls, before + 1);

  link.ClearError();
  EXPECT_EQ(link.RxQueue(), 3u);
}

TEST(UsbLink, ErrorBoxesCanBeSwitchedOff) {
  UsbLink link;
  int shown = 0;
  link.errorBox = [&](const std::string&) { ++shown; };
  link.showErrors = false;
  auto owned = std::make_unique<FlakyDevice>();
  owned->next = UsbStatus::Fail("device busy");
  link.Attach(std::move(owned));
  EXPECT_FALSE(link.SetBaudRate(57600));
  EXPECT_EQ(link.ErrorText(), "UsbSetBaudRate - device busy");
  EXPECT_EQ(shown, 0);
}

// Polls that go on against an unplugged configurator must not raise a box per
// call; the user's next action and a new link report again.
TEST(UsbLink, AGoneDeviceIsReportedOnceUntilTheLinkIsOpenedAgain) {
  FlakyLink f;
  UsbLink& link = f.link;
  std::vector<std::string>& boxes = f.boxes;
  FlakyDevice* dev = f.dev;
  uint8_t b[4] = {};
  dev->next = UsbStatus::IoError();
  for (int i = 0; i < 50; ++i) {
    link.ClearError();
    EXPECT_EQ(link.Write(b, 4), 0);
    link.ClearError();
    EXPECT_EQ(link.RxQueue(), 0u);
  }
  EXPECT_EQ(link.ErrorText(), "UsbGetQueueStatus - General IO error...");
  EXPECT_EQ(boxes, std::vector<std::string>{"UsbWrite - General IO error..."});

  // The user's next action is told about it once more.
  link.RearmGoneBox();
  for (int i = 0; i < 3; ++i) {
    link.ClearError();
    link.Write(b, 4);
  }
  ASSERT_EQ(boxes.size(), 2u);
  boxes.pop_back();

  // Other failures are still shown each time.
  dev->next = UsbStatus::Fail("device busy");
  link.ClearError();
  EXPECT_FALSE(link.SetBaudRate(57600));
  EXPECT_FALSE(link.SetBaudRate(57600));
  EXPECT_EQ(boxes.size(), 3u);

  auto again = std::make_unique<FlakyDevice>();
  again->next = UsbStatus::IoError();
  link.Attach(std::move(again));
  link.ClearError();
  EXPECT_EQ(link.Write(b, 4), 0);
  EXPECT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes.back(), "UsbWrite - General IO error...");
}

TEST(UsbLink, ClosedLinkDoesNothing) {
  UsbLink link;
  uint8_t b[2] = {};
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.Read(b, 2), 0);
  EXPECT_EQ(link.Write(b, 2), 0);
  EXPECT_FALSE(link.Purge(true, true));
  link.WaitRx(1);
}

// Real hardware is not attached here: the backend must list nothing (or what
// is really there) and fail to open a location that does not exist, cleanly.
TEST(FtdiDriver, WithoutDeviceListsNothingAndOpenFailsClearly) {
  auto drv = MakeFtdiDriver();
  std::string err;
  auto list = drv->List(err);
  for (const auto& d : list) EXPECT_FALSE(d.location.empty());
  err.clear();
  auto dev = drv->Open("99-9.9.9", err);
  EXPECT_EQ(dev, nullptr);
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace vemo
