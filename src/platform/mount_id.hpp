#pragma once
// Telling a mount point by mount ids, for kernels whose statx does not report whether a
// folder is the root of a mount (before 5.8). A bind mount of the same file system shares
// its device number, so only the mount itself can tell it.
namespace platform {

// Whether the open folder `fd` is the root of a mount, in `mountRoot`: its mount differs
// from the mount of its "..", which the kernel resolves from the root of a mount to the
// folder the mount covers. False, with errno set, when the mount ids cannot be read.
bool mountRootByMountId(int fd, bool& mountRoot);

}  // namespace platform
