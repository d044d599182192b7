#include "agent_support.hpp"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "support/world.hpp"

extern char** environ;

namespace agent_test {

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (value) setenv(name_.c_str(), value->c_str(), 1);
  else unsetenv(name_.c_str());
}

EnvVar::~EnvVar() {
  if (saved_) setenv(name_.c_str(), saved_->c_str(), 1);
  else unsetenv(name_.c_str());
}

void writeFakeCommand(const std::string& path, const std::string& name, const std::string& record,
                      const std::string& statusFile, const std::string& watch) {
  // The scratch paths hold no single quote, so single-quoting them is enough.
  const std::string probe =
      watch.empty() ? "" : " if [ -e '" + watch + "' ]; then printf '|+'; else printf '|-'; fi;";
  const std::string script =
      "#!/bin/sh\n"
      "{ printf '%s' '" + name + "'; for a in \"$@\"; do printf '|%s' \"$a\"; done;" + probe +
      " echo; } >> '" + record + "'\n"
      "status=$(cat '" + statusFile + "' 2>/dev/null)\n"
      "exit \"${status:-0}\"\n";
  testing_support::writeText(path, script);
  if (chmod(path.c_str(), 0755) != 0) throw std::runtime_error("cannot chmod " + path);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> recordedCalls(const std::string& record) {
  if (!testing_support::exists(record)) return {};
  return lines(testing_support::readText(record));
}

std::map<std::string, std::string> currentEnvironment() {
  std::map<std::string, std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
  }
  return env;
}

SpawnArgs::SpawnArgs(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
    : args_(argv) {
  for (const auto& [name, value] : env) entries_.push_back(name + "=" + value);
  for (std::string& arg : args_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  for (std::string& entry : entries_) envp_.push_back(entry.data());
  envp_.push_back(nullptr);
}

Captured run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& scratch) {
  static std::atomic<int> counter{0};
  const std::string capture = scratch + "/capture-" + std::to_string(counter++) + ".txt";
  const SpawnArgs spawnArgs(argv, env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, capture.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  // posix_spawnp looks the name up on the PATH of this process, so resolve it against the
  // child's PATH ourselves when one is given.
  std::string program = argv.at(0);
  if (program.find('/') == std::string::npos && env.count("PATH")) {
    std::istringstream dirs(env.at("PATH"));
    for (std::string dir; std::getline(dirs, dir, ':');) {
      const std::string candidate = dir + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) {
        program = candidate;
        break;
      }
    }
  }

  Captured result;
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, spawnArgs.argv(), spawnArgs.envp());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  result.output = testing_support::readText(capture);
  return result;
}

void FakeCommandTest::exitWith(int status) const {
  testing_support::writeText(statusFile, std::to_string(status) + "\n");
}

void FakeCommandTest::forgetCalls() const { std::remove(record.c_str()); }

void FakeSystemctlTest::SetUp() {
  writeFakeCommand(fakeBin + "/systemctl", "systemctl", record, statusFile);
}

std::map<std::string, std::string> FakeSystemctlTest::worldEnvironment(const std::string& path) const {
  return {{"HOME", world.home()},
          {"TMPDIR", world.tmp()},
          {"TAVRIN_ROOT", world.root()},
          {"XDG_CONFIG_HOME", world.configHome()},
          {"XDG_STATE_HOME", world.stateHome()},
          {"XDG_CACHE_HOME", world.home() + "/.cache"},
          {"XDG_DATA_HOME", world.home() + "/.local/share"},
          {"XDG_RUNTIME_DIR", world.base() + "/run"},
          {"PATH", path},
          {"LANG", "C.UTF-8"}};
}

}  // namespace agent_test
