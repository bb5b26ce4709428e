/*
 * Opens a painter for a paint event only when a handler is set.
 */
#include "controls/QtPaintBox.h"

#include <QPainter>

namespace vemo {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::paintEvent(QPaintEvent*) {
  if (!OnPaint) return;
  QPainter p(this);
  OnPaint(p);
}

}  // namespace vemo
