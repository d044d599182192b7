// The age-based sweeps and dirSize on small fixture trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

using Sweeps = PinnedWorld;

struct AgeCase {
  const char* name;
  double age;
  bool goes;
};

TEST_F(Sweeps, ChildrenAreOldOnlyStrictlyBeforeTheCutoff) {
  const std::string dir = folder(home() + "/swept");
  const std::vector<AgeCase> cases = {
      {"at-cutoff", 7 * kDay, false},
      {"second-before", 7 * kDay + 1, true},
      {"microsecond-before", 7 * kDay + 1e-6, true},  // compared below the second
      {"young", 6 * kDay, false},
      {"future", -kDay, false},
      {"ancient", 900 * kDay, true},
  };
  std::int64_t expected = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::int64_t size = std::int64_t{1} << (i + 4);  // distinct sizes tell who went
    file(dir + "/" + cases[i].name, size, cases[i].age);
    if (cases[i].goes) expected += size;
  }
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 1), expected);
  for (const AgeCase& c : cases) EXPECT_EQ(exists(dir + "/" + c.name), !c.goes) << c.name;
}

TEST_F(Sweeps, TheCutoffKeepsTheFractionOfTheSecond) {
  // Now half a second past a whole second: an entry modified a microsecond before the cutoff
  // lies in the cutoff's own second.
  const platform::TimePoint halfPast = now() + std::chrono::milliseconds(500);
  platform::setNowForTesting(halfPast);
  const std::string dir = folder(home() + "/swept");
  testing_support::writeFile(dir + "/at-cutoff", 1);
  testing_support::setAge(dir + "/at-cutoff", halfPast, 3 * kDay);
  testing_support::writeFile(dir + "/just-before", 10);
  testing_support::setAge(dir + "/just-before", halfPast, 3 * kDay + 1e-6);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 3, 1), 10);
  EXPECT_TRUE(exists(dir + "/at-cutoff"));
}

TEST_F(Sweeps, DepthTwoJudgesTheEntriesOfYoungSubfoldersAndNoDeeper) {
  for (const int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    const std::string dir = folder(home() + "/depth" + std::to_string(depth));
    file(dir + "/young/old.bin", 300, 8 * kDay);
    file(dir + "/young/fresh.bin", 5, kDay);
    file(dir + "/young/deeper/old.bin", 700, 8 * kDay);
    file(dir + "/old-folder/fresh.bin", 11, kDay);
    age(dir + "/old-folder", 8 * kDay);
    EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, depth), 11 + (depth == 2 ? 300 : 0));
    EXPECT_EQ(exists(dir + "/young/old.bin"), depth == 1);
    EXPECT_TRUE(exists(dir + "/young/fresh.bin"));
    EXPECT_TRUE(exists(dir + "/young/deeper/old.bin"));
    EXPECT_FALSE(exists(dir + "/old-folder"));
  }
}

TEST_F(Sweeps, ProtectedNamesAreNeitherRemovedNorEntered) {
  const std::string dir = folder(home() + "/Library/Logs");
  file(dir + "/Tavrin.log", 10, 99 * kDay);
  file(dir + "/aRererodidodb/old.bin", 20, 99 * kDay);
  age(dir + "/aRererodidodb", 99 * kDay);
  file(dir + "/MyTavrinApp/old.bin", 30, 99 * kDay);  // young folder, not descended into
  file(dir + "/tavrin.log", 40, 99 * kDay);           // letter case matters
  file(dir + "/RERERODIDOD", 50, 99 * kDay);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 2), 90);
  EXPECT_TRUE(exists(dir + "/Tavrin.log"));
  EXPECT_TRUE(exists(dir + "/aRererodidodb/old.bin"));
  EXPECT_TRUE(exists(dir + "/MyTavrinApp/old.bin"));
  EXPECT_FALSE(exists(dir + "/tavrin.log"));
  EXPECT_FALSE(exists(dir + "/RERERODIDOD"));
}

TEST_F(Sweeps, HiddenEntriesStayAndAFolderThatGoesCountsAllItHolds) {
  const std::string dir = folder(home() + "/swept");
  file(dir + "/.hidden-old", 100, 99 * kDay);
  file(dir + "/.hidden-folder/old", 100, 99 * kDay);
  age(dir + "/.hidden-folder", 99 * kDay);
  // An old folder goes whole, and every byte of it counts, hidden ones too; dirSize still
  // measures only what is visible.
  file(dir + "/old/.dot", 1000, kDay);
  file(dir + "/old/.cache/big", 2000, kDay);
  file(dir + "/old/young", 7, kDay);
  age(dir + "/old", 99 * kDay);
  EXPECT_EQ(Cleaner::dirSize(dir + "/old"), 7);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 2), 1000 + 2000 + 7);
  EXPECT_TRUE(exists(dir + "/.hidden-old"));
  EXPECT_TRUE(exists(dir + "/.hidden-folder/old"));
  EXPECT_FALSE(exists(dir + "/old"));
}

// A file with several names frees its bytes when its last name goes, in a clean and its
// preview alike; a name left elsewhere (a link someone planted beside one of ours) keeps them.
TEST_F(Sweeps, AFileWithSeveralNamesCountsOnceItsLastNameGoes) {
  const std::string trash = home() + "/.Trash";
  file(trash + "/old/a", 1000, 30 * kDay);
  ASSERT_EQ(::link((trash + "/old/a").c_str(), (trash + "/old/b").c_str()), 0);
  ASSERT_EQ(::link((trash + "/old/a").c_str(), (trash + "/c").c_str()), 0);
  file(home() + "/Documents/report", 500, 30 * kDay);
  ASSERT_EQ(::link((home() + "/Documents/report").c_str(), (trash + "/planted").c_str()), 0);
  age(trash + "/old", 30 * kDay);
  age(trash + "/c", 30 * kDay);  // a name's time is its file's: set once for all three
  Cleaner::Config trashOnly;
  trashOnly.caches = trashOnly.logs = trashOnly.temp = trashOnly.xcode = trashOnly.updates =
      trashOnly.downloads = false;
  EXPECT_EQ(Cleaner::preview(trashOnly).freed, 1000);
  EXPECT_EQ(Cleaner::run(trashOnly).freed, 1000);
  EXPECT_FALSE(exists(trash + "/c"));
  EXPECT_FALSE(exists(trash + "/planted"));
  EXPECT_TRUE(exists(home() + "/Documents/report"));
}

TEST_F(Sweeps, NothingToSweepYieldsZero) {
  file(home() + "/plain", 100, 99 * kDay);
  folder(home() + "/empty");
  EXPECT_EQ(Cleaner::cleanOldChildren(home() + "/missing", 0, 2), 0);
  EXPECT_EQ(Cleaner::cleanOldChildren(home() + "/plain", 0, 2), 0);
  EXPECT_EQ(Cleaner::cleanOldFiles(home() + "/missing", 0, 0), 0);
  EXPECT_EQ(Cleaner::dirSize(home() + "/missing"), 0);
  EXPECT_EQ(Cleaner::dirSize(home() + "/plain"), 0);
  EXPECT_EQ(Cleaner::dirSize(home() + "/empty"), 0);
  EXPECT_TRUE(exists(home() + "/plain"));
}

TEST_F(Sweeps, DirSizeCountsEveryVisibleFileAtAnyDepth) {
  const std::string dir = folder(home() + "/measured");
  file(dir + "/a", 1);
  file(dir + "/b/c", 20);
  file(dir + "/b/d/e/f", 300);
  file(dir + "/b/.g", 4000);
  file(dir + "/.h/i", 50000);
  EXPECT_EQ(Cleaner::dirSize(dir), 321);
}

struct FileCase {
  const char* path;
  std::int64_t size;
  double age;
  bool goes;
};

TEST_F(Sweeps, OldFilesGoFromTheMinimumSizeUpAnywhereBelowHiddenOnesToo) {
  constexpr std::int64_t kMin = 10 * 1024 * 1024;
  const std::string dir = folder(home() + "/var");
  const std::vector<FileCase> cases = {
      {"/exact", kMin, 8 * kDay, true},
      {"/one-less", kMin - 1, 8 * kDay, false},
      {"/at-cutoff", kMin + 1, 7 * kDay, false},
      {"/second-before", kMin + 2, 7 * kDay + 1, true},
      {"/a/b/c/deep", kMin + 3, 30 * kDay, true},
      {"/.hidden", kMin + 4, 30 * kDay, true},
      {"/.dot-folder/inside", kMin + 5, 30 * kDay, true},
      {"/App.app/Contents/blob", kMin + 6, 30 * kDay, true},
  };
  std::int64_t expected = 0;
  for (const FileCase& c : cases) {
    file(dir + c.path, c.size, c.age);
    if (c.goes) expected += c.size;
  }
  age(dir + "/a", 30 * kDay);  // an old folder is walked into, never removed
  EXPECT_EQ(Cleaner::cleanOldFiles(dir, 7, kMin), expected);
  for (const FileCase& c : cases) EXPECT_EQ(exists(dir + c.path), !c.goes) << c.path;
  EXPECT_TRUE(exists(dir + "/a/b/c"));
  EXPECT_TRUE(exists(dir + "/App.app/Contents"));
}

}  // namespace
}  // namespace cleaner_test
