#include "platform/mount_id.hpp"

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/fd.hpp"

namespace platform {
namespace {

// A kernel built without file handles says so once; no folder asks it again.
std::atomic<bool> noFileHandles{false};

// The mount id that /proc shows for an open descriptor, on any file system.
bool mountIdFromProc(int fd, int& id) {
  const Fd info(::open(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
  if (!info) return false;
  char buffer[1024];
  const ssize_t n = ::read(info.get(), buffer, sizeof buffer);
  // Appended rather than concatenated: GCC 12's Release build takes the "+" for overlapping copies.
  const std::string text = std::string("\n").append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  constexpr std::string_view kKey = "\nmnt_id:";
  std::size_t at = text.find(kKey);
  if (at != std::string::npos) at = text.find_first_not_of(" \t", at + kKey.size());
  if (at == std::string::npos || std::from_chars(text.data() + at, text.data() + text.size(), id).ec != std::errc()) {
    errno = ENOTSUP;
    return false;
  }
  return true;
}

// The mount id of the entry `name` of the folder `dir` ("" for `dir` itself). Asked for a
// handle of no bytes, the kernel fills in the mount id and fails with EOVERFLOW: one call,
// and nothing of the handle is wanted. File systems without file handles (proc, ramfs, some
// FUSE ones) refuse; for them the id comes from /proc.
bool mountIdOf(int dir, const char* name, int& id) {
  if (!noFileHandles.load(std::memory_order_relaxed)) {
    struct file_handle handle {};
    handle.handle_bytes = 0;
    const int flags = name[0] == '\0' ? AT_EMPTY_PATH : 0;
    if (::name_to_handle_at(dir, name, &handle, &id, flags) == 0 || errno == EOVERFLOW) return true;
    if (errno == ENOSYS) noFileHandles.store(true, std::memory_order_relaxed);
    else if (errno != EOPNOTSUPP) return false;
  }
  if (name[0] == '\0') return mountIdFromProc(dir, id);
  const Fd entry(::openat(dir, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
  return entry && mountIdFromProc(entry.get(), id);
}

}  // namespace

bool mountRootByMountId(int fd, bool& mountRoot) {
  int own = -1;
  int parent = -1;
  if (!mountIdOf(fd, "", own) || !mountIdOf(fd, "..", parent)) return false;
  mountRoot = own != parent;
  return true;
}

}  // namespace platform
#endif
