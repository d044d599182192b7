#include "core/records.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "platform/clock.hpp"
#include "support/prompt.hpp"
#include "support/world.hpp"

namespace {

using testing_support::readText;
using testing_support::ScratchWorld;

// 2026-12-21T07:05:00Z
const platform::TimePoint kNoon{std::chrono::seconds(1797836700)};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const Cz::CatMap kAllOff{{"caches", false}, {"logs", false},    {"trash", false},
                         {"temp", false},   {"xcode", false},   {"updates", false},
                         {"downloads", false}};

// Local time is UTC and the clock is pinned, so every stamp is known to the second.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC0", 1);
    tzset();
    platform::setNowForTesting(kNoon);
  }
  void TearDown() override {
    platform::setNowForTesting(std::nullopt);
    if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ScratchWorld world_;

 private:
  std::optional<std::string> savedTz_;
};

TEST_F(Records, TheFirstLogLineCreatesTheFileAndItsFolderTheNextAppends) {
  ASSERT_FALSE(testing_support::exists(Cz::logFile()));
  Cz::log("第一行");
  EXPECT_EQ(readText(Cz::logFile()), "[2026-12-21 07:05:00] 第一行\n");
  platform::setNowForTesting(kNoon + std::chrono::seconds(61));
  Cz::log("second");
  EXPECT_EQ(readText(Cz::logFile()),
            "[2026-12-21 07:05:00] 第一行\n[2026-12-21 07:06:01] second\n");
}

TEST_F(Records, ALogLineIsOneLineOfABoundedLengthWhateverItsMessageHolds) {
  Cz::log("a\n[2026-12-21 07:05:00] 清理（定时（每 6 小时））：释放 999 GB\r\x1b]0;x\x07");
  Cz::log(std::string(std::size_t{60} << 20, 'x'));
  const std::string log = readText(Cz::logFile());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_EQ(log.find('\r'), std::string::npos);
  EXPECT_LT(log.size(), 2 * Cz::kLogLineLimit);
  EXPECT_TRUE(log.starts_with("[2026-12-21 07:05:00] a\\n[2026-12-21 07:05:00] ")) << log;
}

TEST_F(Records, ALogThatIsAFifoWithoutAReaderLosesTheLineAtOnce) {
  testing_support::makeDirs(std::filesystem::path(Cz::logFile()).parent_path());
  ASSERT_EQ(mkfifo(Cz::logFile().c_str(), 0600), 0);
  EXPECT_TRUE(testing_support::holdsPromptly([] {
    Cz::log("nobody reads this");
    return true;
  }));
}

TEST_F(Records, ACleanWithEveryCategoryOffStillRecordsEverything) {
  Cz::setCats(kAllOff);
  Cz::setTotalFreed(1000);
  const std::optional<CleanReport> report = Cz::doClean("手动");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->freed, 0);
  EXPECT_TRUE(report->lines.empty());

  const std::string zero = Cleaner::fmt(0);
  EXPECT_EQ(Cz::totalFreed(), 1000);
  EXPECT_EQ(Cz::lastAuto(), kNoon);
  EXPECT_EQ(Cz::lastReport(), "手动 · 12-21 07:05 · 释放 " + zero);
  EXPECT_EQ(Cz::history(), std::vector<std::string>{"12-21 07:05 手动：释放 " + zero});
  EXPECT_EQ(readText(Cz::logFile()),
            "[2026-12-21 07:05:00] 清理（手动）：释放 " + zero + " ｜ \n");
}

TEST_F(Records, TheLogLineListsTheReportLinesJoined) {
  Cz::setCats({{"caches", true}, {"logs", true},    {"trash", false},    {"temp", false},
               {"xcode", false}, {"updates", false}, {"downloads", false}});
  const std::optional<CleanReport> report = Cz::doClean("定时 + 空间不足");
  ASSERT_TRUE(report);
  ASSERT_EQ(report->lines.size(), 2u);
  EXPECT_EQ(readText(Cz::logFile()), "[2026-12-21 07:05:00] 清理（定时 + 空间不足）：释放 " +
                                         Cleaner::fmt(report->freed) + " ｜ " + report->lines[0] +
                                         " / " + report->lines[1] + "\n");
}

TEST_F(Records, ThirtyOneCleansKeepTheNewestThirtyOldestFirst) {
  Cz::setCats(kAllOff);
  std::vector<std::string> expected;
  for (int i = 0; i < 31; ++i) {
    platform::setNowForTesting(kNoon + std::chrono::minutes(i));
    Cz::doClean(std::string("r").append(std::to_string(i)));
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "12-21 %02d:%02d", 7 + (5 + i) / 60, (5 + i) % 60);
    if (i > 0) expected.push_back(std::string(stamp) + " r" + std::to_string(i) + "：释放 " +
                                  Cleaner::fmt(0));
  }
  EXPECT_EQ(Cz::history(), expected);
  EXPECT_EQ(linesOf(readText(Cz::logFile())).size(), 31u);
}

TEST_F(Records, CleansOfConcurrentProcessesEachLeaveTheirRecords) {
  Cz::setCats(kAllOff);
  Cz::setTotalFreed(7);
  constexpr int kProcesses = 8;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Cz::doClean(std::string("p").append(std::to_string(p)));
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  std::vector<std::string> reasons;
  for (const std::string& entry : Cz::history()) reasons.push_back(entry.substr(12, 2));
  std::sort(reasons.begin(), reasons.end());
  EXPECT_EQ(reasons, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"}));
  EXPECT_EQ(Cz::totalFreed(), 7);
  const std::vector<std::string> logged = linesOf(readText(Cz::logFile()));
  ASSERT_EQ(logged.size(), 8u);
  for (const std::string& line : logged)
    EXPECT_TRUE(line.starts_with("[2026-12-21 07:05:00] 清理（p") && line.ends_with(" ｜ ")) << line;
}

}  // namespace
