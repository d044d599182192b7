// The systemd backend: the two unit files as written, checked by systemd-analyze and read
// back by the unit-file rules, and the systemctl commands of an install and a removal,
// run against a fake systemctl first on PATH. The real systemctl is never run.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "agent/scheduler.hpp"
#include "agent_support.hpp"
#include "support/world.hpp"

namespace {

using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;

const std::string kService =
    "[Unit]\n"
    "Description=Tavrin automatic cleaning check\n"
    "\n"
    "[Service]\n"
    "Type=oneshot\n"
    "ExecStart=\":/opt/tavrin/bin/tavrin\" \"--check\"\n"
    "StandardOutput=append:/home/ana/.local/state/com.hollent.tavrin/Tavrin.log\n"
    "StandardError=append:/home/ana/.local/state/com.hollent.tavrin/Tavrin.log\n"
    "Nice=10\n"
    "IOSchedulingClass=idle\n"
    "Slice=background.slice\n";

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
  return {"/opt/tavrin/bin/tavrin", "/home/ana/.local/state/com.hollent.tavrin/Tavrin.log", runAtLoad};
}

// The value of the first `key=` line of a unit text.
std::string unitValue(const std::string& unit, const std::string& key) {
  for (const std::string& line : agent_test::lines(unit))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  ADD_FAILURE() << "no " << key << " in\n" << unit;
  return {};
}

// Specifier expansion for a text that should hold none but "%%".
std::string expandSpecifiers(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      EXPECT_LT(i + 1, text.size());
      EXPECT_EQ(text[i + 1], '%') << "a specifier in " << text;
      ++i;
    }
    out += text[i];
  }
  return out;
}

// The words of a command line by the quoting rules: double-quoted words with \\ and \"
// escapes, separated by blanks.
std::vector<std::string> commandWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    EXPECT_EQ(line[i], '"') << "unquoted word in " << line;
    std::string word;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\') ++i;
      word += line[i];
    }
    ++i;
    words.push_back(expandSpecifiers(word));
  }
  return words;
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
  EXPECT_TRUE(Cz::systemdService({"/usr/bin/tavrin", "/家/Tavrin.log", true}));
}

TEST(SystemdUnits, ReadBackGivesThePathsOfAHomeWithBlankPercentAndAmpersand) {
  const std::string home = "/home/a b%c&d$e";
  const Cz::AgentJob job{home + "/bin/tavrin", home + "/.local/state/com.hollent.tavrin/Tavrin.log", true};
  const std::string service = Cz::systemdService(job).value();
  const std::vector<std::string> words = commandWords(unitValue(service, "ExecStart"));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], ":" + job.executable);  // ":" only turns off "$" expansion
  EXPECT_EQ(words[1], "--check");
  const std::string out = unitValue(service, "StandardOutput");
  ASSERT_EQ(out.rfind("append:", 0), 0u);
  EXPECT_EQ(expandSpecifiers(out.substr(7)), job.logFile);
  EXPECT_EQ(unitValue(service, "StandardError"), out);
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
    const Cz::AgentJob job{exe, home + "/.local/state/com.hollent.tavrin/Tavrin.log", GetParam()};
    EXPECT_TRUE(Cz::systemdBackend(folder, "/nonexistent/systemctl")->write(job));
    EXPECT_TRUE(exists(home + "/.local/state/com.hollent.tavrin"));  // the log's folder
    const std::string run = world.base() + "/run";
    testing_support::makeDirs(run);
    return agent_test::run({"/usr/bin/systemd-analyze", "--user", "--man=no", "--no-pager", "verify",
                            folder + "/com.hollent.tavrin.agent.timer", folder + "/com.hollent.tavrin.agent.service"},
                           {{"PATH", "/usr/bin:/bin"},
                            {"HOME", world.home()},
                            {"XDG_CONFIG_HOME", world.configHome()},
                            {"XDG_RUNTIME_DIR", run},
                            {"SYSTEMD_LOG_LEVEL", "notice"}},
                           world.base());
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

INSTANTIATE_TEST_SUITE_P(LoginStart, SystemdVerify, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST(SystemdVerifyCheck, CatchesAnUnescapedPath) {
  // The check above is worth something only if systemd-analyze complains about a path
  // written without the escapes.
  if (!exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  ScratchWorld world;
  const std::string unit = world.configHome() + "/systemd/user/check-test.service";
  testing_support::writeText(unit, "[Service]\nType=oneshot\nExecStart=/bin/true\nStandardOutput=append:\"" +
                                       world.home() + "/log\"\n");
  const std::string run = world.base() + "/run";
  testing_support::makeDirs(run);
  const agent_test::Captured got = agent_test::run(
      {"/usr/bin/systemd-analyze", "--user", "--man=no", "--no-pager", "verify", unit},
      {{"PATH", "/usr/bin:/bin"}, {"HOME", world.home()}, {"XDG_RUNTIME_DIR", run}}, world.base());
  EXPECT_NE(got.output.find("not absolute"), std::string::npos) << got.output;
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

}  // namespace
