#include "platform/file_text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd.hpp"

namespace platform {

FileText readFileText(const std::string& path) {
  FileText file;
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    file.exists = errno != ENOENT && errno != ENOTDIR;
    return file;
  }
  file.exists = true;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n > 0) {
      file.text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      file.complete = true;
      return file;
    } else if (errno != EINTR) {
      return file;
    }
  }
}

}  // namespace platform
