#pragma once
// The lstat of one entry of an open folder. A folder, or an entry whose kind the listing
// did not tell, may be the mount point of a hung FUSE or network file system: a synced stat
// of it would wait for that file system for ever, and so would the check. Such an entry is
// asked for the attributes the kernel holds without waking its file system (statx's
// AT_STATX_DONT_SYNC, which local file systems ignore): they tell its device, which is all
// a sweep needs to pass a mount over. Files are stat'ed as usual, so their times are never
// a network cache's.
#include <sys/stat.h>

#if defined(__linux__)
struct statx;
#endif

#include "platform/entry.hpp"

namespace platform {

bool lstatAt(int dir, const char* name, struct stat& st, EntryType listed = EntryType::Unknown);

#if defined(__linux__)
// statx(2) of `name` in `dir`; false with errno when it fails. A kernel without statx
// (before 4.11) answers ENOSYS once and is not asked again: every later call fails with
// ENOSYS at once, for the caller's fallback.
bool statxAt(int dir, const char* name, int flags, struct statx& sx);
// A statx result as a struct stat.
struct stat statOf(const struct statx& sx);
#endif

}  // namespace platform
