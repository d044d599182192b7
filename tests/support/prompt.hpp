#pragma once
// Checks of code that must neither block nor fill the memory, whatever it meets (a FIFO, a
// device): run in a child process that the kernel ends after a time and that may map
// only so much, so that a read that blocks or grows fails the test instead of hanging it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

// Runs `body` in a forked child ended by SIGALRM after `seconds` and limited to `bytes` of
// address space. True when the child ran to its end and `body` returned true. The child
// must not report through gtest: its failures would not reach this process.
inline bool holdsPromptly(const std::function<bool()>& body, unsigned seconds = 10,
                          rlim_t bytes = rlim_t{512} << 20) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_AS, &memory);
    alarm(seconds);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
