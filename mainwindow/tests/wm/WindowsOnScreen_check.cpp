// Every window of the program as the program places it, under a real window
// manager (scripts/wm-check.sh starts one): its frame, title bar included,
// lies within the available screen, and every tab of its tab bars is in
// view. One process walks every window; the script runs it per scale.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

QString Name(const QWidget& w) {
  return QString(w.metaObject()->className()).remove("vemo::");
}

QString Run(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(5000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The frame of `w` on the screen in the X server's own pixels, as the window
// manager reports it: the client's place and size and the frame's extents
// around it. Empty until the window manager has framed it.
QRect FrameOnX(const QWidget& w) {
  const QString id = QString::number(w.winId());
  const QRegularExpressionMatch e = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))")
                                        .match(Run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
  if (!e.hasMatch()) return {};
  const QString info = Run("xwininfo", {"-id", id});
  auto field = [&](const char* name) {
    const QRegularExpressionMatch m =
        QRegularExpression(QString(name) + R"(:\s*(-?\d+))").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  };
  const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                     field("Height"));
  return client.adjusted(-e.captured(1).toInt(), -e.captured(3).toInt(), e.captured(2).toInt(),
                         e.captured(4).toInt());
}

// The tabs of `w` the user cannot see whole: outside the window or outside
// the view of a scroll area that holds the bar.
QStringList HiddenTabs(QWidget& w) {
  QStringList hidden;
  const QRect window(w.mapToGlobal(QPoint(0, 0)), w.size());
  for (QTabBar* bar : w.findChildren<QTabBar*>()) {
    if (!bar->isVisibleTo(&w)) continue;
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      const QRect tab(bar->mapToGlobal(bar->tabRect(i).topLeft()), bar->tabRect(i).size());
      bool seen = window.contains(tab) && bar->rect().contains(bar->tabRect(i));
      for (QWidget* p = bar->parentWidget(); seen && p && p != &w; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
          const QWidget* view = area->viewport();
          seen = QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(tab);
        }
      }
      if (!seen) hidden << Name(w) + " \"" + bar->tabText(i) + "\"";
    }
  }
  return hidden;
}

class WindowsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(QGuiApplication::platformName(), "offscreen") << "needs a window manager";
    SetPorts({&ui_, &progress_, &clock_});
    RegisterProgramFamilies();
    forms_ = CreateForms(ProgramForms(), {}, ScreenDensity{});
  }
  void TearDown() override {
    DestroyForms(forms_);
    SetPorts({});
  }

  testing::WorkingFolder folder_;
  testing::FakeUi ui_;
  testing::FakeProgress progress_;
  sim::VirtualClock clock_;
  std::vector<QWidget*> forms_;
};

TEST_F(WindowsOnScreen, EveryFrameAndTabIsInView) {
  ASSERT_GT(forms_.size(), 90u);
  QWidget* main = nullptr;
  for (QWidget* w : forms_)
    if (qobject_cast<TMainForm*>(w)) main = w;
  ASSERT_NE(main, nullptr);
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FrameOnX(*main).isEmpty(); }, 5000))
      << "no window manager";
  // The available area in the X server's pixels.
  const qreal scale = main->devicePixelRatioF();
  const QRect logical = main->screen()->availableGeometry();
  const QRect area(QPoint(qRound(logical.x() * scale), qRound(logical.y() * scale)),
                   QSize(qRound(logical.width() * scale), qRound(logical.height() * scale)));
  std::printf("available %d,%d %dx%d (%dx%d at scale %.2f)\n", area.x(), area.y(), area.width(),
              area.height(), logical.width(), logical.height(), scale);
  QStringList outside, hiddenTabs;
  int checked = 0;
  for (QWidget* w : forms_) {
    if (w != main) {
      EnsureFormContent(*w);
      w->show();
      if (!QTest::qWaitForWindowExposed(w)) {
        outside << Name(*w) + " (never shown)";
        w->hide();
        continue;
      }
    }
    // The window manager may still move the frame once it has mapped it.
    QRect frame;
    (void)QTest::qWaitFor(
        [&] {
          const QRect now = FrameOnX(*w);
          return !std::exchange(frame, now).isEmpty() && frame == now;
        },
        3000);
    ++checked;
    if (!area.contains(frame))
      outside << QString("%1 frame %2,%3 %4x%5")
                     .arg(Name(*w))
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height());
    hiddenTabs << HiddenTabs(*w);
    if (w != main) w->hide();
  }
  EXPECT_GT(checked, 90);
  EXPECT_TRUE(outside.isEmpty()) << outside.join("\n").toStdString();
  EXPECT_TRUE(hiddenTabs.isEmpty()) << hiddenTabs.join("\n").toStdString();
  main->hide();
}

}  // namespace
}  // namespace vemo
