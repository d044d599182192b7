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

}  // namespace
}  // namespace cleaner_test
