// Writes that fail at a chosen address, and the reset request, byte for byte
// through the simulated configurator.
#include <gtest/gtest.h>

#include "sim/devices/MemoryDevice.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

// Each test sends write or reset frames through Exchange to one simulated memory device and checks
// both the reply and the device's own arrays, so a missing answer and an unchanged byte are proved
// separately.
class WriteFaultTest : public test::SimBusTest {
 protected:
  void SetUp() override {
    SimBusTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure must be
    // checked here.
    if (HasFatalFailure()) return;
    // The bus owns the device; mem only borrows it.
    mem = &static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(12, 31)));
    mem->configMode = true;
  }
  // Carry replaces the last 0 with the sum: for a = 160 the other bytes add up to 528, which is
  // stored as 16.
  static Bytes WriteEE(uint8_t a) { return {1, 12, 255, 11, 0, 3, a, 0, 1, 0x55, 0}; }
  static Bytes WriteFlash(uint8_t a) { return {1, 12, 255, 11, 0, 14, a, 0, 1, 0x66, 0}; }

  MemoryDevice* mem = nullptr;
};

TEST_F(WriteFaultTest, AWriteAtTheChosenAddressKeepsFailingUntilCleared) {
  mem->FailWriteAt(MemoryDevice::Memory::Eeprom, 160);
  mem->FailWriteAt(MemoryDevice::Memory::Flash, 32);
  // Repeating shows that a failure does not use up the fault.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_TRUE(Exchange(WriteEE(160), 0).frames.empty());
    EXPECT_TRUE(Exchange(WriteFlash(32), 0).frames.empty());
  }
  EXPECT_EQ(mem->eeprom[160], 0xFF);
  EXPECT_EQ(mem->flash[32], 0xFF);
  // Other addresses, the other memory and commits are not affected.
  EXPECT_EQ(Exchange(WriteEE(152), 0).frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  // 32 is faulted in flash only and 160 in EEPROM only, so swapping them shows faults are kept per
  // memory.
  EXPECT_EQ(Exchange(WriteEE(32), 0).frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(Exchange(WriteFlash(160), 0).frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(Exchange({1, 12, 255, 10, 0, 14, 32, 0, 0, 0}, 0).frames.at(0),
            WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(mem->eeprom[152], 0x55);
  EXPECT_EQ(mem->flash[160], 0x66);

  mem->ClearWriteFaults();
  EXPECT_EQ(Exchange(WriteEE(160), 0).frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(mem->eeprom[160], 0x55);
}

TEST_F(WriteFaultTest, AResetIsAnsweredAndEndsConfigurationMode) {
  EXPECT_EQ(Exchange({1, 12, 255, 7, 0, 11, 0}, 7).frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_FALSE(mem->configMode);
  // Outside configuration mode too; a broadcast is not answered.
  EXPECT_EQ(Exchange({1, 12, 255, 7, 0, 11, 0}, 7).frames.size(), 1u);
  // The first reset cleared this; setting it again means the silence comes from address 0, not the
  // mode.
  mem->configMode = true;
  EXPECT_TRUE(Exchange({1, 0, 255, 7, 0, 11, 0}, 7).frames.empty());
}

}  // namespace
}  // namespace vemo::sim
