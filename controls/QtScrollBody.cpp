#include "controls/QtScrollBody.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace vemo {
namespace {

// Room left on the screen for a title bar and a panel.
constexpr int kFrameRoomX = 16, kFrameRoomY = 68;

// The box layout under `l` that holds `w` directly; `outer` gets the margins
// of the layouts around it.
const QBoxLayout* BoxOf(const QLayout* l, const QWidget* w, QSize& outer) {
  if (!l) return nullptr;
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* item = l->itemAt(i);
    if (item->widget() == w) return qobject_cast<const QBoxLayout*>(l);
    QSize inner;
    if (const QBoxLayout* b = BoxOf(item->layout(), w, inner)) {
      const QMargins m = l->contentsMargins();
      outer = inner + QSize(m.left() + m.right(), m.top() + m.bottom());
      return b;
    }
  }
  return nullptr;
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
    QSize outer;
    if (const QBoxLayout* box = win != this ? BoxOf(win->layout(), this, outer) : nullptr) {
      // The other items of the box, its spacing and the margins around; asked
      // one by one, as the box's own size would ask this area again.
      const bool vertical = box->direction() == QBoxLayout::TopToBottom ||
                            box->direction() == QBoxLayout::BottomToTop;
      const QMargins m = box->contentsMargins();
      room -= outer + QSize(m.left() + m.right(), m.top() + m.bottom());
      int rest = 0;
      for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        if (item->widget() == this) continue;
        const QSize t = item->sizeHint();
        rest += (vertical ? t.height() : t.width()) + std::max(0, box->spacing());
      }
      if (vertical)
        room.rheight() -= rest;
      else
        room.rwidth() -= rest;
    }
    // A pixel the window's layout adds in its rounding.
    room.rheight() -= 1;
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
};

}  // namespace

QSize ScreenRoom(const QWidget* w) {
  const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {1366 - kFrameRoomX, 768 - kFrameRoomY};
  const QRect a = screen->availableGeometry();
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
