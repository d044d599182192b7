#pragma once
// The mounted file systems this process sees, as the kernel lists them in
// /proc/self/mountinfo: where each is mounted, its device and type, and whether it is
// mounted read-only.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Mount {
  std::string point;  // where it is mounted, its escapes (\040 for a blank …) decoded
  dev_t dev = 0;      // the st_dev of what is mounted there
  std::string type;   // "ext4", "nfs4", "fuse.sshfs", …
  bool readOnly = false;  // the mount or its file system read-only
};

// The mounts of a mountinfo text, one a line; lines that do not parse are left out.
std::vector<Mount> parseMountInfo(std::string_view text);

// The mounts of /proc/self/mountinfo, read under TAVRIN_ROOT like every system path. In a
// world of its own (TAVRIN_ROOT set) only the mounts at or below that root count, so that
// nothing run there reaches the machine's own disks.
std::vector<Mount> mounts();

// Whether a file system of `type` is a local disk a user would trash to: one of the disk
// file systems (ext4, xfs, btrfs, vfat, exfat, ntfs3, …, tmpfs among them), or fuseblk, the
// FUSE driver of a disk (NTFS, exFAT). Not a view of the kernel (proc, sysfs, cgroup …),
// not one reached over the network (nfs, cifs, sshfs …), not any other FUSE one, nor a
// type this list does not know.
bool isLocalDisk(std::string_view type);

// Whether a file system of `type` can stop answering and stall whoever looks into it, in
// the kernel: every FUSE one (its server may hang) and every one reached over the network.
bool mayHang(std::string_view type);

}  // namespace platform
