// The macOS layout, followed on Linux: with runningOs() answering macOS, every file the
// settings, the log, the agent and the sweeps use lies where a Mac keeps it, and the agent
// installed is launchd's, whose property list Python's plistlib reads back with its six keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "agent/agent.hpp"
#include "agent/scheduler.hpp"
#include "agent_support.hpp"
#include "cleaner/cleaner.hpp"
#include "core/identifiers.hpp"
#include "platform/places.hpp"
#include "support/world.hpp"

namespace {

// The scratch world is a member, so it is built before SetUp and removed after TearDown, and only
// the test bodies run with macOS as the answer. TearDown has to put the answer back, or later
// tests in the same process would follow the Mac layout too.
class MacLayout : public ::testing::Test {
 protected:
  void SetUp() override { platform::setRunningOsForTesting(platform::Os::MacOS); }
  void TearDown() override { platform::resetRunningOsForTesting(); }
  testing_support::ScratchWorld world;
};

TEST_F(MacLayout, EveryFileLiesWhereAMacKeepsIt) {
  const std::string home = world.home();
  EXPECT_EQ(Cz::settingsFile(), home + "/Library/Preferences/com.hollent.tavrin.json");
  EXPECT_EQ(Cz::logFile(), home + "/Library/Logs/Tavrin.log");
  EXPECT_EQ(Cz::agentPlist(), home + "/Library/LaunchAgents/com.hollent.tavrin.agent.plist");
  EXPECT_EQ(Cz::toldFile(), home + "/Library/Application Support/com.hollent.tavrin/told.json");
  EXPECT_EQ(Cz::platformBackend()->registrationFile(), Cz::agentPlist());
}

TEST_F(MacLayout, TheSweptFoldersAreTheMacsAndNoneOfLinux) {
  const std::string home = world.home();
  const auto now = std::chrono::system_clock::now();
  // Both folders get the same size and age, so the layout alone decides which of them is listed.
  for (const char* old : {"/Library/Caches/app/blob", "/.cache/app/blob"}) {
    testing_support::writeFile(home + old, 100);
    testing_support::setAge(home + old, now, 30 * 86400.0);
    // Writing the blob renewed its folder's modification time, so the folder is aged last; the
    // preview lists the folder, not the blob.
    testing_support::setAge(std::filesystem::path(home + old).parent_path(), now, 30 * 86400.0);
  }
  const Cleaner::Details preview = Cleaner::preview(Cleaner::Config{});
  std::vector<std::string> items;
  for (const Cleaner::CategoryDetail& category : preview.categories)
    for (const Cleaner::Item& item : category.items) items.push_back(item.path);
  // Comparing the whole list is what shows that /.cache/app was left out.
  EXPECT_EQ(items, std::vector<std::string>{home + "/Library/Caches/app"});
}

TEST_F(MacLayout, TheAgentIsALaunchdListOfItsSixKeys) {
  Cz::installAgent();
  const std::string script =
      "import plistlib, sys\n"
      "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
      "print(sorted(d))\n"
      "print(d['Label'], d['ProgramArguments'][1], d['StartInterval'], d['RunAtLoad'], d['StandardOutPath'] == "
      "d['StandardErrorPath'])\n";
  const agent_test::Captured got =
      agent_test::run({"/usr/bin/python3", "-c", script, Cz::agentPlist()}, {{"PATH", "/usr/bin:/bin"}}, world.base());
  // The script sorts the keys, so their order in the property list does not matter. 600 is in
  // seconds, ten minutes between checks, and the last True says that both output streams go to one
  // file.
  EXPECT_EQ(got.output,
            "['Label', 'ProgramArguments', 'RunAtLoad', 'StandardErrorPath', 'StandardOutPath', 'StartInterval']\n"
            "com.hollent.tavrin.agent --check 600 True True\n");
}

}  // namespace
