#include "platform/answers.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Children that did not answer, reaped once they have died, so that a long-lived process
// (the window) gathers no zombies.
std::mutex abandonedLock;
std::vector<pid_t> abandoned;

void reapAbandoned() {
  const std::lock_guard<std::mutex> guard(abandonedLock);
  std::erase_if(abandoned, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool answersWithin(const std::string& path, std::chrono::milliseconds patience) {
  reapAbandoned();
  int ready[2];
  if (::pipe(ready) != 0) return false;
  // Not to be inherited by what another thread may start meanwhile.
  for (const int end : ready) ::fcntl(end, F_SETFD, FD_CLOEXEC);
  const pid_t child = ::fork();
  if (child == 0) {
    // Only calls that are safe after a fork of a process with threads.
    ::close(ready[0]);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    const char answered = fd >= 0 && ::fstat(fd, &st) == 0 ? 1 : 0;
    (void)!::write(ready[1], &answered, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  if (child < 0) {
    ::close(ready[0]);
    return false;
  }
  pollfd answer{ready[0], POLLIN, 0};
  int polled;
  while ((polled = ::poll(&answer, 1, static_cast<int>(patience.count()))) < 0 && errno == EINTR) {
  }
  char answered = 0;
  const bool heard = polled == 1 && ::read(ready[0], &answered, 1) == 1;
  ::close(ready[0]);
  if (heard) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return answered == 1;
  }
  ::kill(child, SIGKILL);
  const std::lock_guard<std::mutex> guard(abandonedLock);
  abandoned.push_back(child);
  return false;
}

}  // namespace platform
