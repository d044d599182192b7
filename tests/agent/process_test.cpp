// Cz::sh: how the agent starts launchctl and systemctl.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent_support.hpp"
#include "support/world.hpp"

namespace {

using testing_support::readText;
using testing_support::ScratchWorld;
using testing_support::writeText;

std::string script(const ScratchWorld& world, const std::string& name, const std::string& body) {
  const std::string path = world.base() + "/bin/" + name;
  writeText(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path;
}

TEST(Sh, ReturnsTheExitStatus) {
  ScratchWorld world;
  EXPECT_EQ(Cz::sh(script(world, "ok", "exit 0\n"), {}), 0);
  EXPECT_EQ(Cz::sh(script(world, "three", "exit 3\n"), {}), 3);
  EXPECT_EQ(Cz::sh(script(world, "big", "exit 255\n"), {}), 255);
}

TEST(Sh, PassesEachArgumentUnchangedWithoutRepeatingThePath) {
  ScratchWorld world;
  const std::string out = world.base() + "/args.txt";
  const std::string echo = script(world, "echo-args", "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done > '" + out + "'\n");
  ASSERT_EQ(Cz::sh(echo, {"unload", "/a b/c&d%e.plist", "", "--check"}), 0);
  EXPECT_EQ(readText(out), "<unload>\n</a b/c&d%e.plist>\n<>\n<--check>\n");
}

TEST(Sh, LooksANameWithoutASlashUpOnPath) {
  ScratchWorld world;
  script(world, "tavrin-test-tool", "exit 7\n");
  agent_test::EnvVar path("PATH", world.base() + "/bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  EXPECT_EQ(Cz::sh("tavrin-test-tool", {}), 7);
}

TEST(Sh, ReturnsMinusOneWhenItCannotStart) {
  ScratchWorld world;
  EXPECT_EQ(Cz::sh(world.base() + "/bin/missing", {}), -1);
  agent_test::EnvVar path("PATH", world.base() + "/empty-bin");
  EXPECT_EQ(Cz::sh("tavrin-no-such-tool", {}), -1);
  // A file that exists but may not be executed.
  const std::string plain = world.base() + "/plain";
  writeText(plain, "#!/bin/sh\nexit 0\n");
  chmod(plain.c_str(), 0644);
  EXPECT_EQ(Cz::sh(plain, {}), -1);
  // A folder.
  EXPECT_EQ(Cz::sh(world.home(), {}), -1);
}

TEST(Sh, ReportsADeathBySignalAs128PlusTheSignal) {
  ScratchWorld world;
  EXPECT_EQ(Cz::sh(script(world, "killed", "kill -9 $$\n"), {}), 128 + 9);
  EXPECT_EQ(Cz::sh(script(world, "terminated", "kill -TERM $$\n"), {}), 128 + 15);
}

TEST(Sh, GivesTheChildDevNullForInputOutputAndErrors) {
  ScratchWorld world;
  // Read while the shell that Cz::sh started ($$) still has its own descriptors: the
  // command substitutions run in subshells, and the file is opened only afterwards.
  const std::string out = world.base() + "/fds.txt";
  const std::string tool = script(world, "fds",
                                  "i=$(readlink /proc/$$/fd/0); o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2)\n"
                                  "printf '%s\\n' \"$i\" \"$o\" \"$e\" > '" + out + "'\n");
  ASSERT_EQ(Cz::sh(tool, {}), 0);
  EXPECT_EQ(readText(out), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST(Sh, NothingTheChildPrintsReachesOurOutput) {
  ScratchWorld world;
  const std::string tool = script(world, "noisy", "echo out-text; echo err-text >&2; exit 0\n");
  const std::string capture = world.base() + "/ours.txt";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  dup2(fd, STDOUT_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
  const int status = Cz::sh(tool, {});
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readText(capture), "");
}

TEST(Sh, TheChildStartsWithTheDefaultSigpipe) {
  ScratchWorld world;
  // A window process may ignore SIGPIPE; an ignored disposition would survive exec.
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  const std::string out = world.base() + "/sigpipe.txt";
  const std::string tool = script(world, "sigpipe", "grep '^SigIgn' /proc/self/status > '" + out + "'\n");
  const int status = Cz::sh(tool, {});
  sigaction(SIGPIPE, &old, nullptr);
  ASSERT_EQ(status, 0);
  // SigIgn is a hexadecimal mask; SIGPIPE (13) is bit 12, the digit 0x1000.
  const std::string mask = readText(out).substr(readText(out).find(':') + 1);
  const unsigned long long bits = std::strtoull(mask.c_str(), nullptr, 16);
  EXPECT_EQ(bits & (1ULL << (SIGPIPE - 1)), 0ULL);
}

}  // namespace
