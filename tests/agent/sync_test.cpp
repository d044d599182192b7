// Installing, removing and synchronising the agent from the settings, on this platform's
// backend (systemd user units), with a fake systemctl first on PATH.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent/scheduler.hpp"
#include "agent_support.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "platform/path.hpp"
#include "platform/places.hpp"
#include "support/world.hpp"
#include "unit_text.hpp"

namespace {

using testing_support::exists;
using testing_support::readText;

using agent_test::kInstallCalls;
using agent_test::kRemoveCalls;

class AgentSync : public agent_test::FakeSystemctlTest {
 protected:
  agent_test::EnvVar path{"PATH", fakeBin + ":/usr/bin:/bin"};

  void SetUp() override {
    ASSERT_EQ(platform::runningOs(), platform::Os::Linux) << "these tests drive the systemd backend";
    FakeSystemctlTest::SetUp();
  }
  void settings(bool scheduleOn, bool thresholdOn, bool launchAtLogin) {
    Cz::setScheduleOn(scheduleOn);
    Cz::setThresholdOn(thresholdOn);
    Cz::setLaunchAtLogin(launchAtLogin);
  }
  // A registration that an install would never write, to see whether it is rewritten.
  void placeStaleAgent() {
    testing_support::writeText(timer, "stale timer\n");
    testing_support::writeText(service, "stale service\n");
  }
  // The registration as this program installs it, a day old, with no call recorded, so
  // that any rewrite or reload afterwards shows.
  void placeCurrentAgent() {
    Cz::installAgent();
    const auto now = std::chrono::system_clock::now();
    testing_support::setAge(timer, now, 86400);
    testing_support::setAge(service, now, 86400);
    forgetCalls();
  }
  static std::int64_t mtimeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
  }
  // The service's ExecStart as this program writes it.
  static std::string ownExecStart() { return Cz::systemdExecStart(platform::executablePath()); }
};

TEST_F(AgentSync, TheTimerIsWhereTheSettingsLookForTheAgent) {
  EXPECT_EQ(Cz::agentPlist(), timer);
  EXPECT_FALSE(Cz::agentInstalled());
  testing_support::writeText(timer, "");
  EXPECT_TRUE(Cz::agentInstalled());
}

TEST_F(AgentSync, InstallWritesTheUnitsFromTheCurrentSettings) {
  settings(false, false, true);
  Cz::installAgent();
  EXPECT_TRUE(Cz::agentInstalled());
  EXPECT_NE(readText(timer).find("\nOnActiveSec=0\n"), std::string::npos);
  const std::string text = readText(service);
  EXPECT_NE(text.find("\nExecStart=\":" + platform::executablePath() + "\" \"--check\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nStandardOutput=append:" + Cz::logFile() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nStandardError=append:" + Cz::logFile() + "\n"), std::string::npos) << text;
  EXPECT_TRUE(exists(world.stateHome() + "/com.hollent.tavrin"));  // the log's folder
  EXPECT_EQ(calls(), kInstallCalls);
}

TEST_F(AgentSync, InstallWithLoginStartOffWaitsOneInterval) {
  settings(true, false, false);
  Cz::installAgent();
  EXPECT_NE(readText(timer).find("\nOnActiveSec=600\n"), std::string::npos);
}

TEST_F(AgentSync, InstallWithEverySettingOffInstallsAnyway) {
  settings(false, false, false);
  Cz::installAgent();
  EXPECT_TRUE(Cz::agentInstalled());
  EXPECT_EQ(calls(), kInstallCalls);
}

TEST_F(AgentSync, InstallRewritesAnInstalledAgent) {
  placeStaleAgent();
  settings(true, false, true);
  Cz::installAgent();
  EXPECT_NE(readText(timer), "stale timer\n");
  EXPECT_NE(readText(service), "stale service\n");
  EXPECT_EQ(calls(), kInstallCalls);
}

TEST_F(AgentSync, RemoveRunsItsCommandsAndDeletesTheUnitsWhateverSystemctlSays) {
  Cz::installAgent();
  forgetCalls();
  exitWith(1);
  Cz::removeAgent();
  EXPECT_FALSE(Cz::agentInstalled());
  EXPECT_FALSE(exists(service));
  EXPECT_EQ(calls(), kRemoveCalls);
}

TEST_F(AgentSync, RemoveWithNothingInstalledStillRunsItsCommands) {
  Cz::removeAgent();
  EXPECT_EQ(calls(), kRemoveCalls);
}

TEST_F(AgentSync, AFreshUserGetsAnAgentThatRunsAtLogin) {
  Cz::syncAgentWithConfig();
  EXPECT_TRUE(Cz::agentInstalled());
  EXPECT_NE(readText(timer).find("\nOnActiveSec=0\n"), std::string::npos);
  EXPECT_EQ(calls(), kInstallCalls);
}

// The whole table: each of the three settings alone wants an agent; none of them, none.
// "Installed" is the registration as this program installs it.
struct SyncCase {
  bool scheduleOn, thresholdOn, launchAtLogin, installed;
  enum { Nothing, Install, Remove } action;
};

class AgentSyncTable : public AgentSync, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(AgentSyncTable, InstallsOrRemovesOnlyWhenSettingsAndFileDisagree) {
  const SyncCase c = GetParam();
  if (c.installed) placeCurrentAgent();
  const std::string timerBefore = c.installed ? readText(timer) : "";
  const std::string serviceBefore = c.installed ? readText(service) : "";
  settings(c.scheduleOn, c.thresholdOn, c.launchAtLogin);
  exitWith(2);  // whatever systemctl answers changes nothing
  Cz::syncAgentWithConfig();
  switch (c.action) {
    case SyncCase::Nothing:
      EXPECT_TRUE(calls().empty());
      EXPECT_EQ(Cz::agentInstalled(), c.installed);
      if (c.installed) {  // neither written nor reloaded
        EXPECT_EQ(readText(timer), timerBefore);
        EXPECT_EQ(readText(service), serviceBefore);
        const std::int64_t dayOld = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) - 86400;
        EXPECT_LE(mtimeOf(timer), dayOld + 1);
        EXPECT_LE(mtimeOf(service), dayOld + 1);
      }
      break;
    case SyncCase::Install:
      EXPECT_EQ(calls(), kInstallCalls);
      EXPECT_TRUE(Cz::agentInstalled());
      break;
    case SyncCase::Remove:
      EXPECT_EQ(calls(), kRemoveCalls);
      EXPECT_FALSE(Cz::agentInstalled());
      EXPECT_FALSE(exists(service));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AgentSyncTable,
    ::testing::Values(SyncCase{false, false, false, false, SyncCase::Nothing},
                      SyncCase{false, false, false, true, SyncCase::Remove},
                      SyncCase{true, false, false, false, SyncCase::Install},
                      SyncCase{true, false, false, true, SyncCase::Nothing},
                      SyncCase{false, true, false, false, SyncCase::Install},
                      SyncCase{false, true, false, true, SyncCase::Nothing},
                      SyncCase{false, false, true, false, SyncCase::Install},
                      SyncCase{false, false, true, true, SyncCase::Nothing},
                      SyncCase{true, true, true, false, SyncCase::Install},
                      SyncCase{true, true, true, true, SyncCase::Nothing}),
    [](const ::testing::TestParamInfo<SyncCase>& info) {
      const SyncCase& c = info.param;
      return std::string(c.scheduleOn ? "Schedule" : "") + (c.thresholdOn ? "Threshold" : "") +
             (c.launchAtLogin ? "Login" : "") +
             (c.scheduleOn || c.thresholdOn || c.launchAtLogin ? "" : "NothingWanted") +
             (c.installed ? "_Installed" : "_NotInstalled");
    });

// Registrations that an earlier install or another copy of the program left: while the
// agent is wanted, each is written anew and reloaded, so the agent starts this program with
// every line this version writes; when it is not wanted, it is removed.
struct OutdatedCase {
  const char* name;
  void (*change)(const std::string& timer, const std::string& service);
};

const std::string kBuildCopy = "/home/ana/src/tavrin/build/tavrin";

class AgentSyncOutdated : public AgentSync, public ::testing::WithParamInterface<OutdatedCase> {};

TEST_P(AgentSyncOutdated, IsRewrittenAndReloadedWhileWanted) {
  placeCurrentAgent();
  GetParam().change(timer, service);
  settings(true, false, false);
  Cz::syncAgentWithConfig();
  EXPECT_EQ(calls(), kInstallCalls);
  const std::string text = readText(service);
  EXPECT_NE(text.find("\n" + ownExecStart() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTimeoutStartSec=30min\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nConditionFileIsExecutable=" + Cz::unitSpecifierEscape(platform::executablePath()) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nProtectSystem=strict\nReadWritePaths="), std::string::npos) << text;
  EXPECT_NE(readText(timer).find("\nOnUnitActiveSec=600\n"), std::string::npos);
  // Once rewritten it is current: the next synchronisation does nothing.
  forgetCalls();
  Cz::syncAgentWithConfig();
  EXPECT_TRUE(calls().empty());
}

TEST_P(AgentSyncOutdated, IsRemovedWhenNothingWantsIt) {
  placeCurrentAgent();
  GetParam().change(timer, service);
  settings(false, false, false);
  Cz::syncAgentWithConfig();
  EXPECT_EQ(calls(), kRemoveCalls);
  EXPECT_FALSE(exists(timer));
  EXPECT_FALSE(exists(service));
}

// Replaces `from` by `to` in the file at `path`.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = readText(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in\n" << text;
  text.replace(at, from.size(), to);
  testing_support::writeText(path, text);
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, AgentSyncOutdated,
    ::testing::Values(
        // Installed from a clone's build folder, now run as the installed program.
        OutdatedCase{"AnotherExecutable",
                     [](const std::string&, const std::string& service) {
                       replaceIn(service, platform::executablePath(), kBuildCopy);
                     }},
        // As the agent was written before it had a timeout and a sandbox.
        OutdatedCase{"WithoutTheNewServiceLines",
                     [](const std::string&, const std::string& service) {
                       testing_support::writeText(service, agent_test::serviceWithoutSandbox(
                                                               Cz::systemdExecStart(platform::executablePath()),
                                                               Cz::logFile()));
                     }},
        // As earlier versions wrote it: its timer fails every ten minutes once the program is gone.
        OutdatedCase{"WithoutTheCondition",
                     [](const std::string&, const std::string& service) {
                       replaceIn(service,
                                 "ConditionFileIsExecutable=" +
                                     Cz::unitSpecifierEscape(platform::executablePath()) + "\n",
                                 "");
                     }},
        // As an earlier version sandboxed it: only the system's own folders read-only.
        OutdatedCase{"OnlyTheSystemReadOnly",
                     [](const std::string&, const std::string& service) {
                       replaceIn(service, "ProtectSystem=strict\n", "ProtectSystem=full\n");
                     }},
        OutdatedCase{"OneLineMissing",
                     [](const std::string&, const std::string& service) {
                       replaceIn(service, "NoNewPrivileges=yes\n", "");
                     }},
        OutdatedCase{"NoService",
                     [](const std::string&, const std::string& service) { std::remove(service.c_str()); }},
        OutdatedCase{"AForeignTimer",
                     [](const std::string& timer, const std::string&) {
                       testing_support::writeText(timer, "stale timer\n");
                     }}),
    [](const ::testing::TestParamInfo<OutdatedCase>& info) { return std::string(info.param.name); });

// The check can write only where a clean may delete and where it keeps its own files: the
// settings', the log's and the registration's folders, the swept folders, the roots of
// other disks and the trash folders of the disks mounted now; never the home as a whole,
// ~/Documents or the rest of a disk.
TEST_F(AgentSync, TheServiceLeavesTheCheckOnlyWhereItCleansAndKeepsItsFiles) {
  Cz::installAgent();
  const std::string text = readText(service);
  EXPECT_EQ(agent_test::unitValue(text, "ProtectSystem"), "strict") << text;
  std::vector<std::string> listed;
  for (const std::string& word : agent_test::commandWords(agent_test::unitValue(text, "ReadWritePaths"))) {
    ASSERT_TRUE(word.starts_with("-")) << word;
    listed.push_back(word.substr(1));
  }
  const auto lists = [&listed](const std::string& folder) {
    return std::find(listed.begin(), listed.end(), folder) != listed.end();
  };
  for (const std::string& folder : {std::filesystem::path(Cz::settingsFile()).parent_path().string(),
                                    std::filesystem::path(Cz::logFile()).parent_path().string(),
                                    world.configHome() + "/systemd/user", world.home() + "/.cache",
                                    world.root() + "/media", world.root() + "/mnt"})
    EXPECT_TRUE(lists(folder)) << folder << " in\n" << text;
  for (const std::string& folder : listed) {
    EXPECT_NE(folder, world.home());
    EXPECT_NE(folder, "/");
    for (const std::string& other : listed)
      EXPECT_TRUE(folder == other || !platform::atOrBelow(folder, other)) << folder << " inside " << other;
  }
  EXPECT_FALSE(lists(world.home() + "/Documents"));
  // It makes the settings' folder, which the sandbox could not create.
  EXPECT_TRUE(exists(std::filesystem::path(Cz::settingsFile()).parent_path()));
}

// A damaged file whose triggers cannot be read does not take the agent away: they may be on.
TEST_F(AgentSync, ADamagedFileWhoseTriggersCannotBeReadKeepsTheAgent) {
  settings(true, false, false);
  Cz::syncAgentWithConfig();
  ASSERT_TRUE(exists(timer));
  testing_support::writeText(Cz::settingsFile(), R"({"launchAtLogin": false, "scheduleOn": tru})");
  Cz::syncAgentWithConfig();
  EXPECT_TRUE(exists(timer));
  // Mended, with nothing on, it goes.
  testing_support::writeText(Cz::settingsFile(), R"({"launchAtLogin": false, "scheduleOn": false})");
  Cz::syncAgentWithConfig();
  EXPECT_FALSE(exists(timer));
}

TEST_F(AgentSync, SwitchingLoginStartOffLeavesTheInstalledTimerAsItWas) {
  settings(true, false, true);
  Cz::syncAgentWithConfig();
  const std::string written = readText(timer);
  ASSERT_NE(written.find("\nOnActiveSec=0\n"), std::string::npos);
  forgetCalls();
  Cz::setLaunchAtLogin(false);
  Cz::syncAgentWithConfig();
  EXPECT_EQ(readText(timer), written);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
