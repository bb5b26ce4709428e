// Choosing and opening the USB interface against the simulated configurator
// and a simulated RFID reader, on the virtual clock.
#include "mainwindow/Interface.h"

#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/tests/InterfaceDrivers.h"
#include "platform/usb/CompositeDriver.h"
#include "sim/SimBus.h"
#include "sim/SimRfidReader.h"

namespace vemo {
namespace {

using testing::CallLog;
using Bytes = std::vector<uint8_t>;

// The bus, the reader and the fakes are new for each test, but the ports, the hardware state and
// the device checks are reached through free functions and outlive the fixture. SetUp and TearDown
// therefore reset them on both sides of a test.
class InterfaceTest : public ::testing::Test {
 protected:
  sim::VirtualClock clock;
  // Built from the clock, so it must stay declared below it: members are initialised in the order
  // of declaration.
  sim::SimBus bus{clock};
  testing::FakeUi ui;
  testing::FakeProgress progress;
  // Shared with the driver made in Drivers(), so a test can still see the open flag, the baud rate
  // and the written bytes once the device belongs to the code under test.
  std::shared_ptr<sim::SimRfidReaderState> reader = std::make_shared<sim::SimRfidReaderState>();

  void SetUp() override {
    ResetHardware();
    ResetDeviceChecks();
    SetPorts({&ui, &progress, &clock});
  }
  void TearDown() override {
    // The drivers are locals of the test body and already gone here, while a device they opened
    // may still be open. It is closed while the bus, the reader and the ports still exist.
    CloseUsb();
    ResetHardware();
    ResetDeviceChecks();
    SetPorts({});
  }

  // The drivers in the order given: "sim", "rfid" or a scripted driver.
  std::unique_ptr<CompositeDriver> Drivers(std::initializer_list<const char*> order,
                                           testing::ScriptedDriver* scripted = nullptr) {
    auto c = std::make_unique<CompositeDriver>();
    // The position in `order` becomes the number before the colon in a location: with {"rfid",
    // "sim"} the configurator is "1:sim". A name that matches none of the three adds no driver.
    for (const char* d : order) {
      const std::string name = d;
      if (name == "sim") c->Add(sim::MakeSimDriver(bus));
      if (name == "rfid") c->Add(sim::MakeSimRfidReaderDriver(reader));
      // `scripted` is dereferenced, so it must be passed whenever the order names it. Forward
      // keeps only a reference, so the scripted driver has to outlive the composite.
      if (name == "scripted") c->Add(std::make_unique<testing::Forward>(*scripted));
    }
    return c;
  }

  static std::vector<std::string> Items(UsbDriver& driver) {
    std::vector<std::string> items;
    EXPECT_TRUE(ListInterfaces(driver, items));
    return items;
  }
};

// A configurator is matched by its beginning, with case, so a version may follow but no letter may
// be missing. The reader needs its whole text. For v2 there are both kinds: IsV2ConfiguratorText
// refuses the "(simulace)" tail that StartsAsV2Configurator accepts.
TEST(InterfaceNames, RecognisedDescriptions) {
  EXPECT_TRUE(IsConfiguratorDescription("Vemo configurator v1"));
  EXPECT_TRUE(IsConfiguratorDescription("Vemo configurator v2 (simulace)"));
  EXPECT_TRUE(IsConfiguratorDescription("Vemo configurator"));
  EXPECT_FALSE(IsConfiguratorDescription("Vemo configurato"));
  EXPECT_FALSE(IsConfiguratorDescription("vemo configurator v1"));
  EXPECT_TRUE(IsRfidReaderDescription("USB RFID Reader"));
  EXPECT_FALSE(IsRfidReaderDescription("USB RFID Reader 2"));
  EXPECT_TRUE(IsV2ConfiguratorText("Vemo configurator v2"));
  EXPECT_FALSE(IsV2ConfiguratorText("Vemo configurator v2 (simulace)"));
  EXPECT_TRUE(StartsAsV2Configurator("Vemo configurator v2 (simulace)"));
  EXPECT_FALSE(StartsAsV2Configurator("Vemo configurator v1"));
}

// A list of one is opened whatever was chosen before, so {"FT232R"} with previous 3 gives index 0.
// With previous -1 the first configurator wins, and without one index 0 is taken, even if it is a
// reader. Otherwise the text at `previous` must still equal `previousText`: for {"A", "B"}, 2, "B"
// the index is past the end, and the "B" at 1 is not searched for.
TEST(InterfaceChoiceRules, WhatASearchOpens) {
  using C = InterfaceChoice;
  struct Case {
    std::vector<std::string> items;
    int previous;
    std::string previousText;
    C::Action action;
    int index;
  } cases[] = {
      {{}, 0, "Vemo configurator v1", C::NotFound, -1},
      {{"FT232R"}, 3, "Vemo configurator v1", C::OpenFirstConfigurator, 0},  // the only one
      {{"USB RFID Reader", "Vemo configurator v1"}, -1, "", C::OpenFirstConfigurator, 1},
      {{"Vemo configurator v1", "USB RFID Reader"}, -1, "", C::OpenFirstConfigurator, 0},
      {{"USB RFID Reader", "FT232R"}, -1, "", C::OpenFirstConfigurator, 0},
      {{"A", "USB RFID Reader"}, 1, "USB RFID Reader", C::OpenSelected, 1},
      // The chosen device is gone and another one took its place.
      {{"A", "Vemo configurator v1"}, 1, "USB RFID Reader", C::NotFound, -1},
      {{"A", "B"}, 2, "B", C::NotFound, -1},
  };
  for (const Case& c : cases) {
    const C r = ChooseInterface(c.items, c.previous, c.previousText);
    EXPECT_EQ(r.action, c.action) << c.items.size() << " " << c.previous;
    // The -1 in the NotFound rows is a filler; the index counts only when there is something to
    // open.
    if (c.action != C::NotFound) {
      EXPECT_EQ(r.index, c.index);
    }
  }
}

TEST_F(InterfaceTest, CompositeListsEveryBackendInOrder) {
  testing::ScriptedDriver broken;
  broken.listError = "libusb: no access";
  auto drivers = Drivers({"rfid", "scripted", "sim"}, &broken);
  std::string error;
  const std::vector<UsbDeviceInfo> list = drivers->List(error);
  EXPECT_EQ(error, "") << "one backend failing is no failure";
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].description, "USB RFID Reader");
  EXPECT_EQ(list[0].location, "0:sim-rfid");
  EXPECT_EQ(list[1].description, sim::kSimDescription);
  // The number is the driver's place in the composite, not among those that answered: the failed
  // driver at 1 still uses up its number.
  EXPECT_EQ(list[1].location, "2:sim");
  EXPECT_NE(drivers->Open("2:sim", error), nullptr);
  // Three ways to miss: a driver that does not have the device, no number at all, and a number
  // past the last driver.
  EXPECT_EQ(drivers->Open("1:sim", error), nullptr);
  EXPECT_EQ(drivers->Open("sim", error), nullptr);
  EXPECT_EQ(drivers->Open("9:sim", error), nullptr);

  auto onlyBroken = Drivers({"scripted"}, &broken);
  EXPECT_TRUE(onlyBroken->List(error).empty());
  EXPECT_EQ(error, "libusb: no access");
}

TEST_F(InterfaceTest, TheConfiguratorOpensWithItsLineSettings) {
  bus.fwDay = 3;
  bus.fwMonth = 9;
  // The simulated firmware keeps two digits of the year; the result below has 2023.
  bus.fwYear = 23;
  auto drivers = Drivers({"rfid", "sim"});
  // Wrapped around the composite, so the log shows locations with their driver number.
  testing::RecordingDriver rec(*drivers);
  const std::vector<std::string> items = Items(rec);
  ASSERT_EQ(items, (std::vector<std::string>{"USB RFID Reader", sim::kSimDescription}));
  const InterfaceChoice choice = ChooseInterface(items, -1, "");
  ASSERT_EQ(choice.action, InterfaceChoice::OpenFirstConfigurator);
  ASSERT_EQ(choice.index, 1);

  // True asks for the first configurator from this index on; false stands for the user's own
  // choice.
  const OpenedInterface r = OpenInterface(rec, choice.index, true);
  EXPECT_EQ(r.outcome, OpenedInterface::Configurator);
  EXPECT_EQ(r.selected, 1);
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  EXPECT_TRUE(IsUsbConnected());
  // Compared whole, so the order of the settings matters and a stray "close" would fail too. Reads
  // and writes are not logged.
  EXPECT_EQ(*rec.log, (CallLog{"open 1:sim", "baud 57600", "data 8 1 N", "flow none", "latency 2",
                               "timeouts 1 0"}));
  EXPECT_FALSE(reader->open);
  ASSERT_TRUE(r.hasDate);
  EXPECT_EQ((std::array{r.day, r.month, r.year}), (std::array{3, 9, 2023}));
  // The ping, then the firmware-date command written straight to the link.
  EXPECT_EQ(bus.WrittenByPc(), (Bytes{0, 2, 4, 2}));
  EXPECT_TRUE(Hw().usb.showErrors);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(InterfaceTest, TheChosenRfidReaderOpensAt9600) {
  auto drivers = Drivers({"sim", "rfid"});
  testing::RecordingDriver rec(*drivers);
  const OpenedInterface r = OpenInterface(rec, 1, false);
  EXPECT_EQ(r.outcome, OpenedInterface::RfidReader);
  EXPECT_EQ(r.selected, 1);
  EXPECT_EQ(Hw().HardwareKind, hkRfidReader);
  EXPECT_TRUE(reader->open);
  EXPECT_EQ(reader->baud, 9600);
  // Unlike the configurator, the reader gets no latency setting.
  EXPECT_EQ(*rec.log,
            (CallLog{"open 1:sim-rfid", "baud 9600", "data 8 1 N", "flow none", "timeouts 1 0"}));
  EXPECT_TRUE(bus.WrittenByPc().empty()) << "the configurator is not touched";
  EXPECT_TRUE(reader->written.empty());

  // Opening another interface closes the reader first.
  rec.log->clear();
  EXPECT_EQ(OpenInterface(rec, 0, false).outcome, OpenedInterface::Configurator);
  EXPECT_EQ(rec.log->front(), "close");
  EXPECT_FALSE(reader->open);
}

TEST_F(InterfaceTest, DevicesWithoutDescriptionTakeNoIndex) {
  testing::ScriptedDriver s;
  s.devices = {{"", "", "a"}, {"FT232R", "", "b"}};
  auto drivers = Drivers({"scripted", "sim"}, &s);
  EXPECT_EQ(Items(*drivers), (std::vector<std::string>{"FT232R", sim::kSimDescription}));
  // The driver lists three devices, and index 1 means the third because the nameless one is not
  // counted. OpenInterface has to skip the same devices as ListInterfaces, or it would pick
  // "FT232R" here.
  const OpenedInterface r = OpenInterface(*drivers, 1, false);
  EXPECT_EQ(r.outcome, OpenedInterface::Configurator);
  EXPECT_EQ(r.selected, 1);
}

TEST_F(InterfaceTest, FirstConfiguratorSkipsOneThatCannotBeLocated) {
  testing::ScriptedDriver s;
  // Has a description but no location, so it takes index 0 in the list yet cannot be opened.
  s.devices = {{"Vemo configurator v1", "", ""}};
  auto drivers = Drivers({"scripted", "sim"}, &s);
  const OpenedInterface first = OpenInterface(*drivers, 0, true);
  EXPECT_EQ(first.outcome, OpenedInterface::Configurator);
  EXPECT_EQ(first.selected, 1);

  // Chosen by the user, it stops the opening without a word.
  const OpenedInterface chosen = OpenInterface(*drivers, 0, false);
  EXPECT_EQ(chosen.outcome, OpenedInterface::Stopped);
  // The configurator opened above is closed as well: a stopped opening leaves no earlier device
  // behind.
  EXPECT_FALSE(IsUsbOpen());
  EXPECT_EQ(Hw().HardwareKind, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(InterfaceTest, NothingSupportedOrNothingListed) {
  testing::ScriptedDriver s;
  s.devices = {{"FT232R USB UART", "", "x"}, {"Vemo configurator v1", "", "y"}};
  // The user's choice is taken literally; the configurator at index 1 is not tried instead.
  EXPECT_EQ(OpenInterface(s, 0, false).outcome, OpenedInterface::NotSupported);
  EXPECT_FALSE(IsUsbOpen());
  EXPECT_EQ(Hw().HardwareKind, 0);

  s.listError = "no USB";
  EXPECT_EQ(OpenInterface(s, 0, true).outcome, OpenedInterface::Stopped);
  std::vector<std::string> items{"old"};
  EXPECT_FALSE(ListInterfaces(s, items));
  EXPECT_TRUE(ui.messages.empty()) << "listing failures are silent";
}

TEST_F(InterfaceTest, AConfiguratorThatFailsToOpenShowsTheDriverText) {
  testing::ScriptedDriver s;
  // ScriptedDriver lists this location but refuses to open it.
  s.devices = {{"Vemo configurator v1", "", "fail"}};
  const OpenedInterface r = OpenInterface(s, 0, true);
  // The outcome names the kind that was chosen, not success. Whether the device is open has to be
  // asked with IsUsbOpen().
  EXPECT_EQ(r.outcome, OpenedInterface::Configurator);
  EXPECT_FALSE(r.hasDate);
  EXPECT_FALSE(IsUsbOpen());
  // Later operations tell the user to search the USB devices again.
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, "UsbOpen - Device not found");
}

// Unlike a configurator, a reader that fails to open ends as Stopped and leaves the hardware kind
// at 0. The driver's text is still shown.
TEST_F(InterfaceTest, AReaderThatFailsToOpenIsNotReported) {
  testing::ScriptedDriver s;
  s.devices = {{"USB RFID Reader", "", "fail"}};
  EXPECT_EQ(OpenInterface(s, 0, false).outcome, OpenedInterface::Stopped);
  EXPECT_EQ(Hw().HardwareKind, 0);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"UsbOpen - Device not found"});
}

TEST_F(InterfaceTest, ASilentConfiguratorStaysOpenWithoutADate) {
  bus.SetSilent(true);
  auto drivers = Drivers({"sim"});
  // Time is virtual, so the difference is the sum of the waits asked for, not the speed of the
  // machine.
  const int64_t start = clock.NowMs();
  const OpenedInterface r = OpenInterface(*drivers, 0, true);
  EXPECT_EQ(r.outcome, OpenedInterface::Configurator);
  EXPECT_FALSE(r.hasDate);
  EXPECT_TRUE(IsUsbOpen());
  // 50 + the ping's wait + 20 + 20 + a hundred 1 ms pauses.
  EXPECT_GE(clock.NowMs() - start, 50 + 20 + 20 + 100);
  // The fixed waits make 190 ms, so this limit leaves at most 209 ms for the ping's wait.
  EXPECT_LT(clock.NowMs() - start, 400);
}

// Both limits are inclusive: 13.4.2018 is the oldest firmware accepted without a word and
// 16.7.2024, the reference date, the newest. One day beyond either gives a single warning.
TEST_F(InterfaceTest, ConfiguratorFirmwareWarnings) {
  struct Case {
    int d, m, y;
    std::vector<std::string> texts;
  } cases[] = {
      {12,
       4,
       2018,
       {"Konfigurátor má starý firmware z data 12.4.2018,\r\nJe nutno provést update firmware "
        "pomocí tlačítka FIRMWARE"}},
      {13, 4, 2018, {}},
      {16, 7, 2024, {}},
      {17,
       7,
       2024,
       {"Konfigurátor má novější firmware z data 17.7.2024, než je SW konfigurátoru.\r\n"
        "Doporučuji stáhnout novou verzi SW konfigurátoru ze stránek Halvorstek"}},
  };
  for (const Case& c : cases) {
    // The fake UI collects messages across rows, so each row starts empty.
    ui.messages.clear();
    WarnConfiguratorFirmware(c.d, c.m, c.y);
    EXPECT_EQ(ui.Texts(), c.texts) << c.d << "." << c.m << "." << c.y;
    for (const auto& m : ui.messages) {
      EXPECT_EQ(m.kind, MsgKind::Warning);
      EXPECT_EQ(m.buttons, unsigned(mbOK));
    }
  }
  // The reference date is the link's.
  DeviceChecks().ReferenceDate = {2025, 1, 1};
  ui.messages.clear();
  WarnConfiguratorFirmware(17, 7, 2024);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(FirmwareDateText(3, 9, 2023), "3.9.2023");
}

}  // namespace
}  // namespace vemo
