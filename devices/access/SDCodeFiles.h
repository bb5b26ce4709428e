// The access list as the panels keep it on their memory cards: one main file
// and one file per last code byte (C00 to CFF) in the card's current
// folder. Each panel builds its own lines and names; writing them is shared.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

// The warning after a list write that ended early.
constexpr const char* kSDListIncompleteText = "Seznam na SD kartě není úplný, zapište ho znovu";

struct SDCodeFileSet {
  std::string mainName;  // written when mainText is not empty
  std::string mainText;
  std::string byteExtension;              // the per-byte files are "C" + 2 hex digits + this
  std::array<std::string, 256> byteText;  // written when not empty
};

// Writes one card file of the current folder; false after its own message.
using CardFileWriter =
    std::function<bool(int32_t id, const std::string& name, const std::string& data)>;

// Erases the main file and writes it, then, while the progress window is
// shown, erases each per-byte file, advances the first gauge by one and
// writes it. Every file is erased right before it is written, so a stop
// keeps the later ones as they were. True when all 256 were done and the
// last write kept the window shown; the progress window is then hidden.
// An erase without an answer (the panel silent, the configurator pulled)
// ends it there, false, with the window hidden.
bool WriteSDCodeFiles(int32_t id, const SDCodeFileSet& set, const CardFileWriter& write);

}  // namespace vemo
