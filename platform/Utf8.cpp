#include "platform/Utf8.h"

#include <cstdint>

namespace vemo {

std::vector<std::string> Utf8Chars(const std::string& text) {
  std::vector<std::string> chars;
  for (char c : text) {
    if ((uint8_t(c) & 0xC0) != 0x80 || chars.empty())
      chars.emplace_back(1, c);
    else
      chars.back() += c;
  }
  return chars;
}

}  // namespace vemo
