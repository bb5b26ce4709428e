/*
 * Turns platform colours and rectangles into Qt ones and draws with them. ToQColor does the colour
 * work, and ToPlainColor and SetBackgroundColor build on it; without a widget the application's
 * palette is used.
 */
#include "controls/QtGraphics.h"

#include <QApplication>
#include <QPainter>
#include <QRect>
#include <QWidget>

namespace vemo {

namespace {

// The low byte is the system colour's index; an index not listed falls back to the window colour.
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
    case 16:
      return QPalette::Dark;
    case 20:
      return QPalette::Light;
    default:
      return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor c, const QWidget* widget, QPalette::ColorRole defaultRole) {
  if (IsPlainColor(c)) return QColor(Red(c), Green(c), Blue(c));
  // clNone and clDefault are matched whole before the system bits are tested, so neither is read
  // as an index.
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

// Alpha is dropped, so a transparent colour comes out as its bare red, green and blue.
TColor FromQColor(const QColor& c) {
  return RGBToColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QRect ToQRect(const Rect& r) {
  // Built from width and height because QRect::right() is inclusive: edges 0 and 241 give width
  // 241 and right() 240.
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void DrawBevel(QPainter& painter, const QRect& r, bool raised, int width, const QWidget* widget) {
  const QPalette pal = widget ? widget->palette() : QApplication::palette();
  const QColor light = pal.color(QPalette::Light);
  const QColor dark = pal.color(QPalette::Dark);
  const QColor& topLeft = raised ? light : dark;
  const QColor& bottomRight = raised ? dark : light;
  // One ring per pixel, stopping when the rectangle is used up. The bottom and right strips come
  // last and so own the two shared corners.
  for (int i = 0; i < width; ++i) {
    const QRect b = r.adjusted(i, i, -i, -i);
    if (b.width() <= 0 || b.height() <= 0) break;
    painter.fillRect(b.left(), b.top(), b.width(), 1, topLeft);
    painter.fillRect(b.left(), b.top(), 1, b.height(), topLeft);
    painter.fillRect(b.left(), b.bottom(), b.width(), 1, bottomRight);
    painter.fillRect(b.right(), b.top(), 1, b.height(), bottomRight);
  }
}

void SetBackgroundColor(QWidget* w, TColor c) {
  w->setAutoFillBackground(c != clDefault);
  // Starting from the parent's palette drops a colour set by an earlier call.
  QPalette p = w->parentWidget() ? w->parentWidget()->palette() : w->palette();
  if (c != clDefault) p.setColor(QPalette::Window, ToQColor(c, w));
  w->setPalette(p);
}

}  // namespace vemo
