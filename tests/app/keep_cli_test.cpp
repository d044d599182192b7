// --keep and --forget in this process, case by case in a fresh scratch world each: what
// the settings file holds afterwards, what is printed, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/cli.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "support/world.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::exists;
using testing_support::readText;

// Stand-ins in a case's texts, replaced in the case's world.
constexpr const char* kHome = "<home>";        // the world's home folder
constexpr const char* kUsage = "<usage>";      // what --help prints
constexpr const char* kPreview = "<preview>";  // what --preview prints
constexpr const char* kLost = "<lost>";        // the line of a keep list that is lost

std::string filled(std::string text, const std::string& stand_in, const std::string& value) {
  for (std::size_t at = text.find(stand_in); at != std::string::npos; at = text.find(stand_in, at + value.size()))
    text.replace(at, stand_in.size(), value);
  return text;
}

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran tavrin(std::vector<std::string> args) {
  args.insert(args.begin(), "tavrin");
  std::ostringstream out, err;
  const std::optional<int> status = app::runCommandLine(args, out, err);
  return {status.value_or(-1), out.str(), err.str()};
}

struct Case {
  std::string what;
  std::optional<std::string> before;  // the settings file's text; none: no file
  std::vector<std::string> args;
  int status;
  std::string out, err;
  // The keep value stored afterwards; none: the file is as it was (or still absent).
  std::optional<json> keep;
};

TEST(KeepCommandLine, EachCaseLeavesTheListItAsksFor) {
  const std::string refusedRelative = "tavrin：--keep 的路径须是绝对路径或以 ~/ 开头：“x”\n" + std::string(kUsage);
  const Case cases[] = {
      {"add", std::nullopt, {"--keep", "~/x"}, 0, "", "", json::array({"~/x"})},
      {"add after what is there, and what names nothing stays last",
       R"({"keep": ["/a", 3]})", {"--keep", "/b"}, 0, "", "", json::array({"/a", "/b", 3})},
      {"add twice", R"({"keep": ["~/x"]})", {"--keep", "~/x"}, 0, "", "", std::nullopt},
      {"add the same place spelt otherwise", R"({"keep": ["~/x"]})",
       {"--keep", "<home>//x/."}, 0, "", "", std::nullopt},
      {"add two, normalized as the list compares", std::nullopt,
       {"--keep", "~/x", "/abs//y/.", "~//z/"}, 0, "", "", json::array({"~/x", "/abs/y", "~/z"})},
      {"one argument twice is one entry", std::nullopt, {"--keep", "/y", "--keep", "/y/"}, 0, "", "", json::array({"/y"})},
      {"forget", R"({"keep": ["~/x", "/abs/y"]})", {"--forget", "/abs//y/"}, 0, "", "", json::array({"~/x"})},
      {"forget the same place spelt otherwise", R"({"keep": ["~/x", "/abs/y"]})",
       {"--forget", "<home>/x"}, 0, "", "", json::array({"/abs/y"})},
      {"forget missing", R"({"keep": ["~/x"]})", {"--forget", "/nope"}, 0, "", "", std::nullopt},
      {"forget missing writes no file", std::nullopt, {"--forget", "/nope"}, 0, "", "", std::nullopt},
      {"list", R"({"keep": ["~/x", "/a\nb", "rel"]})", {"--keep"}, 0, "~/x\n/a\\nb\nrel\n", "", std::nullopt},
      {"list nothing", std::nullopt, {"--keep"}, 0, "", "", std::nullopt},
      {"relative refused", std::nullopt, {"--keep", "x"}, 2, "", refusedRelative, std::nullopt},
      {"relative refused beside a good one", R"({"keep": ["/a"]})", {"--keep", "/b", "x"}, 2, "",
       refusedRelative, std::nullopt},
      {"empty refused", std::nullopt, {"--keep", ""}, 2, "",
       "tavrin：--keep 的路径须是绝对路径或以 ~/ 开头：“”\n<usage>", std::nullopt},
      {"relative forget refused", R"({"keep": ["x"]})", {"--forget", "x"}, 2, "",
       "tavrin：--forget 的路径须是绝对路径或以 ~/ 开头：“x”\n<usage>", std::nullopt},
      {"dot-dot refused", std::nullopt, {"--keep", "~/a/../b"}, 2, "",
       "tavrin：--keep 的路径不能含 ..：“~/a/../b”\n<usage>", std::nullopt},
      {"forget needs a path", std::nullopt, {"--forget"}, 2, "", "tavrin：--forget 后面要有路径\n<usage>",
       std::nullopt},
      {"keep and forget together refused", std::nullopt, {"--keep", "/a", "--forget", "/b"}, 2, "",
       "tavrin：--keep 与 --forget 不能一起使用\n<usage>", std::nullopt},
      {"damaged file refuses an add", R"({"keep": [~/x]})", {"--keep", "/y"}, 1, "", "<lost>", std::nullopt},
      {"damaged file refuses a forget", R"({"keep": ["/y", ~/x]})", {"--forget", "/y"}, 1, "", "<lost>",
       std::nullopt},
      {"damaged file lists what can be read", R"({"keep": ["/y", ~/x]})", {"--keep"}, 1, "/y\n", "<lost>",
       std::nullopt},
      {"a damaged file whose selection is lost refuses an edit", R"({"cats": off, "keep": ["/x"]})",
       {"--keep", "/y"}, 1, "",
       "tavrin：设置文件已损坏，清理范围读不出来，为安全起见不清理：<home>/.config/com.hollent.tavrin/settings.json\n",
       std::nullopt},
      {"a file damaged elsewhere takes the edit", R"({"keep": ["~/x"],})", {"--keep", "/y"}, 0, "", "",
       json::array({"~/x", "/y"})},
      {"preview wins, nothing written", std::nullopt, {"--keep", "~/x", "--preview"}, 0, "<preview>", "",
       std::nullopt},
      {"preview wins before it too", R"({"keep": ["~/x"]})", {"--preview", "--forget", "~/x"}, 0,
       "<preview>", "", std::nullopt},
      {"help wins", std::nullopt, {"--forget", "/x", "-h"}, 0, "<usage>", "", std::nullopt},
      {"the edit wins over a clean", std::nullopt, {"--clean", "--keep", "~/x"}, 0, "", "", json::array({"~/x"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::ScratchWorld world;
    const std::string file = Cz::settingsFile();
    if (c.before) testing_support::writeText(file, *c.before);
    const auto fill = [&](std::string text) {
      text = filled(std::move(text), kHome, world.home());
      if (text.find(kUsage) != std::string::npos) text = filled(text, kUsage, tavrin({"--help"}).out);
      if (text.find(kPreview) != std::string::npos) text = filled(text, kPreview, tavrin({"--preview"}).out);
      return filled(text, kLost, "tavrin：" + Cz::keepLostText() + "\n");
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(filled(arg, kHome, world.home()));
    const std::string out = fill(c.out), err = fill(c.err);

    const Ran run = tavrin(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    const json stored = json::parse(exists(file) ? readText(file) : "{}", nullptr, false);
    if (c.keep) {
      ASSERT_TRUE(stored.is_object()) << readText(file);
      EXPECT_EQ(stored["keep"], *c.keep) << readText(file);
    } else if (std::find(args.begin(), args.end(), "--preview") != args.end()) {
      // The preview reads the category selection, which stores the default one where none
      // is stored; the keep list it leaves as it was.
      const json before = json::parse(c.before.value_or("{}"));
      EXPECT_EQ(stored.value("keep", json()), before.value("keep", json())) << readText(file);
    } else if (c.before) {
      EXPECT_EQ(readText(file), *c.before);
    } else {
      EXPECT_FALSE(exists(file));
    }
    EXPECT_TRUE(Cz::history().empty()) << "nothing was cleaned";
    // Of the damaged files, only the one whose list could be read whole was replaced.
    bool keptAside = false;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path(), none))
      keptAside = keptAside || entry.path().filename().string().starts_with("settings.json.damaged-");
    EXPECT_EQ(keptAside, c.what == "a file damaged elsewhere takes the edit");
  }
}

// Without the store's lock, an edit could lose another process's: a lock file that cannot
// be opened in its place refuses the edit instead of going on without it.
TEST(KeepCommandLine, AnEditWhoseLockCannotBeTakenChangesNothingAndSaysSo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--keep", "/y"}, std::vector<std::string>{"--forget", "/x"}}) {
    SCOPED_TRACE(args[0]);
    const testing_support::ScratchWorld world;
    const std::string file = Cz::settingsFile();
    const std::string before = R"({"keep": ["/x"]})";
    testing_support::writeText(file, before);
    testing_support::makeDirs(file + ".lock");
    const Ran run = tavrin(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tavrin：设置文件写不进去，保留列表没有改：" + file + "\n");
    EXPECT_EQ(readText(file), before);
  }
}

}  // namespace
