// A settings file that does not parse: every setting and record that can still be made out
// survives the reading and the next write; a switch that cannot be made out does not clean;
// a selection or keep list that cannot be made out refuses every clean and every write.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cleaner/category_table.hpp"
#include "core/identifiers.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/settings_reading.hpp"
#include "core/store.hpp"
#include "support/world.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;
using testing_support::writeText;
using Names = std::set<std::string>;

// The categories a clean of this reading runs.
Names running(const Cz::CleanSetup& setup) {
  Names on;
  for (const Cleaner::Category& category : Cleaner::kCategories)
    if (setup.config.*category.selected) on.emplace(category.key);
  return on;
}

const Names kAll = {"caches", "logs", "trash", "temp", "xcode", "updates", "downloads"};
Names allBut(const Names& off) {
  Names on = kAll;
  for (const std::string& key : off) on.erase(key);
  return on;
}

TEST(DamagedSettings, WhatCanBeMadeOutSurvivesAndWhatCannotFailsClosed) {
  const struct {
    std::string text;
    Names runs;                 // the categories a clean runs
    bool refused;               // no clean and no write
    std::vector<std::string> unreadable;
    json kept;                  // values that must survive reading and the next write
  } cases[] = {
      // One trailing comma: everything reads, the trash stays off.
      {R"({"cats": {"trash": false}, "keep": ["~/Documents"],})", allBut({"trash"}), false, {},
       {{"cats", {{"trash", false}}}, {"keep", {"~/Documents"}}}},
      {R"({"scheduleOn": true, "thresholdOn": true, "thresholdPct": 25, "launchAtLogin": false,
          "totalFreed": 12, "history": ["a"], /* a comment */ "keep": []})",
       kAll, false, {},
       {{"scheduleOn", true}, {"thresholdOn", true}, {"thresholdPct", 25}, {"launchAtLogin", false},
        {"totalFreed", 12}, {"history", {"a"}}}},
      // A switch that cannot be made out: the selection is cut short, so every category it
      // does not show as read whole is off; the other settings still read.
      {R"({"cats": {"caches": true, "logs": tru}, "scheduleOn": true, "keep": []})", {"caches"}, false,
       {"cats.downloads", "cats.logs", "cats.temp", "cats.trash", "cats.updates", "cats.xcode"},
       {{"scheduleOn", true},
        {"cats", {{"caches", true}, {"logs", false}, {"trash", false}, {"temp", false}, {"xcode", false},
                  {"updates", false}, {"downloads", false}}}}},
      // A value cut short elsewhere reads as its default; the rest survives.
      {"{\"cats\": {\"xcode\": false}, \"history\": [\n  \"a\",\n  \"b\n],\n\"scheduleHours\": 3, \"keep\": []}",
       allBut({"xcode"}), false, {"history"}, {{"scheduleHours", 3}}},
      // A key whose quote went missing: whatever it names is lost.
      {R"({"cats": {}, "keep": [], "thresholdOn" true, "scheduleOn": true})", kAll, false, {"thresholdOn"},
       {{"scheduleOn", true}}},
      // The selection cannot be made out at all, or the file ends before it was seen.
      {R"({"cats": off, "keep": [], "scheduleOn": true})", {}, true, {"cats"}, {{"scheduleOn", true}}},
      {R"({"keep": ["~/a"], "scheduleOn": true)", {}, true, {"cats"}, {{"scheduleOn", true}}},
      // The keep list is cut off: the triggers before it still read, nothing cleans.
      {R"({"cats": {}, "scheduleOn": true, "thresholdOn": true, "keep": ["~/a", "~/b)", {}, true, {"keep"},
       {{"scheduleOn", true}, {"thresholdOn", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchWorld world;
    writeText(Cz::settingsFile(), c.text);
    const Cz::StoreReading reading = Cz::Store::standard().load();
    EXPECT_TRUE(reading.damaged);
    EXPECT_EQ(reading.refused(), c.refused);
    EXPECT_EQ(reading.unreadable, c.unreadable);
    const Cz::CleanSetup setup = Cz::cleanSetup(reading);
    EXPECT_EQ(setup.refused, c.refused);
    EXPECT_EQ(running(setup), c.runs);
    EXPECT_FALSE(Cz::damageText(reading).empty());
    for (const auto& [key, value] : c.kept.items()) EXPECT_EQ(reading.doc[key], value) << key;

    // The next write replaces the file with every value that read, and keeps it aside once.
    EXPECT_EQ(Cz::writeSettings({.scheduleHours = 9}), !c.refused);
    if (c.refused) {
      EXPECT_EQ(readText(Cz::settingsFile()), c.text) << "the file stays for the user to mend";
      continue;
    }
    json expected = c.kept;
    expected["scheduleHours"] = 9;
    const json written = json::parse(readText(Cz::settingsFile()));
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(written[key], value) << key;
    EXPECT_EQ(running(Cz::cleanSetup()), c.runs) << "the new file cleans what the damaged one did";
  }
}

// The issue's own case, end to end: the trash the user switched off stays.
TEST(DamagedSettings, ACleanOfATrailingCommaLeavesTheTrashTheUserSwitchedOff) {
  ScratchWorld world;
  const std::string trashed = world.home() + "/.Trash/old.bin";
  testing_support::writeFile(trashed, 100);
  testing_support::setAge(trashed, std::chrono::system_clock::now(), 30 * 86400.0);
  writeText(Cz::settingsFile(), R"({"cats": {"trash": false}, "keep": ["~/Documents"],})");
  ASSERT_TRUE(Cz::doClean("手动").has_value());
  EXPECT_TRUE(exists(trashed));
  EXPECT_EQ(Cz::cats(), (Cz::CatMap{{"trash", false}}));
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{"~/Documents"});
}

TEST(DamagedSettings, AtMostFiveDamagedCopiesStayAndTheNewestAreThem) {
  ScratchWorld world;
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) {
    texts.push_back("{\"n\": " + std::to_string(i) + ",}");
    writeText(Cz::settingsFile(), texts.back());
    ASSERT_TRUE(Cz::writeSettings({.scheduleOn = true}));
  }
  std::set<std::string> copies;
  for (const auto& entry : fs::directory_iterator(fs::path(Cz::settingsFile()).parent_path()))
    if (entry.path().filename().string().starts_with("settings.json.damaged-")) copies.insert(readText(entry.path()));
  EXPECT_EQ(copies, std::set<std::string>(texts.end() - 5, texts.end()));
}

TEST(DamagedSettings, DuplicateKeepKeysOfValidJsonCountAsTheirUnion) {
  ScratchWorld world;
  writeText(Cz::settingsFile(), R"({"keep": ["~/a"], "scheduleOn": true, "keep": "~/b"})");
  EXPECT_EQ(Cz::keep(), (std::vector<std::string>{"~/a", "~/b"}));
  EXPECT_EQ(Cz::cleanSetup().config.keep, (std::vector<std::string>{"~/a", "~/b"}));
  Cz::editKeep([](std::vector<std::string>& list) { list.push_back("~/c"); });
  EXPECT_EQ(json::parse(readText(Cz::settingsFile()))["keep"], json({"~/a", "~/b", "~/c"}));
}

// A keep entry in another encoding than UTF-8 (a name from an old Latin-1 disk) keeps every
// byte: read from a hand-written file, carried through a write that replaces it and through
// an edit of the list, and still keeping its folder from the clean.
TEST(DamagedSettings, AKeepEntryThatIsNoUtf8KeepsItsBytesThroughEveryReadAndWrite) {
  ScratchWorld world;
  const std::string name = "caf\xe9";  // é in Latin-1
  const std::string kept = "~/Library/Caches/" + name;
  const std::string folder = world.home() + "/Library/Caches/" + name;
  const auto now = std::chrono::system_clock::now();
  for (const std::string& f : {folder, world.home() + "/Library/Caches/other"}) {
    testing_support::writeFile(f + "/blob", 100);
    testing_support::setAge(f + "/blob", now, 30 * 86400.0);
    testing_support::setAge(f, now, 30 * 86400.0);
  }
  // Raw bytes make the file unreadable as JSON; the entry is read as written.
  writeText(Cz::settingsFile(), "{\"keep\": [\"" + kept + "\"]}");
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{kept});
  ASSERT_TRUE(Cz::writeSettings({.scheduleOn = true}));
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{kept}) << readText(Cz::settingsFile());
  Cz::editKeep([](std::vector<std::string>& list) { list.push_back("~/new"); });
  EXPECT_EQ(Cz::keep(), (std::vector<std::string>{kept, "~/new"})) << readText(Cz::settingsFile());
  EXPECT_EQ(json::parse(readText(Cz::settingsFile()))["keep"][0], json({{"bytes", "7e2f4c6962726172792f4361636865732f636166e9"}}));
  ASSERT_TRUE(Cz::doClean("手动").has_value());
  EXPECT_TRUE(exists(folder));
  EXPECT_FALSE(exists(world.home() + "/Library/Caches/other"));
  // Damaged again around the bytes form, the lenient reading still decodes it.
  writeText(Cz::settingsFile(), "{\"keep\": [{\"bytes\": \"2f61e9\"}], }");
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{"/a\xe9"});
}

}  // namespace
