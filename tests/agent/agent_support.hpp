#pragma once
// Helpers for the agent's tests: fake scheduler commands that record how they were called,
// an environment variable set for one scope, and running a tool with its output captured.
// Everything lives in the test's ScratchWorld.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/world.hpp"

namespace agent_test {

// The timer unit and the fake systemctl's record of an install and of a removal.
inline const std::string kTimer = "com.hollent.tavrin.agent.timer";
inline const std::vector<std::string> kInstallCalls = {
    "systemctl|--user|daemon-reload",
    "systemctl|--user|enable|" + kTimer,
    "systemctl|--user|restart|" + kTimer,
};
inline const std::vector<std::string> kRemoveCalls = {
    "systemctl|--user|disable|--now|" + kTimer,
    "systemctl|--user|daemon-reload",
};

// Sets (or, with std::nullopt, unsets) an environment variable until the end of the scope.
class EnvVar {
 public:
  EnvVar(std::string name, std::optional<std::string> value);
  ~EnvVar();
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// A shell script at `path` that appends one line to `record` per call: its name, then each
// argument, separated by "|". It exits with the number in `statusFile`, 0 when absent.
// With `watch`, each line ends in "|+" when that file exists at the call and "|-" when not.
void writeFakeCommand(const std::string& path, const std::string& name, const std::string& record,
                      const std::string& statusFile, const std::string& watch = "");

// The recorded calls, one element per line, in call order; empty when none.
std::vector<std::string> recordedCalls(const std::string& record);

// A command line and an environment in the form posix_spawn takes them, pointing into
// copies of their own.
class SpawnArgs {
 public:
  SpawnArgs(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
  SpawnArgs(const SpawnArgs&) = delete;
  SpawnArgs& operator=(const SpawnArgs&) = delete;
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> args_;
  std::vector<std::string> entries_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

struct Captured {
  int status = -1;     // exit status, 128 + signal, or -1 when it could not run
  std::string output;  // standard output and standard error together
};

// Runs argv[0] (looked up on PATH when it has no slash) with `env` as its whole
// environment, standard input on /dev/null, output captured through a file in `scratch`.
Captured run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& scratch);

// A scratch world in which fake scheduler commands record their calls in `record` and
// exit with the status that exitWith() sets.
class FakeCommandTest : public ::testing::Test {
 protected:
  testing_support::ScratchWorld world;
  std::string record = world.base() + "/calls.txt";
  std::string statusFile = world.base() + "/status.txt";

  void exitWith(int status) const;
  std::vector<std::string> calls() const { return recordedCalls(record); }
  void forgetCalls() const;
};

// The same with a fake systemctl in `fakeBin`, and where the systemd backend puts the units.
class FakeSystemctlTest : public FakeCommandTest {
 protected:
  std::string timer = world.configHome() + "/systemd/user/" + kTimer;
  std::string service = world.configHome() + "/systemd/user/com.hollent.tavrin.agent.service";
  std::string fakeBin = world.base() + "/fake-bin";

  void SetUp() override;
  // The whole environment of a program run in the world: its variables only, so nothing of
  // the real home leaks in, and `path` as PATH.
  std::map<std::string, std::string> worldEnvironment(const std::string& path) const;
};

// The current process's environment as a map.
std::map<std::string, std::string> currentEnvironment();

// Lines of `text` (a final line feed does not start another line).
std::vector<std::string> lines(const std::string& text);

}  // namespace agent_test
