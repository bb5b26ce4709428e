// Mounted volumes and which of them are removable (memory cards, USB
// sticks): the kernel's mount table and its block devices' "removable" flag.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vemo {

struct MountedVolume {
  std::string root;    // mount path
  std::string device;  // block device, e.g. "/dev/sdb1"
};

// The mount table at `mounts` (the format of /proc/self/mounts).
std::vector<MountedVolume> MountedVolumes(const std::string& mounts = "/proc/self/mounts");
// True when the kernel reports the disk of `device` (a partition's parent)
// removable under `sysBlock`.
bool BlockDeviceRemovable(const std::string& device,
                          const std::string& sysBlock = "/sys/class/block");
// The mount paths of the removable volumes, sorted; tests replace it.
std::function<std::vector<std::string>()>& RemovableVolumes();
// The name a save dialog proposes for a file carried on a memory card:
// `name` in the root of the last of `removableRoots` (sorted), else bare.
std::string InLastRemovableRoot(const std::string& name,
                                const std::vector<std::string>& removableRoots);

}  // namespace vemo
