#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "machine.hpp"
#include "spawn.hpp"

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// A plain run, the way a scheduler starts it: spawned, waited for, its times taken. A
// name without a slash is looked up in PATH, as a shell would (du, gdu).
void timeRun(const std::vector<char*>& argv, ProcessCost& cost) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  cost.wall = since(start);
  cost.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A traced run, stopped as it exits with its memory still there, for its VmHWM.
void peakRun(const std::vector<char*>& argv, ProcessCost& cost) {
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // It stops once after exec and once as it exits; any other stop is a signal for it,
  // passed on.
  bool execStop = true;
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!WIFSTOPPED(status)) break;
    long deliver = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      cost.peakKb = statusKb("VmHWM", pid);
    } else if (execStop && WSTOPSIG(status) == SIGTRAP) {
      execStop = false;
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    } else {
      deliver = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(deliver));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int measureMain(const std::vector<std::string>& argv) {
  const std::vector<char*> raw = pointers(argv);
  ProcessCost cost;
  timeRun(raw, cost);
  peakRun(raw, cost);
  std::printf("wall=%.9f cpu=%.9f peak_kb=%lld exit=%d\n", cost.wall, cost.cpu, static_cast<long long>(cost.peakKb),
              cost.exitCode);
  return 0;
}

ProcessCost measureProcess(const std::vector<std::string>& argv, const std::string& scratch) {
  std::vector<std::string> launcher = {"/proc/self/exe", "--measure"};
  launcher.insert(launcher.end(), argv.begin(), argv.end());
  const ToolRun r = runTool(launcher, scratch);
  ProcessCost cost;
  long long peak = -1;
  if (r.exitCode != 0 || std::sscanf(r.out.c_str(), "wall=%lf cpu=%lf peak_kb=%lld exit=%d", &cost.wall, &cost.cpu,
                                     &peak, &cost.exitCode) != 4)
    throw std::runtime_error("could not measure " + shellQuoted(argv) + ": " + r.out + r.err);
  cost.peakKb = peak;
  return cost;
}

WindowStart startWindow(const std::vector<std::string>& argv, FirstFrame firstFrame,
                        const std::map<std::string, std::string>& env, double holdSeconds,
                        const std::function<bool()>& enough) {
  std::map<std::string, std::string> vars = {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_QUICK_BACKEND", "software"}};
  if (firstFrame == FirstFrame::timed) vars["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true";
  vars.insert(env.begin(), env.end());
  const std::vector<char*> rawArgs = pointers(argv);
  const std::vector<std::string> entries = environmentWith(vars);
  const std::vector<char*> rawEnv = pointers(entries);

  int log[2];
  if (pipe2(log, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, rawArgs[0], &actions, nullptr, rawArgs.data(), rawEnv.data());
  posix_spawn_file_actions_destroy(&actions);
  close(log[1]);
  if (rc != 0) {
    close(log[0]);
    throw std::runtime_error("cannot start " + shellQuoted(argv) + ": " + std::strerror(rc));
  }

  // Read the log as it comes: the first frame is when its line arrives.
  WindowStart result;
  for (double left; (left = holdSeconds - since(start)) > 0 && !(enough && enough());) {
    pollfd p{log[0], POLLIN, 0};
    if (poll(&p, 1, std::min(static_cast<int>(left * 1000) + 1, enough ? 100 : INT32_MAX)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(log[0], buf, sizeof buf);
    if (n <= 0) break;  // it ended
    if (result.log.size() < 65536) result.log.append(buf, static_cast<std::size_t>(n));
    if (result.firstFrame < 0 && result.log.find("Frame rendered") != std::string::npos)
      result.firstFrame = since(start);
  }
  result.rssKb = statusKb("VmRSS", pid);
  result.peakKb = statusKb("VmHWM", pid);
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  close(log[0]);
  return result;
}

}  // namespace bench
