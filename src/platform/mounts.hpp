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

// Whether a file system of `type` holds files of its own on a local device: not a view of
// the kernel (proc, sysfs, cgroup …), not one reached over the network (nfs, cifs, sshfs …)
// and not a FUSE one other than a disk's driver (fuseblk: NTFS, exFAT), which may be either.
bool isLocalDisk(std::string_view type);

}  // namespace platform
