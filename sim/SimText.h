// Text helpers of the simulation's file readers.
#pragma once

#include <cctype>
#include <string>

namespace vemo::sim {

// ASCII lower case: bus-file keys and card file names compare this way.
inline std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace vemo::sim
