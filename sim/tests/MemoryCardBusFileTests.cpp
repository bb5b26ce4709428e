// The bus file's Card key: a folder beside the bus file fills a device's
// memory card, of the kind its type has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "sim/SimBus.h"
#include "sim/devices/MemoryCard.h"

namespace vemo::sim {
namespace {

namespace fs = std::filesystem;

// Loads bus files whose devices have memory cards and checks the card's kind, its files and the
// errors for bad folders. The demo file gives one card of each kind: the older is searched with
// backslash paths, the newer with forward slashes. A device without a card has a null pointer, so
// the tests check for the card before they look into it.
TEST(MemoryCardBusFileTest, TheDemoPanelsCarryTheirCards) {
  const std::string src = vemo::testing::SourceDir();
  VirtualClock clock;
  SimBus bus(clock);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(src + "/data/sim/demo.ini", err)) << err;
  ASSERT_NE(bus.Find(50), nullptr);
  ASSERT_NE(bus.Find(60), nullptr);
  const MemoryCard* older = bus.Find(50)->card.get();
  const MemoryCard* newer = bus.Find(60)->card.get();
  ASSERT_TRUE(older && newer);
  EXPECT_EQ(older->kind, MemoryCard::Kind::Older);
  EXPECT_EQ(newer->kind, MemoryCard::Kind::Newer);
  EXPECT_NE(older->File("\\LOGS\\EVENTS.LOG"), nullptr);
  EXPECT_NE(older->File("\\CODES\\CODES.TXT"), nullptr);
  ASSERT_NE(newer->File("/LOGS/Access.log"), nullptr);
  EXPECT_NE(newer->File("/CODES/Codes.txt"), nullptr);
  EXPECT_EQ(bus.Find(10)->card, nullptr);
}

TEST(MemoryCardBusFileTest, BadCardFoldersAreRefused) {
  const vemo::testing::TempFolder folder("cardbus");
  const fs::path dir = folder.Dir();
  fs::create_directories(dir / "long");
  // One folder serves both outcomes: type 65 accepts this file name, type 41 refuses it.
  std::ofstream(dir / "long" / "Access log.txt") << "x";
  // Card stands before Type on purpose of the check: the card's kind depends on the type, so
  // loading must not rely on the order of the keys.
  std::ofstream(dir / "ok.ini") << "[Device1]\nID=60\nCard=long\nType=65\n";
  std::ofstream(dir / "short.ini") << "[Device1]\nID=50\nType=41\nCard=long\n";
  std::ofstream(dir / "none.ini") << "[Device1]\nID=50\nType=41\nCard=missing\n";
  VirtualClock clock;
  SimBus bus(clock);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((dir / "ok.ini").string(), err)) << err;
  EXPECT_EQ(*bus.Find(60)->card->File("/Access log.txt"), Bytes{'x'});
  EXPECT_FALSE(bus.LoadBusFile((dir / "short.ini").string(), err));
  EXPECT_EQ(err, "Chyba v souboru simulované sběrnice " + (dir / "short.ini").string() +
                     " v sekci [Device1]: jméno není pro kartu platné: Access log.txt");
  EXPECT_FALSE(bus.LoadBusFile((dir / "none.ini").string(), err));
  EXPECT_EQ(err, "Chyba v souboru simulované sběrnice " + (dir / "none.ini").string() +
                     " v sekci [Device1]: složka karty neexistuje: missing");
  // Neither refused file mentions device 60. It is still there from the first load, so a failed
  // load leaves the previous bus in place.
  EXPECT_NE(bus.Find(60), nullptr) << "nothing changed";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vemo::sim
