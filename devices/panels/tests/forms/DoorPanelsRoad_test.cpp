// A new user on the demo bus: reads the door unit, touches a key to the
// configurator's reader, gives it a door number and writes the unit; then
// reads the Gensa 6P and edits its codes. With VEMO_SCREENSHOT_DIR set the
// windows are saved as pictures on the way.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "buslink/tests/forms/Screenshot.h"
#include "devices/panels/tests/forms/DoorPanelFormsFixture.h"
#include "mainwindow/tests/forms/DemoBus.h"

namespace vemo {
namespace {

class DoorPanelsRoadTest : public testing::DoorPanelFormsFixture {
 protected:
  int IndexOf(int id) {
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) return int(i);
    return -1;
  }
  // A modal dialog cannot be hidden for the picture: it is grabbed as it is.
  static void Shot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("VEMO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w.grab().toImage().save(QDir(dir).filePath(name));
  }
};

TEST_F(DoorPanelsRoadTest, ReadTouchAKeyNumberItWriteThenEditThe6PCodes) {
  sim::AddDoorPanelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  ASSERT_EQ(bus.iButtonKey, (sim::Bytes{0x01, 0xA2, 0x3B, 0xC4, 0x5D, 0xE6}));
  ASSERT_TRUE(form->FastSearch(51, 53));
  const int unit = IndexOf(51);
  ASSERT_GE(unit, 0);
  Select(unit);
  dvere->PrecistButton->click();
  ASSERT_TRUE(ui.messages.empty()) << LastText();
  ASSERT_EQ(DoorPanels().iButtonList.size(), 2u);
  testing::GrabScreenshot(*dvere, "DvereForm.png");
  dvere->show();

  bool edited = false;
  QTimer::singleShot(0, ibutton.get(), [&] {
    // The key held to the reader comes in once the PC has been quiet for 1 s.
    for (int tick = 0; tick < 10 && ibutton->Lines().size() < 3; ++tick) {
      clock.AdvanceTo(clock.NowUs() + 200'000);
      clock.RunDueTimers();
    }
    ASSERT_EQ(ibutton->Lines().size(), 3u);
    EXPECT_EQ(ibutton->Lines()[2], "??: 01 A2 3B C4 5D E6");
    EXPECT_EQ(beeps, 1);
    Shot(*ibutton, "iButtonCaptured.png");
    std::vector<std::string> lines = ibutton->Lines();
    lines[2].replace(0, 2, "4");
    ibutton->SetLines(lines);
    ibutton->BitBtn1->click();
    edited = true;
  });
  dvere->iButton->click();
  ASSERT_TRUE(edited);
  ASSERT_EQ(DoorPanels().iButtonList.size(), 3u);
  dvere->ZapsatButton->click();
  ASSERT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(Devices()[size_t(unit)].Zmena, 0);
  DoorPanels().iButtonList.clear();
  dvere->PrecistButton->click();
  ASSERT_EQ(DoorPanels().iButtonList.size(), 3u);
  EXPECT_EQ(DoorPanels().iButtonList[2], (TID{4, 0, 0x01, 0xA2, 0x3B, 0xC4, 0x5D, 0xE6}));

  const int panel = IndexOf(52);
  Select(panel);
  six->PrecistButton->click();
  ASSERT_TRUE(ui.messages.empty()) << LastText();
  testing::GrabScreenshot(*six, "Gensa6PForm.png");
  six->show();
  std::vector<std::string> shown;
  QTimer::singleShot(0, ibutton.get(), [&] {
    shown = ibutton->Lines();
    Shot(*ibutton, "Gensa6PKody.png");
    ibutton->SetLines({"  1: 0A 1B 2C 3D 4E 5F", "  9# 654321"});
    ibutton->BitBtn1->click();
  });
  six->iButton->click();
  EXPECT_EQ(shown,
            (std::vector<std::string>{"  1: 0A 1B 2C 3D 4E 5F", "  1# 123456", "  3# 654321"}));
  six->ZapsatButton->click();
  ASSERT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(Devices()[size_t(panel)].Record<TDvere>()->Kody,
            (std::vector<TID>{TID{1, 1, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F},
                              TID{9, 2, 6, 5, 4, 3, 2, 1}}));
  const int seven7 = IndexOf(53);
  Select(seven7);
  seven->PrecistButton->click();
  ASSERT_TRUE(ui.messages.empty()) << LastText();
  testing::GrabScreenshot(*seven, "Gensa7YForm.png");
}

}  // namespace
}  // namespace vemo
