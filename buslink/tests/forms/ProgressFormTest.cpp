#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "buslink/Hardware.h"
#include "buslink/ProgressModel.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtPlacement.h"
#include "buslink/QtPorts.h"
#include "buslink/tests/forms/FormInput.h"
#include "buslink/tests/forms/Screenshot.h"
#include "controls/GaugesUnit.h"
#include "sim/SimBus.h"

namespace vemo {
namespace {

using testing::MouseClick;

class ProgressFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui_, &form_, nullptr});
  }
  void TearDown() override {
    form_.Hide();
    SetPorts(saved_);
  }

  QtUi ui_;
  TProgressForm form_;

 private:
  Ports saved_;
};

TEST_F(ProgressFormTest, Design) {
  EXPECT_EQ(form_.windowTitle(), "Pracuji");
  EXPECT_EQ(form_.size(), QSize(463, 112));
  EXPECT_FALSE(form_.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form_.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form_.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(form_.BitBtn1->text(), "Stop");

  EXPECT_EQ(form_.Gauge1->MinValue(), 0);
  EXPECT_EQ(form_.Gauge1->MaxValue(), 255);
  EXPECT_EQ(form_.Gauge1->Progress(), 0);
  EXPECT_TRUE(form_.Gauge1->TextVisible());
  EXPECT_EQ(form_.Gauge1->ForeColor(), clLime);
  EXPECT_EQ(form_.Gauge1->BackColor(), 0xDCB9FFu);

  EXPECT_TRUE(form_.Gauge2->isHidden());
  EXPECT_FALSE(form_.Gauge2Visible());
  EXPECT_EQ(form_.Gauge2->MaxValue(), 100);
  EXPECT_EQ(form_.Gauge2->ForeColor(), clBlue);
  EXPECT_EQ(form_.Gauge2->BackColor(), 0xA6C2FFu);
  EXPECT_EQ(form_.Gauge2->height(), 16);
  EXPECT_GT(form_.Gauge2->y(), form_.Gauge1->y() + form_.Gauge1->height() - 1);
}

TEST_F(ProgressFormTest, GaugesStretchWithTheWindow) {
  Progress().Show("Pracuji");
  form_.resize(700, 112);
  QApplication::processEvents();
  for (TGauge* g : {form_.Gauge1, form_.Gauge2}) {
    EXPECT_EQ(g->x(), 8);
    EXPECT_EQ(g->width(), 700 - 16);
  }
  EXPECT_EQ(form_.BitBtn1->x() + form_.BitBtn1->width() / 2, 350);
}

TEST_F(ProgressFormTest, StopHidesTheWindowAndClearsTheFlag) {
  Progress().Show("Čtu zařízení");
  EXPECT_TRUE(Progress().Visible());
  EXPECT_EQ(form_.windowTitle(), "Čtu zařízení");

  MouseClick(form_.BitBtn1);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_FALSE(Progress().Visible());
}

TEST_F(ProgressFormTest, ShowingAgainKeepsGaugesAsTheCallerLeftThem) {
  Progress().Show("Inicializuji 5");
  Progress().SetGauge(0, 17, 9);
  Progress().Hide();
  Progress().Show("Čtu zařízení");
  EXPECT_EQ(form_.Gauge1->MaxValue(), 17);
  EXPECT_EQ(form_.Gauge1->Progress(), 9);
}

TEST_F(ProgressFormTest, NoGaugeShowsAStepPastItsEnds) {
  const struct {
    int min, max, pos, shown;
    const char* text;
  } cases[] = {
      {0, 254, 255, 254, "100%"},
      {0, 100, 103, 100, "100%"},
      {10, 20, 5, 10, "0%"},
      {0, 100, 40, 40, "40%"},
  };
  for (const auto& c : cases) {
    Progress().SetGauge(c.min, c.max, c.pos);
    Progress().SetGauge2(true, c.min, c.max, c.pos);
    for (TGauge* g : {form_.Gauge1, form_.Gauge2}) {
      EXPECT_EQ(g->Progress(), c.shown) << c.pos;
      EXPECT_EQ(g->PercentText(), c.text) << c.pos;
    }
  }
}

TEST_F(ProgressFormTest, SecondGaugeOnlyWhenAsked) {
  Progress().Show("Konfiguruji zařízení");
  EXPECT_FALSE(form_.Gauge2->isVisible());

  Progress().SetGauge(0, 4, 1);
  Progress().SetGauge2(true, 0, 256, 64);
  EXPECT_TRUE(form_.Gauge2->isVisible());
  EXPECT_TRUE(form_.Gauge2Visible());
  EXPECT_EQ(form_.Gauge2->MaxValue(), 256);
  EXPECT_EQ(form_.Gauge2->Progress(), 64);
  EXPECT_EQ(form_.Gauge1->MaxValue(), 4);
  EXPECT_EQ(form_.Gauge1->Progress(), 1);

  Progress().SetGauge2(false);
  EXPECT_FALSE(form_.Gauge2->isVisible());
  EXPECT_FALSE(form_.Gauge2Visible());
}

TEST_F(ProgressFormTest, OverloadColoursTheMainGaugeUntilTheDefaultComesBack) {
  Progress().Show("Měřím");
  Progress().SetGauge(0, 255, 128);
  QApplication::processEvents();
  const QPoint inBar(20, 5);  // inside the filled part, away from the text
  EXPECT_EQ(form_.Gauge1->grab().toImage().pixelColor(inBar), QColor(Qt::green));

  Progress().SetColor(kOverloadColor);
  EXPECT_EQ(form_.Color(), 0x0000FFu);
  EXPECT_EQ(form_.Gauge1->grab().toImage().pixelColor(inBar), QColor(Qt::red));
  EXPECT_EQ(form_.Gauge2->ForeColor(), clBlue);  // the inner gauge keeps its colour

  Progress().SetColor(clDefault);
  EXPECT_EQ(form_.Gauge1->ForeColor(), clLime);
  EXPECT_EQ(form_.Gauge1->grab().toImage().pixelColor(inBar), QColor(Qt::green));
}

// A block transfer as the bus link runs it: each block waits on the bus (and
// lets window messages run there), then moves the gauge.
int32_t FakeTransfer(TProgressForm& form, int32_t len, int32_t block,
                     const std::function<void(int32_t)>& during = {}) {
  return RunBlockLoop(len, block, [&](const TransferBlock& b) {
    if (during) during(b.index);
    Ui().ProcessMessages();
    SetTransferGauge(Progress(), form.Gauge2Visible(), len, b.offset + b.size);
    return true;
  });
}

TEST_F(ProgressFormTest, TransferStartedHiddenDoesExactlyOneBlock) {
  ASSERT_FALSE(Progress().Visible());
  EXPECT_EQ(FakeTransfer(form_, 17, 8), 8);
  EXPECT_EQ(form_.Gauge1->MaxValue(), 17);
  EXPECT_EQ(form_.Gauge1->Progress(), 8);
}

TEST_F(ProgressFormTest, StopClickedDuringATransferEndsItAfterThatBlock) {
  Progress().Show("Čtu zařízení");
  // The click arrives while block 2 waits on the bus and is handled there.
  const int32_t done = FakeTransfer(form_, 200, 8, [&](int32_t i) {
    if (i == 2) QMetaObject::invokeMethod(form_.BitBtn1, "click", Qt::QueuedConnection);
  });
  EXPECT_EQ(done, 24);
  EXPECT_FALSE(Progress().Visible());
  EXPECT_EQ(form_.Gauge1->Progress(), 24);
}

TEST_F(ProgressFormTest, TransferDrivesTheInnerGaugeWhileItIsShown) {
  Progress().Show("Konfiguruji zařízení");
  Progress().SetGauge(0, 3, 1);
  Progress().SetGauge2(true, 0, 100, 0);
  EXPECT_EQ(FakeTransfer(form_, 48, 8), 48);
  EXPECT_EQ(form_.Gauge2->MaxValue(), 48);
  EXPECT_EQ(form_.Gauge2->Progress(), 48);
  EXPECT_EQ(form_.Gauge1->Progress(), 1);
}

// A long operation started from a service window opened with exec(): Stop is
// clicked through the window system, where a window blocked by the modal
// dialog would not get the click.
int RunUnderModalDialog(TProgressForm& form, int clickAt) {
  QDialog dialog;
  dialog.resize(300, 200);
  int steps = 0;
  QTimer::singleShot(0, &dialog, [&] {
    Progress().Show("Měřím");
    while (Progress().Visible() && steps < 200) {
      ++steps;
      if (steps == clickAt) {
        QWindow* w = form.windowHandle();
        const QPoint at = form.BitBtn1->geometry().center();
        QTimer::singleShot(0, &form, [w, at] { QTest::mouseClick(w, Qt::LeftButton, {}, at); });
      }
      Ui().ProcessMessages();
    }
    dialog.accept();
  });
  dialog.exec();
  return steps;
}

TEST_F(ProgressFormTest, StopTakesTheClickAboveAModalDialog) {
  EXPECT_EQ(RunUnderModalDialog(form_, 3), 3);
  EXPECT_FALSE(Progress().Visible());
  // Shown again over the main window alone, it is a window of its own again.
  Progress().Show("Pracuji");
  EXPECT_EQ(form_.windowHandle()->transientParent(), nullptr);
  QTest::mouseClick(form_.windowHandle(), Qt::LeftButton, {}, form_.BitBtn1->geometry().center());
  QApplication::processEvents();
  EXPECT_FALSE(Progress().Visible());
}

TEST_F(ProgressFormTest, StaysAboveTheNonModalFormItWasStartedFrom) {
  QWidget deviceForm(nullptr, Qt::Window);
  deviceForm.resize(400, 300);
  deviceForm.show();
  deviceForm.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &deviceForm);
  Progress().Show("Konfiguruji zařízení");
  EXPECT_EQ(form_.windowHandle()->transientParent(), deviceForm.windowHandle());
  // Also when the user clicks the form while the operation runs.
  EXPECT_TRUE(form_.windowFlags() & Qt::WindowStaysOnTopHint);
  Progress().Hide();
}

TEST_F(ProgressFormTest, StopWorksUnderTwoNestedModalDialogs) {
  QDialog outer;
  int steps = 0;
  QTimer::singleShot(0, &outer, [&] {
    steps = RunUnderModalDialog(form_, 5);
    outer.accept();
  });
  outer.exec();
  EXPECT_EQ(steps, 5);
  EXPECT_FALSE(Progress().Visible());
}

// A pulled configurator is reported once; a click of the user in a window
// lets the next failure report it again, a click on Stop does not.
TEST_F(ProgressFormTest, AGoneLinkIsReportedAgainOnlyAfterTheUsersOwnClick) {
  ResetHardware();
  sim::VirtualClock clock;
  sim::SimBus bus{clock};
  std::unique_ptr<UsbDriver> driver = sim::MakeSimDriver(bus);
  std::string err;
  auto dev = driver->Open(sim::kSimLocation, err);
  ASSERT_TRUE(dev) << err;
  Hw().usb.Attach(std::move(dev));
  std::vector<std::string> boxes;
  Hw().usb.errorBox = [&](const std::string& t) { boxes.push_back(t); };
  bus.Unplug();
  const uint8_t ping[kBufSize] = {8, 2};
  auto send = [&] {
    for (int i = 0; i < 5; ++i) SendConfiguratorFrame(ping);
  };
  send();
  EXPECT_EQ(boxes.size(), 1u);

  Progress().Show("Pracuji");
  QTest::mouseClick(form_.windowHandle(), Qt::LeftButton, {}, form_.BitBtn1->geometry().center());
  send();
  EXPECT_EQ(boxes.size(), 1u) << "Stop is no new action on the link";

  QWidget window;
  QPushButton* button = new QPushButton("Přečíst", &window);
  window.show();
  QTest::mouseClick(button, Qt::LeftButton);
  send();
  EXPECT_EQ(boxes.size(), 2u);
  Hw().usb.Close();
  ResetHardware();
}

// The window opens over the one the user works in, whatever left edge the
// forms are placed at, and within the screen where that one reaches its edge.
TEST_F(ProgressFormTest, OpensOverTheActiveWindowWithinTheScreen) {
  SetPlacementRoutine([](int designedLeft) { return designedLeft + 120; });
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    QPoint at;  // the owner's top left, from the area's
    bool centred;
  };
  const Row rows[] = {
      {{150, 120}, true}, {{area.width() - 120, 40}, false}, {{20, area.height() - 60}, false}};
  for (const Row& r : rows) {
    QWidget owner;
    owner.resize(400, 300);
    owner.move(area.topLeft() + r.at);
    owner.show();
    QApplication::setActiveWindow(&owner);
    Progress().Show("Pracuji");
    const QRect shown = form_.frameGeometry();
    EXPECT_TRUE(area.contains(shown)) << r.at.x() << "," << r.at.y();
    if (r.centred) {
      EXPECT_LE((shown.center() - owner.frameGeometry().center()).manhattanLength(), 2);
    }
    Progress().Hide();
  }
  SetPlacementRoutine({});
}

// A message box the work asks while the window is up opens clear of it: the
// window stays above the box, which would hide it.
TEST_F(ProgressFormTest, MessageBoxOpensClearOfTheWindow) {
  QWidget owner;
  owner.resize(400, 300);
  owner.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(100, 60));
  owner.show();
  QApplication::setActiveWindow(&owner);
  Progress().Show("Pracuji");
  bool clear = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    clear = QTest::qWaitFor([&] { return !box->frameGeometry().intersects(form_.frameGeometry()); },
                            1000);
    box->close();
  });
  ui_.MessageBox(MsgKind::Error, "Chyba zápisu", mbOK);
  EXPECT_TRUE(clear);
  Progress().Hide();
}

// A picture of the window with both gauges (kept in VEMO_SCREENSHOT_DIR when
// it is set).
TEST_F(ProgressFormTest, Screenshot) {
  const testing::ScreenshotFolder shots;
  Progress().Show("Čtu zařízení: 12, Zdroj");
  Progress().SetGauge(0, 255, 96);
  Progress().SetGauge2(true, 0, 100, 70);
  QApplication::processEvents();
  const QImage img = form_.grab().toImage();
  EXPECT_EQ(img.size(), form_.size() * form_.devicePixelRatio());
  EXPECT_TRUE(testing::ShowsSomething(img));
  EXPECT_TRUE(testing::SavedAndReadBack(img, shots.Path("progress_window.png")));
}

}  // namespace
}  // namespace vemo
