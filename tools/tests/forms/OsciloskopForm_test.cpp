// The line oscilloscope on the simulated sampler, on the virtual clock:
// arming, the 200 ms acquisition step, the channel controls, the drags on the
// screen image and the saved files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GroupsUnit.h"
#include "tools/OsciloskopUnit.h"

namespace vemo {
namespace {

using sim::Bytes;

class OsciloskopFormTest : public testing::SimFixture {
 protected:
  std::unique_ptr<TOsciloskop> form;

  void SetUp() override {
    SimFixture::SetUp();
    // Line A at a steady 100 steps unless a test sets another signal.
    bus.samplerSignal = [](int, const sim::SimBus::SamplerSetting&) { return uint8_t(100); };
    form = std::make_unique<TOsciloskop>();
    // The window opens smaller on a screen too low for it; these tests draw
    // on the full 1000 × 600 screen.
    form->resize(1016, 765);
  }
  void TearDown() override {
    form.reset();
    SimFixture::TearDown();
  }
  std::vector<Bytes> Armings() const {
    std::vector<Bytes> out;
    for (const Bytes& w : PcWrites())
      if (!w.empty() && w[0] == 12) out.push_back(w);
    return out;
  }
  // The first block request of each ReadSamples.
  int Reads() const { return CountWrites({13, 4, 0, 0}); }
  void Show() {
    form->show();
    ASSERT_EQ(form->Obrazovka->size(), QSize(1000, 600));
  }
  std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(OsciloskopFormTest, ShowingArmsAndEachTickDrawsChannelOne) {
  EXPECT_EQ(form->windowTitle(), "Osciloskop");
  EXPECT_TRUE(form->Screen.isNull()) << "built on first show";
  EXPECT_EQ(form->StartButton->text(), "Start");
  Show();
  // "10" ms/div, triggered by mode button 1, level 0, P = 1 ms.
  ASSERT_EQ(Armings().size(), 1u);
  EXPECT_EQ(Armings()[0], (Bytes{12, 9, 0x04, 0xB0, 1, 0, 0, 8, 0}));
  EXPECT_TRUE(form->Running);
  EXPECT_EQ(form->StartButton->text(), "Stop");
  EXPECT_EQ(form->StartImage, 3);
  EXPECT_TRUE(form->State.ch[0].samples.empty());

  clock.RunFor(200);
  ASSERT_EQ(form->State.ch[0].samples.size(), 768u);
  EXPECT_EQ(form->State.ch[0].samples[0], 6000);
  EXPECT_EQ(Armings().size(), 2u) << "re-armed";
  // 6000 steps at 5 V/div on 600 pixels: 235 pixels above the centre line.
  EXPECT_EQ(form->Screen.pixelColor(500, 300 - 235), QColor(255, 255, 0));
  EXPECT_EQ(form->PosunBar->maximum(), 767);
  for (int c = 1; c < 4; ++c) EXPECT_TRUE(form->State.ch[size_t(c)].samples.empty());

  form->hide();
  EXPECT_FALSE(form->Running);
  clock.RunFor(1000);
  EXPECT_EQ(Armings().size(), 2u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OsciloskopFormTest, ArmingFollowsTheControls) {
  Show();
  form->TrigLevelEdit->setValue(-1000);
  form->CZSelect->setCurrentIndex(0);  // "1"
  form->CZSelectChange();
  EXPECT_EQ(Armings().back(), (Bytes{12, 9, 0, 120, 1, 0xF8, 0, 77, 0}));
  EXPECT_EQ(form->Dacq, 1.0);
  // Free running sends mode bits 0 whatever button is down.
  form->SpeedButtons[1]->click();
  EXPECT_FALSE(form->SpeedButtons[0]->isChecked());
  form->BehGroup->SetItemIndex(orFree);
  EXPECT_EQ(Armings().back()[4], 0);
  form->BehGroup->SetItemIndex(orTriggered);
  EXPECT_EQ(Armings().back()[4], 2);
  const std::pair<int, uint8_t> channels[] = {{1, 0x12}, {2, 0x22}, {3, 0x02}};
  for (const auto& [row, flags] : channels) {
    form->ChannelSelect->setCurrentRow(row);
    form->BehGroupClick();
    EXPECT_EQ(Armings().back()[4], flags) << row;
  }
  // Mode buttons 3 and 4 send nothing of their own.
  form->SpeedButtons[2]->click();
  EXPECT_TRUE(form->TrigDobaEdit->isVisibleTo(form.get()));
  form->BehGroupClick();
  EXPECT_EQ(Armings().back()[4], 0);
  form->RadioButton2->click();
  EXPECT_FALSE(form->SpeedButtons[2]->isChecked());
  EXPECT_FALSE(form->SpeedButtons[2]->isEnabled());
  EXPECT_FALSE(form->TrigDobaEdit->isVisibleTo(form.get()));
  EXPECT_FALSE(form->ChannelTrig->isVisibleTo(form.get()));
}

TEST_F(OsciloskopFormTest, SingleShotStopsAfterOneCompleteCapture) {
  Show();
  form->BehGroup->SetItemIndex(orSingle);  // arms at once
  const size_t armed = Armings().size();
  clock.RunFor(1000);
  EXPECT_EQ(form->State.ch[0].samples.size(), 768u);
  EXPECT_EQ(Armings().size(), armed);
  EXPECT_FALSE(form->Running);
  EXPECT_EQ(form->StartButton->text(), "Start");
  form->StartButtonClick();
  EXPECT_EQ(Armings().size(), armed + 1);
  EXPECT_EQ(form->StartButton->text(), "Stop");
  form->StartButtonClick();
  EXPECT_EQ(form->StartButton->text(), "Start");
}

TEST_F(OsciloskopFormTest, CaptureThatNeverCompletesKeepsPolling) {
  bus.samplerNeverCompletes = true;
  Show();
  const int before = Reads();
  // Every 200 ms after the last try, which waited 20 ms for the missing reply.
  clock.RunFor(1100);
  EXPECT_EQ(Reads() - before, 5);
  EXPECT_EQ(Armings().size(), 1u) << "retried without re-arming";
  EXPECT_EQ(form->StartButton->text(), "Stop");
  EXPECT_TRUE(ui.messages.empty());
  // A slow capture: 500 ms/div takes 5 s, read at the first tick after.
  bus.samplerNeverCompletes = false;
  form->CZSelect->setCurrentIndex(8);
  form->CZSelectChange();
  clock.RunFor(4800);
  EXPECT_TRUE(form->State.ch[0].samples.empty());
  clock.RunFor(400);
  EXPECT_EQ(form->State.ch[0].samples.size(), 768u);
}

TEST_F(OsciloskopFormTest, LostLinkStopsSilently) {
  Show();
  CloseUsb();
  clock.RunFor(400);
  EXPECT_FALSE(form->Running);
  EXPECT_EQ(form->StartButton->text(), "Start");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OsciloskopFormTest, SensitivityKeepsTheZeroLine) {
  Show();
  form->PosunEdit->setText("1000");
  EXPECT_EQ(form->State.ch[0].offset, 1000);
  clock.RunFor(200);
  const int zero = ZeroLine(600, form->State.ch[0]);
  EXPECT_EQ(form->Screen.pixelColor(1, zero), QColor(255, 255, 0));
  form->CitlivostSelect->setCurrentIndex(2);  // "1 V/div"
  form->CitlivostSelectChange();
  EXPECT_EQ(form->State.ch[0].offset, 200);
  EXPECT_EQ(form->PosunEdit->text(), "200");
  EXPECT_EQ(form->PosunEdit->property("Tag").toInt(), 0);
  EXPECT_EQ(ZeroLine(600, form->State.ch[0]), zero);
  EXPECT_EQ(form->Screen.pixelColor(1, zero), QColor(255, 255, 0));
  // Each channel keeps its own settings.
  form->ChannelSelect->setCurrentRow(1);
  EXPECT_EQ(form->PosunEdit->text(), "0");
  EXPECT_EQ(form->CitlivostSelect->currentIndex(), 0);
  form->ChannelSelect->setCurrentRow(0);
  EXPECT_EQ(form->PosunEdit->text(), "200");
  EXPECT_EQ(form->CitlivostSelect->currentText(), "1 V/div");
  form->UpDown1Click(true);
  EXPECT_EQ(form->PosunEdit->text(), "300");
  form->PosunEdit->setText("nic");
  EXPECT_EQ(form->State.ch[0].offset, 300) << "an unreadable offset is ignored";
}

TEST_F(OsciloskopFormTest, ReadoutsOnTheScreen) {
  Show();
  form->ObrazovkaMouseMove(Qt::NoButton, Qt::NoModifier, 0, 300);
  EXPECT_EQ(form->YCurPos->text(), "0 mV");
  EXPECT_EQ(form->XCurPos->text(), "50 us");
  form->ObrazovkaMouseMove(Qt::NoButton, Qt::NoModifier, 499, 0);
  EXPECT_EQ(form->YCurPos->text(), "15.00 V");
  EXPECT_EQ(form->XCurPos->text(), "49.95 ms");
}

TEST_F(OsciloskopFormTest, OffsetDragUsesTheExclusiveOrPen) {
  Show();
  clock.RunFor(200);
  form->StartButtonClick();  // stopped: the ticks leave the image alone
  form->ObrazovkaPaint();
  const QImage before = form->Screen.copy();
  form->ObrazovkaMouseDown(Qt::LeftButton, Qt::NoModifier, 2, 300);
  ASSERT_TRUE(form->DragOffset);
  EXPECT_TRUE(form->XorPen);
  const QImage pressed = form->Screen.copy();
  EXPECT_NE(pressed, before) << "the trace is drawn exclusive-or";
  // Moving away and back removes the trace and draws it again.
  form->ObrazovkaMouseMove(Qt::LeftButton, Qt::NoModifier, 2, 250);
  EXPECT_EQ(form->State.ch[0].offset, 2500);
  EXPECT_EQ(form->PosunEdit->text(), "2500");
  EXPECT_NE(form->Screen, pressed);
  form->ObrazovkaMouseMove(Qt::LeftButton, Qt::NoModifier, 2, 300);
  EXPECT_EQ(form->State.ch[0].offset, 0);
  EXPECT_EQ(form->Screen, pressed);
  form->ObrazovkaMouseMove(Qt::LeftButton, Qt::NoModifier, 2, 200);
  form->ObrazovkaMouseUp();
  EXPECT_FALSE(form->DragOffset);
  EXPECT_FALSE(form->XorPen);
  const QImage released = form->Screen.copy();
  form->ObrazovkaPaint();
  EXPECT_EQ(released, form->Screen) << "the release repaints in copy mode";
  EXPECT_EQ(form->State.ch[0].offset, 5000);
  EXPECT_EQ(form->Screen.pixelColor(1, 200), QColor(255, 255, 0));

  // Outside the zero line's band, or with a modifier, nothing is dragged.
  form->ObrazovkaMouseDown(Qt::LeftButton, Qt::NoModifier, 2, 206);
  form->ObrazovkaMouseDown(Qt::LeftButton, Qt::ShiftModifier, 2, 200);
  form->ObrazovkaMouseDown(Qt::LeftButton, Qt::NoModifier, 6, 200);
  EXPECT_FALSE(form->DragOffset);
}

TEST_F(OsciloskopFormTest, LevelAndPositionDrags) {
  Show();
  form->StartButtonClick();
  // The level marker of channel 1 at 0 mV sits on the centre line at the right edge.
  form->ObrazovkaMouseDown(Qt::LeftButton, Qt::NoModifier, 997, 302);
  ASSERT_TRUE(form->DragLevel);
  form->ObrazovkaMouseMove(Qt::LeftButton, Qt::NoModifier, 997, 250);
  EXPECT_EQ(form->TrigLevelEdit->value(), 2500);
  EXPECT_EQ(form->TrigLevel, 2500);
  form->ObrazovkaMouseUp();
  const QImage released = form->Screen.copy();
  form->ObrazovkaPaint();
  EXPECT_EQ(released, form->Screen);
  form->StartButtonClick();
  EXPECT_EQ(Armings().back()[5], 21);  // round(2500 × 255 ÷ 5000 ÷ 6) = round(21.25)

  // The position marker at P = 1 ms of 10 ms/div: x = 10. Ctrl snaps to tenths of a division.
  form->StartButtonClick();
  form->ObrazovkaMouseDown(Qt::LeftButton | Qt::RightButton, Qt::ControlModifier, 12, 2);
  ASSERT_TRUE(form->DragPosition);
  form->ObrazovkaMouseMove(Qt::LeftButton, Qt::ControlModifier, 234, 40);
  EXPECT_DOUBLE_EQ(form->P, 23);
  EXPECT_EQ(form->HTrigEdit->text(), "23000");
  form->ObrazovkaMouseMove(Qt::LeftButton, Qt::NoModifier, 234, 40);
  EXPECT_DOUBLE_EQ(form->P, 23.45);
  EXPECT_EQ(form->HTrigEdit->text(), "23450");
  form->ObrazovkaMouseUp();
  const QImage positioned = form->Screen.copy();
  form->ObrazovkaPaint();
  EXPECT_EQ(positioned, form->Screen);
  EXPECT_EQ(form->Screen.pixelColor(235, 1), QColor(192, 192, 192));
  form->HTrigEdit->setText("5000");
  EXPECT_DOUBLE_EQ(form->P, 5);
  form->SpinButton2Click(true);
  EXPECT_DOUBLE_EQ(form->P, 6);
  EXPECT_EQ(form->HTrigEdit->text(), "6000");
}

TEST_F(OsciloskopFormTest, ArmingAnotherTimeBaseMovesThePositionMarkerAtOnce) {
  Show();
  form->StartButtonClick();  // stopped at 10 ms/div: P = 1 ms at x = 10
  ASSERT_FALSE(form->Running);
  form->CZSelect->setCurrentIndex(0);  // "1", taken when armed
  form->CZSelectChange();
  EXPECT_EQ(form->Screen.pixelColor(12, 1), QColor(192, 192, 192));
  form->StartButtonClick();
  ASSERT_EQ(form->Dacq, 1.0);
  // Now x = 100, drawn with the arming, not at the next full repaint.
  EXPECT_EQ(form->Screen.pixelColor(103, 1), QColor(192, 192, 192));
  EXPECT_EQ(form->Screen.pixelColor(12, 1), QColor(0, 0, 0));
  const QImage armed = form->Screen.copy();
  form->ObrazovkaPaint();
  EXPECT_EQ(armed, form->Screen);
}

TEST_F(OsciloskopFormTest, SavedFiles) {
  bus.samplerNeverCompletes = true;
  Show();
  const vemo::testing::TempFolder folder("osc");
  const std::string dir = folder.Dir().string() + "/";
  const std::string text = dir + "osc_shown.txt", bin = dir + "osc.bin", bmp = dir + "osc.bmp";
  ui.fileAnswers.push_back({true, text});
  ui.fileFilters.push_back(1);
  form->SaveButtonClick();
  EXPECT_EQ(ReadFile(text), "Čas\x08\r\n");
  ASSERT_FALSE(ui.fileRequests.empty());
  EXPECT_EQ(ui.fileRequests.back().filter, kOscSaveFilter);

  bus.samplerNeverCompletes = false;
  clock.RunFor(200);
  ui.fileAnswers.push_back({true, bin});
  ui.fileFilters.push_back(2);
  form->SaveButtonClick();
  EXPECT_EQ(ReadFile(bin), std::string(768, char(100)));
  ui.fileAnswers.push_back({true, bmp});
  ui.fileFilters.push_back(4);
  form->SaveButtonClick();
  QImage saved(QString::fromStdString(bmp));
  ASSERT_EQ(saved.size(), QSize(1000, 600));
  EXPECT_EQ(saved.pixelColor(500, 65), QColor(255, 255, 0));
  // Cancelled: nothing written; a folder cannot be replaced.
  ui.fileAnswers.push_back({false, ""});
  form->SaveButtonClick();
  ui.fileAnswers.push_back({true, dir});
  ui.fileFilters.push_back(3);
  form->SaveButtonClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Soubor " + dir + " se nepodařilo uložit\r\nNa místě souboru je složka.");
}

}  // namespace
}  // namespace vemo
