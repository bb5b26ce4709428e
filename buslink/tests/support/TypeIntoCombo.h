// Types a text into an editable combo as a user does, the field focused as
// by a click (so Qt's completion, which only a focused field gets, would
// act), and commits it with Enter.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace vemo::testing {

inline void TypeIntoCombo(QComboBox* combo, const char* text) {
  QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(combo->lineEdit(), &focus);
  combo->lineEdit()->selectAll();
  // One key event per character, so letters outside ASCII are typed too.
  for (const QChar c : QString::fromUtf8(text))
    QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

}  // namespace vemo::testing
