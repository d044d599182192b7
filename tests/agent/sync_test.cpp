// Installing, removing and synchronising the agent from the settings, on this platform's
// backend (systemd user units), with a fake systemctl first on PATH.
#include <cstdio>

#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent/scheduler.hpp"
#include "agent_support.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "platform/places.hpp"
#include "support/world.hpp"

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
struct SyncCase {
  bool scheduleOn, thresholdOn, launchAtLogin, installed;
  enum { Nothing, Install, Remove } action;
};

class AgentSyncTable : public AgentSync, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(AgentSyncTable, InstallsOrRemovesOnlyWhenSettingsAndFileDisagree) {
  const SyncCase c = GetParam();
  settings(c.scheduleOn, c.thresholdOn, c.launchAtLogin);
  if (c.installed) placeStaleAgent();
  exitWith(2);  // whatever systemctl answers changes nothing
  Cz::syncAgentWithConfig();
  switch (c.action) {
    case SyncCase::Nothing:
      EXPECT_TRUE(calls().empty());
      EXPECT_EQ(Cz::agentInstalled(), c.installed);
      if (c.installed) {
        EXPECT_EQ(readText(timer), "stale timer\n");  // never rewritten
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
