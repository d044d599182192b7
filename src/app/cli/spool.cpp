#include "app/cli/spool.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/places.hpp"

namespace app {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// A file of this user's that no other process can open by a name.
int namelessFile() {
  const std::string dir = platform::tempDir();
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = dir + "/tavrin-report-XXXXXX";
  const int made = ::mkstemp(name.data());
  if (made >= 0) ::unlink(name.c_str());
  return made;
}

bool writeAll(int fd, const char* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t wrote = ::pwrite(fd, data, size, at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
    at += wrote;
  }
  return true;
}

}  // namespace

Spool::Spool() : fd_(namelessFile()) {}

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

void Spool::write(std::string_view text) {
  pending_.append(text);
  size_ += text.size();
  if (pending_.size() >= kChunk) flush();
}

// What is pending goes to the file; once the file refuses it (the disk full), what it holds
// stays there and the rest stays in memory.
void Spool::flush() {
  if (fd_ < 0 || !fileTakesMore_ || pending_.empty()) return;
  if (writeAll(fd_, pending_.data(), pending_.size(), static_cast<off_t>(inFile_))) {
    inFile_ += pending_.size();
    pending_.clear();
  } else {
    fileTakesMore_ = false;
  }
}

void Spool::copyTo(std::ostream& out, std::uint64_t from, std::uint64_t to) {
  flush();
  to = std::min(to, size_);
  std::vector<char> chunk(fd_ >= 0 && from < inFile_ ? kChunk : 0);
  while (from < std::min(to, inFile_)) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), std::min(to, inFile_) - from));
    const ssize_t got = ::pread(fd_, chunk.data(), want, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    out.write(chunk.data(), got);
    from += static_cast<std::uint64_t>(got);
  }
  if (from < to)
    out.write(pending_.data() + (from - inFile_), static_cast<std::streamsize>(to - from));
}

}  // namespace app
