// Names that come from a panel's memory card.
#pragma once

#include <string>

namespace vemo {

// The last component of a remote name ("\" and "/" both separate): the name
// a download to the disk writes inside the chosen folder.
std::string LastComponent(const std::string& name);

}  // namespace vemo
