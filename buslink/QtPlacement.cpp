#include "buslink/QtPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "controls/QtScrollBody.h"

namespace vemo {
namespace {

// Room between a form and the device list it opens beside.
constexpr int kBesideGap = 8;

PlacementRoutine& Routine() {
  static PlacementRoutine routine;
  return routine;
}

struct Anchor {
  QPointer<QWidget> main, list;
};

Anchor& TheAnchor() {
  static Anchor anchor;
  return anchor;
}

QScreen* ScreenOf(const QWidget* w) {
  if (w && w->screen()) return w->screen();
  return QGuiApplication::primaryScreen();
}

QSize FrameSize(const QWidget& w, const QMargins& m) {
  return w.size().grownBy(m);
}

// The window's frame where it stands now, as far as its margins are known.
QRect FrameRect(const QWidget& w) {
  const QMargins m = FrameMargins(w);
  return {w.geometry().topLeft() - QPoint(m.left(), m.top()), FrameSize(w, m)};
}

// The top-left a frame of `size` takes to lie inside `area`, as near `at` as
// it fits.
QPoint Within(QPoint at, QSize size, const QRect& area) {
  return {std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())),
          std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height()))};
}

// The property holding where placement last put a window, to tell a
// position its caller chose since.
constexpr const char* kPlacedAt = "vemoPlacedAt";
// The property marking a window placed as a dialog.
constexpr const char* kDialog = "vemoDialog";

// A window smaller than its content asks for grows to it, as far as the
// screen has room, so that no button opens below the fold; it never shrinks.
void GrowToContent(QWidget& w, const QScreen* screen) {
  if (!screen || !w.layout()) return;
  const QSize room = screen->availableGeometry().size().shrunkBy(FrameMargins(w));
  const QSize want = w.layout()->totalSizeHint().boundedTo(room).boundedTo(w.maximumSize());
  const QSize grown = w.size().expandedTo(want);
  if (grown != w.size()) w.resize(grown);
}

// Once the window manager has framed a window just placed (it tells its
// frame only then), a frame that still reaches past the screen's available
// area is moved into it: the frame placement guessed may differ.
class FramedCheck : public QObject {
 public:
  FramedCheck(QWidget& w, QRect area) : QObject(&w), w_(w), area_(area) {
    w.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != &w_ || (e->type() != QEvent::Move && e->type() != QEvent::Resize)) return false;
    const QMargins m = w_.windowHandle() ? w_.windowHandle()->frameMargins() : QMargins();
    if (m.isNull()) return false;  // not framed yet
    const QRect frame = w_.geometry().marginsAdded(m);
    deleteLater();
    w_.removeEventFilter(this);
    if (area_.contains(frame)) return false;
    w_.move(Within(frame.topLeft(), frame.size(), area_));
    return false;
  }

 private:
  QWidget& w_;
  QRect area_;
};

// Moves the frame of `w` to `at`, inside the available area of `screen` as
// far as the frame fits it.
void MoveFrameWithin(QWidget& w, QPoint at, const QScreen* screen) {
  GrowToContent(w, screen);
  const QMargins m = FrameMargins(w);
  if (screen) at = Within(at, FrameSize(w, m), screen->availableGeometry());
  // Until the window manager has framed the window, Qt counts none and
  // moves the client itself; once it has, it moves the frame.
  const bool counted = w.geometry().topLeft() != w.pos();
  w.move(counted ? at : at + QPoint(m.left(), m.top()));
  if (screen && !counted && w.isWindow() &&
      !w.findChild<FramedCheck*>(QString(), Qt::FindDirectChildrenOnly))
    new FramedCheck(w, screen->availableGeometry());
  w.setProperty(kPlacedAt, w.pos());
}

// The window a dialog belongs to: the modal one, else the active one, else
// the main window.
QWidget* OwnerOf(const QWidget& dialog) {
  for (QWidget* w :
       {QApplication::activeModalWidget(), QApplication::activeWindow(), TheAnchor().main.data()}) {
    if (w && w != &dialog && w->isVisible() && !w->isMinimized()) return w;
  }
  return nullptr;
}

// The device list's frame on the screen, empty when it is not shown.
QRect ListOnScreen() {
  const QWidget* list = TheAnchor().list;
  if (!list || !list->isVisible()) return {};
  return {list->mapToGlobal(QPoint(0, 0)), list->size()};
}

// `frame` moved off every dialog still open that it would lie under (the
// progress window stays above a prompt it waits for): below it where the
// screen has room, else above it.
QRect ClearOfDialogs(const QWidget& w, QRect frame, const QScreen* screen) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &w || !other->isVisible() || !other->property(kDialog).toBool()) continue;
    const QRect busy = other->frameGeometry();
    if (!busy.intersects(frame)) continue;
    if (!screen || busy.bottom() + frame.height() <= screen->availableGeometry().bottom())
      frame.moveTop(busy.bottom() + 1);
    else
      frame.moveBottom(busy.top() - 1);
  }
  return frame;
}

}  // namespace

void SetPlacementRoutine(PlacementRoutine routine) {
  Routine() = std::move(routine);
}

void SetPlacementAnchor(QWidget* mainWindow, QWidget* deviceList) {
  TheAnchor() = {mainWindow, deviceList};
}

QWidget* PlacementMainWindow() {
  return TheAnchor().main;
}

void CentreOnScreen(QWidget& w) {
  const QScreen* screen = ScreenOf(&w);
  if (!screen) return;
  const QSize frame = FrameSize(w, FrameMargins(w));
  MoveFrameWithin(
      w, screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2),
      screen);
}

void PlaceForm(QWidget& form, int designedLeft) {
  const QWidget* main = TheAnchor().main;
  const QScreen* screen = ScreenOf(main && main->isVisible() ? main : &form);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = FrameSize(form, FrameMargins(form));
  if (!Routine()) {
    CentreOnScreen(form);
    return;
  }
  // The top the window has (one its caller set, else the screen's top).
  QPoint at(Routine()(designedLeft), form.pos().y());
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
  // Beside the device list rather than over it, where the screen has room,
  // so that the next row of the list stays in reach.
  const QRect list = ListOnScreen();
  if (!list.isEmpty() && QRect(at, frame).intersects(list)) {
    const int right = list.right() + 1 + kBesideGap,
              left = list.left() - kBesideGap - frame.width();
    if (right + frame.width() <= area.right() + 1)
      at.setX(right);
    else if (left >= area.left())
      at.setX(left);
  }
  MoveFrameWithin(form, at, screen);
}

void PlaceDialog(QWidget& dialog) {
  dialog.setProperty(kDialog, true);
  // Where its caller put it (by the window it belongs to), it stays; the
  // origin a window is made at is no choice.
  const QVariant placed = dialog.property(kPlacedAt);
  const bool chosen = placed.isValid() ? placed.toPoint() != dialog.pos() : !dialog.pos().isNull();
  if (dialog.testAttribute(Qt::WA_Moved) && chosen) {
    const QRect frame = FrameRect(dialog);
    const QScreen* screen = ScreenOf(&dialog);
    if (screen && !screen->availableGeometry().contains(frame))
      MoveFrameWithin(dialog, frame.topLeft(), screen);
    return;
  }
  const QWidget* owner = OwnerOf(dialog);
  if (!owner) {
    CentreOnScreen(dialog);
    return;
  }
  const QSize frame = FrameSize(dialog, FrameMargins(dialog));
  const QRect at(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2),
                 frame);
  const QScreen* screen = ScreenOf(owner);
  MoveFrameWithin(dialog, ClearOfDialogs(dialog, at, screen).topLeft(), screen);
}

void KeepClearOfDialogs(QWidget& box) {
  class OnShow : public QObject {
   public:
    using QObject::QObject;

   protected:
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || e->type() != QEvent::Show) return false;
      // After Qt has placed it over its parent in its own show handler.
      QMetaObject::invokeMethod(
          w,
          [w] {
            const QRect frame = FrameRect(*w);
            const QRect clear = ClearOfDialogs(*w, frame, ScreenOf(w));
            if (clear != frame) MoveFrameWithin(*w, clear.topLeft(), ScreenOf(w));
          },
          Qt::QueuedConnection);
      return false;
    }
  };
  box.installEventFilter(new OnShow(&box));
}

}  // namespace vemo
