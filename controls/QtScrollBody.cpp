#include "controls/QtScrollBody.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace vemo {
namespace {

// Room left on the screen for a title bar and a panel.
constexpr int kFrameRoomX = 16, kFrameRoomY = 68;

// The frame of a window the window manager has framed; null margins when it
// has not (not shown yet, or no window manager).
QMargins FramedMargins(const QWidget& w) {
  if (!w.isWindow() || !w.isVisible() || !w.windowHandle()) return {};
  // The window's own answer: the widget's copy is renewed only when it moves.
  return w.windowHandle()->frameMargins();
}

// The last frame seen on a window of the program.
QMargins& LearntMargins() {
  static QMargins margins;
  return margins;
}

// Whether a window manager frames the windows (not so offscreen).
bool WindowManaged() {
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

// Takes from `room` what the layouts from `l` down to `w` give the rest:
// their margins and, in each box, the other items along its direction with
// the spacing. False when `w` is not under `l`.
bool LeaveRoomOf(const QLayout* l, const QWidget* w, QSize& room) {
  if (!l) return false;
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* item = l->itemAt(i);
    if (item->widget() != w && !LeaveRoomOf(item->layout(), w, room)) continue;
    const QMargins m = l->contentsMargins();
    room -= QSize(m.left() + m.right(), m.top() + m.bottom());
    if (const auto* box = qobject_cast<const QBoxLayout*>(l)) {
      // Asked one by one, as the box's own size would ask this area again.
      const bool vertical = box->direction() == QBoxLayout::TopToBottom ||
                            box->direction() == QBoxLayout::BottomToTop;
      int rest = 0;
      for (int j = 0; j < box->count(); ++j) {
        if (j == i) continue;
        const QSize t = box->itemAt(j)->sizeHint();
        rest += (vertical ? t.height() : t.width()) + std::max(0, box->spacing());
      }
      if (vertical)
        room.rheight() -= rest;
      else
        room.rwidth() -= rest;
    }
    return true;
  }
  return false;
}

// Asks for the whole content as long as the screen has room for it beside
// the rest of its column or row, then for what fits plus the scroll bar.
class FittingScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const QSize want = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    QSize room = ScreenRoom(this);
    const QWidget* win = window();
    if (win != this) LeaveRoomOf(win->layout(), this, room);
    // A pixel the window's layout adds in its rounding.
    room -= QSize(1, 1);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the vertical bar always: the window may be given less height
    // than it asks for (placed beside the main window), and then the pages
    // must not lose width to the bar.
    QSize s(want.width() + bar, want.height());
    if (s.height() > room.height()) s.setHeight(room.height());
    if (s.width() > room.width())
      s = QSize(room.width(), std::min(s.height() + bar, room.height()));
    const int f = 2 * frameWidth();
    return s + QSize(f, f);
  }

 protected:
  // A window given no size opens at Qt's default of two thirds of the screen
  // at most, which would scroll pages the screen has room for; it opens at
  // what it asks for, within the screen, instead.
  void showEvent(QShowEvent* event) override {
    QScrollArea::showEvent(event);
    if (fitted_) return;
    fitted_ = true;
    QWidget* win = window();
    if (win == this || win->testAttribute(Qt::WA_Resized)) return;
    const QSize want = win->sizeHint();
    ResizeWithinScreen(win, want.width(), want.height());
  }

 private:
  bool fitted_ = false;
};

}  // namespace

QMargins FrameMargins(const QWidget& w) {
  const QMargins own = FramedMargins(w);
  if (!WindowManaged()) return own;
  QMargins& learnt = LearntMargins();
  if (!own.isNull()) return learnt = own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &w || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
      continue;
    if (const QMargins m = FramedMargins(*other); !m.isNull()) return learnt = m;
  }
  if (!learnt.isNull()) return learnt;
  // No window framed yet: a title bar of about the style's height.
  const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return {1, title + 4, 1, 4};
}

QSize ScreenRoom(const QWidget* w) {
  const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {1366 - kFrameRoomX, 768 - kFrameRoomY};
  const QRect a = screen->availableGeometry();
  // Under a window manager whose frame is known, its frame is all the room
  // the window leaves: the screen's available area has left out the panels.
  if (WindowManaged() && w) {
    const QMargins m = FrameMargins(*w->window());
    if (!LearntMargins().isNull()) return a.size().shrunkBy(m);
  }
  return {a.width() - kFrameRoomX, a.height() - kFrameRoomY};
}

void ResizeWithinScreen(QWidget* w, int width, int height) {
  const QSize room = ScreenRoom(w);
  w->resize(std::min(width, room.width()), std::min(height, room.height()));
}

QWidget* Scrolling(QWidget* content) {
  auto* area = new FittingScrollArea(content->parentWidget());
  area->setObjectName(content->objectName() + "Scroll");
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // Every tab in view: the area scrolls where the screen is too narrow.
  if (auto* tabs = qobject_cast<QTabWidget*>(content)) tabs->setUsesScrollButtons(false);
  area->setWidget(content);
  return area;
}

}  // namespace vemo
