// The agent's switches end to end: the real executable in a scratch world, whose PATH
// starts with a fake systemctl that records its calls.
#include <filesystem>

#include <gtest/gtest.h>

#include "agent_support.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "support/world.hpp"

namespace {

using testing_support::exists;
using testing_support::readText;

using agent_test::kInstallCalls;
using agent_test::kRemoveCalls;

class AgentCommandLine : public agent_test::FakeSystemctlTest {
 protected:
  // The executable with only the world's variables: nothing of the real home leaks in.
  agent_test::Captured tavrin(const std::vector<std::string>& switches) {
    return tavrin(switches, fakeBin + ":/usr/bin:/bin");
  }
  agent_test::Captured tavrin(const std::vector<std::string>& switches, const std::string& path) {
    std::vector<std::string> argv{TAVRIN_EXECUTABLE};
    argv.insert(argv.end(), switches.begin(), switches.end());
    return agent_test::run(argv, worldEnvironment(path), world.base());
  }
  void allOff() {
    Cz::setScheduleOn(false);
    Cz::setThresholdOn(false);
    Cz::setLaunchAtLogin(false);
  }
};

TEST_F(AgentCommandLine, InstallAgentWithEverythingOffInstallsAndTheNextCheckRemovesIt) {
  allOff();
  const agent_test::Captured install = tavrin({"--install-agent"});
  EXPECT_EQ(install.status, 0);
  EXPECT_EQ(install.output, "");
  ASSERT_TRUE(exists(timer));
  EXPECT_NE(readText(timer).find("\nOnActiveSec=600\n"), std::string::npos);
  const std::string executable = std::filesystem::canonical(TAVRIN_EXECUTABLE).string();
  EXPECT_NE(readText(service).find("\nExecStart=\":" + executable + "\" \"--check\"\n"), std::string::npos)
      << readText(service);
  EXPECT_NE(readText(service).find("\nStandardOutput=append:" + Cz::logFile() + "\n"), std::string::npos);
  EXPECT_EQ(calls(), kInstallCalls);

  forgetCalls();
  const agent_test::Captured check = tavrin({"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "");
  EXPECT_FALSE(exists(timer));
  EXPECT_FALSE(exists(service));
  EXPECT_EQ(calls(), kRemoveCalls);
  EXPECT_TRUE(Cz::history().empty());
}

TEST_F(AgentCommandLine, InstallAgentExitsZeroWhenEverySystemctlCallFails) {
  exitWith(1);
  const agent_test::Captured install = tavrin({"--install-agent"});
  EXPECT_EQ(install.status, 0);
  EXPECT_EQ(install.output, "");
  EXPECT_TRUE(exists(timer));
  EXPECT_EQ(calls(), kInstallCalls);
}

TEST_F(AgentCommandLine, InstallAgentExitsZeroWithoutAnySystemctl) {
  // A PATH of one empty folder: neither the fake nor this machine's systemctl is found.
  const std::string empty = world.base() + "/empty-bin";
  testing_support::makeDirs(empty);
  const agent_test::Captured install = tavrin({"--install-agent"}, empty);
  EXPECT_EQ(install.status, 0);
  EXPECT_EQ(install.output, "");
  EXPECT_TRUE(exists(timer));
}

TEST_F(AgentCommandLine, UninstallAgentWithNoFileStillRunsTheRemoveCommands) {
  exitWith(5);
  const agent_test::Captured uninstall = tavrin({"--uninstall-agent"});
  EXPECT_EQ(uninstall.status, 0);
  EXPECT_EQ(uninstall.output, "");
  EXPECT_EQ(calls(), kRemoveCalls);
  EXPECT_FALSE(exists(timer));
}

TEST_F(AgentCommandLine, UninstallAgentRemovesAnInstalledAgent) {
  ASSERT_EQ(tavrin({"--install-agent"}).status, 0);
  forgetCalls();
  const agent_test::Captured uninstall = tavrin({"--uninstall-agent"});
  EXPECT_EQ(uninstall.status, 0);
  EXPECT_FALSE(exists(timer));
  EXPECT_FALSE(exists(service));
  EXPECT_EQ(calls(), kRemoveCalls);
}

TEST_F(AgentCommandLine, CheckBeforeUninstallRunsOnlyTheCheck) {
  Cz::setScheduleOn(true);  // the agent is wanted, so the check leaves it alone
  ASSERT_EQ(tavrin({"--install-agent"}).status, 0);
  forgetCalls();
  const agent_test::Captured both = tavrin({"--check", "--uninstall-agent"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.output, "");
  EXPECT_TRUE(exists(timer));
  EXPECT_TRUE(calls().empty());
}

TEST_F(AgentCommandLine, CheckWinsInEitherOrderAndItsSyncRemovesAnUnwantedAgent) {
  allOff();
  ASSERT_EQ(tavrin({"--install-agent"}).status, 0);
  forgetCalls();
  const agent_test::Captured both = tavrin({"--uninstall-agent", "--check"});
  EXPECT_EQ(both.status, 0);
  EXPECT_FALSE(exists(timer));
  EXPECT_EQ(calls(), kRemoveCalls);  // once, by the check's synchronisation
}

TEST_F(AgentCommandLine, AFreshUsersFirstCheckInstallsTheAgentAndCleansNothing) {
  const agent_test::Captured check = tavrin({"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "");
  ASSERT_TRUE(exists(timer));
  EXPECT_NE(readText(timer).find("\nOnActiveSec=0\n"), std::string::npos);
  EXPECT_EQ(calls(), kInstallCalls);
  EXPECT_TRUE(Cz::history().empty());
  EXPECT_FALSE(Cz::lastAuto());
}

TEST_F(AgentCommandLine, ACheckWhoseScheduleIsDueCleansOnce) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(std::chrono::system_clock::now() - std::chrono::hours(7));
  const agent_test::Captured check = tavrin({"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "");
  const std::vector<std::string> history = Cz::history();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_NE(history[0].find(" 定时（每 6 小时）：释放 "), std::string::npos) << history[0];
  const std::vector<std::string> log = agent_test::lines(readText(Cz::logFile()));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("] 清理（定时（每 6 小时））：释放 "), std::string::npos) << log[0];
}

}  // namespace
