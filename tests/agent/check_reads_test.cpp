// What a check reads: the settings file once, and with its agent registered as this
// program writes it, nothing of the folders a clean sweeps. The agent starts a check every
// ten minutes, and nearly every one finds nothing due.
#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent_support.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "file_events.hpp"
#include "platform/clock.hpp"
#include "support/world.hpp"

namespace {

using namespace std::chrono;

const platform::TimePoint kNow = platform::TimePoint(seconds(1'797'000'000));  // 2026-12-11

class CheckReads : public agent_test::FakeSystemctlTest {
 protected:
  agent_test::EnvVar path{"PATH", fakeBin + ":/usr/bin:/bin"};
  std::string settingsFolder = world.configHome() + "/com.hollent.tavrin";

  void SetUp() override {
    FakeSystemctlTest::SetUp();
    platform::setNowForTesting(kNow);
    // As the window leaves them: both triggers on, the categories stored, the last clean an
    // hour ago, and a disk that is nowhere near the threshold.
    Cz::writeSettings({.scheduleOn = true, .scheduleHours = 6, .thresholdOn = true, .thresholdPct = 10,
                       .cats = Cz::defaultCats()});
    Cz::setLastAuto(kNow - hours(1));
    // It names the download folder, one of those a clean sweeps: whether it is opened
    // shows whether the check looked for them.
    testing_support::writeText(world.configHome() + "/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
    check();  // registers the agent
    ASSERT_TRUE(Cz::agentInstalled());
  }
  void TearDown() override { platform::setNowForTesting(std::nullopt); }

  static void check() {
    Cz::runCheck([] { return Cleaner::DiskInfo{50, 100}; });
  }
};

TEST_F(CheckReads, NothingDueReadsTheSettingsOnceAndLooksForNoFolderACleanSweeps) {
  agent_test::FileEvents events({settingsFolder, world.configHome()});
  check();
  EXPECT_EQ(events.opens("settings.json"), 1);
  EXPECT_EQ(events.opens("settings.json.lock"), 0);
  EXPECT_EQ(events.renamesOnto("settings.json"), 0);
  EXPECT_EQ(events.opens("user-dirs.dirs"), 0);
  EXPECT_TRUE(Cz::history().empty());
}

TEST_F(CheckReads, ACleanTakesTheCheckReadingAndRecordsItInOneLockedWrite) {
  Cz::setLastAuto(kNow - hours(6));
  agent_test::FileEvents events({settingsFolder});
  check();
  // The check's reading, then the records' transaction, which reads the file afresh under
  // the lock so that what another process stored meanwhile stays.
  EXPECT_EQ(events.opens("settings.json"), 2);
  EXPECT_EQ(events.opens("settings.json.lock"), 1);
  EXPECT_EQ(events.renamesOnto("settings.json"), 1);
  EXPECT_EQ(Cz::history().size(), 1u);
}

}  // namespace
