// Synthetic keyboard and mouse input for the form tests, delivered through the
// application like real input (ignored keys travel on to the parent).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace vemo::testing {

inline void KeyClick(QWidget* w, Qt::Key key, const QString& text = {},
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Types plain characters.
inline void KeyClicks(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const QChar upper = c.toUpper();
    const Qt::Key key = upper.unicode() < 128 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
    KeyClick(w, key, QString(c));
  }
}

inline void MouseClick(QWidget* w, QPoint pos = QPoint(-1, -1)) {
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  const QPointF local(pos);
  const QPointF global(w->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

}  // namespace vemo::testing
