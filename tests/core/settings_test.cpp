#include "core/settings.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/identifiers.hpp"
#include "core/store.hpp"
#include "core/version.hpp"
#include "support/world.hpp"

namespace {

using nlohmann::json;
using testing_support::ScratchWorld;

json storedFile() { return json::parse(testing_support::readText(Cz::settingsFile())); }
void storeFile(const json& d) { testing_support::writeText(Cz::settingsFile(), d.dump()); }

// Every reading that does not write, taken together so a table can compare them at once.
struct Readings {
  bool scheduleOn;
  std::int64_t scheduleHours;
  bool thresholdOn;
  std::int64_t thresholdPct;
  bool launchAtLogin;
  std::optional<Cz::Date> lastAuto;
  std::int64_t totalFreed;
  std::vector<std::string> history;
  std::string lastReport;
  std::string updateServer;
  bool operator==(const Readings&) const = default;
};

Readings readAll() {
  return {Cz::scheduleOn(),    Cz::scheduleHours(), Cz::thresholdOn(), Cz::thresholdPct(),
          Cz::launchAtLogin(), Cz::lastAuto(),      Cz::totalFreed(),  Cz::history(),
          Cz::lastReport(),    Cz::updateServer()};
}

const Readings kFresh{false, 6, false, 10, true, std::nullopt, 0, {}, "",
                      "https://download.tavrin.app"};

TEST(Settings, FreshStoreReadsTheDefaultsAndStoresTheCategoriesOnTheirFirstRead) {
  ScratchWorld world;
  EXPECT_EQ(readAll(), kFresh);
  EXPECT_FALSE(Cz::anyAutoOn());
  EXPECT_FALSE(testing_support::exists(Cz::settingsFile())) << "reading alone wrote the store";

  const Cz::CatMap all{{"caches", true}, {"logs", true},    {"trash", true},   {"temp", true},
                       {"xcode", true},  {"updates", true}, {"downloads", true}};
  EXPECT_EQ(Cz::cats(), all);
  EXPECT_EQ(storedFile(), json({{"cats", all}}));
}

TEST(Settings, ValuesOfTheWrongKindReadAsAbsent) {
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"scheduleOn", R"("true")"},       {"scheduleOn", "1"},
      {"scheduleOn", "null"},            {"scheduleHours", R"("48")"},
      {"scheduleHours", "48.0"},         {"scheduleHours", "true"},
      {"scheduleHours", "1e30"},         {"scheduleHours", "18446744073709551615"},
      {"thresholdOn", "0"},              {"thresholdPct", R"("20")"},
      {"thresholdPct", "20.5"},          {"launchAtLogin", R"("false")"},
      {"launchAtLogin", "0"},            {"lastAutoRun", R"("2026-12-21T07:05:00Z")"},
      {"lastAutoRun", "1797836700"},     {"lastAutoRun", R"({"$date": 5})"},
      {"lastAutoRun", R"({"$date": "yesterday"})"},
      {"totalFreed", R"("1000")"},       {"totalFreed", "true"},
      {"totalFreed", "[1]"},             {"totalFreed", "1e300"},
      {"totalFreed", "-1e300"},          {"totalFreed", "9223372036854775808.0"},
      {"totalFreed", "18446744073709551615"},
      {"history", R"("a")"},             {"history", R"(["a", 1])"},
      {"history", R"({"0": "a"})"},      {"lastReport", "5"},
      {"lastReport", R"(["x"])"},        {"updateServer", "5"},
      {"updateServer", R"("")"},
  };
  for (const auto& c : cases) {
    ScratchWorld world;
    storeFile(json{{c.key, json::parse(c.value)}});
    EXPECT_EQ(readAll(), kFresh) << c.key << " = " << c.value;
  }
}

TEST(Settings, CountsBelowOneReadAsTheDefaultAndAreStoredUnchanged) {
  const struct {
    void (*set)(std::int64_t);
    std::int64_t (*get)();
    const char* key;
    std::int64_t stored;
    std::int64_t reads;
  } cases[] = {
      {Cz::setScheduleHours, Cz::scheduleHours, "scheduleHours", 0, 6},
      {Cz::setScheduleHours, Cz::scheduleHours, "scheduleHours", -5, 6},
      {Cz::setScheduleHours, Cz::scheduleHours, "scheduleHours", 1, 1},
      {Cz::setScheduleHours, Cz::scheduleHours, "scheduleHours", 48, 48},
      {Cz::setThresholdPct, Cz::thresholdPct, "thresholdPct", 0, 10},
      {Cz::setThresholdPct, Cz::thresholdPct, "thresholdPct", -1, 10},
      {Cz::setThresholdPct, Cz::thresholdPct, "thresholdPct", 1, 1},
      {Cz::setThresholdPct, Cz::thresholdPct, "thresholdPct", 150, 150},
  };
  for (const auto& c : cases) {
    ScratchWorld world;
    c.set(c.stored);
    EXPECT_EQ(c.get(), c.reads) << c.key << " " << c.stored;
    EXPECT_EQ(storedFile()[c.key], c.stored);
  }
}

TEST(Settings, BooleansAndTheirAbsentReadings) {
  ScratchWorld world;
  Cz::setLaunchAtLogin(false);
  EXPECT_FALSE(Cz::launchAtLogin());
  json d = storedFile();
  d.erase("launchAtLogin");
  storeFile(d);
  EXPECT_TRUE(Cz::launchAtLogin());

  const struct {
    bool schedule, threshold, any;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto& c : cases) {
    Cz::setScheduleOn(c.schedule);
    Cz::setThresholdOn(c.threshold);
    EXPECT_EQ(Cz::anyAutoOn(), c.any) << c.schedule << c.threshold;
  }
}

TEST(Settings, UnusableCategoryMapsAreReplacedByTheDefaults) {
  for (const char* stored : {"{}", R"({"caches": 1})", "[true]", R"("caches")", "null"}) {
    ScratchWorld world;
    storeFile(json{{"cats", json::parse(stored)}, {"scheduleOn", true}});
    EXPECT_EQ(Cz::cats(), Cz::defaultCats()) << stored;
    EXPECT_EQ(storedFile(), json({{"cats", Cz::defaultCats()}, {"scheduleOn", true}})) << stored;
  }
}

TEST(Settings, ASwitchOfAnotherKindReadsAsOnAndLeavesTheOthersAsStored) {
  ScratchWorld world;
  storeFile(json{{"cats", json::parse(R"({"trash": false, "logs": "no"})")}});
  EXPECT_EQ(Cz::cats(), (Cz::CatMap{{"trash", false}}));
  const Cleaner::Config c = Cz::cleanConfig();
  EXPECT_FALSE(c.trash);
  EXPECT_TRUE(c.logs && c.caches);
}

TEST(Settings, AStoredSelectionIsReadAsItIsAndMissingKeysCleanAsOn) {
  ScratchWorld world;
  const Cz::CatMap partial{{"caches", false}, {"somethingElse", false}};
  Cz::setCats(partial);
  EXPECT_EQ(Cz::cats(), partial);
  EXPECT_EQ(storedFile()["cats"], json(partial));
  const Cleaner::Config c = Cz::cleanConfig();
  EXPECT_FALSE(c.caches);
  EXPECT_TRUE(c.logs && c.trash && c.temp && c.xcode && c.updates && c.downloads);
}

TEST(Settings, AChangeWritesWhatItHoldsInOneGoAndLeavesTheRest) {
  ScratchWorld world;
  storeFile({{"scheduleHours", 3}, {"lastReport", "x"}, {"keep", {"~/a"}}});
  ASSERT_TRUE(Cz::writeSettings({.scheduleOn = true, .thresholdPct = 25, .cats = Cz::CatMap{{"logs", false}}}));
  EXPECT_EQ(storedFile(), json({{"scheduleHours", 3},
                                {"lastReport", "x"},
                                {"keep", {"~/a"}},
                                {"scheduleOn", true},
                                {"thresholdPct", 25},
                                {"cats", {{"logs", false}}}}));
}

TEST(Settings, AnEmptyChangeTouchesNothing) {
  ScratchWorld world;
  EXPECT_TRUE(Cz::writeSettings({}));
  EXPECT_FALSE(testing_support::exists(Cz::settingsFile()));
  EXPECT_FALSE(testing_support::exists(Cz::Store::standard().lockPath()));
}

TEST(Settings, TheKeepListIsAStringArrayThatTheCleanTakes) {
  ScratchWorld world;
  EXPECT_TRUE(Cz::cleanConfig().keep.empty());
  Cz::editKeep([](std::vector<std::string>& list) { list = {"~/Photos", "/data/keep"}; });
  EXPECT_EQ(storedFile()["keep"], json({"~/Photos", "/data/keep"}));
  EXPECT_EQ(Cz::cleanConfig().keep, (std::vector<std::string>{"~/Photos", "/data/keep"}));
}

TEST(Settings, AKeepEditReturnsTheStoredList) {
  ScratchWorld world;
  Cz::editKeep([](std::vector<std::string>& list) { list = {"~/a", "~/b"}; });
  const auto drop = [](std::vector<std::string>& list) { std::erase(list, "~/a"); };
  EXPECT_EQ(Cz::editKeep(drop), std::vector<std::string>{"~/b"});
  EXPECT_EQ(storedFile()["keep"], json({"~/b"}));
}

TEST(Settings, KeepEditsOfConcurrentProcessesAreAllKept) {
  ScratchWorld world;
  constexpr int kProcesses = 6;
  constexpr int kRounds = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int r = 0; r < kRounds; ++r)
        Cz::editKeep([&](std::vector<std::string>& list) {
          list.push_back("/p" + std::to_string(p) + "/" + std::to_string(r));
        });
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Cz::keep().size(), std::size_t{kProcesses * kRounds});
}

TEST(Settings, HistoryKeepsTheNewestThirty) {
  for (int count : {0, 1, 30, 31, 35}) {
    ScratchWorld world;
    std::vector<std::string> entries;
    for (int i = 1; i <= count; ++i) entries.push_back("entry " + std::to_string(i));
    Cz::setHistory(entries);
    const int first = count > 30 ? count - 29 : 1;
    const std::vector<std::string> kept(entries.begin() + (first - 1), entries.end());
    EXPECT_EQ(Cz::history(), kept) << count;
  }
}

TEST(Settings, TotalFreedRoundTripsWholeBytesUpToTwoToTheFiftyThree) {
  ScratchWorld world;
  for (std::int64_t bytes : {std::int64_t{0}, std::int64_t{1}, std::int64_t{1} << 31,
                             (std::int64_t{1} << 53) - 1, std::int64_t{1} << 53}) {
    Cz::setTotalFreed(bytes);
    EXPECT_EQ(Cz::totalFreed(), bytes);
    EXPECT_TRUE(storedFile()["totalFreed"].is_number_float());
  }
  // Hand-written numbers are truncated toward zero.
  for (const auto& [text, reads] : std::vector<std::pair<const char*, std::int64_t>>{
           {"12.9", 12}, {"-12.9", -12}, {"1234", 1234}, {"-9223372036854775808", INT64_MIN}}) {
    storeFile(json{{"totalFreed", json::parse(text)}});
    EXPECT_EQ(Cz::totalFreed(), reads) << text;
  }
}

TEST(Settings, LastAutoIsStoredAsADateAndNoDateRemovesTheKey) {
  ScratchWorld world;
  const Cz::Date when{std::chrono::milliseconds(1797836700250LL)};
  Cz::setScheduleOn(true);
  Cz::setLastAuto(when);
  EXPECT_EQ(storedFile()["lastAutoRun"], json({{"$date", "2026-12-21T07:05:00.250Z"}}));
  EXPECT_EQ(Cz::lastAuto(), when);
  Cz::setLastAuto(std::nullopt);
  EXPECT_EQ(storedFile(), json({{"scheduleOn", true}}));
  EXPECT_EQ(Cz::lastAuto(), std::nullopt);
}

TEST(Settings, UpdateAddressComesFromTheServerSetting) {
  ScratchWorld world;
  const struct {
    const char* server;
    const char* base;
    const char* url;
  } cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "http://127.0.0.1:8080/dl/tavrin-update.json"},
      {"https://mirror.example//", "https://mirror.example", "https://mirror.example/dl/tavrin-update.json"},
      {"", "https://download.tavrin.app", "https://download.tavrin.app/dl/tavrin-update.json"},
      {"/", "https://download.tavrin.app", "https://download.tavrin.app/dl/tavrin-update.json"},
  };
  EXPECT_EQ(Cz::updateURL(), "https://download.tavrin.app/dl/tavrin-update.json");
  for (const auto& c : cases) {
    Cz::setUpdateServer(c.server);
    EXPECT_EQ(Cz::updateServer(), c.base) << c.server;
    EXPECT_EQ(Cz::updateURL(), c.url) << c.server;
  }
}

TEST(Settings, AgentCountsAsInstalledWhenItsRegistrationFileExists) {
  ScratchWorld world;
  EXPECT_FALSE(Cz::agentInstalled());
  testing_support::writeText(Cz::agentPlist(), "[Timer]\n");
  EXPECT_TRUE(Cz::agentInstalled());
}

TEST(Version, ComesFromTheVersionSourceWithAFallback) {
  EXPECT_EQ(Cz::currentVersion(), TAVRIN_VERSION);
  const struct {
    Cz::VersionSource source;
    const char* reads;
  } cases[] = {
      {[] { return std::optional<std::string>("2.5.0"); }, "2.5.0"},
      {[] { return std::optional<std::string>(); }, "1.0.3"},
  };
  for (const auto& c : cases) {
    Cz::setVersionSourceForTesting(c.source);
    EXPECT_EQ(Cz::currentVersion(), c.reads);
  }
  Cz::setVersionSourceForTesting(nullptr);
  EXPECT_EQ(Cz::currentVersion(), TAVRIN_VERSION);
}

}  // namespace
