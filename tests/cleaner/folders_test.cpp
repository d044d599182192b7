// Folders from the environment: $TMPDIR and $XDG_CACHE_HOME are swept only when they
// cannot reach the home folder or another category's folder; otherwise the defaults are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "cleaner/folders.hpp"
#include "fixture.hpp"
#include "platform/places.hpp"

namespace cleaner_test {
namespace {

using W = const testing_support::ScratchWorld&;

struct EnvCase {
  std::string label;
  const char* variable;                     // TMPDIR or XDG_CACHE_HOME
  std::function<std::string(W)> value;      // what the environment says
  bool taken;                               // swept as it is, or the default instead
};

void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.label; }

std::vector<EnvCase> envCases() {
  std::vector<EnvCase> cases;
  for (const char* variable : {"TMPDIR", "XDG_CACHE_HOME"}) {
    const std::string prefix = variable[0] == 'T' ? "tmpdir_" : "cache_";
    auto add = [&](const char* label, std::function<std::string(W)> value, bool taken) {
      cases.push_back({prefix + label, variable, std::move(value), taken});
    };
    add("home", [](W w) { return w.home(); }, false);
    add("home_with_slash", [](W w) { return w.home() + "/"; }, false);
    add("parent_of_home", [](W w) { return w.base(); }, false);
    add("link_to_home", [](W w) { return w.base() + "/home-link"; }, false);
    add("dotted_home", [](W w) { return w.home() + "/Documents/.."; }, false);
    add("relative", [](W) { return std::string("Documents"); }, false);
    add("holds_caches", [](W w) { return w.home() + "/Library"; }, false);
    add("is_downloads", [](W w) { return w.home() + "/Downloads"; }, false);
    add("holds_system_tmp", [](W w) { return w.root(); }, false);
    add("legitimate", [](W w) { return w.base() + "/own"; }, true);
  }
  // The system's temporary folder is what $TMPDIR names on many machines.
  cases.push_back({"tmpdir_is_system_tmp", "TMPDIR", [](W w) { return w.root() + "/tmp"; }, true});
  cases.push_back({"cache_is_system_tmp", "XDG_CACHE_HOME", [](W w) { return w.root() + "/tmp"; }, false});
  return cases;
}

// Ahead of the present, so that a legitimate cache folder's old scratch is old by its
// change time too.
class EnvironmentFolders : public PinnedWorld, public ::testing::WithParamInterface<EnvCase> {
 protected:
  EnvironmentFolders() : PinnedWorld(kChangedLongAgo), cwd_(std::filesystem::current_path()) {}
  ~EnvironmentFolders() override { std::filesystem::current_path(cwd_); }

 private:
  std::filesystem::path cwd_;
};

// A world where the user's own files are old: whatever the environment says, a clean of
// every category leaves them, and a legitimate folder is still swept.
TEST_P(EnvironmentFolders, NeverAimAtTheUsersFiles) {
  const EnvCase& c = GetParam();
  const std::string docs = folder(home() + "/Documents");
  file(docs + "/old-report", 1000, 400 * kDay);
  file(docs + "/today", 1000);
  file(home() + "/Pictures/old-photo", 1000, 400 * kDay);
  file(home() + "/Downloads/notes.txt", 1000, 400 * kDay);
  file(home() + "/Library/Caches/app/young", 1000);
  age(home() + "/Library/Caches/app", 0);
  age(docs, 400 * kDay);
  age(home() + "/Pictures", 400 * kDay);
  link(world().base() + "/home-link", home());
  file(world().base() + "/own/old-scratch", 700, 30 * kDay);
  std::filesystem::current_path(home());  // where a relative value would point
  const std::string value = c.value(world());
  setenv(c.variable, value.c_str(), 1);

  const bool temp = std::string(c.variable) == "TMPDIR";
  const std::string chosen = temp ? Cleaner::folders::temp() : Cleaner::folders::cache();
  const std::string fallback = temp ? world().root() + "/tmp" : home() + "/.cache";
  EXPECT_EQ(chosen, c.taken ? value : fallback);

  Cleaner::run(Cleaner::Config{});
  EXPECT_TRUE(exists(docs + "/old-report"));
  EXPECT_TRUE(exists(docs + "/today"));
  EXPECT_TRUE(exists(home() + "/Pictures/old-photo"));
  EXPECT_TRUE(exists(home() + "/Downloads/notes.txt"));
  EXPECT_TRUE(exists(home() + "/Library/Caches/app/young"));
  EXPECT_EQ(exists(world().base() + "/own/old-scratch"), value != world().base() + "/own");
}

INSTANTIATE_TEST_SUITE_P(All, EnvironmentFolders, ::testing::ValuesIn(envCases()),
                         [](const auto& info) { return info.param.label; });

// "/" is never swept. Asked of the choice alone: a clean would reach the real system if
// the rule ever broke.
using EnvironmentChoice = PinnedWorld;

TEST_F(EnvironmentChoice, TheRootFolderIsNeverTaken) {
  setenv("TMPDIR", "/", 1);
  setenv("XDG_CACHE_HOME", "/", 1);
  EXPECT_EQ(Cleaner::folders::temp(), world().root() + "/tmp");
  EXPECT_EQ(Cleaner::folders::cache(), home() + "/.cache");
  setenv("TMPDIR", "//", 1);
  EXPECT_EQ(Cleaner::folders::temp(), world().root() + "/tmp");
}

// Every swept folder, from the environment or fixed, is refused where it really is (links
// and ".." resolved) when it is the home folder or above it, holds another swept folder not
// inside it by design, or is or holds one of the program's own folders. Each case moves
// one folder so; the clean of every category that follows leaves the user's old files and
// the program's settings, log and agent units, and the choice says what stands in.
struct RefusalCase {
  const char* label;
  std::function<void(W)> arrange;  // sets a variable, writes user-dirs.dirs or plants a link
  std::function<std::string()> chosen;
  std::function<std::string(W)> expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class Refusal : public PinnedWorld, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  Refusal() : PinnedWorld(kChangedLongAgo) {}
};

std::string appFolder(const std::string& base) { return base + "/com.hollent.tavrin"; }

// A link at `path` to `target`, in place of a folder the world may have made there.
void plant(const std::string& path, const std::string& target) {
  std::filesystem::remove_all(path);
  testing_support::makeDirs(std::filesystem::path(path).parent_path().string());
  EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

TEST_P(Refusal, NoSweptFolderReachesTheHomeOrTheProgramsOwnFiles) {
  const RefusalCase& c = GetParam();
  const W w = world();
  const std::vector<std::string> precious = {
      file(home() + "/Documents/old-report", 1000, 400 * kDay),
      file(home() + "/old-archive.zip", 2000, 400 * kDay),
      file(appFolder(w.configHome()) + "/settings.json", 300, 400 * kDay),
      file(appFolder(w.stateHome()) + "/Tavrin.log", 400, 400 * kDay),
      file(w.configHome() + "/systemd/user/com.hollent.tavrin.agent.timer", 500, 400 * kDay),
      file(w.configHome() + "/systemd/user/com.hollent.tavrin.agent.service", 600, 400 * kDay)};
  for (const std::string& dir : {home() + "/Documents", appFolder(w.configHome()), appFolder(w.stateHome()),
                                 w.configHome() + "/systemd/user", w.configHome() + "/systemd"})
    age(dir, 400 * kDay);
  c.arrange(w);
  EXPECT_EQ(c.chosen(), c.expected(w));
  Cleaner::run(Cleaner::Config{});
  for (const std::string& path : precious) EXPECT_TRUE(exists(path)) << path;
}

std::string none(W) { return {}; }
std::string systemTmp(W w) { return w.root() + "/tmp"; }
std::string homeCache(W w) { return w.home() + "/.cache"; }

INSTANTIATE_TEST_SUITE_P(
    All, Refusal,
    ::testing::Values(
        // ~/.cache stands in for a refused $XDG_CACHE_HOME, and is refused the same way.
        RefusalCase{"cache_default_links_to_home",
                    [](W w) {
                      unsetenv("XDG_CACHE_HOME");
                      plant(w.home() + "/.cache", w.home());
                    },
                    Cleaner::folders::cache, none},
        RefusalCase{"cache_default_links_to_home_behind_a_refused_variable",
                    [](W w) {
                      setenv("XDG_CACHE_HOME", w.home().c_str(), 1);
                      plant(w.home() + "/.cache", w.base());
                    },
                    Cleaner::folders::cache, none},
        RefusalCase{"cache_is_the_config_folder",
                    [](W w) { setenv("XDG_CACHE_HOME", w.configHome().c_str(), 1); }, Cleaner::folders::cache,
                    homeCache},
        RefusalCase{"cache_holds_the_agent_units",
                    [](W w) { setenv("XDG_CACHE_HOME", (w.configHome() + "/systemd").c_str(), 1); },
                    Cleaner::folders::cache, homeCache},
        RefusalCase{"cache_holds_the_log_folder",
                    [](W w) { setenv("XDG_CACHE_HOME", w.stateHome().c_str(), 1); },
                    Cleaner::folders::cache, homeCache},
        RefusalCase{"tmpdir_is_the_config_folder", [](W w) { setenv("TMPDIR", w.configHome().c_str(), 1); },
                    Cleaner::folders::temp, systemTmp},
        RefusalCase{"tmpdir_is_the_settings_folder",
                    [](W w) { setenv("TMPDIR", appFolder(w.configHome()).c_str(), 1); }, Cleaner::folders::temp,
                    systemTmp},
        RefusalCase{"tmpdir_is_the_log_folder",
                    [](W w) { setenv("TMPDIR", appFolder(w.stateHome()).c_str(), 1); }, Cleaner::folders::temp,
                    systemTmp},
        RefusalCase{"tmpdir_is_the_units_folder",
                    [](W w) { setenv("TMPDIR", (w.configHome() + "/systemd/user").c_str(), 1); },
                    Cleaner::folders::temp, systemTmp},
        RefusalCase{"tmpdir_links_to_the_config_folder",
                    [](W w) {
                      plant(w.base() + "/config-link", w.configHome());
                      setenv("TMPDIR", (w.base() + "/config-link").c_str(), 1);
                    },
                    Cleaner::folders::temp, systemTmp},
        RefusalCase{"downloads_is_the_config_folder",
                    [](W w) {
                      testing_support::writeText(w.configHome() + "/user-dirs.dirs",
                                                 "XDG_DOWNLOAD_DIR=\"$HOME/.config\"\n");
                    },
                    Cleaner::folders::userDownloads, none},
        // The system's temporary folder stands in for $TMPDIR, and is refused the same way.
        RefusalCase{"system_tmp_links_to_home",
                    [](W w) {
                      unsetenv("TMPDIR");
                      plant(w.root() + "/tmp", w.home());
                    },
                    Cleaner::folders::temp, none},
        // Fixed folders, each a link to the home folder or above it.
        RefusalCase{"library_caches_link_to_home", [](W w) { plant(w.home() + "/Library/Caches", w.home()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kCaches)); }, none},
        RefusalCase{"library_logs_link_to_home", [](W w) { plant(w.home() + "/Library/Logs", w.home()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kLogs)); }, none},
        RefusalCase{"trash_links_to_home", [](W w) { plant(w.home() + "/.Trash", w.home()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kTrash)); }, none},
        RefusalCase{"trash_links_above_home", [](W w) { plant(w.home() + "/.Trash", w.base()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kTrash)); }, none},
        RefusalCase{"downloads_link_to_home", [](W w) { plant(w.home() + "/Downloads", w.home()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kDownloads)); },
                    none},
        RefusalCase{"hollent_links_to_home", [](W w) { plant(w.home() + "/Downloads/Hollent下载", w.home()); },
                    [] {
                      return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kDownloads) +
                                                     std::string(Cleaner::folders::kHollent));
                    },
                    none},
        RefusalCase{"flatpak_apps_link_to_home", [](W w) { plant(w.home() + "/.var/app", w.home()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kFlatpakApps)); },
                    none},
        RefusalCase{"desktop_trash_links_to_home", [](W w) { plant(w.home() + "/.local/share/Trash", w.home()); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::desktopTrash()); }, none},
        RefusalCase{"var_tmp_links_to_home", [](W w) { plant(w.root() + "/var/tmp", w.home()); },
                    [] { return Cleaner::folders::swept(platform::systemPath(Cleaner::folders::kVarTmp)); }, none},
        // A folder the logs sweep holds by design may not be the folder that holds it.
        RefusalCase{"crash_reports_link_to_the_logs",
                    [](W w) { plant(w.home() + "/Library/Logs/DiagnosticReports", w.home() + "/Library/Logs"); },
                    [] { return Cleaner::folders::swept(Cleaner::folders::inHome(Cleaner::folders::kCrashReports)); },
                    none}),
    [](const auto& info) { return std::string(info.param.label); });

// A fixed folder that is a link to "/" is never swept. Asked of the choice alone: a clean
// would reach the real system if the rule ever broke.
TEST_F(EnvironmentChoice, AFixedFolderThatLinksToTheRootIsNeverTaken) {
  unsetenv("XDG_CACHE_HOME");
  for (std::string_view suffix : {Cleaner::folders::kCaches, Cleaner::folders::kLogs, Cleaner::folders::kTrash,
                                  Cleaner::folders::kDownloads, Cleaner::folders::kXdgCache}) {
    const std::string path = Cleaner::folders::inHome(suffix);
    plant(path, "/");
    EXPECT_EQ(Cleaner::folders::swept(path), "") << path;
    if (suffix == Cleaner::folders::kXdgCache) {
      EXPECT_EQ(Cleaner::folders::cache(), "");
    }
    std::filesystem::remove(path);  // the link alone
  }
  // Without the links, each stands, and the folder the logs sweep holds by design as well.
  testing_support::makeDirs(home() + "/Library/Logs/DiagnosticReports");
  for (std::string_view suffix : {Cleaner::folders::kCaches, Cleaner::folders::kLogs, Cleaner::folders::kCrashReports,
                                  Cleaner::folders::kTrash, Cleaner::folders::kDownloads})
    EXPECT_EQ(Cleaner::folders::swept(Cleaner::folders::inHome(suffix)), Cleaner::folders::inHome(suffix));
  EXPECT_EQ(Cleaner::folders::cache(), home() + "/.cache");
}

// A folder named with ".." is swept, and reported, as the folder it is: the ".." taken
// after the links before it, as the kernel takes it. The keep list then meets its entries.
struct DotDotCase {
  const char* label;
  std::function<void(W)> arrange;
  std::function<std::string()> chosen;
  std::function<std::string(W)> expected;  // the folder swept, as it is named
};

void PrintTo(const DotDotCase& c, std::ostream* os) { *os << c.label; }

class DotDot : public PinnedWorld, public ::testing::WithParamInterface<DotDotCase> {
 protected:
  DotDot() : PinnedWorld(kChangedLongAgo) {}
};

TEST_P(DotDot, AFolderIsSweptAndReportedWhereItIs) {
  const DotDotCase& c = GetParam();
  const W w = world();
  folder(home() + "/Downloads");
  folder(home() + "/Music");
  c.arrange(w);
  const std::string swept = c.expected(w);
  EXPECT_EQ(c.chosen(), swept);
  const std::string kept = file(swept + "/hf.zip/model", 100, 400 * kDay);
  const std::string gone = file(swept + "/pip.zip/wheel", 200, 400 * kDay);
  age(swept + "/hf.zip", 400 * kDay);
  age(swept + "/pip.zip", 400 * kDay);
  const std::string keep = swept.starts_with(home() + "/") ? "~" + swept.substr(home().size()) : swept;
  Cleaner::Config config;
  config.keep = {keep + "/hf.zip"};
  const Cleaner::Details preview = Cleaner::preview(config);
  bool listed = false;
  for (const Cleaner::CategoryDetail& category : preview.categories)
    for (const Cleaner::Item& item : category.items) {
      EXPECT_EQ(item.path.find(".."), std::string::npos) << item.path;
      listed = listed || item.path == swept + "/pip.zip";
    }
  EXPECT_TRUE(listed);
  Cleaner::run(config);
  EXPECT_TRUE(exists(kept));
  EXPECT_FALSE(exists(gone));
}

INSTANTIATE_TEST_SUITE_P(
    All, DotDot,
    ::testing::Values(
        DotDotCase{"cache", [](W w) { setenv("XDG_CACHE_HOME", (w.home() + "/Downloads/../.cache").c_str(), 1); },
                   Cleaner::folders::cache, homeCache},
        DotDotCase{"tmpdir", [](W w) { setenv("TMPDIR", (w.home() + "/Music/../scratch/").c_str(), 1); },
                   Cleaner::folders::temp, [](W w) { return w.home() + "/scratch"; }},
        // Lexically home/away/.. would be the home folder; the kernel takes it to where the
        // link leads.
        DotDotCase{"tmpdir_after_a_link",
                   [](W w) {
                     testing_support::makeDirs(w.base() + "/elsewhere/inner");
                     plant(w.home() + "/away", w.base() + "/elsewhere/inner");
                     setenv("TMPDIR", (w.home() + "/away/..").c_str(), 1);
                   },
                   Cleaner::folders::temp, [](W w) { return w.base() + "/elsewhere"; }},
        DotDotCase{"download_folder",
                   [](W w) {
                     testing_support::writeText(w.configHome() + "/user-dirs.dirs",
                                                "XDG_DOWNLOAD_DIR=\"$HOME/Music/../下载\"\n");
                   },
                   Cleaner::folders::userDownloads, [](W w) { return w.home() + "/下载"; }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cleaner_test
