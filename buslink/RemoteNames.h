// Names that come from a panel's memory card.
#pragma once

#include <string>

namespace vemo {

// The last component of a remote name ("\" and "/" both separate): the name
// a download to the disk writes inside the chosen folder. Control characters
// become "_", and so do a leading dot and a blank at either end, so the file
// is visible and not hidden; every other name stays as the device sent it.
// "", "." and ".." are returned as they are, for the callers to refuse.
std::string LastComponent(const std::string& name);

}  // namespace vemo
