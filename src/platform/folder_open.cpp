#include "platform/folder_open.hpp"

#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysmacros.h>

#include "platform/entry_stat.hpp"
#include "platform/mount_id.hpp"
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/shared_folder.hpp"

namespace platform {
namespace {

// As the kernel's own limit on links in one path resolution.
constexpr int kMostLinks = 40;

// The folders on the way only need to be passed, as the kernel passes them: a folder this
// user may search but not read (mode 0711) must not stop the walk.
#if defined(O_PATH)
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kPassFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

Fd passInto(int dir, const char* name) { return Fd(::openat(dir, name, kPassFlags | O_NOFOLLOW)); }

// Pushes the components of `path` in front of those still to walk, in order.
void prependComponents(std::string_view path, std::deque<std::string>& pending) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = slash + 1;
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

bool readLink(int dir, const char* name, std::string& target) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t n = ::readlinkat(dir, name, buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return false;
  target.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

// One folder of the way down.
struct Step {
  Fd fd;
  struct stat st {};
  bool shared() const { return writableByOthers(st); }
};

bool openRoot(std::vector<Step>& way) {
  way.clear();
  Step root{Fd(::open("/", kPassFlags))};
  if (!root.fd || ::fstat(root.fd.get(), &root.st) != 0) return false;
  way.push_back(std::move(root));
  return true;
}

// Set by tests to act as a kernel that does not report the mount-root attribute.
std::atomic<bool> mountRootHidden{false};

}  // namespace

OpenedFolder openFolder(const std::string& path) {
  OpenedFolder out;
  if (path.empty() || path.front() != '/') return out;
  std::deque<std::string> pending;
  prependComponents(path, pending);
  // Every folder from "/" down is kept, so that ".." goes back to the folder it came from
  // and whether that one is shared is still known.
  std::vector<Step> way;
  if (!openRoot(way)) return out;
  const uid_t self = ::geteuid();
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == "..") {
      if (way.size() > 1) way.pop_back();
      continue;
    }
    const Step& here = way.back();
    Fd next = passInto(here.fd.get(), name.c_str());
    if (!next) {
      const int err = errno;
      struct stat st;
      if ((err != ELOOP && err != ENOTDIR) || here.shared() ||
          ::fstatat(here.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return out;
      std::string target;
      if (++links > kMostLinks || !readLink(here.fd.get(), name.c_str(), target)) return out;
      if (target.front() == '/' && !openRoot(way)) return out;
      prependComponents(target, pending);
      continue;
    }
    Step step{std::move(next)};
    if (::fstat(step.fd.get(), &step.st) != 0) return out;
    if (here.shared() && step.st.st_uid != self && step.st.st_uid != 0) return out;
    way.push_back(std::move(step));
  }
  out.shared = way.back().shared() || (way.size() > 1 && way[way.size() - 2].shared());
  out.st = way.back().st;
  out.fd = Fd(::openat(way.back().fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return out;
}

Fd openFolderAt(int dir, const char* name) {
  return Fd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool statOpenFolder(int fd, struct stat& st, bool& mountRoot, bool cached) {
  mountRoot = false;
#if defined(__linux__)
#if defined(STATX_ATTR_MOUNT_ROOT)
  struct statx sx;
  const int flags = AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | (cached ? AT_STATX_DONT_SYNC : 0);
  if (statxAt(fd, "", flags, sx)) {
    st = statOf(sx);
    // Kernels before 5.8 leave the attribute out of the mask: the mount ids tell instead.
    if ((sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0 || mountRootHidden.load(std::memory_order_relaxed))
      return mountRootByMountId(fd, mountRoot);
    mountRoot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return true;
  }
  if (errno != ENOSYS) return false;
#endif
  (void)cached;
  return ::fstat(fd, &st) == 0 && mountRootByMountId(fd, mountRoot);
#else
  (void)cached;
  // Every mount has a device of its own here, which the walk's device check already tells.
  return ::fstat(fd, &st) == 0;
#endif
}

FolderBelow openFolderBelow(int dir, const char* name) {
  FolderBelow folder;
#if defined(__linux__) && defined(O_PATH)
  // A hung FUSE or network file system mounted there must not be woken: first only its
  // place is opened, and what the kernel holds of it read without syncing, which tells a
  // mount's root; only a folder that is none is opened to be read. Below the root of a
  // mount the folder is on the file system of its parent, whose attributes are its own.
  Fd place(::openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!place) {
    folder.error = errno;
    return folder;
  }
  folder.read = statOpenFolder(place.get(), folder.st, folder.mountRoot, true);
  if (!folder.read || folder.mountRoot) {
    if (!folder.read) folder.error = errno;
    folder.fd = std::move(place);
    return folder;
  }
  folder.fd = Fd(::openat(place.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.fd) {
    folder.error = errno;
    folder.read = false;
  }
#else
  folder.fd = openFolderAt(dir, name);
  if (!folder.fd) folder.error = errno;
  else if (!(folder.read = statOpenFolder(folder.fd.get(), folder.st, folder.mountRoot))) folder.error = errno;
#endif
  return folder;
}

void setMountRootAttributeForTesting(bool reported) {
  mountRootHidden.store(!reported, std::memory_order_relaxed);
}

}  // namespace platform
