// What several panel forms share: the texts between the records' strings
// and Qt, and the service windows' buttons.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>

#include "controls/QtText.h"

namespace vemo {

// A service window's button: it never takes Enter as the default.
inline QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Q(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace vemo
