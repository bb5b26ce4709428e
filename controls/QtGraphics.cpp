#include "controls/QtGraphics.h"

#include <QApplication>
#include <QRect>
#include <QWidget>

namespace vemo {

namespace {

QPalette::ColorRole SystemRole(TColor c) {
  switch (c & 0xFF) {
    case 5:
      return QPalette::Base;
    case 8:
      return QPalette::Text;
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 18:
      return QPalette::ButtonText;
    case 15:
      return QPalette::Button;
    default:
      return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor c, const QWidget* widget, QPalette::ColorRole defaultRole) {
  if (IsPlainColor(c)) return QColor(Red(c), Green(c), Blue(c));
  if (c == clNone) return QColor(Qt::transparent);
  const QPalette pal = widget ? widget->palette() : QApplication::palette();
  if (c == clDefault) return pal.color(defaultRole);
  if (c & clSystemColor) return pal.color(SystemRole(c));
  return QColor(Red(c), Green(c), Blue(c));
}

TColor ToPlainColor(TColor c, const QWidget* widget, QPalette::ColorRole defaultRole) {
  if (IsPlainColor(c)) return c;
  return FromQColor(ToQColor(c, widget, defaultRole));
}

TColor FromQColor(const QColor& c) {
  return RGBToColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace vemo
