// Platform colour values on Qt widgets.
#pragma once

#include <QColor>
#include <QPalette>

#include "controls/GaugesModel.h"
#include "controls/Graphics.h"

class QPainter;
class QWidget;
class QRect;

namespace vemo {

// clDefault takes `defaultRole` of the widget's palette; system colours take
// their palette role; clNone is transparent.
QColor ToQColor(TColor c, const QWidget* widget = nullptr,
                QPalette::ColorRole defaultRole = QPalette::Window);
// The same colour as a plain 0x00BBGGRR value.
TColor ToPlainColor(TColor c, const QWidget* widget = nullptr,
                    QPalette::ColorRole defaultRole = QPalette::Window);
TColor FromQColor(const QColor& c);
// Platform rectangle (exclusive right and bottom) as a Qt rectangle.
QRect ToQRect(const Rect& r);
// A bevel `width` pixels wide inside `r`: light top and left, dark bottom and
// right when raised, the other way round when lowered.
void DrawBevel(QPainter& painter, const QRect& r, bool raised, int width,
               const QWidget* widget = nullptr);

// Fills the widget's background with `c`; clDefault gives it back its
// parent's colours.
void SetBackgroundColor(QWidget* w, TColor c);

}  // namespace vemo
