// A keep list that a hand edit damaged, or a settings file that is no file at all: what the
// clean keeps, whether it runs, and what the next write and the next edit of the list
// leave in the store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cleaner/cleaner.hpp"
#include "core/identifiers.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/store.hpp"
#include "core/store_text.hpp"
#include "support/prompt.hpp"
#include "support/world.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;
using testing_support::writeText;
using Entries = std::vector<std::string>;

// What the settings name, and two old cache folders the clean would take: the one the
// keep list names and one it does not, which shows whether the clean ran at all.
const std::string kKept = "~/Library/Caches/hf";
const std::string kAdded = "~/new";
const json kNoKey = "(no keep key)";

class DamagedKeep : public ::testing::Test {
 protected:
  void SetUp() override { plantOldFolders(); }
  // Both folders with an old file in them, both a month old.
  void plantOldFolders() const {
    const auto now = std::chrono::system_clock::now();
    for (const std::string& folder : {keptFolder(), otherFolder()}) {
      testing_support::writeFile(folder + "/blob", 4096);
      testing_support::setAge(folder + "/blob", now, 30 * 86400.0);
      testing_support::setAge(folder, now, 30 * 86400.0);
    }
  }
  std::string keptFolder() const { return world_.home() + "/Library/Caches/hf"; }
  std::string otherFolder() const { return world_.home() + "/Library/Caches/junk"; }

  static json storedKeep() {
    const json stored = json::parse(readText(Cz::settingsFile()));
    return stored.contains("keep") ? stored["keep"] : kNoKey;
  }
  static std::vector<std::string> damagedCopies() {
    std::vector<std::string> copies;
    const fs::path store(Cz::settingsFile());
    for (const auto& entry : fs::directory_iterator(store.parent_path()))
      if (entry.path().filename().string().starts_with(store.filename().string() + ".damaged-"))
        copies.push_back(entry.path());
    return copies;
  }
  static void addEntry(Entries& list) { list.push_back(kAdded); }

  ScratchWorld world_;
};

json list(std::initializer_list<json> elements) { return json(std::vector<json>(elements)); }

// `K` in a text stands for the kept path.
std::string withKept(std::string text) {
  for (std::size_t at; (at = text.find("K")) != std::string::npos;) text.replace(at, 1, kKept);
  return text;
}

TEST_F(DamagedKeep, EveryEntryThatCanBeMadeOutIsKeptAndCarriedIntoTheNextFile) {
  const struct {
    std::string text;
    Entries keep;   // what the clean keeps
    json written;   // the keep value after a write of another setting
    json edited;    // the keep value after an edit adds kAdded
  } cases[] = {
      // The file parses; its keep list is of another shape than a list of strings.
      {R"({"keep": ["K", 1]})", {kKept}, list({kKept, 1}), list({kKept, kAdded, 1})},
      {R"({"keep": ["K", null]})", {kKept}, list({kKept, nullptr}), list({kKept, kAdded})},
      {R"({"keep": "K"})", {kKept}, kKept, list({kKept, kAdded})},
      {R"({"keep": [{"path": "K"}, {"~/b": true}, {"n": 2}]})", {kKept, "~/b"},
       json::parse(withKept(R"([{"path": "K"}, {"~/b": true}, {"n": 2}])")),
       list({kKept, "~/b", kAdded, json::object({{"n", 2}})})},
      {R"({"keep": {"K": true}})", {kKept}, json::object({{kKept, true}}), list({kKept, kAdded})},
      {R"({"keep": null})", {}, nullptr, list({kAdded})},
      // The file does not parse: a trailing comma, a comment, an unquoted key, an escape, a
      // file cut off after its keep list, nesting past the store's bound.
      {R"({"scheduleOn": false, "keep": ["K", "~/b",],})", {kKept, "~/b"}, list({kKept, "~/b"}),
       list({kKept, "~/b", kAdded})},
      {R"({"keep": ["K"], "cats": {"caches": true,}})", {kKept}, list({kKept}), list({kKept, kAdded})},
      {"{ // mine\n  \"keep\": [ /* the model */ \"K\" ]\n}", {kKept}, list({kKept}),
       list({kKept, kAdded})},
      {R"({keep: ["K"]})", {kKept}, list({kKept}), list({kKept, kAdded})},
      {R"({"keep": ["~/Library/Caches/h\u0066"],})", {kKept}, list({kKept}), list({kKept, kAdded})},
      {R"({"keep": ["K"], "x": )" + std::string(100, '[') + std::string(100, ']') + "}", {kKept},
       list({kKept}), list({kKept, kAdded})},
      // Damaged, with no keep list to keep.
      {R"({"scheduleOn": true,})", {}, kNoKey, list({kAdded})},
  };
  for (const auto& c : cases) {
    const std::string text = withKept(c.text);
    const bool damaged = !Cz::parseStoreText(text);
    SCOPED_TRACE(text);
    writeText(Cz::settingsFile(), text);
    EXPECT_EQ(Cz::keep(), c.keep);
    EXPECT_FALSE(Cz::keepReading().lost);

    Cz::setScheduleOn(true);
    EXPECT_EQ(storedKeep(), c.written);
    EXPECT_TRUE(Cz::scheduleOn());
    const std::vector<std::string> copies = damagedCopies();
    ASSERT_EQ(copies.size(), damaged ? 1u : 0u);
    if (damaged) {
      EXPECT_EQ(readText(copies[0]), text);
    }

    writeText(Cz::settingsFile(), text);
    Entries expected = c.keep;
    expected.push_back(kAdded);
    EXPECT_EQ(Cz::editKeep(addEntry), expected);
    EXPECT_EQ(storedKeep(), c.edited);

    writeText(Cz::settingsFile(), text);
    Cleaner::run(Cz::cleanConfig());
    EXPECT_EQ(exists(keptFolder()), !c.keep.empty());
    EXPECT_FALSE(exists(otherFolder())) << "the clean did not run";
    for (const std::string& copy : damagedCopies()) fs::remove(copy);
    plantOldFolders();
  }
}

TEST_F(DamagedKeep, AKeepListThatCannotBeMadeOutWholeStopsEveryCleanAndStaysAsItIs) {
  const struct {
    std::string text;
    Entries readable;  // what can be read of it, for the window to show
  } cases[] = {
      {R"({"keep": ["K", "~/b)", {kKept}},
      {R"({"keep": [)", {}},
      {R"({"keep": [~/Library/Caches/hf]})", {}},
      {R"({"keep": ["K", ~/b]})", {kKept}},
      {R"({"keep: ["K"]})", {}},
      {R"({"keep" ["K"]})", {}},
  };
  for (const auto& c : cases) {
    const std::string text = withKept(c.text);
    SCOPED_TRACE(text);
    writeText(Cz::settingsFile(), text);
    EXPECT_EQ(Cz::keep(), c.readable);
    EXPECT_TRUE(Cz::keepReading().lost);

    Cz::setScheduleOn(true);
    EXPECT_EQ(Cz::editKeep(addEntry), c.readable);
    EXPECT_EQ(Cz::doClean("手动"), std::nullopt);
    Cleaner::run(Cz::cleanConfig());
    EXPECT_EQ(readText(Cz::settingsFile()), text);
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_TRUE(exists(keptFolder()));
    EXPECT_TRUE(exists(otherFolder()));
  }
  const std::string log = readText(Cz::logFile());
  EXPECT_NE(log.find("] 清理（手动）：设置文件已损坏，保留列表读不出来，为安全起见不清理：" +
                     Cz::settingsFile() + "\n"),
            std::string::npos)
      << log;
}

TEST_F(DamagedKeep, ASettingsFileThatIsNoRegularFileOrIsTooLargeIsNeverAnEmptyKeepList) {
  enum class Thing { Fifo, LinkToZero, Folder, LargeWithKeep, LargeWithout };
  const struct {
    Thing thing;
    bool lost;
    Entries keep;
  } cases[] = {
      {Thing::Fifo, true, {}},
      {Thing::LinkToZero, true, {}},
      {Thing::Folder, true, {}},
      // What was read holds the keep list whole; the rest cannot change it. But the
      // selection may be in the part never read, so no clean runs either way.
      {Thing::LargeWithKeep, false, {kKept}},
      {Thing::LargeWithout, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.thing));
    const std::string path = Cz::settingsFile();
    fs::remove_all(path);
    testing_support::makeDirs(fs::path(path).parent_path());
    switch (c.thing) {
      case Thing::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Thing::LinkToZero: fs::create_symlink("/dev/zero", path); break;
      case Thing::Folder: testing_support::makeDirs(path); break;
      case Thing::LargeWithKeep:
      case Thing::LargeWithout:
        writeText(path, c.thing == Thing::LargeWithKeep ? "{\"keep\": [\"" + kKept + "\"], \"x\": \"" : "{\"x\": \"");
        fs::resize_file(path, Cz::kMaxStoreBytes + 1);  // the rest of the string is zero bytes
        break;
    }
    // Read in a child first: a reading that blocked or filled the memory would hang here.
    EXPECT_TRUE(testing_support::holdsPromptly([&] {
      const Cz::KeepReading reading = Cz::keepReading();
      return reading.lost == c.lost && reading.entries == c.keep;
    }));
    EXPECT_FALSE(Cz::doClean("手动").has_value());
    EXPECT_TRUE(exists(keptFolder()));
    EXPECT_TRUE(exists(otherFolder()));
    plantOldFolders();
    for (const std::string& copy : damagedCopies()) fs::remove_all(copy);
  }
}

}  // namespace
