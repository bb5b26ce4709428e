#include "buslink/QtPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>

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

// The frame of a window the window manager has framed; null margins when it
// has not (not shown yet, or no window manager).
QMargins FramedMargins(const QWidget& w) {
  if (!w.isWindow() || !w.isVisible()) return {};
  const QRect f = w.frameGeometry(), g = w.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The last frame seen on a window of the program.
QMargins& LearntMargins() {
  static QMargins margins;
  return margins;
}

QScreen* ScreenOf(const QWidget* w) {
  if (w && w->screen()) return w->screen();
  return QGuiApplication::primaryScreen();
}

QSize FrameSize(const QWidget& w, const QMargins& m) {
  return w.size().grownBy(m);
}

// The property holding where placement last put a window, to tell a
// position its caller chose since.
constexpr const char* kPlacedAt = "vemoPlacedAt";

// Moves the frame of `w` to `at`, inside the available area of `screen` as
// far as the frame fits it.
void MoveFrameWithin(QWidget& w, QPoint at, const QScreen* screen) {
  const QMargins m = FrameMargins(w);
  if (screen) {
    const QRect area = screen->availableGeometry();
    const QSize frame = FrameSize(w, m);
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
  }
  // Until the window manager has framed the window, Qt counts none and
  // moves the client itself; once it has, it moves the frame.
  const QPoint counted = w.geometry().topLeft() - w.pos();
  w.move(at + QPoint(m.left(), m.top()) - counted);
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

QMargins FrameMargins(const QWidget& w) {
  QMargins& learnt = LearntMargins();
  if (const QMargins own = FramedMargins(w); !own.isNull()) return learnt = own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &w || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
      continue;
    if (const QMargins m = FramedMargins(*other); !m.isNull()) return learnt = m;
  }
  if (!learnt.isNull()) return learnt;
  // No window framed yet: without a window manager there is no frame; with
  // one, a title bar of about the style's height.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return {};
  const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return {1, title + 4, 1, 4};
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
  // Where its caller put it (by the window it belongs to), it stays; the
  // origin a window is made at is no choice.
  const QVariant placed = dialog.property(kPlacedAt);
  const bool chosen = placed.isValid() ? placed.toPoint() != dialog.pos() : !dialog.pos().isNull();
  if (dialog.testAttribute(Qt::WA_Moved) && chosen) {
    const QMargins m = FrameMargins(dialog);
    const QRect frame(dialog.geometry().topLeft() - QPoint(m.left(), m.top()),
                      FrameSize(dialog, m));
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
  MoveFrameWithin(dialog,
                  owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2),
                  ScreenOf(owner));
}

}  // namespace vemo
