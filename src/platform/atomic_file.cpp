#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/fd.hpp"

namespace platform {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool replaceFile(int dir, const std::string& name, std::string_view bytes, const std::string& temp, mode_t mode) {
  Fd out(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!out) return false;
  const bool written = writeAll(out.get(), bytes) && ::fsync(out.get()) == 0;
  // A close that fails may have lost what was written (a full network disk): no rename then.
  const bool closed = ::close(out.release()) == 0;
  if (!written || !closed || ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
    ::unlinkat(dir, temp.c_str(), 0);
    return false;
  }
  // The rename itself lives in the folder.
  ::fsync(dir);
  return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, const std::string& temp, mode_t mode) {
  const std::filesystem::path file(path);
  Fd dir(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir && replaceFile(dir.get(), file.filename().string(), bytes, temp, mode);
}

}  // namespace platform
