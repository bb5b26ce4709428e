// Conversions between the records' UTF-8 std::string texts and Qt text,
// shared by every forms library.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>

namespace vemo {

// A UTF-8 literal.
inline QString U(const char* s) {
  return QString::fromUtf8(s);
}

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

inline std::string S(const QLineEdit* e) {
  return e->text().toStdString();
}

}  // namespace vemo
