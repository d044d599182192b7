#include "file_events.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace agent_test {

FileEvents::FileEvents(const std::vector<std::string>& folders) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
  // Closes are watched too: the kernel merges an event into the one queued before it when
  // both are the same, so two opens in a row would count once, but an open, a close and an
  // open stay three.
  for (const std::string& folder : folders)
    if (inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE | IN_MOVED_TO) < 0)
      throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(errno));
}

FileEvents::~FileEvents() { ::close(fd_); }

int FileEvents::opens(const std::string& name) {
  collect();
  return opens_[name];
}

int FileEvents::renamesOnto(const std::string& name) {
  collect();
  return renames_[name];
}

void FileEvents::collect() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: nothing more is queued
    for (const char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) throw std::runtime_error("inotify dropped events");
      if (event->len == 0) continue;  // the watched folder itself
      const std::string name(event->name);
      if (event->mask & IN_OPEN) ++opens_[name];
      if (event->mask & IN_MOVED_TO) ++renames_[name];
    }
  }
}

}  // namespace agent_test
