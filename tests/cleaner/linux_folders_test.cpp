// The folders Linux adds: caches in use left alone, /var/tmp by the age of whole trees,
// and the user's own download folder with the Linux packages among the installers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/walker.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

// The whole-tree rules count the change time too.
class LinuxFolders : public PinnedWorld {
 protected:
  LinuxFolders() : PinnedWorld(kChangedLongAgo) {}
};

struct TreeCase {
  const char* label;
  std::function<std::string(const testing_support::ScratchWorld&)> folder;
  std::function<std::int64_t()> clean;
  double limitDays;
};

class TreeAge : public LinuxFolders, public ::testing::WithParamInterface<TreeCase> {};

// An old folder holding one file written now stays whole; the same folder with everything
// old goes whole; a folder whose own time is young is judged one level down.
TEST_P(TreeAge, AnEntryIsOldOnlyWhenItsWholeTreeIs) {
  const TreeCase& c = GetParam();
  const std::string dir = folder(c.folder(world()));
  const double old = c.limitDays * kDay + 1;
  file(dir + "/in-use/profile/cache2/entry", 100);
  file(dir + "/in-use/profile/old-entry", 200, 99 * kDay);
  age(dir + "/in-use/profile/cache2", 99 * kDay);
  age(dir + "/in-use/profile", 99 * kDay);
  age(dir + "/in-use", 99 * kDay);
  file(dir + "/unused/a/b", 300, old);
  file(dir + "/unused/.hidden", 7, old);
  age(dir + "/unused/a", old);
  age(dir + "/unused", old);
  file(dir + "/at-limit/f", 400, c.limitDays * kDay);
  age(dir + "/at-limit", old);
  file(dir + "/old-file", 500, old);
  EXPECT_EQ(c.clean(), 300 + 7 + 500) << c.label;
  EXPECT_TRUE(exists(dir + "/in-use/profile/cache2/entry"));
  EXPECT_TRUE(exists(dir + "/in-use/profile/old-entry"));  // one level down, still in a tree in use
  EXPECT_FALSE(exists(dir + "/unused"));
  EXPECT_TRUE(exists(dir + "/at-limit/f"));
  EXPECT_FALSE(exists(dir + "/old-file"));
}

INSTANTIATE_TEST_SUITE_P(
    All, TreeAge,
    ::testing::Values(
        TreeCase{"xdg_cache", [](const auto& w) { return w.home() + "/.cache"; },
                 [] { return Cleaner::cleanUserCaches(7).freed; }, 7},
        TreeCase{"flatpak_cache", [](const auto& w) { return w.home() + "/.var/app/org.example.App/cache"; },
                 [] { return Cleaner::cleanUserCaches(7).freed; }, 7},
        TreeCase{"var_tmp", [](const auto& w) { return w.root() + "/var/tmp"; },
                 [] { return Cleaner::cleanTemp().freed; }, 30}),
    [](const auto& info) { return std::string(info.param.label); });

// One level down in a young cache folder, each entry is judged by its own whole tree too;
// ~/Library/Caches keeps its rule, where an old folder goes whole.
TEST_F(LinuxFolders, YoungCacheFoldersAreJudgedOneLevelDownAndTheLibraryKeepsItsRule) {
  const std::string cache = home() + "/.cache";
  file(cache + "/app/old-tree/x", 100, 30 * kDay);
  age(cache + "/app/old-tree", 30 * kDay);
  file(cache + "/app/live-tree/x", 200);
  age(cache + "/app/live-tree", 30 * kDay);
  file(cache + "/app/live-tree/deeper/old", 300, 30 * kDay);
  const std::string library = home() + "/Library/Caches";
  file(library + "/app/young-file", 400);
  age(library + "/app", 30 * kDay);
  EXPECT_EQ(Cleaner::cleanUserCaches(7).freed, 100 + 400);
  EXPECT_FALSE(exists(cache + "/app/old-tree"));
  EXPECT_TRUE(exists(cache + "/app/live-tree/deeper/old"));
  EXPECT_FALSE(exists(library + "/app"));
}

TEST_F(LinuxFolders, VarTmpKeepsThirtyDaysAndOtherUsersEntries) {
  const std::string dir = folder(world().root() + "/var/tmp");
  ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
  file(dir + "/mine-31", 100, 31 * kDay);
  file(dir + "/mine-20", 200, 20 * kDay);
  file(dir + "/theirs-31", 300, 31 * kDay);
  ASSERT_EQ(::lchown((dir + "/theirs-31").c_str(), 1001, 1001), 0);
  EXPECT_EQ(Cleaner::cleanTemp().freed, 100);
  EXPECT_FALSE(exists(dir + "/mine-31"));
  EXPECT_TRUE(exists(dir + "/mine-20"));
  EXPECT_TRUE(exists(dir + "/theirs-31"));
}

// A tree unpacked today keeps the old modification times of its archive, but its change
// time is today's: it is new for the whole-tree rules. ~/Library/Caches keeps the rule of
// modification times alone. (The world is pinned to the present: what the test makes was
// changed just now.)
using ChangeTime = PinnedWorld;

TEST_F(ChangeTime, ATreeUnpackedTodayWithOldTimesIsNew) {
  const std::vector<std::string> trees = {home() + "/.cache/unpacked", world().root() + "/var/tmp/unpacked",
                                          home() + "/Library/Caches/unpacked"};
  for (const std::string& tree : trees) {
    file(tree + "/lib/a", 100, 99 * kDay);
    age(tree + "/lib", 99 * kDay);
    age(tree, 99 * kDay);
  }
  EXPECT_EQ(Cleaner::cleanUserCaches(7).freed, 100);
  EXPECT_EQ(Cleaner::cleanTemp().freed, 0);
  EXPECT_TRUE(exists(trees[0] + "/lib/a"));
  EXPECT_TRUE(exists(trees[1] + "/lib/a"));
  EXPECT_FALSE(exists(trees[2]));
}

// What a whole-tree rule chose is checked again as it goes: an entry written since (here,
// between the judgement and the removal) stays, and so do its folders.
TEST_F(LinuxFolders, WhatWasWrittenAfterATreeWasJudgedStaysWithItsFolders) {
  const std::string cache = home() + "/.cache";
  file(cache + "/tree/a/old", 100, 30 * kDay);
  file(cache + "/tree/a/written-since", 200);
  file(cache + "/tree/b/old", 300, 30 * kDay);
  for (const char* f : {"/tree/a", "/tree/b", "/tree"}) age(cache + f, 30 * kDay);
  Cleaner::detail::SweptFolder top = Cleaner::detail::openSwept(cache);
  ASSERT_TRUE(top);
  top.scope.untouchedBefore = Cleaner::detail::cutoffDaysAgo(7);
  const Cleaner::detail::Context context = Cleaner::detail::Context::alone();
  const Cleaner::detail::Removal removal =
      Cleaner::detail::removeItem(Cleaner::detail::Remover(context, top.scope), {top.fd.get(), top.path, "tree"},
                                  platform::EntryType::Folder, nullptr);
  EXPECT_EQ(removal.bytes, 100 + 300);
  EXPECT_FALSE(removal.gone);
  EXPECT_TRUE(exists(cache + "/tree/a/written-since"));
  EXPECT_FALSE(exists(cache + "/tree/a/old"));
  EXPECT_FALSE(exists(cache + "/tree/b"));
}

struct UserDirsCase {
  const char* label;
  const char* line;        // user-dirs.dirs, or nullptr for none
  const char* downloads;   // where the old installers lie, below the home folder
  bool swept;
};

class UserDownloads : public PinnedWorld, public ::testing::WithParamInterface<UserDirsCase> {};

TEST_P(UserDownloads, TheDownloadFolderOfUserDirsGetsTheDownloadRules) {
  const UserDirsCase& c = GetParam();
  const std::string dir = home() + c.downloads;
  if (c.line) {
    std::string line = c.line;
    if (const std::size_t at = line.find("@BASE@"); at != std::string::npos) line.replace(at, 6, world().base());
    testing_support::writeText(world().configHome() + "/user-dirs.dirs", line + "\n");
  }
  file(dir + "/ubuntu.iso", 1000, 61 * kDay);
  file(dir + "/tool.deb", 200, 61 * kDay);
  file(dir + "/app.AppImage", 50, 61 * kDay);
  file(dir + "/notes.txt", 30, 61 * kDay);
  file(dir + "/Hollent下载/old", 7, 31 * kDay);
  file(dir + "/young.rpm", 5, 59 * kDay);
  EXPECT_EQ(Cleaner::cleanOldDownloads(30).freed, c.swept ? 1000 + 200 + 7 : 0);
  EXPECT_EQ(exists(dir + "/ubuntu.iso"), !c.swept);
  EXPECT_EQ(exists(dir + "/tool.deb"), !c.swept);
  EXPECT_EQ(exists(dir + "/Hollent下载/old"), !c.swept);
  EXPECT_TRUE(exists(dir + "/app.AppImage"));  // run from where it lies
  EXPECT_TRUE(exists(dir + "/notes.txt"));
  EXPECT_TRUE(exists(dir + "/young.rpm"));
}

INSTANTIATE_TEST_SUITE_P(
    All, UserDownloads,
    ::testing::Values(
        UserDirsCase{"home_relative", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"", "/下载", true},
        UserDirsCase{"absolute", "XDG_DOWNLOAD_DIR=\"@BASE@/home/dl\"", "/dl", true},
        UserDirsCase{"relative_ignored", "XDG_DOWNLOAD_DIR=\"下载\"", "/下载", false},
        UserDirsCase{"no_file", nullptr, "/下载", false},
        UserDirsCase{"default_folder", nullptr, "/Downloads", true},
        // xdg-user-dirs resets a removed folder to $HOME: never swept for old archives.
        UserDirsCase{"the_home_itself", "XDG_DOWNLOAD_DIR=\"$HOME/\"", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cleaner_test
