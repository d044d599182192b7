// The periodic check with the clock pinned and the disk reading supplied: which triggers
// fire, the reason the clean records, and that a check cleans at most once.
#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent_support.hpp"
#include "core/identifiers.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "platform/clock.hpp"
#include "support/world.hpp"

namespace {

using namespace std::chrono;
using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;

const platform::TimePoint kNow = platform::TimePoint(seconds(1'797'000'000));  // 2026-12-11

const std::string kSchedule6 = "定时（每 6 小时）";
const std::string kThreshold10 = "空间不足（可用 10.0% ≤ 10%）";

// A disk with plenty of room: 50 % free.
Cleaner::DiskInfo roomy() { return {50, 100}; }
// Exactly 10 % free.
Cleaner::DiskInfo tenPercent() { return {10, 100}; }

class Check : public ::testing::Test {
 protected:
  ScratchWorld world;
  std::string record = world.base() + "/calls.txt";
  std::string fakeBin = world.base() + "/fake-bin";
  agent_test::EnvVar path{"PATH", fakeBin + ":/usr/bin:/bin"};

  void SetUp() override {
    agent_test::writeFakeCommand(fakeBin + "/systemctl", "systemctl", record, world.base() + "/status.txt");
    platform::setNowForTesting(kNow);
    // Only the triggers a test switches on; login start off, so the agent follows them.
    Cz::setScheduleOn(false);
    Cz::setThresholdOn(false);
    Cz::setLaunchAtLogin(false);
  }
  void TearDown() override { platform::setNowForTesting(std::nullopt); }

  void check(Cleaner::DiskInfo disk) {
    Cz::runCheck([disk] { return disk; });
  }
  std::vector<std::string> logLines() const {
    return exists(Cz::logFile()) ? agent_test::lines(readText(Cz::logFile())) : std::vector<std::string>{};
  }
  // The one history entry, and that the log holds exactly one line with the same reason.
  void expectOneCleanWithReason(const std::string& reason) {
    const std::vector<std::string> history = Cz::history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_NE(history[0].find(" " + reason + "：释放 "), std::string::npos) << history[0];
    const std::vector<std::string> log = logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("] 清理（" + reason + "）：释放 "), std::string::npos) << log[0];
    EXPECT_EQ(Cz::lastAuto(), std::optional<Cz::Date>(kNow));
  }
  void expectNoClean() {
    EXPECT_TRUE(Cz::history().empty());
    EXPECT_TRUE(logLines().empty());
  }
};

TEST_F(Check, ScheduleFiresAtExactlySixHours) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(kNow - hours(6));
  check(roomy());
  expectOneCleanWithReason(kSchedule6);
}

TEST_F(Check, ScheduleDoesNotFireAtFiveHoursFiftyNine) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(kNow - hours(5) - minutes(59));
  check(roomy());
  expectNoClean();
  EXPECT_EQ(Cz::lastAuto(), std::optional<Cz::Date>(kNow - hours(5) - minutes(59)));
}

TEST_F(Check, ScheduleNeverFiresWithoutALastClean) {
  Cz::setScheduleOn(true);
  platform::setNowForTesting(kNow + hours(24 * 365 * 10));
  check(roomy());
  expectNoClean();
  EXPECT_FALSE(Cz::lastAuto());
}

TEST_F(Check, ScheduleHoursStoredAsZeroMeansSix) {
  Cz::setScheduleOn(true);
  Cz::setScheduleHours(0);
  Cz::setLastAuto(kNow - hours(6));
  check(roomy());
  expectOneCleanWithReason(kSchedule6);
}

TEST_F(Check, ScheduleHoursStoredAsZeroDoesNotFireAfterOneHour) {
  Cz::setScheduleOn(true);
  Cz::setScheduleHours(0);
  Cz::setLastAuto(kNow - hours(1));
  check(roomy());
  expectNoClean();
}

TEST_F(Check, ScheduleUsesTheStoredHours) {
  Cz::setScheduleOn(true);
  Cz::setScheduleHours(24);
  Cz::setLastAuto(kNow - hours(24));
  check(roomy());
  expectOneCleanWithReason("定时（每 24 小时）");
}

TEST_F(Check, ALastCleanInTheFutureDoesNotFire) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(kNow + hours(7));
  check(roomy());
  expectNoClean();
}

TEST_F(Check, ThresholdFiresAtExactlyThePercentage) {
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(10);
  check(tenPercent());
  expectOneCleanWithReason(kThreshold10);
}

TEST_F(Check, ThresholdDoesNotFireJustAboveThoughItWouldPrintTheSame) {
  Cz::setThresholdOn(true);
  check({1004, 10000});  // 10.04 %
  expectNoClean();
}

TEST_F(Check, ThresholdStoredAsZeroMeansTen) {
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(0);
  check(tenPercent());
  expectOneCleanWithReason(kThreshold10);
}

TEST_F(Check, AFailedDiskReadingFiresTheThreshold) {
  Cz::setThresholdOn(true);
  check({0, 0});
  expectOneCleanWithReason("空间不足（可用 0.0% ≤ 10%）");
}

TEST_F(Check, ThresholdKeepsFiringWhileSpaceStaysLow) {
  Cz::setThresholdOn(true);
  check({5, 100});
  check({5, 100});
  EXPECT_EQ(Cz::history().size(), 2u);
  EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(Check, BothTriggersMakeOneCleanNamingBoth) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(kNow - hours(6));
  Cz::setThresholdOn(true);
  check(tenPercent());
  expectOneCleanWithReason(kSchedule6 + " + " + kThreshold10);
}

TEST_F(Check, BothTriggersOffCleanNothingAndLogNothing) {
  Cz::setLastAuto(kNow - hours(100));
  check({0, 0});
  expectNoClean();
  EXPECT_EQ(Cz::lastAuto(), std::optional<Cz::Date>(kNow - hours(100)));
  EXPECT_EQ(Cz::totalFreed(), 0);
}

TEST_F(Check, SwitchedOnTriggersThatDoNotFireCleanNothing) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(kNow - hours(1));
  Cz::setThresholdOn(true);
  check(roomy());
  expectNoClean();
}

TEST_F(Check, AHandCleanRestartsTheSchedule) {
  Cz::setScheduleOn(true);
  Cz::setLastAuto(kNow - hours(10));
  platform::setNowForTesting(kNow - hours(1));
  Cz::doClean("手动");
  platform::setNowForTesting(kNow);
  check(roomy());
  EXPECT_EQ(Cz::history().size(), 1u);  // only the hand clean
  platform::setNowForTesting(kNow + hours(5));
  check(roomy());
  EXPECT_EQ(Cz::history().size(), 2u);
}

TEST_F(Check, SynchronisesTheAgentBeforeReadingTheDisk) {
  // Nothing wanted but an agent installed: the check removes it, then reads the disk once.
  testing_support::writeText(Cz::agentPlist(), "old timer\n");
  int readings = 0;
  bool installedAtReading = true;
  Cz::runCheck([&] {
    ++readings;
    installedAtReading = Cz::agentInstalled();
    return roomy();
  });
  EXPECT_EQ(readings, 1);
  EXPECT_FALSE(installedAtReading);
  EXPECT_FALSE(Cz::agentInstalled());
  EXPECT_EQ(agent_test::recordedCalls(record).front(),
            "systemctl|--user|disable|--now|com.hollent.tavrin.agent.timer");
}

TEST_F(Check, InstallsAWantedAgentThatIsMissing) {
  Cz::setThresholdOn(true);
  check(roomy());
  EXPECT_TRUE(Cz::agentInstalled());
  expectNoClean();
}

}  // namespace
