#include "platform/dir_listing.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace platform {

#ifdef __linux__

// Large enough that a folder of a few hundred entries is read in one call; on the heap,
// since walks may run on threads with small stacks.
constexpr std::size_t kBufferBytes = 64 * 1024;

// The head of the kernel's record (glibc declares no type for it); the name follows the
// type byte.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
};
constexpr std::size_t kNameOffset = offsetof(LinuxDirent64, d_type) + 1;

Listing::Listing() : buffer_(new char[kBufferBytes]) {}
Listing::~Listing() = default;

void Listing::start(int fd) {
  fd_ = fd;
  used_ = 0;
  offset_ = 0;
}

bool Listing::next(Name& out) {
  for (;;) {
    if (offset_ >= used_) {
      if (fd_ < 0) return false;
      const long got = ::syscall(SYS_getdents64, fd_, buffer_.get(), kBufferBytes);
      if (got <= 0) {
        fd_ = -1;
        return false;
      }
      used_ = static_cast<std::size_t>(got);
      offset_ = 0;
    }
    const char* record = buffer_.get() + offset_;
    const auto* d = reinterpret_cast<const LinuxDirent64*>(record);
    offset_ += d->d_reclen;
    const char* name = record + kNameOffset;
    if (dotOrDotDot(name)) continue;
    out.name = name;
    out.type = typeOfDType(d->d_type);
    return true;
  }
}

#else

Listing::Listing() = default;
Listing::~Listing() {
  if (dir_) ::closedir(dir_);
}

void Listing::start(int fd) {
  if (dir_) ::closedir(dir_);
  dir_ = nullptr;
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) return;
  // The duplicate shares the offset: read from the start whatever the caller did.
  ::lseek(fd_, 0, SEEK_SET);
  dir_ = ::fdopendir(fd_);
  if (!dir_) ::close(fd_);
  fd_ = -1;
}

bool Listing::next(Name& out) {
  if (!dir_) return false;
  for (;;) {
    const dirent* d = ::readdir(dir_);
    if (!d) {
      ::closedir(dir_);
      dir_ = nullptr;
      return false;
    }
    if (dotOrDotDot(d->d_name)) continue;
    out.name = d->d_name;
    out.type = typeOfDType(d->d_type);
    return true;
  }
}

#endif

}  // namespace platform
