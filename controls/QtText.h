// Text of the platform's std::string as Qt text.
#pragma once

#include <QString>
#include <string>

namespace vemo {

// The strings hold UTF-8.
inline QString ToQ(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace vemo
