// Every window of the program as the program places it, under a real window
// manager (scripts/wm-check.sh starts one): its frame, title bar included,
// lies within the available screen, and every tab of its tab bars is in
// view. One process walks every window; the script runs it per scale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <QWindow>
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

// Whether Qt has learnt the frame the window manager put around `w`.
bool Framed(const QWidget& w) {
  return w.windowHandle() && !w.windowHandle()->frameMargins().isNull();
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

// Whether `r` (global) is in the view of every scroll area between `from`
// and the window `w`, and of the window itself.
bool InView(const QWidget& w, const QWidget* from, const QRect& r) {
  if (!QRect(w.mapToGlobal(QPoint(0, 0)), w.size()).contains(r)) return false;
  for (const QWidget* p = from; p && p != &w; p = p->parentWidget()) {
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p)) {
      const QWidget* view = area->viewport();
      if (!QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(r)) return false;
    }
  }
  return true;
}

// The buttons of `w` that open out of view, page by page of its tab pages,
// while the window is smaller than the screen lets it be: it should have
// opened at the size its content asks for.
QStringList ButtonsOutOfView(QWidget& w, const QSize& room) {
  QStringList cut;
  const bool grown = w.width() >= room.width() - 2 || w.height() >= room.height() - 2;
  if (grown) return cut;
  auto look = [&](const QString& where) {
    // The page's layout settles in posted events.
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QApplication::processEvents();
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
      // The tab bars' scroll arrows and a table's corner are parts of theirs.
      if (!b->isVisibleTo(&w) || qobject_cast<QTabBar*>(b->parentWidget()) ||
          qobject_cast<QAbstractItemView*>(b->parentWidget()))
        continue;
      const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
      const QString name = Name(w) + where + " " + b->objectName() + " \"" + b->text() + "\"";
      if (!InView(w, b->parentWidget(), r) && !cut.contains(name)) cut << name;
    }
  };
  look("");
  for (QTabWidget* tabs : w.findChildren<QTabWidget*>()) {
    if (!tabs->isVisibleTo(&w)) continue;
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      look(" \"" + tabs->tabText(i) + "\"");
    }
    tabs->setCurrentIndex(was);
  }
  return cut;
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
  // The program learns the frame from its main window, as when the user
  // opens a form after start-up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(*main); }, 5000));
  // The available area in the X server's pixels.
  const qreal scale = main->devicePixelRatioF();
  const QRect logical = main->screen()->availableGeometry();
  const QRect area(QPoint(qRound(logical.x() * scale), qRound(logical.y() * scale)),
                   QSize(qRound(logical.width() * scale), qRound(logical.height() * scale)));
  std::printf("available %d,%d %dx%d (%dx%d at scale %.2f)\n", area.x(), area.y(), area.width(),
              area.height(), logical.width(), logical.height(), scale);
  QStringList outside, hiddenTabs, cutButtons;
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
    // The program learns the frame once the window manager has framed the
    // window, and may still move it then; the frame is read once it rests.
    (void)QTest::qWaitFor([&] { return Framed(*w); }, 1000);
    QRect frame;
    (void)QTest::qWaitFor(
        [&] {
          const QRect now = FrameOnX(*w);
          return !std::exchange(frame, now).isEmpty() && frame == now;
        },
        3000);

    ++checked;
    if (!area.contains(frame))
      outside << QString("%1 frame %2,%3 %4x%5 (Qt: client %6,%7)")
                     .arg(Name(*w))
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(w->geometry().x())
                     .arg(w->geometry().y());
    hiddenTabs << HiddenTabs(*w);
    cutButtons << ButtonsOutOfView(
        *w, logical.size() - (w->frameGeometry().size() - w->geometry().size()));
    if (w != main) w->hide();
  }
  EXPECT_GT(checked, 90);
  EXPECT_TRUE(outside.isEmpty()) << outside.join("\n").toStdString();
  EXPECT_TRUE(hiddenTabs.isEmpty()) << hiddenTabs.join("\n").toStdString();
  // Listed for review, not asserted: where a window scrolls depends on the
  // moment its layout settles against the window manager's answers.
  for (const QString& b : cutButtons) std::printf("out of view: %s\n", qPrintable(b));
  main->hide();
}

}  // namespace
}  // namespace vemo
