// The GXL bridge form on the simulated bus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "platform/IniFile.h"
#include "sim/devices/GxlBridge.h"

namespace vemo {
namespace {

// The fixture puts one simulated bridge with ID 87 on the bus and a matching entry at index 0 of
// the device list. The tests work the form's fields and buttons, then compare what the form shows,
// what the entry holds and what the bridge has in `flash`.
class GXLFormTest : public testing::OtherFormsFixture {
 protected:
  // Not owned: the bus takes the unique_ptr in SetUp, and this points at the object inside it.
  sim::GxlBridge* bridge = nullptr;

  void SetUp() override {
    OtherFormsFixture::SetUp();
    bridge = static_cast<sim::GxlBridge*>(&bus.Add(std::make_unique<sim::GxlBridge>(87)));
    form->AddDevice(87, kGXLType);
    // The change mark starts at 0, so a 1 found later comes from the action under test.
    for (TZarizeni& e : Devices()) e.Zmena = 0;
    Select(0);
  }
  TGXL& Record() { return *Devices()[0].Record<TGXL>(); }

  // The FLASH frames (command 14) sent on the bus: destination and data count.
  std::vector<std::pair<int, int>> FlashWrites() const {
    // A frame counts when it has at least 10 bytes, starts with 1 and carries command 14 in byte
    // 5. Repeated frames are listed again, so the result shows order and retries as well as sizes.
    std::vector<std::pair<int, int>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 10 && f[0] == 1 && f[5] == 14) out.emplace_back(f[1], f[8]);
    return out;
  }
};

TEST_F(GXLFormTest, ReadShowsTheFlashAndTheTimerCaptionFollowsTheKind) {
  // Speeds are stored in hundreds, low byte first: 0x0480 is 1152, which shows as 115200.
  // Interface C has bytes 6 and 7, interface A bytes 2 and 3.
  bridge->flash[6] = 0x80;  // C: 115200
  bridge->flash[7] = 0x04;
  bridge->flash[9] = 1;   // B: MODBUS
  bridge->flash[21] = 0;  // A: no options
  const std::string popis = "Kotelna";
  std::copy(popis.begin(), popis.end(), bridge->flash.begin() + 27);
  // Taken by value on purpose: Record() returns a reference, and comparing that with itself after
  // the read would prove nothing.
  const TGXL before = Record();
  gxl->ReadButtonClick();
  // The streamed text is evaluated only when the check fails, so Texts()[0] is not reached while
  // the list is empty.
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gxl->IDEdit->text(), "87");
  EXPECT_EQ(gxl->RychlostEdit[2]->text(), "115200");
  EXPECT_EQ(gxl->ModeEdit[0]->text(), "1010000000001000");
  EXPECT_EQ(gxl->PopisEdit->text(), "Kotelna");
  EXPECT_EQ(gxl->TypCB[1]->currentIndex(), 1);
  EXPECT_EQ(gxl->TimeoutLabel[1]->text(), QString::fromUtf8("Počet bytů do konce"));
  EXPECT_EQ(gxl->TimeoutLabel[0]->text(), QString::fromUtf8("Časovač konce dat [ms]"));
  EXPECT_EQ(Record(), before);

  // A range error names the caption and brings the interface's page to front.
  gxl->PageControl1->setCurrentIndex(0);
  // 256 is one past the upper limit. The page was set to 0 first, so ending on page 2, where
  // interface B sits, can only come from the error.
  gxl->TimeoutEdit[1]->setText("256");
  gxl->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaný Počet bytů do konce B (0-255)"});
  EXPECT_EQ(gxl->PageControl1->currentIndex(), 2);
  EXPECT_EQ(Devices()[0].Zmena, 0);

  // Changing the kind in the form is enough to change the caption; no read is involved.
  gxl->TypCB[1]->setCurrentIndex(0);
  EXPECT_EQ(gxl->TimeoutLabel[1]->text(), QString::fromUtf8("Časovač konce dat [ms]"));
}

TEST_F(GXLFormTest, WriteGoesToTheOldIdInBlocksOf16AndTheCommitAnswersFromTheNewOne) {
  gxl->IDEdit->setText("88");
  gxl->RychlostEdit[0]->setText("115200");
  gxl->ModeEdit[1]->setText("1");
  // One the bridge would keep cut is refused before anything is sent.
  gxl->PopisEdit->setText("Strojovna výtahu 1");
  gxl->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Popis může mít nejvýše 16 bajtů "
                                                 "(písmeno s diakritikou zabírá dva)"});
  // The length check comes before the first block, so a refused description leaves the flash as it
  // was.
  EXPECT_TRUE(FlashWrites().empty());
  ui.messages.clear();
  gxl->PopisEdit->setText("Strojovna výtah");
  gxl->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // 16 + 16 + 11 = 43 bytes, up to the end of the description at 27 + 16. The frame without data
  // is the commit. All four go to 87, because the bridge takes its new ID only with the commit.
  EXPECT_EQ(FlashWrites(),
            (std::vector<std::pair<int, int>>{{87, 16}, {87, 16}, {87, 11}, {87, 0}}));
  EXPECT_EQ(bridge->id, 88);
  EXPECT_EQ(bridge->flash[0], 88);
  EXPECT_EQ(bridge->flash[2], 0x80);
  EXPECT_EQ(bridge->flash[3], 0x04);
  EXPECT_EQ(bridge->flash[13], 1);
  EXPECT_EQ(bridge->flash[42], 'h');  // "ý" takes two of the 16 bytes
  EXPECT_EQ(Devices()[0].ID, 88);
  EXPECT_EQ(Devices()[0].Popis, "Strojovna výtah");
  EXPECT_EQ(Devices()[0].Zmena, 0);

  // Read again under the new ID.
  gxl->RychlostEdit[0]->setText("");
  // The speed field was emptied first, so 115200 can only have come from the bridge, now reached
  // as 88.
  gxl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gxl->RychlostEdit[0]->text(), "115200");
  EXPECT_EQ(gxl->PopisEdit->text(), QString::fromUtf8("Strojovna výtah"));
}

TEST_F(GXLFormTest, AnUnansweredCommitLeavesTheEntryMarked) {
  bridge->commitFails = true;
  gxl->CasZakmituEdit->setText("20");
  gxl->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při dokončení zápisu dat"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The data block did reach the flash; only the commit went unanswered. That is why the entry
  // must stay marked although the new value can already be seen on the device.
  EXPECT_EQ(bridge->flash[26], 20);
  // The commit is tried five times before the form gives up.
  EXPECT_EQ(bridge->failedCommits, 5);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_TRUE(gxl->isEnabled());

  // Configure all says the same and keeps the mark.
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  const std::vector<std::string> shown = ui.Texts();
  // The run may show other messages too, so the text is searched for instead of comparing the
  // whole list.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Chyba při dokončení zápisu dat"), shown.end());
  EXPECT_EQ(Devices()[0].Zmena, 1);

  // With the commit answered again, the same run clears the mark.
  bridge->commitFails = false;
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(GXLFormTest, ResetHelpAndTheSettingsFileWithItsId) {
  gxl->ResetButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Reset OK"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);

  ui.messages.clear();
  // Help follows the page in front: index 2 is interface B, as in the range error above.
  gxl->PageControl1->setCurrentIndex(2);
  {
    testing::HelpPages help;
    gxl->HelpButtonClick();
    EXPECT_EQ(help.opened, std::vector<std::string>{"GXL/Rozhraní B.html"});
  }
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  testing::TempFolder dir("gxl_settings");
  const std::string path = dir.Path("a.GXL");
  gxl->IDEdit->setText("99");
  gxl->TypCB[2]->setCurrentIndex(1);
  // One answer for the save dialog and one for the open dialog, used in that order.
  ui.fileAnswers = {{true, path}, {true, path}};
  gxl->SaveButtonClick();
  // Both fields are set back before opening, so 99 and kind 1 below must come from the file. The
  // ID is part of this file.
  gxl->IDEdit->setText("87");
  gxl->TypCB[2]->setCurrentIndex(0);
  gxl->OpenButtonClick();
  EXPECT_EQ(gxl->IDEdit->text(), "99");
  EXPECT_EQ(gxl->TypCB[2]->currentIndex(), 1);
  EXPECT_EQ(gxl->TimeoutLabel[2]->text(), QString::fromUtf8("Počet bytů do konce"));
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[0].filter, "Soubory GXL (*.GXL)");
  EXPECT_EQ(IniFile(path).ReadString("GXL", "Typ C", ""), "1");
}

}  // namespace
}  // namespace vemo
