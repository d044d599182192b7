// The executable as users and the agent run it: a child process whose HOME, TMPDIR,
// XDG_* and TAVRIN_ROOT point into a scratch world.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "cleaner/cleaner.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "support/world.hpp"

extern char** environ;

namespace {

using nlohmann::json;
using testing_support::exists;
using testing_support::kNobody;
using testing_support::readText;
using testing_support::Reach;
using testing_support::ScratchWorld;

constexpr double kDay = 86400;
const std::string kReason = "手动（命令行）";

struct Outcome {
  int status = -1;  // the exit status; -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// A started child whose standard output and error go to files of the world.
class Child {
 public:
  // `unprivileged`: as the user nobody through setpriv(1), since the tests run as root and
  // root is not stopped by file permissions; the world must then be a Reach::Unprivileged
  // one, and a copy of the executable in it runs, since the build tree may be out of reach.
  Child(const ScratchWorld& world, const std::vector<std::string>& args, bool unprivileged = false) {
    static int serial = 0;
    const std::string stem = world.base() + "/child-" + std::to_string(serial++);
    outPath_ = stem + ".out";
    errPath_ = stem + ".err";
    testing_support::writeText(stem + ".in", "");
    std::vector<std::string> argv;
    if (unprivileged) {
      argv = testing_support::asUser(kNobody);
      argv.push_back(world.reachableCopy(TAVRIN_EXECUTABLE));
    } else {
      argv.push_back(TAVRIN_EXECUTABLE);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (stem + ".in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The world's variables are set in this process's environment; the child inherits them.
    if (posix_spawnp(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  Outcome wait() {
    Outcome outcome;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status))
      outcome.status = WEXITSTATUS(status);
    outcome.out = readText(outPath_);
    outcome.err = readText(errPath_);
    return outcome;
  }

 private:
  pid_t pid_ = -1;
  std::string outPath_, errPath_;
};

Outcome run(const ScratchWorld& world, const std::vector<std::string>& args,
            bool unprivileged = false) {
  return Child(world, args, unprivileged).wait();
}

// Hands the whole world to nobody, so that only the permissions a case takes away stop it.
void giveToNobody(const ScratchWorld& world) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::lchown(world.base().c_str(), kNobody, kNobody), 0);
  for (const auto& entry : fs::recursive_directory_iterator(world.base()))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

json statusOf(const ScratchWorld& world) {
  const Outcome o = run(world, {"--status"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.out.ends_with("}\n")) << o.out;
  return json::parse(o.out, nullptr, false);
}

// A seeded file of the world: where it is, its size, and whether a clean should take it.
struct Seed {
  std::string path;
  std::int64_t size;
  bool goes;
  std::string category;  // the report line's name of the category that takes it
};

// Places files the categories take and files they must leave, each with its own size.
class SeededHome {
 public:
  explicit SeededHome(const ScratchWorld& world, int copies = 1) : world_(world) {
    const std::string h = world.home();
    for (int i = 0; i < copies; ++i) {
      const std::string n = std::to_string(i);
      // A young cache folder is entered: its old entry goes, its young one stays.
      file(h + "/Library/Caches/com.example.app" + n + "/old.bin", 10 * kDay, true, "用户缓存");
      file(h + "/Library/Caches/com.example.app" + n + "/new.bin", 3600, false, "");
      // An old cache folder goes whole, whatever the age of what it holds.
      file(h + "/Library/Caches/com.stale.app" + n + "/a/young.dat", 60, true, "用户缓存");
      file(h + "/Library/Caches/com.stale.app" + n + "/b.dat", 20 * kDay, true, "用户缓存");
      testing_support::setAge(h + "/Library/Caches/com.stale.app" + n + "/a", now_, 9 * kDay);
      testing_support::setAge(h + "/Library/Caches/com.stale.app" + n, now_, 9 * kDay);
      // Written just now with an old modification time: the change time keeps it new.
      file(h + "/.cache/tool" + n + "/old.cache", 8 * kDay, false, "");
      file(h + "/Library/Logs/old" + n + ".log", 10 * kDay, true, "日志");
      file(h + "/Library/Logs/recent" + n + ".log", kDay, false, "");
      file(h + "/.Trash/junk" + n + ".txt", 8 * kDay, true, "废纸篓");
      file(world.tmp() + "/scratch" + n + ".tmp", 4 * kDay, true, "系统临时文件");
      file(world.tmp() + "/fresh" + n + ".tmp", kDay, false, "");
      // Update leftovers go whatever their age.
      file(h + "/Library/Caches/com.tencent.wechat.copy/blob" + n, 60, true, "App 更新残留");
      file(h + "/Downloads/setup" + n + ".dmg", 61 * kDay, true, "旧安装包 / 下载残留");
      file(h + "/Downloads/keep" + n + ".dmg", 59 * kDay, false, "");
    }
  }

  const std::vector<Seed>& seeds() const { return seeds_; }

  std::int64_t bytesGone() const {
    std::int64_t sum = 0;
    for (const Seed& s : seeds_)
      if (!exists(s.path)) sum += s.size;
    return sum;
  }

  std::int64_t bytesThatGo(const std::string& category = "") const {
    std::int64_t sum = 0;
    for (const Seed& s : seeds_)
      if (s.goes && (category.empty() || s.category == category)) sum += s.size;
    return sum;
  }

 private:
  void file(const std::string& path, double age, bool goes, const std::string& category) {
    const std::int64_t size = 1000 + 37 * static_cast<std::int64_t>(seeds_.size());
    testing_support::writeFile(path, size);
    testing_support::setAge(path, now_, age);
    seeds_.push_back({path, size, goes, category});
  }

  const ScratchWorld& world_;
  std::chrono::system_clock::time_point now_ = std::chrono::system_clock::now();
  std::vector<Seed> seeds_;
};

const std::vector<std::string> kCategoryNames = {
    "用户缓存", "日志", "废纸篓", "系统临时文件", "开发缓存（Xcode）", "App 更新残留",
    "旧安装包 / 下载残留"};

// "[yyyy-MM-dd HH:mm:ss] 清理（手动（命令行））：释放 F ｜ L1 / … / L7"
const std::regex kCleanLogLine(
    R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] 清理（手动（命令行））：释放 [^｜]+ ｜ 用户缓存：.+ / 日志：.+ / 废纸篓：.+ / 系统临时文件：.+ / 开发缓存（Xcode）：.+ / App 更新残留：.+ / 旧安装包 / 下载残留：.+$)");

TEST(CommandLineProcess, StatusOnAFreshStoreShowsTheDefaults) {
  ScratchWorld world;
  const Outcome o = run(world, {"--status"});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  const json s = json::parse(o.out);
  const std::vector<std::string> keys = {"agentInstalled", "freeBytes",   "freePercent",
                                         "lastAuto",       "scheduleHours", "scheduleOn",
                                         "thresholdOn",    "thresholdPct",  "totalBytes",
                                         "totalFreed",     "version"};
  std::vector<std::string> found;
  for (const auto& [key, value] : s.items()) found.push_back(key);
  EXPECT_EQ(found, keys);
  // Sorted in the text itself, not only once parsed.
  std::size_t last = 0;
  for (const std::string& key : keys) {
    const std::size_t at = o.out.find("\"" + key + "\"");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
  EXPECT_EQ(s["agentInstalled"], false);
  EXPECT_EQ(s["lastAuto"], "");
  EXPECT_EQ(s["scheduleHours"], 6);
  EXPECT_EQ(s["scheduleOn"], false);
  EXPECT_EQ(s["thresholdOn"], false);
  EXPECT_EQ(s["thresholdPct"], 10);
  EXPECT_EQ(s["totalFreed"], 0);
  EXPECT_EQ(s["version"], "1.0.0");
  for (const char* key : {"freeBytes", "totalBytes", "scheduleHours", "thresholdPct", "totalFreed"})
    EXPECT_TRUE(s[key].is_number_integer()) << key;
  ASSERT_TRUE(s["freePercent"].is_string());
  const std::string percent = s["freePercent"];
  EXPECT_TRUE(std::regex_match(percent, std::regex(R"(\d+\.\d)"))) << percent;
  const double total = s["totalBytes"].get<double>();
  ASSERT_GT(total, 0);
  EXPECT_NEAR(std::stod(percent), s["freeBytes"].get<double>() / total * 100, 1.0);
  EXPECT_FALSE(exists(Cz::settingsFile())) << "--status only reads";
}

TEST(CommandLineProcess, StatusReadsStoredValuesThroughTheAccessors) {
  const struct {
    json stored;
    std::map<std::string, json> shown;
  } cases[] = {
      {{{"scheduleHours", 0}, {"thresholdPct", 0}},
       {{"scheduleHours", 6}, {"thresholdPct", 10}}},
      {{{"scheduleHours", -5}, {"thresholdPct", 150}, {"scheduleOn", true}, {"thresholdOn", true}},
       {{"scheduleHours", 6}, {"thresholdPct", 150}, {"scheduleOn", true}, {"thresholdOn", true}}},
      {{{"scheduleHours", 48}, {"scheduleOn", "yes"}, {"thresholdPct", 12.5}},
       {{"scheduleHours", 48}, {"scheduleOn", false}, {"thresholdPct", 10}}},
      {{{"totalFreed", 123456789.0}, {"lastAutoRun", {{"$date", "2026-12-21T07:05:00.750Z"}}}},
       {{"totalFreed", 123456789}, {"lastAuto", "2026-12-21T07:05:00Z"}}},
      {{{"totalFreed", 1e300}, {"lastAutoRun", "2026-12-21T07:05:00Z"}},
       {{"totalFreed", 0}, {"lastAuto", ""}}},
  };
  for (const auto& c : cases) {
    ScratchWorld world;
    testing_support::writeText(Cz::settingsFile(), c.stored.dump());
    const json s = statusOf(world);
    for (const auto& [key, value] : c.shown) EXPECT_EQ(s[key], value) << key << " of " << c.stored;
  }
  ScratchWorld world;
  testing_support::writeText(Cz::agentPlist(), "[Timer]\n");
  EXPECT_EQ(statusOf(world)["agentInstalled"], true);
}

TEST(CommandLineProcess, CleanPrintsWhatItFreedAndRecordsIt) {
  ScratchWorld world;
  const SeededHome seeded(world);
  Cz::setTotalFreed(5000);
  const Outcome o = run(world, {"--clean"});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");

  for (const Seed& s : seeded.seeds()) EXPECT_EQ(exists(s.path), !s.goes) << s.path;
  const std::int64_t freed = seeded.bytesThatGo();
  std::string expected = "释放 " + Cleaner::fmt(freed) + "\n";
  std::vector<std::string> lines;
  for (const std::string& name : kCategoryNames) {
    lines.push_back(name + "：" + Cleaner::fmt(seeded.bytesThatGo(name)));
    expected += "  " + lines.back() + "\n";
  }
  EXPECT_EQ(o.out, expected);

  EXPECT_EQ(Cz::totalFreed(), 5000 + freed);
  ASSERT_TRUE(Cz::lastAuto().has_value());
  const std::string f = Cleaner::fmt(freed);
  EXPECT_TRUE(std::regex_match(Cz::lastReport(),
                               std::regex(kReason + " · \\d\\d-\\d\\d \\d\\d:\\d\\d · 释放 " + f)))
      << Cz::lastReport();
  ASSERT_EQ(Cz::history().size(), 1u);
  EXPECT_TRUE(std::regex_match(Cz::history()[0],
                               std::regex("\\d\\d-\\d\\d \\d\\d:\\d\\d " + kReason + "：释放 " + f)))
      << Cz::history()[0];
  const std::vector<std::string> logged = linesOf(readText(Cz::logFile()));
  ASSERT_EQ(logged.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " / ") + line;
  EXPECT_TRUE(logged[0].ends_with("] 清理（" + kReason + "）：释放 " + f + " ｜ " + joined))
      << logged[0];
  EXPECT_TRUE(std::regex_match(logged[0], kCleanLogLine)) << logged[0];
}

TEST(CommandLineProcess, EightCleansStartedTogetherLoseNoRecord) {
  ScratchWorld world;
  const SeededHome seeded(world, 12);
  std::vector<Child> children;
  for (int i = 0; i < 8; ++i) children.emplace_back(world, std::vector<std::string>{"--clean"});
  for (Child& child : children) {
    const Outcome o = child.wait();
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.out.starts_with("释放 ")) << o.out;
    EXPECT_EQ(linesOf(o.out).size(), 8u) << o.out;
  }
  for (const Seed& s : seeded.seeds()) EXPECT_EQ(exists(s.path), !s.goes) << s.path;
  // Whatever each process took, the bytes that went are counted once, all of them.
  EXPECT_EQ(Cz::totalFreed(), seeded.bytesGone());
  EXPECT_EQ(Cz::totalFreed(), seeded.bytesThatGo());
  const std::vector<std::string> history = Cz::history();
  EXPECT_EQ(history.size(), 8u);
  for (const std::string& entry : history)
    EXPECT_NE(entry.find(" " + kReason + "：释放 "), std::string::npos) << entry;
  const std::string log = readText(Cz::logFile());
  EXPECT_TRUE(log.ends_with("\n"));
  const std::vector<std::string> logged = linesOf(log);
  EXPECT_EQ(logged.size(), 8u);
  for (const std::string& line : logged) EXPECT_TRUE(std::regex_match(line, kCleanLogLine)) << line;
}

TEST(CommandLineProcess, AnUnwritableLogFolderLosesTheLineButNotTheRecords) {
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  ScratchWorld world(Reach::Unprivileged);
  const std::string logFolder = std::filesystem::path(Cz::logFile()).parent_path();
  testing_support::makeDirs(logFolder);
  giveToNobody(world);
  ASSERT_EQ(::chmod(logFolder.c_str(), 0555), 0);
  const Outcome o = run(world, {"--clean"}, true);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.out.starts_with("释放 ")) << o.out;
  EXPECT_FALSE(exists(Cz::logFile()));
  EXPECT_EQ(Cz::history().size(), 1u);
  EXPECT_TRUE(Cz::lastAuto().has_value());
}

// Another user's lock file in its place (root's, mode 0600): the user cannot take the lock,
// so no edit of the keep list and no clean's records go ahead without it.
TEST(CommandLineProcess, ALockFileOfAnotherUserRefusesTheEditAndTheRecords) {
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  ScratchWorld world(Reach::Unprivileged);
  const std::string before = R"({"keep": ["/x"]})";
  testing_support::writeText(Cz::settingsFile(), before);
  giveToNobody(world);
  const std::string lock = Cz::settingsFile() + ".lock";
  testing_support::writeText(lock, "");
  ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
  const Outcome edit = run(world, {"--keep", "/y"}, true);
  EXPECT_EQ(edit.status, 1);
  EXPECT_EQ(edit.err, "tavrin：设置文件写不进去，保留列表没有改：" + Cz::settingsFile() + "\n");
  const Outcome clean = run(world, {"--clean"}, true);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(readText(Cz::settingsFile()), before);
}

TEST(CommandLineProcess, AnUnwritableSettingsFolderKeepsTheStoreAsItWas) {
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  for (const std::string& stored : {std::string(R"({"totalFreed": 5.0})"), std::string("{damaged}")}) {
    ScratchWorld world(Reach::Unprivileged);
    const std::string folder = std::filesystem::path(Cz::settingsFile()).parent_path();
    testing_support::writeText(Cz::settingsFile(), stored);
    giveToNobody(world);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const Outcome o = run(world, {"--clean"}, true);
    // A damaged file whose settings all read still cleans, and says it is damaged.
    const bool damaged = stored == "{damaged}";
    EXPECT_EQ(o.status, damaged ? 1 : 0);
    EXPECT_EQ(o.err, damaged ? "tavrin：设置文件已损坏，但其中的设置都读得出来；下次保存设置时改写它，原文件留在旁边：" +
                                   Cz::settingsFile() + "\n"
                             : "");
    EXPECT_TRUE(o.out.starts_with("释放 ")) << o.out;
    // Neither replaced nor moved aside: there is nowhere to put a new file.
    EXPECT_EQ(readText(Cz::settingsFile()), stored);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(linesOf(readText(Cz::logFile())).size(), 1u) << "the clean is still logged";
  }
}

TEST(CommandLineProcess, TheFirstSwitchInTheFixedOrderWins) {
  ScratchWorld world;
  const Outcome o = run(world, {"--status", "--clean"});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.out.starts_with("释放 ")) << o.out;
  EXPECT_EQ(o.out.find('{'), std::string::npos);
  EXPECT_EQ(Cz::history().size(), 1u);
}

TEST(CommandLineProcess, HelpAndVersionPrintAndEndWithZero) {
  ScratchWorld world;
  const Outcome help = run(world, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* name : {"--check", "--clean", "--status", "--install-agent", "--uninstall-agent",
                           "--help", "-h", "--version", "--preview", "--json"})
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  const Outcome version = run(world, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out, "1.0.3\n");
}

// A dry run or a request for help added to --clean, in any order, deletes nothing; a
// command line that is not understood does nothing and says why.
TEST(CommandLineProcess, NoCommandLineDeletesUnasked) {
  ScratchWorld world;
  const std::string old = world.home() + "/.Trash/old.bin";
  testing_support::writeFile(old, 4321);
  testing_support::setAge(old, std::chrono::system_clock::now(), 9 * kDay);
  const std::string usage = run(world, {"--help"}).out;
  ASSERT_TRUE(usage.starts_with("用法：tavrin")) << usage;
  const std::string preview = run(world, {"--preview"}).out;
  ASSERT_NE(preview.find(old), std::string::npos) << "a clean would remove it:\n" << preview;

  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--preview", "--clean"}, 0, preview, ""},
      {{"--clean", "--preview"}, 0, preview, ""},
      {{"--help", "--clean"}, 0, usage, ""},
      {{"--clean", "--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--clean", "--dry-run"}, 2, "", "tavrin：不认识的开关 --dry-run\n" + usage},
      {{"--clean", "-n"}, 2, "", "tavrin：不认识的开关 -n\n" + usage},
      {{"--bogus"}, 2, "", "tavrin：不认识的开关 --bogus\n" + usage},
      {{"--json"}, 2, "", "tavrin：--json 只能与 --preview 或 --clean 一起使用\n" + usage},
  };
  for (const auto& c : cases) {
    const Outcome o = run(world, c.args);
    const std::string line = testing::PrintToString(c.args);
    EXPECT_EQ(o.status, c.status) << line;
    EXPECT_EQ(o.out, c.out) << line;
    EXPECT_EQ(o.err, c.err) << line;
    EXPECT_TRUE(exists(old)) << line;
  }
  EXPECT_TRUE(Cz::history().empty());
  EXPECT_FALSE(exists(Cz::logFile()));
}

// What --keep adds the clean spares, and once --forget took it out again, the clean takes.
TEST(CommandLineProcess, KeepAndForgetEditTheListTheCleanSpares) {
  ScratchWorld world;
  const std::string old = world.home() + "/.Trash/old.bin";
  testing_support::writeFile(old, 4321);
  testing_support::setAge(old, std::chrono::system_clock::now(), 9 * kDay);

  const Outcome kept = run(world, {"--keep", "~/.Trash//old.bin/"});
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.out + kept.err, "");
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{"~/.Trash/old.bin"});
  const Outcome listed = run(world, {"--keep"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "~/.Trash/old.bin\n");
  EXPECT_EQ(listed.err, "");
  ASSERT_EQ(run(world, {"--clean"}).status, 0);
  EXPECT_TRUE(exists(old));

  const Outcome forgot = run(world, {"--forget", old});
  EXPECT_EQ(forgot.status, 0);
  EXPECT_EQ(forgot.out + forgot.err, "");
  EXPECT_TRUE(Cz::keep().empty());
  ASSERT_EQ(run(world, {"--clean"}).status, 0);
  EXPECT_FALSE(exists(old));
}

TEST(CommandLineProcess, ASettingsFileNestedTooDeepIsKeptAsideAndTheCleanStillRecorded) {
  ScratchWorld world;
  const SeededHome seeded(world);
  // Deep enough to overflow the stack of any reader or writer that recurses per level.
  constexpr std::size_t kLevels = 100000;
  const std::string hostile = R"({"totalFreed": 5.0, "x": )" + std::string(kLevels, '[') +
                              std::string(kLevels, ']') + "}";
  testing_support::writeText(Cz::settingsFile(), hostile);
  const json s = statusOf(world);
  EXPECT_EQ(s["totalFreed"], 5) << "what reads whole of a damaged file is kept";
  EXPECT_EQ(s["scheduleHours"], 6);

  const Outcome o = run(world, {"--clean"});
  ASSERT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tavrin：设置文件已损坏，这几项读不出来，按默认值处理：x。文件：" + Cz::settingsFile() + "\n");
  const std::int64_t freed = seeded.bytesThatGo();
  EXPECT_TRUE(o.out.starts_with("释放 " + Cleaner::fmt(freed) + "\n")) << o.out;
  EXPECT_EQ(Cz::totalFreed(), 5 + freed);
  EXPECT_EQ(Cz::history().size(), 1u);
  EXPECT_TRUE(Cz::lastAuto().has_value());
  std::vector<std::string> keptAside;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(Cz::settingsFile()).parent_path()))
    if (entry.path().filename().string().starts_with("settings.json.damaged-"))
      keptAside.push_back(entry.path());
  ASSERT_EQ(keptAside.size(), 1u);
  EXPECT_EQ(readText(keptAside[0]), hostile);
}

// The items of a --preview --json or --clean --json object: category key, path, bytes,
// partial, and whether the path is in its escaped form.
std::vector<std::tuple<std::string, std::string, std::int64_t, bool, bool>> itemsOf(const json& report) {
  std::vector<std::tuple<std::string, std::string, std::int64_t, bool, bool>> items;
  for (const json& category : report.at("categories"))
    for (const json& item : category.at("items"))
      items.emplace_back(category.at("key").get<std::string>(), item.at("path").get<std::string>(),
                         item.at("bytes").get<std::int64_t>(), item.value("partial", false),
                         item.value("escaped", false));
  std::sort(items.begin(), items.end());
  return items;
}

// A preview prints what the clean after it removes, writes nothing, and both JSON forms
// stay valid whatever the bytes of a name.
TEST(CommandLineProcess, PreviewListsWhatTheCleanThenRemovesAndWritesNothing) {
  ScratchWorld world;
  const SeededHome seeded(world);
  const std::string trash = world.home() + "/.Trash";
  testing_support::writeFile(trash + "/bad\xff\xfe name", 4321);
  testing_support::writeFile(trash + "/two\nlines\tand\\", 1234);
  for (const char* name : {"/bad\xff\xfe name", "/two\nlines\tand\\"})
    testing_support::setAge(trash + name, std::chrono::system_clock::now(), 9 * kDay);
  ASSERT_FALSE(exists(Cz::settingsFile()));  // a fresh home: the preview must not make one

  const Outcome text = run(world, {"--preview"});
  ASSERT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "");
  const std::int64_t total = seeded.bytesThatGo() + 4321 + 1234;
  const std::vector<std::string> lines = linesOf(text.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "可释放 " + Cleaner::fmt(total));
  const auto has = [&lines](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(has("  废纸篓：" + Cleaner::fmt(seeded.bytesThatGo("废纸篓") + 4321 + 1234)), 1);
  EXPECT_EQ(has("    " + Cleaner::fmt(4321) + "  " + trash + "/bad\\xFF\\xFE name"), 1) << text.out;
  EXPECT_EQ(has("    " + Cleaner::fmt(1234) + "  " + trash + "/two\\nlines\\tand\\\\"), 1) << text.out;
  for (const Seed& s : seeded.seeds()) EXPECT_TRUE(exists(s.path)) << s.path;
  EXPECT_FALSE(exists(Cz::logFile()));
  EXPECT_FALSE(exists(Cz::settingsFile()));

  const Outcome previewJson = run(world, {"--preview", "--json"});
  EXPECT_EQ(previewJson.status, 0);
  const json preview = json::parse(previewJson.out);  // strict: throws on invalid UTF-8
  EXPECT_EQ(preview.at("freed"), total);
  const Outcome cleanJson = run(world, {"--clean", "--json"});
  EXPECT_EQ(cleanJson.status, 0);
  EXPECT_EQ(cleanJson.err, "");
  const json clean = json::parse(cleanJson.out);
  // What would stay, the preview lists as the clean then reports it.
  EXPECT_EQ(preview.value("resisted", json::array()), clean.value("resisted", json::array()));
  EXPECT_EQ(preview.value("resistedCount", 0), clean.value("resistedCount", 0));
  EXPECT_EQ(clean.at("freed"), total);
  const auto previewed = itemsOf(preview);
  EXPECT_EQ(itemsOf(clean), previewed);
  EXPECT_EQ(std::count_if(previewed.begin(), previewed.end(), [](const auto& item) { return std::get<4>(item); }),
            1);
  EXPECT_EQ(clean.at("resisted"), json::array());
  EXPECT_EQ(clean.at("resistedCount"), 0);
  for (const Seed& s : seeded.seeds()) EXPECT_EQ(exists(s.path), !s.goes) << s.path;
  EXPECT_EQ(Cz::history().size(), 1u);
}

// The reports are written as the run goes, each category's items in batches from every
// worker: every item lands under its own category, the categories come in run order, each
// object holds what the README gives, the text lists what the JSON does, and the clean
// removes what the preview listed.
TEST(CommandLineProcess, StreamedReportsListEveryItemUnderItsCategoryInRunOrder) {
  ScratchWorld world;
  const SeededHome seeded(world, 3);
  constexpr int kMany = 3000;  // enough for several batches from each worker
  const std::string many = world.home() + "/Library/Caches/com.many.app";
  std::int64_t manyBytes = 0;
  for (int i = 0; i < kMany; ++i) {
    const std::string path = many + "/f" + std::to_string(i);
    testing_support::writeFile(path, i + 1);
    testing_support::setAge(path, std::chrono::system_clock::now(), 9 * kDay);
    manyBytes += i + 1;
  }

  const Outcome previewJson = run(world, {"--preview", "--json"});
  ASSERT_EQ(previewJson.status, 0);
  const json preview = json::parse(previewJson.out);
  const std::vector<std::string> runOrder = {"caches", "logs", "trash", "temp", "xcode", "updates", "downloads"};
  const std::set<std::string> categoryFields = {"bytes", "items", "key", "name"};
  const std::set<std::string> itemFields = {"bytes", "escaped", "partial", "path"};
  ASSERT_EQ(preview.at("categories").size(), runOrder.size());
  std::vector<std::string> linesOfJson = {"可释放 " + Cleaner::fmt(preview.at("freed").get<std::int64_t>())};
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < runOrder.size(); ++i) {
    const json& category = preview.at("categories").at(i);
    EXPECT_EQ(category.at("key"), runOrder[i]);
    std::set<std::string> fields;
    for (const auto& [key, value] : category.items()) fields.insert(key);
    EXPECT_EQ(fields, categoryFields);
    const std::string name = category.at("name").get<std::string>();
    EXPECT_EQ(name, kCategoryNames.at(i));
    std::int64_t bytes = 0;
    std::vector<std::string> itemLines;
    for (const json& item : category.at("items")) {
      for (const auto& [key, value] : item.items()) EXPECT_TRUE(itemFields.count(key)) << key;
      bytes += item.at("bytes").get<std::int64_t>();
      itemLines.push_back("    " + Cleaner::fmt(item.at("bytes").get<std::int64_t>()) + "  " + item.at("path").get<std::string>());
    }
    EXPECT_EQ(category.at("bytes"), bytes) << name;
    sum += bytes;
    linesOfJson.push_back("  " + name + "：" + Cleaner::fmt(bytes));
    std::sort(itemLines.begin(), itemLines.end());
    linesOfJson.insert(linesOfJson.end(), itemLines.begin(), itemLines.end());
  }
  EXPECT_EQ(preview.at("freed"), sum);
  EXPECT_EQ(sum, seeded.bytesThatGo() + manyBytes);
  EXPECT_EQ(preview.at("categories").at(0).at("items").size(), static_cast<std::size_t>(kMany) + 6);

  // The text: the total, then each category's line with its items under it.
  const Outcome text = run(world, {"--preview"});
  ASSERT_EQ(text.status, 0);
  std::vector<std::string> lines = linesOf(text.out);
  for (auto block = lines.begin() + 1; block != lines.end();) {
    const auto items = block + 1;
    const auto next = std::find_if(items, lines.end(), [](const std::string& l) { return !l.starts_with("    "); });
    std::sort(items, next);
    block = next;
  }
  EXPECT_EQ(lines, linesOfJson);

  const Outcome cleanJson = run(world, {"--clean", "--json"});
  ASSERT_EQ(cleanJson.status, 0);
  const json clean = json::parse(cleanJson.out);
  EXPECT_EQ(itemsOf(clean), itemsOf(preview));
  EXPECT_EQ(clean.at("resistedCount"), 0);
  EXPECT_FALSE(exists(many + "/f0"));
  EXPECT_FALSE(exists(many + "/f" + std::to_string(kMany - 1)));
}

// After its lines, a clean says what it could not remove and why; the log keeps its form.
TEST(CommandLineProcess, CleanTellsWhatResistedAndWhy) {
  ScratchWorld world;
  const std::string old = world.home() + "/.Trash/old";
  testing_support::writeFile(old + "/gone", 100);
  ASSERT_EQ(::mkfifo((old + "/pipe").c_str(), 0600), 0);
  testing_support::setAge(old, std::chrono::system_clock::now(), 9 * kDay);
  const Outcome o = run(world, {"--clean"});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.out.ends_with("  旧安装包 / 下载残留：0 字节\n  未能删除：1 项\n    " + old +
                              "/pipe（套接字、管道或设备，保留）\n"))
      << o.out;
  EXPECT_TRUE(std::regex_match(linesOf(readText(Cz::logFile())).at(0), kCleanLogLine));
}

// As an unprivileged user, a folder that cannot be read stays, for want of permission.
TEST(CommandLineProcess, AnUnreadableFolderResistsForWantOfPermission) {
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  ScratchWorld world(Reach::Unprivileged);
  const std::string old = world.home() + "/.Trash/old";
  testing_support::writeFile(old + "/locked/secret", 100);
  testing_support::writeFile(old + "/free", 200);
  giveToNobody(world);
  ASSERT_EQ(::chmod((old + "/locked").c_str(), 0), 0);
  testing_support::setAge(old, std::chrono::system_clock::now(), 9 * kDay);
  const Outcome o = run(world, {"--clean", "--json"}, true);
  ASSERT_EQ(o.status, 0);
  const json report = json::parse(o.out);
  EXPECT_EQ(report.at("freed"), 200);
  ASSERT_EQ(report.at("resistedCount"), 1);
  EXPECT_EQ(report.at("resisted")[0].at("path"), old + "/locked");
  EXPECT_EQ(report.at("resisted")[0].at("reason"), "permission");
  EXPECT_EQ(report.at("resisted")[0].at("errno"), EACCES);
  EXPECT_TRUE(exists(old + "/locked/secret"));
}

// A trashed item is listed once, with its info file's bytes, by the path that goes and where
// it was: the Path of its info file with its percent-escapes decoded (a "%" that starts no
// escape stays, a decoded byte that is not UTF-8 is escaped like any path), a relative one
// from the folder the trash lies in.
TEST(CommandLineProcess, ATrashedItemIsListedWithWhereItWas) {
  ScratchWorld world;
  const std::string trash = world.home() + "/.local/share/Trash";
  const struct {
    const char* name;
    const char* path;  // as Path= writes it
    std::string original;
    bool escaped;
  } items[] = {
      {"notes.txt", "/home/me/my%20notes.txt", "/home/me/my notes.txt", false},
      {"odd", "/home/me/100%zz%4", "/home/me/100%zz%4", false},
      {"latin", "/home/me/caf%E9", "/home/me/caf\\xE9", true},
      {"relative", "docs/r%C3%A9sum%C3%A9", world.home() + "/.local/share/docs/résumé", false},
  };
  std::map<std::string, std::int64_t> bytes;
  std::int64_t size = 1000;
  for (const auto& item : items) {
    const std::string info = "[Trash Info]\nPath=" + std::string(item.path) + "\nDeletionDate=2000-01-01T00:00:00\n";
    testing_support::writeFile(trash + "/files/" + item.name, size);
    testing_support::writeText(trash + "/info/" + item.name + ".trashinfo", info);
    bytes[item.name] = size + static_cast<std::int64_t>(info.size());
    size += 1000;
  }

  const std::vector<std::string> lines = linesOf(run(world, {"--preview"}).out);
  const json preview = json::parse(run(world, {"--preview", "--json"}).out);
  const json* listed = nullptr;
  for (const json& category : preview.at("categories"))
    if (category.at("key") == "trash") listed = &category.at("items");
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->size(), std::size(items));  // no row of an info file
  for (const auto& item : items) {
    const std::string path = trash + "/files/" + item.name;
    const std::string line = "    " + Cleaner::fmt(bytes[item.name]) + "  " + path + "（原位置：" + item.original + "）";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    const auto it = std::find_if(listed->begin(), listed->end(), [&](const json& i) { return i.at("path") == path; });
    ASSERT_NE(it, listed->end()) << path;
    EXPECT_EQ(it->at("bytes"), bytes[item.name]) << path;
    EXPECT_EQ(it->at("original"), item.original) << path;
    EXPECT_EQ(it->value("originalEscaped", false), item.escaped) << path;
  }
}

// A mount point inside an old folder stays, is reported as such, and the preview said so.
TEST(CommandLineProcess, AMountPointIsReportedAndThePreviewForesawIt) {
  ScratchWorld world;
  if (std::system("unshare -m --propagation private true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  const std::string old = world.home() + "/.Trash/old";
  testing_support::writeFile(old + "/gone", 300);
  testing_support::makeDirs(old + "/mnt");
  testing_support::setAge(old, std::chrono::system_clock::now(), 9 * kDay);
  const std::string old9 = std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() -
      9 * 86400);
  const std::string script = "mount -t tmpfs -o size=1m tavrin-test \"$1/mnt\" || exit 77; : > \"$1/mnt/inner\"; "
                             "touch -d @" + old9 + " \"$1\"; \"$2\" --preview --json > \"$3/preview.json\"; "
                             "\"$2\" --clean --json > \"$3/clean.json\"";
  const std::string command = "unshare -m --propagation private sh -c '" + script + "' sh '" + old + "' '" +
                              TAVRIN_EXECUTABLE + "' '" + world.base() + "'";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount tmpfs here";
  ASSERT_EQ(status, 0);
  const json preview = json::parse(readText(world.base() + "/preview.json"));
  const json clean = json::parse(readText(world.base() + "/clean.json"));
  EXPECT_EQ(itemsOf(clean), itemsOf(preview));
  const auto items = itemsOf(preview);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(std::get<1>(items[0]), old);
  EXPECT_EQ(std::get<2>(items[0]), 300);
  EXPECT_TRUE(std::get<3>(items[0]));  // partial
  ASSERT_EQ(clean.at("resistedCount"), 1);
  EXPECT_EQ(clean.at("resisted")[0].at("reason"), "mount-point");
  EXPECT_EQ(clean.at("resisted")[0].at("path"), old + "/mnt");
  EXPECT_TRUE(exists(old + "/mnt"));
  EXPECT_FALSE(exists(old + "/gone"));
}

}  // namespace
