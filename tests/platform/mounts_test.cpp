// Reading the mount table: the kernel's escapes, where read-only is said, and which file
// systems hold a user's files on a local disk.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <string>

#include "platform/mounts.hpp"

namespace {

TEST(MountInfo, EachLineIsAMountWithItsPointDecoded) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
      "40 22 8:17 / /media/u/USB\\040disk\\011x\\134y rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
      "41 22 8:18 / /mnt/ro ro,relatime - ext4 /dev/sdb2 rw\n"
      "42 22 8:19 / /mnt/ro-fs rw - ext4 /dev/sdb3 ro\n"
      "43 22 0:5 / /proc rw - proc proc rw\n"
      "garbage\n"
      "44 22 x:1 / /mnt/bad rw - ext4 /dev/x rw\n"
      "45 22 8:20 / /mnt/no-dash rw ext4 /dev/y rw\n"
      "46 22 259:3 /sub /srv/data rw - btrfs /dev/nvme0n1p3 rw";  // no line end at the end
  const std::vector<platform::Mount> mounts = platform::parseMountInfo(text);
  ASSERT_EQ(mounts.size(), 6u);
  EXPECT_EQ(mounts[0].point, "/");
  EXPECT_EQ(mounts[0].dev, makedev(8, 1));
  EXPECT_EQ(mounts[0].type, "ext4");
  EXPECT_FALSE(mounts[0].readOnly);
  EXPECT_EQ(mounts[1].point, "/media/u/USB disk\tx\\y");
  EXPECT_EQ(mounts[1].type, "vfat");
  EXPECT_TRUE(mounts[2].readOnly);  // the mount read-only
  EXPECT_TRUE(mounts[3].readOnly);  // its file system read-only
  EXPECT_EQ(mounts[4].type, "proc");
  EXPECT_EQ(mounts[5].point, "/srv/data");
  EXPECT_EQ(mounts[5].dev, makedev(259, 3));
}

TEST(MountInfo, OnlyLocalDisksHoldATrash) {
  for (const char* local : {"ext4", "btrfs", "xfs", "vfat", "exfat", "ntfs3", "fuseblk", "tmpfs"})
    EXPECT_TRUE(platform::isLocalDisk(local)) << local;
  // Views of the kernel, network and FUSE file systems, and whatever the list does not know.
  for (const char* other : {"proc", "sysfs", "cgroup2", "devpts", "nfs", "nfs4", "cifs", "smb3", "fuse.sshfs",
                            "fuse.gvfsd-fuse", "fuse", "9p", "overlay", "squashfs", "made-up"})
    EXPECT_FALSE(platform::isLocalDisk(other)) << other;
}

TEST(MountInfo, FuseAndNetworkFileSystemsMayHang) {
  for (const char* type : {"fuse", "fuseblk", "fuse.sshfs", "nfs4", "cifs", "9p"})
    EXPECT_TRUE(platform::mayHang(type)) << type;
  for (const char* type : {"ext4", "tmpfs", "proc", "vfat"}) EXPECT_FALSE(platform::mayHang(type)) << type;
}

}  // namespace
