#include "buslink/QtPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vemo {
namespace {

PlacementRoutine& Routine() {
  static PlacementRoutine routine;
  return routine;
}

}  // namespace

void SetPlacementRoutine(PlacementRoutine routine) {
  Routine() = std::move(routine);
}

void PlaceForm(QWidget& form, int designedLeft) {
  if (Routine()) {
    form.move(Routine()(designedLeft), form.y());
    return;
  }
  QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  form.move(area.x() + (area.width() - form.width()) / 2,
            area.y() + (area.height() - form.height()) / 2);
}

}  // namespace vemo
