// "Přiložená" end to end: the card held to the panel's reader, asked over the
// simulated bus, and the card sent by the USB RFID reader.
#include <gtest/gtest.h>

#include "buslink/tests/support/SimFixture.h"
#include "devices/access/PristupRD.h"
#include "sim/SimRfidReader.h"

namespace vemo {
namespace {

// Runs AddPresentedCard against simulated hardware in two ways: a panel asked over the bus, and a
// USB reader whose waiting characters are parsed. The first fixture puts a panel with id 51 and a
// card on the bus; the second attaches a reader instead. A card found gives the index of its row
// and a failure gives -1, while the grid and the recorded messages show what else changed.
class PresentedCardTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    panel = &bus.AddGeneric(51, 18);
    panel->presentedCard = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
  }
  sim::SimDevice* panel = nullptr;
  AccessGrid grid;
};

TEST_F(PresentedCardTest, TheCardOfThePanelIsAppendedOnce) {
  grid.rows = {grid.MakeRow("Heslo", "907381", "0", 51)};
  EXPECT_EQ(AddPresentedCard(grid, 16, 51, 51), 1);
  ASSERT_EQ(grid.Count(), 2);
  EXPECT_EQ(grid.rows[1], (AccessRow{"Karta", "0A1B2C3D4E", "0", "51", "10", "0A1B2C3D4E"}));
  EXPECT_TRUE(panel->configMode);
  EXPECT_EQ(panel->presentedCardRequests, 1);
  EXPECT_TRUE(ui.messages.empty());
  // The service request as sent: length 8, command 12, sub 14.
  bool seen = false;
  for (const sim::Bytes& f : bus.SentOnBus())
    if (f.size() == 8 && f[0] == 1 && f[1] == 51 && f[5] == 12 && f[6] == 14) seen = true;
  EXPECT_TRUE(seen);

  // The card is already in the list, so the call returns the index of the row that holds it, adds
  // nothing and warns.
  EXPECT_EQ(AddPresentedCard(grid, 16, 51, 51), 1);
  EXPECT_EQ(grid.Count(), 2);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].text, "Karta již existuje v seznamu");
}

TEST_F(PresentedCardTest, FailuresAreNamed) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    int maxPocet;
    const char* text;
    unsigned buttons;
  };
  // A limit of 0 makes even an empty grid count as full. A panel that does not answer under its id
  // and one with another password end in the same text, so the case name tells them apart in the
  // output.
  const Case cases[] = {
      {"full", [] {}, 0, "Překročen maximální počet karet", mbAbort},
      {"silent configurator", [this] { bus.SetSilent(true); }, 16,
       "USB konfigurátor neodpovídá, zkuste to znovu", mbAbort},
      {"no panel", [this] { panel->id = 99; }, 16, "Chyba konfigurace, zkuste to znovu", mbAbort},
      {"no card", [this] { panel->presentedCard.clear(); }, 16, "Nepodařilo se zjistit kartu",
       mbOK},
      {"password", [this] { panel->password = "x"; }, 16, "Chyba konfigurace, zkuste to znovu",
       mbAbort},
  };
  for (const Case& c : cases) {
    // Each pass undoes what the one before broke. The fault has to come after these lines, or they
    // would cancel it.
    bus.SetSilent(false);
    panel->id = 51;
    panel->password.clear();
    panel->configMode = false;
    panel->presentedCard = {1, 2, 3, 4, 5};
    ui.messages.clear();
    grid.Clear();
    c.fault();
    EXPECT_EQ(AddPresentedCard(grid, c.maxPocet, 51, 51), -1) << c.name;
    EXPECT_EQ(grid.Count(), 0) << c.name;
    ASSERT_EQ(ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui.messages[0].text, c.text) << c.name;
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error) << c.name;
    EXPECT_EQ(ui.messages[0].buttons, c.buttons) << c.name;
  }
}

TEST_F(PresentedCardTest, NothingHappensWithoutAnInterface) {
  // Without an interface the call fails quietly: no message appears and the panel is not asked.
  Hw().HardwareKind = 0;
  EXPECT_EQ(AddPresentedCard(grid, 16, 51, 51), -1);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(panel->presentedCardRequests, 0);
}

class ReaderCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHardware();
    // The ports point to members of this fixture, so TearDown has to detach them before the
    // members are gone.
    SetPorts({&ui, &progress, &clock});
    reader = std::make_shared<sim::SimRfidReaderState>();
    driver = sim::MakeSimRfidReaderDriver(reader);
    std::string err;
    auto dev = driver->Open(sim::kSimRfidReaderLocation, err);
    ASSERT_TRUE(dev) << err;
    Hw().usb.Attach(std::move(dev));
    Hw().HardwareKind = hkRfidReader;
  }
  void TearDown() override {
    CloseUsb();
    ResetHardware();
    SetPorts({});
  }
  // Puts raw characters in the queue, which lets a test send a wrong checksum or a stream that is
  // too short.
  void Queue(const std::string& s) {
    reader->pending.insert(reader->pending.end(), s.begin(), s.end());
  }

  sim::VirtualClock clock;
  testing::FakeUi ui;
  testing::FakeProgress progress;
  std::shared_ptr<sim::SimRfidReaderState> reader;
  std::unique_ptr<UsbDriver> driver;
  AccessGrid grid;
};

TEST_F(ReaderCardTest, TheReaderStreamIsChecked) {
  reader->QueueCard({0xDE, 0xAD, 0xBE, 0xEF, 0x01});
  EXPECT_EQ(AddPresentedCard(grid, 1024, 7, 8), 0);
  ASSERT_EQ(grid.Count(), 1);
  EXPECT_EQ(grid.rows[0][acHwKod], "DEADBEEF01");
  // The gate column takes the third argument, 7, and not the fourth, 8.
  EXPECT_EQ(grid.rows[0][acBrana], "7");
  EXPECT_TRUE(reader->pending.empty());

  // The check byte is the XOR of the five card bytes: DE ^ AD ^ BE ^ EF ^ 01 = 23, so 00 is
  // refused. The second stream has 11 of the 12 characters needed.
  const std::pair<std::string, const char*> cases[] = {
      {"DEADBEEF0100", "Chybná data ze čtečky karet"},
      {"DEADBEEF010", "Chyba při čtení dat - málo dat"},
      {"", "Přiložte nejdřív kartu k USB čtečce"},
  };
  for (const auto& [stream, text] : cases) {
    ui.messages.clear();
    Queue(stream);
    EXPECT_EQ(AddPresentedCard(grid, 1024, 7, 8), -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, text);
    EXPECT_EQ(ui.messages[0].buttons, mbOK);
    EXPECT_TRUE(reader->pending.empty());  // purged after reading
  }
  EXPECT_EQ(grid.Count(), 1);
}

}  // namespace
}  // namespace vemo
