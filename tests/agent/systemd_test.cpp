// The systemd backend: the two unit files as written, checked by systemd-analyze (verify,
// and security against the service as it was before its sandbox) and read back by the
// unit-file rules; when a registration on disk counts as current; and the systemctl
// commands of an install and a removal, run against a fake systemctl first on PATH. The
// real systemctl is never run.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "agent/scheduler.hpp"
#include "agent_support.hpp"
#include "support/world.hpp"
#include "unit_text.hpp"

namespace {

using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;
using agent_test::commandWords;
using agent_test::expandSpecifiers;
using agent_test::unitValue;

const std::string kService =
    "[Unit]\n"
    "Description=Tavrin automatic cleaning check\n"
    "Documentation=man:tavrin(1)\n"
    "ConditionFileIsExecutable=/opt/tavrin/bin/tavrin\n"
    "\n"
    "[Service]\n"
    "Type=oneshot\n"
    "ExecStart=\":/opt/tavrin/bin/tavrin\" \"--check\"\n"
    "StandardOutput=append:/home/ana/.local/state/com.hollent.tavrin/Tavrin.log\n"
    "StandardError=append:/home/ana/.local/state/com.hollent.tavrin/Tavrin.log\n"
    "Nice=10\n"
    "IOSchedulingClass=idle\n"
    "Slice=background.slice\n"
    "TimeoutStartSec=30min\n"
    "NoNewPrivileges=yes\n"
    "ProtectSystem=strict\n"
    "ReadWritePaths=\"-/home/ana/.local/state/com.hollent.tavrin\" \"-/home/ana/.cache\" \"-/media\" \"-/tmp\"\n"
    "RestrictSUIDSGID=yes\n"
    "RestrictNamespaces=yes\n"
    "RestrictRealtime=yes\n"
    "LockPersonality=yes\n"
    "MemoryDenyWriteExecute=yes\n"
    "SystemCallArchitectures=native\n"
    "RestrictAddressFamilies=AF_UNIX\n";

const std::string kServiceWithoutSandbox = agent_test::serviceWithoutSandbox(
    "ExecStart=\":/opt/tavrin/bin/tavrin\" \"--check\"", "/home/ana/.local/state/com.hollent.tavrin/Tavrin.log");

const std::string kTimerAtLogin =
    "[Unit]\n"
    "Description=Tavrin automatic cleaning, every 10 minutes\n"
    "\n"
    "[Timer]\n"
    "OnActiveSec=0\n"
    "OnUnitActiveSec=600\n"
    "Unit=com.hollent.tavrin.agent.service\n"
    "\n"
    "[Install]\n"
    "WantedBy=timers.target\n";

using agent_test::kTimer;

Cz::AgentJob linuxJob(bool runAtLoad) {
  return {"/opt/tavrin/bin/tavrin",
          "/home/ana/.local/state/com.hollent.tavrin/Tavrin.log",
          runAtLoad,
          {"/home/ana/.local/state/com.hollent.tavrin", "/home/ana/.cache", "/media", "/tmp"}};
}

TEST(SystemdUnits, TheServiceRunsTheCheckOnceInTheBackgroundWithOutputToTheLog) {
  EXPECT_EQ(Cz::systemdService(linuxJob(true)).value_or(""), kService);
}

TEST(SystemdUnits, TheServiceDoesNotDependOnLoginStart) {
  EXPECT_EQ(Cz::systemdService(linuxJob(false)).value_or(""), kService);
}

TEST(SystemdUnits, TheTimerRunsAtOnceWhenLoginStartIsOn) {
  EXPECT_EQ(Cz::systemdTimer(true), kTimerAtLogin);
}

TEST(SystemdUnits, TheTimerWaitsOneIntervalWhenLoginStartIsOff) {
  std::string expected = kTimerAtLogin;
  expected.replace(expected.find("OnActiveSec=0"), 13, "OnActiveSec=600");
  EXPECT_EQ(Cz::systemdTimer(false), expected);
}

TEST(SystemdUnits, QuotingAndSpecifierEscapes) {
  EXPECT_EQ(Cz::unitQuotedWord("/a b/c\"d\\e%f"), "\"/a b/c\\\"d\\\\e%%f\"");
  EXPECT_EQ(Cz::unitSpecifierEscape("/a b/100%/%h"), "/a b/100%%/%%h");
}

TEST(SystemdUnits, RefusesPathsTheUnitFileCannotCarry) {
  EXPECT_FALSE(Cz::systemdService({"/a\nb/tavrin", "/log", true}));
  EXPECT_FALSE(Cz::systemdService({"/tavrin", "/a\rb/log", true}));
  EXPECT_FALSE(Cz::systemdService({"/tavrin", "/bad\xc3/log", true}));
  // systemd refuses to start a program whose path holds a quote or a backslash, and the
  // condition, which names it verbatim, would lose a blank at the end.
  for (const char* executable : {"/opt/a\"b/tavrin", "/opt/a'b/tavrin", "/opt/a\\b/tavrin", "/opt/tavrin ", ""})
    EXPECT_FALSE(Cz::systemdService({executable, "/log", true})) << executable;
  EXPECT_TRUE(Cz::systemdService({"/usr/bin/tavrin", "/家/Tavrin.log", true}));
}

// Only what the check writes in is writable to it; a folder the unit file cannot carry is
// left out (read-only: only a smaller clean), and without any folder there is no list.
TEST(SystemdUnits, OnlyTheListedFoldersAreWritable) {
  const Cz::AgentJob job{"/usr/bin/tavrin", "/log/Tavrin.log", true, {"/a\nb", "/ok", "/bad\xc3", "/c\rd"}};
  const std::string service = Cz::systemdService(job).value();
  EXPECT_EQ(unitValue(service, "ProtectSystem"), "strict");
  EXPECT_EQ(unitValue(service, "ReadWritePaths"), "\"-/ok\"");
  EXPECT_EQ(Cz::systemdService({"/usr/bin/tavrin", "/log/Tavrin.log", true}).value().find("ReadWritePaths="),
            std::string::npos);
}

TEST(SystemdUnits, ReadBackGivesThePathsOfAHomeWithBlankPercentAndAmpersand) {
  const std::string home = "/home/a b%c&d$e\"f\\g";
  const Cz::AgentJob job{"/opt/a b%c&d$e%h/bin/tavrin", home + "/.local/state/com.hollent.tavrin/Tavrin.log", true,
                         {home + "/.cache", home + "/Library/Application Support", "/tmp"}};
  const std::string service = Cz::systemdService(job).value();
  const std::vector<std::string> words = commandWords(unitValue(service, "ExecStart"));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], ":" + job.executable);  // ":" only turns off "$" expansion
  EXPECT_EQ(words[1], "--check");
  // The condition is on the very program ExecStart starts, its path unquoted.
  EXPECT_EQ(expandSpecifiers(unitValue(service, "ConditionFileIsExecutable")), job.executable);
  const std::string out = unitValue(service, "StandardOutput");
  ASSERT_EQ(out.rfind("append:", 0), 0u);
  EXPECT_EQ(expandSpecifiers(out.substr(7)), job.logFile);
  EXPECT_EQ(unitValue(service, "StandardError"), out);
  // "-" before each: a folder that does not exist is skipped, not a failed start.
  EXPECT_EQ(commandWords(unitValue(service, "ReadWritePaths")),
            (std::vector<std::string>{"-" + job.writableFolders[0], "-" + job.writableFolders[1], "-/tmp"}));
}

// systemd-analyze with `args`, as the user manager of `world` would run it.
agent_test::Captured analyze(const ScratchWorld& world, std::vector<std::string> args) {
  const std::string run = world.base() + "/run";
  testing_support::makeDirs(run);
  args.insert(args.begin(), {"/usr/bin/systemd-analyze", "--user", "--no-pager"});
  return agent_test::run(args,
                         {{"PATH", "/usr/bin:/bin"},
                          {"HOME", world.home()},
                          {"XDG_CONFIG_HOME", world.configHome()},
                          {"XDG_RUNTIME_DIR", run},
                          {"SYSTEMD_LOG_LEVEL", "notice"}},
                         world.base());
}

// Writes the units for a home whose name needs every escape, with a real executable where
// ExecStart points, and has systemd-analyze check them as the user manager would.
class SystemdVerify : public ::testing::TestWithParam<bool> {
 protected:
  ScratchWorld world;

  agent_test::Captured verify(const std::string& home) {
    const std::string exe = home + "/bin/tavrin";
    testing_support::makeDirs(home + "/bin");
    std::filesystem::copy_file("/bin/true", exe, std::filesystem::copy_options::overwrite_existing);
    const std::string folder = home + "/.config/systemd/user";
    const Cz::AgentJob job{exe, home + "/.local/state/com.hollent.tavrin/Tavrin.log", GetParam(),
                           {home + "/.cache", home + "/Library/Application Support", home + "/no such folder", "/tmp"}};
    EXPECT_TRUE(Cz::systemdBackend(folder, "/nonexistent/systemctl")->write(job));
    EXPECT_TRUE(exists(home + "/.local/state/com.hollent.tavrin"));  // the log's folder
    return analyze(world, {"--man=no", "verify", folder + "/com.hollent.tavrin.agent.timer",
                           folder + "/com.hollent.tavrin.agent.service"});
  }
};

TEST_P(SystemdVerify, PlainHome) {
  if (!exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  const agent_test::Captured got = verify(world.home());
  EXPECT_EQ(got.status, 0) << got.output;
  // systemd-analyze exits 0 even for settings it ignores; those show up as messages.
  EXPECT_EQ(got.output, "");
}

TEST_P(SystemdVerify, HomeWithBlankPercentAndAmpersand) {
  if (!exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  // "%c" and "%h" would be specifiers and "$e" a variable if they were not escaped.
  const agent_test::Captured got = verify(world.base() + "/home dir/a b%c&d$e%h");
  EXPECT_EQ(got.status, 0) << got.output;
  EXPECT_EQ(got.output, "");
}

// Once its program is gone (the package removed, the build folder deleted) the service is
// skipped, not failed: systemd-analyze evaluates its conditions as the user manager would,
// loading it by name from the world's unit folder.
TEST(SystemdCondition, TheCheckIsSkippedOnceItsProgramIsGone) {
  if (!exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  ScratchWorld world;
  const std::string folder = world.base() + "/opt dir/a b%c&d$e%h";
  const std::string exe = folder + "/tavrin";
  testing_support::makeDirs(folder);
  std::filesystem::copy_file("/bin/true", exe);
  const Cz::AgentJob job{exe, world.stateHome() + "/com.hollent.tavrin/Tavrin.log", true};
  ASSERT_TRUE(Cz::systemdBackend(world.configHome() + "/systemd/user", "/nonexistent/systemctl")->write(job));
  const std::vector<std::string> conditions = {"condition", "--unit=" + Cz::serviceUnitName()};

  agent_test::Captured got = analyze(world, conditions);
  EXPECT_EQ(got.status, 0) << got.output;
  EXPECT_EQ(got.output, "Conditions succeeded.\n");
  std::filesystem::remove(exe);
  got = analyze(world, conditions);
  EXPECT_EQ(got.status, 1) << got.output;
  EXPECT_EQ(got.output, "Conditions failed.\n");
}

INSTANTIATE_TEST_SUITE_P(LoginStart, SystemdVerify, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// The checks above are worth something only if systemd-analyze complains about a path
// written without the escapes: an append: path in quotes.
TEST(SystemdVerifyCheck, CatchesAnUnescapedPath) {
  if (!exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  ScratchWorld world;
  const std::string unit = world.configHome() + "/systemd/user/check-test.service";
  testing_support::writeText(unit, "[Service]\nType=oneshot\nExecStart=/bin/true\nStandardOutput=append:\"" +
                                       world.home() + "/log\"\n");
  const agent_test::Captured got = analyze(world, {"--man=no", "verify", unit});
  EXPECT_NE(got.output.find("not absolute"), std::string::npos) << got.output;
}

// systemd-analyze's exposure score (0 safest, 10 least safe) of the service at `path`,
// judged offline as the user manager would run it; -1 when it gives none.
double exposure(const ScratchWorld& world, const std::string& path, std::string* report) {
  const agent_test::Captured got = analyze(world, {"--offline=yes", "security", path});
  *report = got.output;
  const std::string marker = "Overall exposure level for ";
  const std::size_t at = got.output.find(marker);
  if (got.status != 0 || at == std::string::npos) return -1;
  const std::size_t colon = got.output.find(": ", at);
  return colon == std::string::npos ? -1 : std::stod(got.output.substr(colon + 2));
}

TEST(SystemdSecurity, TheSandboxLowersTheExposureOfTheServiceAndKeepsTmpVisible) {
  if (!exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  ScratchWorld world;
  const std::string folder = world.configHome() + "/systemd/user";
  // Both services run a real program, so the analysis judges the units and not a miss.
  Cz::AgentJob job = linuxJob(true);
  job.executable = world.base() + "/bin/tavrin";
  testing_support::makeDirs(world.base() + "/bin");
  std::filesystem::copy_file("/bin/true", job.executable);
  ASSERT_TRUE(Cz::systemdBackend(folder, "/nonexistent/systemctl")->write(job));
  testing_support::writeText(folder + "/before-sandbox.service",
                             agent_test::serviceWithoutSandbox(Cz::systemdExecStart(job.executable), job.logFile));

  std::string sandboxed;
  std::string unsandboxed;
  const double now = exposure(world, folder + "/com.hollent.tavrin.agent.service", &sandboxed);
  const double then = exposure(world, folder + "/before-sandbox.service", &unsandboxed);
  ASSERT_GT(now, 0) << sandboxed;
  ASSERT_GT(then, 0) << unsandboxed;
  EXPECT_LT(now, then) << sandboxed;
  for (const char* taken : {"✓ NoNewPrivileges=", "✓ RestrictNamespaces=~user", "✓ MemoryDenyWriteExecute=",
                            "✓ RestrictAddressFamilies=~AF_(INET|INET6)"})
    EXPECT_NE(sandboxed.find(taken), std::string::npos) << taken << " in\n" << sandboxed;
  EXPECT_NE(sandboxed.find("✓ ProtectSystem="), std::string::npos) << sandboxed;
  // The /tmp it cleans stays the real one.
  EXPECT_NE(sandboxed.find("✗ PrivateTmp="), std::string::npos) << sandboxed;
}

class SystemdCommands : public ::testing::Test {
 protected:
  ScratchWorld world;
  std::string folder = world.configHome() + "/systemd/user";
  std::string timer = folder + "/com.hollent.tavrin.agent.timer";
  std::string service = folder + "/com.hollent.tavrin.agent.service";
  std::string record = world.base() + "/calls.txt";
  std::string statusFile = world.base() + "/status.txt";
  std::string fakeBin = world.base() + "/fake-bin";
  agent_test::EnvVar path{"PATH", fakeBin + ":/usr/bin:/bin"};

  void SetUp() override {
    agent_test::writeFakeCommand(fakeBin + "/systemctl", "systemctl", record, statusFile, timer);
  }
  void exitWith(int status) { testing_support::writeText(statusFile, std::to_string(status) + "\n"); }
  std::vector<std::string> calls() const { return agent_test::recordedCalls(record); }
  Cz::AgentJob job(bool runAtLoad) const {
    return {"/opt/tavrin/bin/tavrin", world.stateHome() + "/com.hollent.tavrin/Tavrin.log", runAtLoad};
  }
};

const std::vector<std::string> kInstallCalls = {
    "systemctl|--user|daemon-reload|+",
    "systemctl|--user|enable|" + kTimer + "|+",
    "systemctl|--user|restart|" + kTimer + "|+",
};

TEST_F(SystemdCommands, InstallWritesBothUnitsThenReloadsEnablesAndRestarts) {
  std::filesystem::remove_all(world.configHome());
  std::filesystem::remove_all(world.stateHome());
  Cz::systemdBackend(folder)->install(job(true));
  EXPECT_EQ(readText(timer), kTimerAtLogin);
  EXPECT_EQ(unitValue(readText(service), "Type"), "oneshot");
  EXPECT_TRUE(exists(world.stateHome() + "/com.hollent.tavrin"));
  EXPECT_EQ(calls(), kInstallCalls);
}

TEST_F(SystemdCommands, InstallRunsEveryCommandWhateverTheyExitWith) {
  exitWith(1);
  Cz::systemdBackend(folder)->install(job(false));
  EXPECT_EQ(calls(), kInstallCalls);
  EXPECT_NE(readText(timer).find("OnActiveSec=600\n"), std::string::npos);
}

TEST_F(SystemdCommands, InstallStillRunsTheCommandsWhenTheUnitsCannotBeWritten) {
  std::filesystem::remove_all(world.configHome());
  testing_support::writeText(world.configHome(), "not a folder");
  Cz::systemdBackend(folder)->install(job(true));
  EXPECT_FALSE(exists(timer));
  std::vector<std::string> expected = kInstallCalls;
  for (std::string& call : expected) call.back() = '-';
  EXPECT_EQ(calls(), expected);
}

TEST_F(SystemdCommands, InstallGoesOnWhenSystemctlCannotStart) {
  agent_test::EnvVar noSystemctl("PATH", world.base() + "/empty-bin");
  Cz::systemdBackend(folder)->install(job(true));
  EXPECT_EQ(readText(timer), kTimerAtLogin);
  EXPECT_TRUE(calls().empty());
}

TEST_F(SystemdCommands, RemoveDisablesThenDeletesBothFilesThenReloads) {
  const auto backend = Cz::systemdBackend(folder);
  backend->install(job(true));
  exitWith(3);
  backend->remove();
  EXPECT_FALSE(exists(timer));
  EXPECT_FALSE(exists(service));
  std::vector<std::string> expected = kInstallCalls;
  expected.push_back("systemctl|--user|disable|--now|" + kTimer + "|+");
  expected.push_back("systemctl|--user|daemon-reload|-");
  EXPECT_EQ(calls(), expected);
}

TEST_F(SystemdCommands, RemoveWithNothingInstalledStillRunsItsCommands) {
  Cz::systemdBackend(folder)->remove();
  EXPECT_EQ(calls(), (std::vector<std::string>{"systemctl|--user|disable|--now|" + kTimer + "|-",
                                               "systemctl|--user|daemon-reload|-"}));
}

TEST_F(SystemdCommands, TheRegistrationFileIsTheTimer) {
  EXPECT_EQ(Cz::systemdBackend(folder)->registrationFile(), timer);
  // And on this platform the one in use sits where the settings say the agent lives.
  EXPECT_EQ(Cz::platformBackend()->registrationFile(), timer);
}

// When the units on disk count as current for a job: what an install of it wrote, whatever
// the values that follow the settings or the environment.
class SystemdCurrent : public ::testing::Test {
 protected:
  ScratchWorld world;
  std::string folder = world.configHome() + "/systemd/user";
  std::string timer = folder + "/com.hollent.tavrin.agent.timer";
  std::string service = folder + "/com.hollent.tavrin.agent.service";
  std::unique_ptr<Cz::SchedulerBackend> backend = Cz::systemdBackend(folder, "/nonexistent/systemctl");

  void SetUp() override { ASSERT_TRUE(backend->write(linuxJob(true))); }
  bool current() const { return backend->current(linuxJob(true)); }
};

TEST_F(SystemdCurrent, WhatTheJobWroteIsCurrent) { EXPECT_TRUE(current()); }

TEST_F(SystemdCurrent, ValuesThatFollowTheSettingsOrTheEnvironmentDoNotCount) {
  // Login start switched off since, and a window whose environment names other folders.
  testing_support::writeText(timer, Cz::systemdTimer(false));
  Cz::AgentJob elsewhere = linuxJob(true);
  elsewhere.logFile = "/home/ana/other-state/Tavrin.log";
  testing_support::writeText(service, Cz::systemdService(elsewhere).value());
  EXPECT_TRUE(current());
}

TEST_F(SystemdCurrent, AServiceThatStartsAnotherExecutableIsNot) {
  Cz::AgentJob clone = linuxJob(true);
  clone.executable = "/home/ana/src/tavrin/build/tavrin";
  ASSERT_TRUE(backend->write(clone));
  EXPECT_FALSE(current());
  EXPECT_TRUE(backend->current(clone));
}

TEST_F(SystemdCurrent, AConditionOnAnotherProgramIsNot) {
  // It would skip every check while ExecStart's program is there.
  std::string text = readText(service);
  const std::string condition = "ConditionFileIsExecutable=/opt/tavrin/bin/tavrin\n";
  text.replace(text.find(condition), condition.size(), "ConditionFileIsExecutable=/usr/bin/tavrin\n");
  testing_support::writeText(service, text);
  EXPECT_FALSE(current());
}

TEST_F(SystemdCurrent, TheServiceWrittenBeforeItsSandboxIsNot) {
  testing_support::writeText(service, kServiceWithoutSandbox);
  EXPECT_FALSE(current());
}

TEST_F(SystemdCurrent, EveryLineItWritesIsNeeded) {
  for (const std::string& unit : {service, timer}) {
    const std::string written = readText(unit);
    for (const std::string& line : agent_test::lines(written)) {
      if (line.empty()) continue;
      std::string without = written;
      without.erase(without.find(line + "\n"), line.size() + 1);
      testing_support::writeText(unit, without);
      EXPECT_FALSE(current()) << "without " << line;
    }
    testing_support::writeText(unit, written);
  }
  EXPECT_TRUE(current());
}

TEST_F(SystemdCurrent, TheServiceSandboxedByAnEarlierVersionIsNot) {
  // As an earlier version wrote it: only the system's own folders read-only, so a path
  // fault of the check could reach every file of the home and of every disk.
  std::string text = readText(service);
  const std::size_t from = text.find("ProtectSystem=strict\n");
  const std::size_t to = text.find("RestrictSUIDSGID=");
  text.replace(from, to - from, "ProtectSystem=full\n");
  testing_support::writeText(service, text);
  EXPECT_FALSE(current());
}

TEST_F(SystemdCurrent, WhichFoldersTheServiceListsDoesNotCount) {
  // They follow the environment and the disks mounted when it was written.
  Cz::AgentJob other = linuxJob(true);
  other.writableFolders = {"/srv/elsewhere"};
  ASSERT_TRUE(backend->write(other));
  EXPECT_TRUE(current());
}

TEST_F(SystemdCurrent, AMissingUnitIsNot) {
  std::filesystem::remove(service);
  EXPECT_FALSE(current());
  ASSERT_TRUE(backend->write(linuxJob(true)));
  std::filesystem::remove(timer);
  EXPECT_FALSE(current());
}

TEST_F(SystemdCurrent, AJobTheUnitCannotCarryLeavesTheUnitsAsTheyAre) {
  // Writing it would write nothing; calling the units outdated would reload them forever.
  EXPECT_TRUE(backend->current({"/a\nb/tavrin", "/log/Tavrin.log", true}));
}

}  // namespace
