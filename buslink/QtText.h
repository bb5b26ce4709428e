// The forms' conversion of the model's UTF-8 strings to Qt text.
#pragma once

#include <QString>
#include <string>

namespace vemo {

inline QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace vemo
