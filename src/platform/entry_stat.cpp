#include "platform/entry_stat.hpp"

#include <fcntl.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif

#include <atomic>
#include <cerrno>

namespace platform {

#if defined(__linux__)
namespace {
// Learnt once: a kernel without statx is not asked again for every entry.
std::atomic<bool> noStatx{false};
}  // namespace

bool statxAt(int dir, const char* name, int flags, struct statx& sx) {
  if (!noStatx.load(std::memory_order_relaxed)) {
    if (::statx(dir, name, flags, STATX_BASIC_STATS, &sx) == 0) return true;
    if (errno != ENOSYS) return false;
    noStatx.store(true, std::memory_order_relaxed);
  }
  errno = ENOSYS;
  return false;
}

struct stat statOf(const struct statx& sx) {
  struct stat st {};
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = sx.stx_ino;
  st.st_mode = sx.stx_mode;
  st.st_nlink = sx.stx_nlink;
  st.st_uid = sx.stx_uid;
  st.st_gid = sx.stx_gid;
  st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  st.st_size = static_cast<off_t>(sx.stx_size);
  st.st_blksize = static_cast<blksize_t>(sx.stx_blksize);
  st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
  st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
  st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
  st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
  return st;
}
#endif

bool lstatAt(int dir, const char* name, struct stat& st, EntryType listed) {
#if defined(__linux__)
  const bool mayBeMountPoint = listed == EntryType::Folder || listed == EntryType::Unknown;
  if (mayBeMountPoint) {
    struct statx sx;
    if (statxAt(dir, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, sx)) {
      st = statOf(sx);
      return true;
    }
    if (errno != ENOSYS) return false;
  }
#else
  (void)listed;
#endif
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace platform
