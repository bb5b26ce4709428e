// Types a text into an editable combo as a user does and commits it with
// Enter.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace vemo::testing {

inline void TypeIntoCombo(QComboBox* combo, const char* text) {
  combo->lineEdit()->selectAll();
  // One key event per character, so letters outside ASCII are typed too.
  for (const QChar c : QString::fromUtf8(text))
    QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

}  // namespace vemo::testing
