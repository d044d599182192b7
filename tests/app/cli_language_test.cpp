// The executable in the user's language: the locale picks Chinese or English as gettext
// would, whatever locales the machine has installed, and in English every text the
// command line prints comes from the catalogue, while the records stay as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/agent_support.hpp"
#include "cleaner/cleaner.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "support/locale_cases.hpp"
#include "support/world.hpp"

namespace {

using agent_test::Captured;
using testing_support::ScratchWorld;

using testing_support::LocaleCase;
using Settings = testing_support::LocaleSettings;
const Settings kEnglish = {{"LANG", "en_US.UTF-8"}};

// Runs the program in `world` with the locale `settings` (LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG otherwise unset), standard output and error together.
Captured tavrin(const ScratchWorld& world, const std::vector<std::string>& args, const Settings& settings) {
  std::map<std::string, std::string> env = agent_test::currentEnvironment();
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.erase(name);
  for (const auto& [name, value] : settings) env[name] = value;
  std::vector<std::string> argv = {TAVRIN_EXECUTABLE};
  argv.insert(argv.end(), args.begin(), args.end());
  return agent_test::run(argv, env, world.base());
}

// Whether `text` holds a character of Chinese script or punctuation (CJK ideographs, CJK
// punctuation, full-width forms), read as UTF-8.
bool hasChinese(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xF0) != 0xE0 || i + 2 >= text.size()) continue;
    const unsigned point = (byte & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    if ((point >= 0x3000 && point <= 0x303F) || (point >= 0x4E00 && point <= 0x9FFF) ||
        (point >= 0xFF00 && point <= 0xFFEF))
      return true;
  }
  return false;
}

class CommandLineLanguage : public testing::TestWithParam<LocaleCase> {};

// No locale here is installed but C.UTF-8, so the program may not lean on setlocale for
// the choice.
TEST_P(CommandLineLanguage, FollowsTheLocaleAsGettextOrdersIt) {
  ScratchWorld world;
  const Captured refused = tavrin(world, {"--bogus"}, GetParam().settings);
  EXPECT_EQ(refused.status, 2);
  const std::string first = agent_test::lines(refused.output).at(0);
  EXPECT_EQ(first, GetParam().english ? "tavrin: unknown switch --bogus" : "tavrin：不认识的开关 --bogus");
}

INSTANTIATE_TEST_SUITE_P(Locales, CommandLineLanguage, testing::ValuesIn(testing_support::localeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The help lists the same switches in both languages, in English words only.
TEST(CommandLineInEnglish, HelpListsTheSameSwitches) {
  ScratchWorld world;
  const std::vector<std::string> chinese = agent_test::lines(tavrin(world, {"--help"}, {}).output);
  const std::vector<std::string> english = agent_test::lines(tavrin(world, {"--help"}, kEnglish).output);
  ASSERT_EQ(english.size(), chinese.size());
  EXPECT_EQ(english[0], "Usage: tavrin [switch]");
  const std::regex switchLine(R"(^  (-{1,2}[a-z-]+(, -[a-z])?)\b.*$)");
  int switches = 0;
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_FALSE(hasChinese(english[i])) << english[i];
    std::smatch inEnglish, inChinese;
    if (!std::regex_match(english[i], inEnglish, switchLine)) continue;
    ASSERT_TRUE(std::regex_match(chinese[i], inChinese, switchLine)) << chinese[i];
    EXPECT_EQ(inEnglish[1], inChinese[1]);
    ++switches;
  }
  EXPECT_EQ(switches, 11);
}

// Each refusal names what is wrong in English, then the English usage.
TEST(CommandLineInEnglish, RefusalsSayWhatIsWrong) {
  ScratchWorld world;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--dry-run"}, "tavrin: unknown switch --dry-run"},
      {{"--json"}, "tavrin: --json can only be used with --preview or --clean"},
      {{"--forget"}, "tavrin: --forget needs a path after it"},
      {{"--keep", "/a", "--forget", "/b"}, "tavrin: --keep and --forget cannot be used together"},
      {{"--keep", "x"}, "tavrin: a path of --keep must be absolute or begin with ~/: “x”"},
      {{"--forget", "/a\xff"}, "tavrin: a path of --forget must be valid UTF-8: “/a\\xFF”"},
      {{"--keep", "/a/../b"}, "tavrin: a path of --keep cannot contain ..: “/a/../b”"},
  };
  for (const auto& [args, line] : cases) {
    const Captured refused = tavrin(world, args, kEnglish);
    EXPECT_EQ(refused.status, 2) << line;
    const std::vector<std::string> lines = agent_test::lines(refused.output);
    ASSERT_GE(lines.size(), 2u) << line;
    EXPECT_EQ(lines[0], line);
    EXPECT_EQ(lines[1], "Usage: tavrin [switch]");
    EXPECT_FALSE(hasChinese(refused.output)) << refused.output;
  }
}

// A clean reports in English, what resisted with its reason too, and records in Chinese as
// in every language: the log line, the last report and the history.
TEST(CommandLineInEnglish, CleanReportsInEnglishAndRecordsAsEver) {
  ScratchWorld world;
  const std::string old = world.home() + "/.Trash/old";
  testing_support::writeFile(old + "/gone", 100);
  ASSERT_EQ(::mkfifo((old + "/pipe").c_str(), 0600), 0);
  testing_support::setAge(old, std::chrono::system_clock::now(), 9 * 86400.0);

  const Captured preview = tavrin(world, {"--preview"}, kEnglish);
  EXPECT_EQ(preview.output,
            "Can free 100 bytes\n  Caches: 0 bytes\n  Logs: 0 bytes\n  Trash: 100 bytes\n    100 bytes  " + old +
                "\n  Temporary files: 0 bytes\n  Developer caches (Xcode): 0 bytes\n"
                "  Update leftovers: 0 bytes\n  Old installers / download leftovers: 0 bytes\n"
                "  Would stay: 1\n    " +
                old + "/pipe (a socket, pipe or device, kept)\n");
  const Captured clean = tavrin(world, {"--clean"}, kEnglish);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.output,
            "Freed 100 bytes\n  Caches: 0 bytes\n  Logs: 0 bytes\n  Trash: 100 bytes\n"
            "  Temporary files: 0 bytes\n  Developer caches (Xcode): 0 bytes\n"
            "  Update leftovers: 0 bytes\n  Old installers / download leftovers: 0 bytes\n"
            "  Not deleted: 1\n    " +
                old + "/pipe (a socket, pipe or device, kept)\n");

  const std::string stamp = R"(\d\d-\d\d \d\d:\d\d)";
  EXPECT_TRUE(std::regex_match(Cz::lastReport(), std::regex("手动（命令行） · " + stamp + " · 释放 100 字节")))
      << Cz::lastReport();
  EXPECT_TRUE(std::regex_match(Cz::history().at(0), std::regex(stamp + " 手动（命令行）：释放 100 字节")));
  EXPECT_TRUE(
      testing_support::readText(Cz::logFile())
          .ends_with("] 清理（手动（命令行））：释放 100 字节 ｜ 用户缓存：0 字节 / 日志：0 字节 / 废纸篓：100 字节 / "
                     "系统临时文件：0 字节 / 开发缓存（Xcode）：0 字节 / App 更新残留：0 字节 / "
                     "旧安装包 / 下载残留：0 字节\n"));
}

// A trashed item says where it was in English too.
TEST(CommandLineInEnglish, ATrashedItemSaysWhereItWas) {
  ScratchWorld world;
  const std::string trash = world.home() + "/.local/share/Trash";
  const std::string info = "[Trash Info]\nPath=/home/me/notes.txt\nDeletionDate=2000-01-01T00:00:00\n";
  testing_support::writeFile(trash + "/files/notes.txt", 2000);
  testing_support::writeText(trash + "/info/notes.txt.trashinfo", info);
  const std::vector<std::string> lines = agent_test::lines(tavrin(world, {"--preview"}, kEnglish).output);
  const std::string line = "    " + Cleaner::fmt(2000 + static_cast<std::int64_t>(info.size())) + "  " + trash +
                           "/files/notes.txt (was /home/me/notes.txt)";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

// --json keeps its keys and names the categories in the language; --status is the same in
// every language.
TEST(CommandLineInEnglish, JsonNamesFollowTheLanguageAndStatusStays) {
  ScratchWorld world;
  const nlohmann::json chinese = nlohmann::json::parse(tavrin(world, {"--preview", "--json"}, {}).output);
  const nlohmann::json english = nlohmann::json::parse(tavrin(world, {"--preview", "--json"}, kEnglish).output);
  std::vector<std::string> names;
  ASSERT_EQ(english.at("categories").size(), chinese.at("categories").size());
  for (std::size_t i = 0; i < english.at("categories").size(); ++i) {
    nlohmann::json one = english.at("categories")[i];
    names.push_back(one.at("name"));
    one["name"] = chinese.at("categories")[i].at("name");
    EXPECT_EQ(one, chinese.at("categories")[i]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Caches", "Logs", "Trash", "Temporary files", "Developer caches (Xcode)",
                                             "Update leftovers", "Old installers / download leftovers"}));
  // But for the free space, which the disk changes between the two.
  const auto status = [&](const Settings& settings) {
    nlohmann::json read = nlohmann::json::parse(tavrin(world, {"--status"}, settings).output);
    read.erase("freeBytes");
    read.erase("freePercent");
    return read;
  };
  EXPECT_EQ(status(kEnglish), status({}));
}

// While the keep list cannot be read, the command line says so in English; the log keeps
// its Chinese line.
TEST(CommandLineInEnglish, ALostKeepListIsToldInEnglish) {
  ScratchWorld world;
  testing_support::writeText(Cz::settingsFile(), "{\"keep\": [~/x]}");
  const Captured clean = tavrin(world, {"--clean"}, kEnglish);
  EXPECT_EQ(clean.status, 1);
  EXPECT_EQ(clean.output,
            "tavrin: the settings file is damaged and the keep list cannot be read, so nothing is "
            "cleaned, to be safe: " +
                Cz::settingsFile() + "\n");
  EXPECT_TRUE(testing_support::readText(Cz::logFile())
                  .ends_with("] 清理（手动（命令行））：设置文件已损坏，保留列表读不出来，为安全起见不清理：" +
                             Cz::settingsFile() + "\n"));
}

}  // namespace
