#include "cleaner/foresight.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace Cleaner::detail {
namespace {

// Flags that make the kernel refuse to unlink an entry, or any entry of a folder.
#ifdef __APPLE__
bool undeletable(const struct stat& st) {
  return (st.st_flags & (UF_IMMUTABLE | SF_IMMUTABLE | UF_APPEND | SF_APPEND)) != 0;
}
#else
// statx tells the attributes without opening the entry; a kernel or file system that does
// not report them tells nothing.
std::uint64_t attributesOf(int dir, const char* name, int flags) {
  struct statx sx;
  if (::statx(dir, name, flags | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE, &sx) != 0) return 0;
  return sx.stx_attributes & sx.stx_attributes_mask;
}
constexpr std::uint64_t kUndeletable = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
#endif

// What every entry of one folder meets, learnt once per folder and worker.
struct FolderFacts {
  dev_t dev = 0;
  ino_t ino = 0;
  int refusal = 0;            // what stops the removal of any entry
  bool stickyOthers = false;  // sticky, and neither this user's nor this user root
};

FolderFacts factsOf(int dir, const struct stat& folder) {
  FolderFacts facts{folder.st_dev, folder.st_ino, 0, false};
  if (::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    facts.refusal = errno;
#ifdef __APPLE__
  } else if (undeletable(folder)) {
#else
  } else if ((attributesOf(dir, "", AT_EMPTY_PATH) & kUndeletable) != 0) {
#endif
    facts.refusal = EPERM;
  }
  const uid_t me = ::geteuid();
  facts.stickyOthers = (folder.st_mode & S_ISVTX) != 0 && me != 0 && folder.st_uid != me;
  return facts;
}

}  // namespace

int foreseenRefusal(int dir, const char* name, const struct stat& st) {
  thread_local int cachedDir = -1;
  thread_local FolderFacts cached;
  struct stat folder;
  if (::fstat(dir, &folder) != 0) return errno;
  // A descriptor number is used again for other folders: the folder itself must match.
  if (cachedDir != dir || cached.dev != folder.st_dev || cached.ino != folder.st_ino) {
    cached = factsOf(dir, folder);
    cachedDir = dir;
  }
  if (cached.refusal != 0) return cached.refusal;
  if (cached.stickyOthers && st.st_uid != ::geteuid()) return EPERM;
#ifdef __APPLE__
  (void)name;  // the flags are in the stat already
  if (undeletable(st)) return EPERM;
#else
  const std::uint64_t attributes = attributesOf(dir, name, 0);
  if ((attributes & kUndeletable) != 0) return EPERM;
#ifdef STATX_ATTR_MOUNT_ROOT
  if ((attributes & STATX_ATTR_MOUNT_ROOT) != 0) return EBUSY;
#endif
#endif
  return 0;
}

}  // namespace Cleaner::detail
