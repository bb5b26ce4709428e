// What several panel forms share: the texts between the records' strings
// and Qt, and the service windows' buttons.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>

namespace vemo {

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

inline std::string S(const QLineEdit* e) {
  return e->text().toStdString();
}

// A service window's button: it never takes Enter as the default.
inline QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Q(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace vemo
