// Which mounted volumes are removable: the mount table and the kernel's flags.
#include "platform/Volumes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

TEST(Volumes, MountTableAndRemovableFlags) {
  const vemo::testing::TempFolder folder("volumes");
  const std::string dir = folder.Dir().string();
  // The mount table writes a space in a path as the octal escape \040, which has to come back
  // decoded in the root.
  std::ofstream(dir + "/mounts") << "/dev/sdb1 /media/karta\\040SD vfat rw 0 0\n"
                                    "proc /proc proc rw 0 0\n"
                                    "/dev/sda2 / ext4 rw 0 0\n";
  const std::vector<MountedVolume> v = MountedVolumes(dir + "/mounts");
  // The proc line names no device under /dev and is left out; the other two keep their table
  // order.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].root, "/media/karta SD");
  EXPECT_EQ(v[0].device, "/dev/sdb1");
  // sdb1 is a partition of the removable sdb; sda is fixed.
  for (const char* d : {"/sdb/sdb1", "/sda"}) std::filesystem::create_directories(dir + d);
  std::ofstream(dir + "/sdb/removable") << "1\n";
  // The partition has no removable file of its own, so the answer for sdb1 must come from the
  // parent folder sdb, reached through the symlink made below.
  std::ofstream(dir + "/sdb/sdb1/partition") << "1\n";
  std::ofstream(dir + "/sda/removable") << "0\n";
  ::symlink((dir + "/sdb/sdb1").c_str(), (dir + "/sdb1").c_str());
  EXPECT_TRUE(BlockDeviceRemovable("/dev/sdb1", dir));
  EXPECT_FALSE(BlockDeviceRemovable("/dev/sda", dir));
  // A device with no entry in the folder counts as not removable.
  EXPECT_FALSE(BlockDeviceRemovable("/dev/nvme0n1", dir));
  std::filesystem::remove_all(dir);
}

TEST(Volumes, ProposedNameGoesToTheLastRemovableRoot) {
  // The last root in the list wins, a trailing slash is not doubled, and with no roots the name
  // comes back unchanged.
  EXPECT_EQ(InLastRemovableRoot("Gensa.cfg", {"/media/u/E", "/media/u/G"}), "/media/u/G/Gensa.cfg");
  EXPECT_EQ(InLastRemovableRoot("Gensa.cfg", {"/media/u/G/"}), "/media/u/G/Gensa.cfg");
  EXPECT_EQ(InLastRemovableRoot("Gensa.cfg", {}), "Gensa.cfg");
}

}  // namespace
}  // namespace vemo
