// Characters of UTF-8 texts, where a rule counts characters rather than bytes.
#pragma once

#include <string>
#include <vector>

namespace vemo {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> Utf8Chars(const std::string& text);

}  // namespace vemo
