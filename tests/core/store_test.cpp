#include "core/store.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "support/world.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::ScratchWorld;
using testing_support::writeText;

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::vector<std::string> damagedCopies(const std::string& store) {
  std::vector<std::string> copies;
  const std::string prefix = fs::path(store).filename().string() + ".damaged-";
  for (const auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
  return copies;
}

// `levels` containers, each inside the one before and the innermost empty: "[[[]]]", or
// {"a":{"a":{}}} with objects.
std::string nested(int levels, bool objects) {
  std::string text;
  for (int i = 1; i < levels; ++i) text += objects ? "{\"a\":" : "[";
  text += objects ? "{}" : "[]";
  text.append(static_cast<std::size_t>(levels - 1), objects ? '}' : ']');
  return text;
}

// A store object whose member "x" brings the whole document to `levels` levels.
std::string storeOfDepth(int levels, bool objects) {
  return "{\"x\":" + nested(levels - 1, objects) + "}";
}

TEST(Store, UnreadableContentReadsEmptyAndIsKeptAsideBeforeTheFirstWrite) {
  for (const std::string& damaged :
       {std::string("{\"scheduleOn\": tru}"), std::string("[1, 2]"), std::string("42"),
        std::string("\xff\xfe\x00junk", 7),
        // Nesting deep enough to overflow the stack of a recursive reader or writer, and
        // nesting whose indented form would be thousands of times its own size.
        storeOfDepth(100000, false), storeOfDepth(100000, true), storeOfDepth(10000, false),
        nested(100000, false)}) {
    ScratchWorld world;
    const std::string path = Cz::settingsFile();
    writeText(path, damaged);
    EXPECT_EQ(Cz::Store::standard().read(), nlohmann::json::object());
    EXPECT_TRUE(Cz::launchAtLogin());
    EXPECT_TRUE(damagedCopies(path).empty()) << "a read alone must not move the file";

    Cz::setScheduleOn(true);
    const std::vector<std::string> copies = damagedCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readText(copies[0]), damaged);
    EXPECT_EQ(nlohmann::json::parse(readText(path)), nlohmann::json({{"scheduleOn", true}}));
    EXPECT_LT(readText(path).size(), 40u);

    // A second damage gets a copy of its own; the first stays as it was.
    writeText(path, "again{");
    Cz::setScheduleOn(false);
    ASSERT_EQ(damagedCopies(path).size(), 2u);
    EXPECT_EQ(readText(copies[0]), damaged);
    EXPECT_FALSE(Cz::scheduleOn());
  }
}

TEST(Store, SixtyFourLevelsAreTheDeepestDocumentThatReads) {
  for (const bool objects : {false, true}) {
    ScratchWorld world;
    const std::string path = Cz::settingsFile();
    const std::string deepest = storeOfDepth(64, objects);
    writeText(path, deepest);
    const nlohmann::json stored = nlohmann::json::parse(deepest);
    EXPECT_EQ(Cz::Store::standard().read(), stored);

    Cz::setScheduleOn(true);
    EXPECT_TRUE(damagedCopies(path).empty());
    nlohmann::json expected = stored;
    expected["scheduleOn"] = true;
    EXPECT_EQ(Cz::Store::standard().read(), expected);
    // Indenting every level would make the text grow with the square of the depth.
    EXPECT_LT(readText(path).size(), deepest.size() + 40) << readText(path);

    writeText(path, storeOfDepth(65, objects));
    EXPECT_EQ(Cz::Store::standard().read(), nlohmann::json::object());
  }
}

TEST(Store, WritesLayOutEachSettingAndEachListEntryOnALineOfItsOwn) {
  ScratchWorld world;
  Cz::Store::standard().update([](nlohmann::json& d) {
    d = nlohmann::json::parse(
        R"({"cats":{"logs":false},"history":["a","b"],"n":1,"x":[[1,[2]],[]]})");
  });
  EXPECT_EQ(readText(Cz::settingsFile()),
            "{\n"
            "  \"cats\": {\n"
            "    \"logs\": false\n"
            "  },\n"
            "  \"history\": [\n"
            "    \"a\",\n"
            "    \"b\"\n"
            "  ],\n"
            "  \"n\": 1,\n"
            "  \"x\": [\n"
            "    [1,[2]],\n"
            "    []\n"
            "  ]\n"
            "}\n");
}

TEST(Store, AWriteRemovesTheTemporaryFilesOfKilledWritersAndNothingElse) {
  ScratchWorld world;
  const std::string path = Cz::settingsFile();
  const std::string folder = fs::path(path).parent_path();
  Cz::setScheduleOn(false);
  const std::set<std::string> orphans = {"settings.json.tmp-4242-0", "settings.json.tmp-7-31"};
  const std::set<std::string> others = {
      "settings.json.tmp-4242-", "settings.json.tmp--1",    "settings.json.tmp-12-x",
      "settings.json.tmp-1-2.bak", "settings.json.tmp-4242", "other.json.tmp-1-2",
      "settings.json.damaged-2026-12-21T070500Z", "notes.txt"};
  for (const std::set<std::string>* names : {&orphans, &others})
    for (const std::string& name : *names) writeText(folder + "/" + name, "left");
  // Names of the pattern that no writer of ours creates.
  testing_support::makeDirs(folder + "/settings.json.tmp-5-5");
  fs::create_symlink("notes.txt", folder + "/settings.json.tmp-6-6");

  Cz::setScheduleOn(true);
  std::set<std::string> expected = others;
  expected.insert({"settings.json", "settings.json.lock", "settings.json.tmp-5-5",
                   "settings.json.tmp-6-6"});
  EXPECT_EQ(namesIn(folder), expected);
  EXPECT_TRUE(Cz::scheduleOn());
}

TEST(Store, EmptyFileIsReplacedWithoutACopy) {
  ScratchWorld world;
  const std::string path = Cz::settingsFile();
  writeText(path, "");
  Cz::setThresholdOn(true);
  EXPECT_TRUE(damagedCopies(path).empty());
  EXPECT_TRUE(Cz::thresholdOn());
}

TEST(Store, WritesCreateTheFolderAndLeaveOnlyTheStoreAndItsLock) {
  ScratchWorld world;
  const std::string path = Cz::settingsFile();
  ASSERT_FALSE(testing_support::exists(fs::path(path).parent_path()));
  for (int i = 1; i <= 5; ++i) Cz::setScheduleHours(i);
  EXPECT_EQ(namesIn(fs::path(path).parent_path()),
            (std::set<std::string>{"settings.json", "settings.json.lock"}));
  EXPECT_EQ(Cz::scheduleHours(), 5);
}

TEST(Store, TransactionsOfConcurrentProcessesLoseNoUpdate) {
  ScratchWorld world;
  constexpr int kProcesses = 8;
  constexpr int kRounds = 25;
  const Cz::Store store(Cz::settingsFile());
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int r = 0; r < kRounds; ++r) {
        store.update([](nlohmann::json& d) {
          d["n"] = d.value("n", 0) + 1;
          d[std::string("p").append(std::to_string(getpid()))] = true;
        });
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const nlohmann::json d = store.read();
  EXPECT_EQ(d.value("n", 0), kProcesses * kRounds);
  EXPECT_EQ(d.size(), 1u + kProcesses);
}

}  // namespace
