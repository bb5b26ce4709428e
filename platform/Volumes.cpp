/*
 * Lists the volumes of the mount table that sit on a block device and asks sysfs which of them are
 * removable. SystemRemovableVolumes joins the two steps and sorts the roots; RemovableVolumes()
 * hands it out as a replaceable function object, and InLastRemovableRoot puts a file name under
 * the last root of such a list.
 */
#include "platform/Volumes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vemo {

namespace {

// The mount table writes blanks, tabs, newlines and "\" as octal escapes.
std::string Unescape(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto octal = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      r += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      r += s[i];
    }
  }
  return r;
}

std::vector<std::string> SystemRemovableVolumes() {
  std::vector<std::string> roots;
  for (const MountedVolume& v : MountedVolumes())
    if (BlockDeviceRemovable(v.device)) roots.push_back(v.root);
  std::sort(roots.begin(), roots.end());
  return roots;
}

}  // namespace

std::vector<MountedVolume> MountedVolumes(const std::string& mounts) {
  std::vector<MountedVolume> out;
  std::ifstream in(mounts);
  std::string line;
  while (std::getline(in, line)) {
    // The line is split before the escapes are undone: a blank inside a path is still "\040" here
    // and does not end the field.
    std::istringstream fields(line);
    std::string device, root;
    if (!(fields >> device >> root)) continue;
    // Only volumes on a block device can be removable media.
    if (device.rfind("/dev/", 0) != 0) continue;
    out.push_back({Unescape(root), Unescape(device)});
  }
  return out;
}

bool BlockDeviceRemovable(const std::string& device, const std::string& sysBlock) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string name = fs::path(device).filename().string();
  if (name.empty() || name == "." || name == "..") return false;
  // Entries of /sys/class/block are links. Resolved, a partition's directory lies inside its
  // disk's, so parent_path() below gets from .../sdb/sdb1 to .../sdb.
  fs::path dir = fs::canonical(fs::path(sysBlock) / name, ec);
  if (ec) return false;
  // A partition's flag is its disk's.
  if (fs::exists(dir / "partition", ec)) dir = dir.parent_path();
  std::ifstream flag(dir / "removable");
  char c = 0;
  return flag.get(c) && c == '1';
}

std::function<std::vector<std::string>()>& RemovableVolumes() {
  static std::function<std::vector<std::string>()> lister = SystemRemovableVolumes;
  return lister;
}

std::string InLastRemovableRoot(const std::string& name,
                                const std::vector<std::string>& removableRoots) {
  if (removableRoots.empty()) return name;
  std::string root = removableRoots.back();
  if (root.empty() || root.back() != '/') root += '/';
  return root + name;
}

}  // namespace vemo
