// The pieces the families' configure-all writers are made of, against the
// simulated bus on the virtual clock.
#include "mainwindow/ConfigureAll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::MemoryDevice;
using Bytes = std::vector<uint8_t>;

class WriterPiecesTest : public testing::SimFixture {
 protected:
  // The bus takes ownership of the device, so the reference holds only while the device stays on
  // it.
  MemoryDevice& Device(int id) {
    auto& d = static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(id, 57)));
    d.configMode = true;
    return d;
  }
  // FLASH writes that went out to `id`: (address, count).
  std::vector<std::pair<int, int>> FlashWrites(int id) const {
    std::vector<std::pair<int, int>> out;
    // The size check comes first so that the indexed bytes exist. The address is stored low byte
    // first: 32 and 1 give 288. Frames with a zero count are left out.
    for (const auto& f : bus.SentOnBus())
      if (f.size() >= 10 && f[0] == 1 && f[1] == id && f[5] == 14 && f[8] > 0)
        out.push_back({f[6] | f[7] << 8, f[8]});
    return out;
  }
};

TEST_F(WriterPiecesTest, FlashRegionInTheGivenBlocksAnswerCodeAndGaugeRange) {
  MemoryDevice& d = Device(12);
  d.flashDoneCode = 14;
  Bytes image(480);
  // The pattern repeats only after 256 bytes, so a block written at its neighbour's address would
  // show in the comparison.
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 3);
  progress.Show("");
  // The range starts at 100, so the 480 expected below must come from the write itself.
  progress.SetGauge2(true, 0, 100, 0);
  EXPECT_EQ(WriteFlashRegion(12, 480, image.data(), 32, 14, 0, 480), 480);
  EXPECT_EQ(Bytes(d.flash.begin(), d.flash.begin() + 480), image);
  // 480 bytes in blocks of 32 make 15 frames, the second one starting at address 32.
  ASSERT_EQ(FlashWrites(12).size(), 15u);
  EXPECT_EQ(FlashWrites(12)[1], (std::pair<int, int>{32, 32}));
  EXPECT_EQ(progress.pos2, 480);
  EXPECT_EQ(progress.max2, 480);

  // Awaiting the wrong answer code counts as no answer: nothing written.
  EXPECT_EQ(WriteFlashRegion(12, 48, image.data(), 16, 7, 0, 48), 0);
}

TEST_F(WriterPiecesTest, EepromRegionStopsAtAFailedBlock) {
  MemoryDevice& d = Device(12);
  // The result expected below is 16 of 40: the bytes ahead of the failing address count, the rest
  // do not.
  d.FailWriteAt(MemoryDevice::Memory::Eeprom, 16);
  Bytes image(40, 0xA5);
  // Byte 0 carries the device's own ID, which the last check expects unchanged after the write.
  image[0] = 12;
  progress.Show("");
  EXPECT_EQ(WriteEepromRegion(12, 40, image.data()), 16);
  EXPECT_EQ(d.id, 12);
}

TEST_F(WriterPiecesTest, AFailureThatStopsTheRunHidesTheProgressWindowFirst) {
  for (bool stops : {false, true}) {
    SCOPED_TRACE(stops);
    // Cleared in each pass, so the single message expected below belongs to this pass.
    ui.messages.clear();
    progress.Show("Konfiguruji zařízení");
    EXPECT_FALSE(WriterFailed(AtAddressText(kWriteToFlashAtText, 479), stops));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Chyba při zápisu do FLASH na adrese 479");
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
    EXPECT_EQ(progress.visible, !stops);
  }
}

}  // namespace
}  // namespace vemo
