/*
 * Cuts the help topic out of one results line, stepping by whole characters so that a cut never
 * splits a UTF-8 letter.
 */
#include "devices/phones/ServisResults.h"

#include <vector>

namespace vemo {

std::string ResultHelpTopic(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && line[start] == '<') ++start;
  // Offsets of the characters from `start` on (UTF-8 lead bytes).
  std::vector<size_t> chars;
  for (size_t i = start; i < line.size(); ++i)
    if ((uint8_t(line[i]) & 0xC0) != 0x80) chars.push_back(i);
  chars.push_back(line.size());
  for (size_t c = 0; c + 1 < chars.size(); ++c) {
    const char here = line[chars[c]];
    if (here == '>') return line.substr(start, chars[c] - start);
    // The character directly before the stop is dropped too: "<Test [OK]" gives "Test", without
    // the space.
    const size_t next = chars[c + 1];
    if (next < line.size()) {
      const char n = line[next];
      if (n == '\r' || n == '\n' || n == '[' || n == '=' || n == '.')
        return line.substr(start, chars[c] - start);
    }
  }
  return line.substr(start);
}

}  // namespace vemo
