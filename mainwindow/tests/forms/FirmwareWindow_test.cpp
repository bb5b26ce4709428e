// A broadcast firmware update of three handsets shown in the real firmware
// window, on the simulated bus. With VEMO_SCREENSHOT naming a PNG file the
// window is saved there while the pages go out.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GaugesUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FirmwareUpdate.h"
#include "mainwindow/FormsUnit.h"
#include "sim/devices/Bootloader.h"

namespace vemo {
namespace {

// The device list, the registry and the firmware image are reset through free functions because
// they outlive a test object. Doing it on both sides keeps other tests from leaking in and this
// one from leaking out.
class FirmwareWindowTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetFirmwareImage();
    // The long name of type 72 has to match the name of the hex file the test writes.
    Hw().DevTypes = {{0, "Neznámé", "?"}, {72, "Nerda RK14", "NerdaRK14"}};
  }
  void TearDown() override {
    ResetFirmwareImage();
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }
};

TEST_F(FirmwareWindowTest, ABroadcastUpdateInTheWindow) {
  testing::WorkingFolder cwd;
  std::vector<uint8_t> app(8 * 256);
  // Only the low byte is kept, so i = 9 gives 279 and stores 23.
  for (size_t i = 0; i < app.size(); ++i) app[i] = uint8_t(i * 31);
  cwd.Write("Firmware/Nerda RK14.hex", testing::HexFileText(app, 0x1D006000));
  for (int id : {10, 11, 12}) {
    bus.Add(std::make_unique<sim::BootloaderDevice>(id, uint16_t(72)));
    AddDevice(id, 72);
  }
  // Offset 1216 falls in the fifth 256-byte page (1216 / 256 = 4, counted from 0). The log is
  // expected to give the address as 0x3C0, which is 960 and thus 256 lower.
  static_cast<sim::BootloaderDevice*>(bus.Find(11))->boot.FailChunk(1024 + 192, 1);

  TFirmwareForm form;
  const char* shot = std::getenv("VEMO_SCREENSHOT");
  bool saved = false;
  // The simulated clock's timers are run from here, while the update is pumping messages. The
  // picture is taken once, at the step where the error line is showing.
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (shot && !saved && form.Gauge1->Progress() == 101 &&
        form.StatusLabel->text().startsWith("Chyba")) {
      saved = form.grab().save(QString::fromUtf8(shot));
    }
  };
  UpdateAllDevicesFirmware(form, 72, kFirmwareEraseTimeoutMs);

  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.StopBtn->text().toStdString(), "Zavřít");
  EXPECT_EQ(form.VypisMemo->toPlainText().toStdString(),
            "Inicializuji\nSmazání paměti\nZápis firmwaru\n"
            "Chyba zařízení 11 při zápisu na adrese 0x3C0\nZapisuji hlavičku");
  // The gauge counts pages of 256 bytes: 0x6000 / 256 = 96 is the first, and the 8 pages of the
  // image end at 104.
  EXPECT_EQ(form.Gauge1->MinValue(), 96);
  EXPECT_EQ(form.Gauge1->MaxValue(), 104);
  EXPECT_EQ(form.Gauge1->Progress(), 104);
  if (shot) {
    EXPECT_TRUE(saved) << shot;
  }
  // The write error on device 11 does not drop it from the update: its application is started
  // once, like those of the others.
  for (int id : {10, 11, 12})
    EXPECT_EQ(static_cast<sim::BootloaderDevice*>(bus.Find(id))->boot.applicationsStarted, 1);
}

TEST(FirmwareWindowSlot, CreatedAmongTheLastSevenForms) {
  // An unknown name gives slot -1, so this also fails if the form is missing from the start-up
  // order.
  const int slot = FormSlot("TFirmwareForm");
  EXPECT_GE(slot, kScaledFormCount);
}

}  // namespace
}  // namespace vemo
