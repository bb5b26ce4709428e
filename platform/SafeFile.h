// Saving a whole file so that a failed or interrupted save never costs the
// old one: the data goes into a temporary file beside the target, which is
// renamed over it once it is complete.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

// Writes `data` as the whole contents of `path` (a symbolic link's target is
// replaced, not the link). `ownerOnly` gives the file 0600 (it holds
// passwords or code tables); otherwise an existing file keeps its
// permissions. False, with the old file as it was and no temporary file
// left, when the folder is missing, the target is a folder, or writing
// fails, and also when the file or its folder is marked read-only: its owner
// has no write permission, or this process may not write it. The permission
// bits are looked at directly, so the rule holds also for a process whose
// rights would let it write anyway (root).
bool SaveFileSafely(const std::string& path, std::string_view data, bool ownerOnly);

}  // namespace vemo
