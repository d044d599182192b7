#include "platform/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fd.hpp"

namespace platform {

FileText readFileText(const std::string& path, std::size_t limit) {
  FileText file;
  // O_NONBLOCK: opening a FIFO without a writer would wait for one. It changes nothing for
  // the reads of a regular file.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    file.exists = errno != ENOENT && errno != ENOTDIR;
    return file;
  }
  file.exists = true;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return file;
  char buffer[16384];
  // One byte past the bound tells a file of exactly `limit` bytes from a longer one.
  for (;;) {
    const std::size_t room = limit + 1 - file.text.size();
    const ssize_t n = ::read(fd.get(), buffer, std::min(sizeof buffer, room));
    if (n > 0) {
      file.text.append(buffer, static_cast<std::size_t>(n));
      if (file.text.size() > limit) {
        file.text.resize(limit);
        return file;
      }
    } else if (n == 0) {
      file.complete = true;
      return file;
    } else if (errno != EINTR) {
      return file;
    }
  }
}

}  // namespace platform
