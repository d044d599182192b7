// The word after an automatic clean, end to end: the real executable's `--check` in a
// scratch world, on a private session bus whose notification service is the tests' own,
// with the dynamic loader reporting every library the check loads (LD_DEBUG=files), so
// that a check with nothing to tell is seen not to load libsystemd. Then the check in this
// process with the disk reading supplied, for the exact figures and the threshold's edge.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent_support.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "session_bus.hpp"
#include "support/world.hpp"

namespace {

using namespace std::chrono;
using testing_support::exists;

constexpr std::int64_t kTrashBytes = 4321;  // "4 KB"
constexpr const char* kTitle = "Tavrin 已自动清理";
constexpr const char* kNotSent = "通知未送达：";

// Where the check finds its session bus.
enum class Bus {
  Address,     // DBUS_SESSION_BUS_ADDRESS names the private bus
  RuntimeDir,  // unset, and the private bus listens at $XDG_RUNTIME_DIR/bus
  None,        // unset, and no socket at $XDG_RUNTIME_DIR/bus
  Nowhere,     // names a socket that does not exist
  Silent,      // names a socket that takes the connection and never answers
};

class Notify : public agent_test::FakeSystemctlTest {
 protected:
  std::string trashed = world.home() + "/.Trash/old.bin";

  void SetUp() override {
    FakeSystemctlTest::SetUp();
    Cz::setScheduleOn(false);
    Cz::setThresholdOn(false);
    Cz::setLaunchAtLogin(false);
  }
  // An item trashed 9 days ago, which a clean removes.
  void trashOldFile() {
    testing_support::writeFile(trashed, kTrashBytes);
    testing_support::setAge(trashed, system_clock::now(), 9 * 86400.0);
  }
  void scheduleDue() {
    Cz::setScheduleOn(true);
    Cz::setLastAuto(system_clock::now() - hours(7));
  }
  std::vector<std::string> logLines() const {
    return exists(Cz::logFile()) ? agent_test::lines(testing_support::readText(Cz::logFile()))
                                 : std::vector<std::string>{};
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : logLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

struct Case {
  const char* name;
  bool due;                               // the schedule fires
  std::optional<std::int64_t> threshold;  // the threshold's trigger, on at this percentage
  bool oldTrash;                          // there is something to free
  Bus bus;
  const char* body;  // the one notification's body (a pattern), or nullptr for none
  bool loadsLibsystemd;
  bool saysFailure;  // a "tavrin：通知未送达：" line on standard error, never in the log
  const char* lang = nullptr;    // LANG for the check, C.UTF-8 when none
  const char* summary = kTitle;  // the notification's title
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"FreedSomething", true, std::nullopt, true, Bus::Address, "释放 4 KB，可用空间 [0-9]+\\.[0-9]%", true, false},
    {"FreedSomethingBusInRuntimeDir", true, std::nullopt, true, Bus::RuntimeDir,
     "释放 4 KB，可用空间 [0-9]+\\.[0-9]%", true, false},
    {"FreedNothingNoThreshold", true, std::nullopt, false, Bus::Address, nullptr, false, false},
    {"FreedNothingStillAtOrBelow100Percent", false, 100, false, Bus::Address,
     "释放 0 字节，可用空间 [0-9]+\\.[0-9]%\n可用空间仍然不足", true, false},
    {"NothingDue", false, std::nullopt, true, Bus::Address, nullptr, false, false},
    {"NoSessionBus", true, std::nullopt, true, Bus::None, nullptr, false, false},
    {"AddressLeadsNowhere", true, std::nullopt, true, Bus::Nowhere, nullptr, true, true},
    {"BusNeverAnswers", true, std::nullopt, true, Bus::Silent, nullptr, true, true},
    {"InEnglish", true, 100, true, Bus::Address, "Freed 4 KB, [0-9]+\\.[0-9]% free\nFree space is still low", true,
     false, "en_US.UTF-8", "Tavrin cleaned up automatically"},
};

class NotifyEndToEnd : public Notify, public ::testing::WithParamInterface<Case> {
 protected:
  std::unique_ptr<agent_test::PrivateSessionBus> bus;
  std::unique_ptr<agent_test::SilentSocket> silent;

  struct Run {
    agent_test::Captured result;
    double seconds = 0;
    bool loadedLibsystemd = false;
  };

  // Sets up `where` and runs `tavrin --check` there, under LANG=`lang` if given.
  Run check(Bus where, const char* lang) {
    std::map<std::string, std::string> env = worldEnvironment(fakeBin + ":/usr/bin:/bin");
    if (lang) env["LANG"] = lang;
    switch (where) {
      case Bus::Address:
        bus = std::make_unique<agent_test::PrivateSessionBus>(world.base(), world.base() + "/bus");
        env["DBUS_SESSION_BUS_ADDRESS"] = bus->address();
        break;
      case Bus::RuntimeDir:
        bus = std::make_unique<agent_test::PrivateSessionBus>(world.base(), env.at("XDG_RUNTIME_DIR") + "/bus");
        break;
      case Bus::None:
        break;
      case Bus::Nowhere:
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + world.base() + "/no-bus";
        break;
      case Bus::Silent:
        silent = std::make_unique<agent_test::SilentSocket>(world.base() + "/silent-bus");
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + world.base() + "/silent-bus";
        break;
    }
    // The loader writes its report to loader.<pid>, for the check and every command it runs.
    env["LD_DEBUG"] = "files";
    env["LD_DEBUG_OUTPUT"] = world.base() + "/loader";
    Run run;
    const auto start = steady_clock::now();
    run.result = agent_test::run({TAVRIN_EXECUTABLE, "--check"}, env, world.base());
    run.seconds = duration<double>(steady_clock::now() - start).count();
    for (const auto& entry : std::filesystem::directory_iterator(world.base()))
      if (entry.path().filename().string().starts_with("loader.") &&
          testing_support::readText(entry.path().string()).find("libsystemd.so.0") != std::string::npos)
        run.loadedLibsystemd = true;
    return run;
  }
};

TEST_P(NotifyEndToEnd, OneNotificationOnlyWhenThereIsSomethingToTell) {
  const Case& c = GetParam();
  if (c.due) scheduleDue();
  if (c.threshold) {
    Cz::setThresholdOn(true);
    Cz::setThresholdPct(*c.threshold);
  }
  if (c.oldTrash) trashOldFile();

  const Run run = check(c.bus, c.lang);
  EXPECT_EQ(run.result.status, 0);
  if (c.saysFailure) {
    EXPECT_TRUE(run.result.output.starts_with(std::string("tavrin：") + kNotSent)) << run.result.output;
    EXPECT_EQ(std::count(run.result.output.begin(), run.result.output.end(), '\n'), 1);
  } else {
    EXPECT_EQ(run.result.output, "");
  }
  // At most 2 s on the bus, with time to spare on a loaded machine.
  EXPECT_LT(run.seconds, 6.0);
  const bool cleaned = c.due || c.threshold;
  EXPECT_EQ(Cz::history().size(), cleaned ? 1u : 0u);
  if (c.oldTrash) {
    EXPECT_EQ(exists(trashed), !cleaned);
  }

  const std::vector<nlohmann::json> sent = bus ? bus->notifications() : std::vector<nlohmann::json>{};
  if (c.body) {
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["app"], "Tavrin");
    EXPECT_EQ(sent[0]["replaces"], 0);
    EXPECT_EQ(sent[0]["icon"], "com.hollent.tavrin");
    EXPECT_EQ(sent[0]["summary"], c.summary);
    EXPECT_TRUE(std::regex_match(sent[0]["body"].get<std::string>(), std::regex(c.body))) << sent[0]["body"];
  } else {
    EXPECT_TRUE(sent.empty()) << sent.front().dump();
  }
  EXPECT_EQ(run.loadedLibsystemd, c.loadsLibsystemd);
  EXPECT_FALSE(logged(kNotSent));
}

INSTANTIATE_TEST_SUITE_P(Cases, NotifyEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// In this process, with the disk reading supplied: the figures exactly as the user reads
// them, and "still low" decided by the threshold's own comparison.
class NotifyInProcess : public Notify {
 protected:
  agent_test::EnvVar path{"PATH", fakeBin + ":/usr/bin:/bin"};
  agent_test::PrivateSessionBus bus{world.base(), world.base() + "/bus"};
  agent_test::EnvVar address{"DBUS_SESSION_BUS_ADDRESS", bus.address()};

  std::vector<std::string> bodies(Cleaner::DiskInfo disk) {
    Cz::runCheck([disk] { return disk; });
    std::vector<std::string> out;
    for (const nlohmann::json& call : bus.notifications()) out.push_back(call["body"]);
    return out;
  }
};

TEST_F(NotifyInProcess, TellsWhatWasFreedAndTheFreeShareAfterTheClean) {
  scheduleDue();
  trashOldFile();
  EXPECT_EQ(bodies({234, 1000}), std::vector<std::string>{"释放 4 KB，可用空间 23.4%"});
}

TEST_F(NotifyInProcess, SaysSpaceIsStillLowAtExactlyTheThreshold) {
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(10);
  EXPECT_EQ(bodies({10, 100}), std::vector<std::string>{"释放 0 字节，可用空间 10.0%\n可用空间仍然不足"});
}

TEST_F(NotifyInProcess, StaysSilentAfterACleanThatFreedNothingAboveTheThreshold) {
  scheduleDue();
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(10);
  EXPECT_TRUE(bodies({1004, 10000}).empty());  // 10.04 %: above, though it reads "10.0"
  EXPECT_EQ(Cz::history().size(), 1u);
}

// "Still low" once: with the threshold at 10 % and nothing left to free, each check cleans
// and frees nothing, and says so only when the share fell a point further or came back
// after rising above the threshold.
TEST_F(NotifyInProcess, SpaceStillLowIsToldOnceUntilItChanges) {
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(10);
  const struct {
    Cleaner::DiskInfo disk;
    std::size_t told;  // notifications so far
  } checks[] = {
      {{100, 1000}, 1},  // 10.0 %: low, told
      {{100, 1000}, 1},  // the same: nothing new
      {{95, 1000}, 1},   // 9.5 %: half a point lower is no news
      {{90, 1000}, 2},   // 9.0 %: a point lower than told
      {{200, 1000}, 2},  // 20 %: above, no clean
      {{90, 1000}, 3},   // low again
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.disk.free);
    EXPECT_EQ(bodies(c.disk).size(), c.told);
  }
  EXPECT_EQ(bus.notifications().back()["body"], "释放 0 字节，可用空间 9.0%\n可用空间仍然不足");
  EXPECT_TRUE(exists(Cz::toldFile()));
  const std::set<std::string> settingsAndRecords = {"scheduleOn", "scheduleHours", "thresholdOn", "thresholdPct",
                                                    "launchAtLogin", "cats", "lastAutoRun", "totalFreed",
                                                    "history", "lastReport"};
  const nlohmann::json stored = nlohmann::json::parse(testing_support::readText(Cz::settingsFile()));
  for (const auto& [key, value] : stored.items()) EXPECT_TRUE(settingsAndRecords.contains(key)) << key;
}

// A damaged settings file that no clean can run from: each check says so on standard
// error, but the log's refusal and the notification come once for each damage.
TEST_F(NotifyInProcess, ADamagedSettingsFileIsLoggedAndNotifiedOncePerDamage) {
  const std::string damaged = R"({"thresholdOn": true, "thresholdPct": 50, "keep": ["~/a", "~/b)";
  for (const std::string& text : {damaged, damaged, damaged + " ", damaged + " "}) {
    testing_support::writeText(Cz::settingsFile(), text);
    bodies({10, 100});
  }
  const std::string said = Cz::runCheck([] { return Cleaner::DiskInfo{10, 100}; });
  EXPECT_EQ(said, "设置文件已损坏，保留列表读不出来，为安全起见不清理：" + Cz::settingsFile());
  const std::vector<nlohmann::json> sent = bus.notifications();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["summary"], "Tavrin 的设置文件已损坏");
  EXPECT_EQ(sent[0]["body"], said);
  std::size_t refusals = 0;
  for (const std::string& line : logLines()) {
    EXPECT_TRUE(line.ends_with("] 清理（空间不足（可用 10.0% ≤ 50%））：" + said)) << line;
    ++refusals;
  }
  EXPECT_EQ(refusals, 2u);
  EXPECT_TRUE(Cz::history().empty());
  EXPECT_EQ(testing_support::readText(Cz::settingsFile()), damaged + " ") << "the file stays for the user to mend";
}

// A service that answers with a forged log line, with an error too large for a line, or
// with a flood of calls: the log holds the clean's record alone, standard error one short
// line without a terminal escape, and the check is over within its deadline (a flood kept
// it 25 s before).
TEST_F(Notify, AHostileServiceCanNeitherWriteTheLogNorHoldTheCheck) {
  agent_test::EnvVar path{"PATH", fakeBin + ":/usr/bin:/bin"};
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(10);
  for (const char* mode : {"forge", "huge", "flood"}) {
    SCOPED_TRACE(mode);
    const agent_test::PrivateSessionBus hostile(world.base(), world.base() + "/bus-" + mode, mode);
    agent_test::EnvVar address{"DBUS_SESSION_BUS_ADDRESS", hostile.address()};
    testing_support::writeText(Cz::toldFile(), "{}");
    std::filesystem::remove(Cz::logFile());
    testing::internal::CaptureStderr();
    const auto start = steady_clock::now();
    Cz::runCheck([] { return Cleaner::DiskInfo{10, 100}; });
    const double seconds = duration<double>(steady_clock::now() - start).count();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(seconds, 4.0) << "2 s on the bus, with time to spare on a loaded machine";
    EXPECT_TRUE(said.starts_with(std::string("tavrin：") + kNotSent)) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_LT(said.size(), 1000u);
    EXPECT_EQ(said.find('\x1b'), std::string::npos);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("清理（空间不足"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("forged"), std::string::npos);
  }
}

}  // namespace
