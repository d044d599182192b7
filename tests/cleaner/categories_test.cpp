// The seven categories: their folders, limits, depths and names, and one complete run.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

using Categories = PinnedWorld;
constexpr std::int64_t kMiB = 1024 * 1024;

struct FolderCase {
  const char* label;
  std::function<Cleaner::CategoryResult()> clean;
  const char* name;
  std::function<std::string(const testing_support::ScratchWorld&)> folder;
  double limitDays;
  bool judgesYoungSubfolders;  // depth 2, or a recursive walk
  std::int64_t minSize;
};

std::string homeIn(const testing_support::ScratchWorld& w, const char* suffix) { return w.home() + suffix; }

std::vector<FolderCase> folderCases() {
  using W = const testing_support::ScratchWorld&;
  return {
      {"caches", [] { return Cleaner::cleanUserCaches(7); }, "用户缓存",
       [](W w) { return homeIn(w, "/Library/Caches"); }, 7, true, 0},
      {"caches-days", [] { return Cleaner::cleanUserCaches(2); }, "用户缓存",
       [](W w) { return homeIn(w, "/Library/Caches"); }, 2, true, 0},
      {"xdg-caches", [] { return Cleaner::cleanUserCaches(7); }, "用户缓存",
       [](W w) { return homeIn(w, "/.cache"); }, 7, true, 0},
      {"logs", [] { return Cleaner::cleanLogs(7); }, "日志",
       [](W w) { return homeIn(w, "/Library/Logs"); }, 7, true, 0},
      {"crash-reports", [] { return Cleaner::cleanLogs(7); }, "日志",
       [](W w) { return homeIn(w, "/Library/Logs/DiagnosticReports"); }, 3, false, 0},
      {"trash", [] { return Cleaner::cleanTrash(7); }, "废纸篓",
       [](W w) { return homeIn(w, "/.Trash"); }, 7, false, 0},
      {"var-folders", [] { return Cleaner::cleanTemp(); }, "系统临时文件",
       [](W w) { return w.root() + "/private/var/folders"; }, 7, true, 10 * kMiB},
      {"user-temp", [] { return Cleaner::cleanTemp(); }, "系统临时文件",
       [](W w) { return w.tmp(); }, 3, false, 0},
      {"private-tmp", [] { return Cleaner::cleanTemp(); }, "系统临时文件",
       [](W w) { return w.root() + "/private/tmp"; }, 3, false, 0},
      {"derived-data", [] { return Cleaner::cleanXcode(); }, "开发缓存（Xcode）",
       [](W w) { return homeIn(w, "/Library/Developer/Xcode/DerivedData"); }, 3, false, 0},
      {"simulator-caches", [] { return Cleaner::cleanXcode(); }, "开发缓存（Xcode）",
       [](W w) { return homeIn(w, "/Library/Developer/CoreSimulator/Caches"); }, 7, false, 0},
      {"hollent-downloads", [] { return Cleaner::cleanOldDownloads(30); }, "旧安装包 / 下载残留",
       [](W w) { return homeIn(w, "/Downloads/Hollent下载"); }, 30, false, 0},
  };
}

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

// Ahead of the present, since the whole-tree rule of ~/.cache counts the change time too.
class CategoryFolders : public PinnedWorld, public ::testing::WithParamInterface<FolderCase> {
 protected:
  CategoryFolders() : PinnedWorld(kChangedLongAgo) {}
};

// In each folder of each category: an entry at the limit stays, one a second older goes,
// and an old entry inside a young subfolder goes only where subfolders are judged.
TEST_P(CategoryFolders, CleanTheirFolderWithTheirLimit) {
  const FolderCase& c = GetParam();
  const std::string dir = folder(c.folder(world()));
  const double limit = c.limitDays * kDay;
  file(dir + "/at-limit", c.minSize + 1, limit);
  file(dir + "/over-limit", c.minSize + 2, limit + 1);
  file(dir + "/young/inner", c.minSize + 4, limit + 1);
  age(dir + "/young", 0);
  age(dir, 0);  // the crash reports' folder is itself an entry of the logs' folder
  const Cleaner::CategoryResult result = c.clean();
  EXPECT_EQ(result.name, c.name);
  EXPECT_EQ(result.freed, c.minSize + 2 + (c.judgesYoungSubfolders ? c.minSize + 4 : 0));
  EXPECT_TRUE(exists(dir + "/at-limit"));
  EXPECT_FALSE(exists(dir + "/over-limit"));
  EXPECT_EQ(exists(dir + "/young/inner"), !c.judgesYoungSubfolders);
  EXPECT_TRUE(exists(dir + "/young"));
}

INSTANTIATE_TEST_SUITE_P(All, CategoryFolders, ::testing::ValuesIn(folderCases()),
                         [](const auto& info) {
                           std::string name = info.param.label;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST_F(Categories, LargeTempFilesGoFromTenMebibytesUp) {
  const std::string dir = world().root() + "/private/var/folders/xy/T";
  file(dir + "/nine", 9 * kMiB, 30 * kDay);
  file(dir + "/ten", 10 * kMiB, 30 * kDay);
  EXPECT_EQ(Cleaner::cleanTemp().freed, 10 * kMiB);
  EXPECT_TRUE(exists(dir + "/nine"));
  EXPECT_FALSE(exists(dir + "/ten"));
}

TEST_F(Categories, MissingFoldersGiveTheNameAndZero) {
  const std::vector<std::function<Cleaner::CategoryResult()>> all = {
      [] { return Cleaner::cleanUserCaches(); }, [] { return Cleaner::cleanLogs(); },
      [] { return Cleaner::cleanTrash(); },      [] { return Cleaner::cleanTemp(); },
      [] { return Cleaner::cleanXcode(); },      [] { return Cleaner::cleanUpdateJunk(); },
      [] { return Cleaner::cleanOldDownloads(); }};
  const std::vector<std::string> names = {"用户缓存", "日志", "废纸篓", "系统临时文件",
                                          "开发缓存（Xcode）", "App 更新残留",
                                          "旧安装包 / 下载残留"};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Cleaner::CategoryResult result = all[i]();
    EXPECT_EQ(result.name, names[i]);
    EXPECT_EQ(result.freed, 0) << names[i];
  }
}

struct DownloadCase {
  const char* name;
  double age;
  bool goes;
};

TEST_F(Categories, InstallersAndArchivesInDownloadsGoAfterSixtyDays) {
  const std::string dir = folder(home() + "/Downloads");
  const std::vector<DownloadCase> cases = {
      {"Big.DMG", 61 * kDay, true},        {"young.dmg", 59 * kDay, false},
      {"mid.dmg", 45 * kDay, false},       {"at-limit.zip", 60 * kDay, false},
      {"over.pkg", 60 * kDay + 1, true},   {"src.tar.gz", 61 * kDay, true},
      {"src.TAR.GZ", 61 * kDay, true},     {"b.TGZ", 61 * kDay, true},
      {"c.iso", 61 * kDay, true},          {"d.xz", 61 * kDay, true},
      {"e.7z", 61 * kDay, true},           {"f.rar", 61 * kDay, true},
      {"plain.gz", 61 * kDay, false},      {"notes.txt", 61 * kDay, false},
      {"noextension", 61 * kDay, false},   {".hidden.dmg", 61 * kDay, false},
      {"dmg", 61 * kDay, false},
  };
  std::int64_t expected = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::int64_t size = std::int64_t{1} << (i + 4);
    file(dir + "/" + cases[i].name, size, cases[i].age);
    if (cases[i].goes) expected += size;
  }
  // A bundle counts all it holds, hidden files too; a folder without an extension stays.
  file(dir + "/Tool.app/Contents/MacOS/tool", 5000);
  file(dir + "/Tool.app/Contents/.signature", 7);
  age(dir + "/Tool.app", 61 * kDay);
  file(dir + "/Folder/inside.dmg", 3);
  age(dir + "/Folder", 61 * kDay);
  EXPECT_EQ(Cleaner::cleanOldDownloads(30).freed, expected + 5000 + 7);
  for (const DownloadCase& c : cases) EXPECT_EQ(exists(dir + "/" + c.name), !c.goes) << c.name;
  EXPECT_FALSE(exists(dir + "/Tool.app"));
  EXPECT_TRUE(exists(dir + "/Folder/inside.dmg"));
}

struct TmpCase {
  const char* name;
  double age;
  bool isFolder;
  bool goes;
};

TEST_F(Categories, PrefixedScratchInTmpGoesAfterADay) {
  const std::string dir = world().root() + "/tmp";
  const std::vector<TmpCase> cases = {
      {"rel-build", 25 * kHour, true, true},  {"rel-young", 23 * kHour, true, false},
      {"rel-day", 24 * kHour, true, false},   {"chk-out", 25 * kHour, true, true},
      {"vchk9", 25 * kHour, true, true},      {"chkfile", 25 * kHour, false, true},
      {"Rel-caps", 99 * kHour, true, false},  {"xchk", 99 * kHour, true, false},
      {"other", 99 * kHour, true, false},
  };
  std::int64_t expected = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TmpCase& c = cases[i];
    const std::int64_t size = std::int64_t{1} << (i + 4);
    const std::string path = dir + "/" + c.name;
    if (c.isFolder) {
      file(path + "/payload", size);
      age(path, c.age);
    } else {
      file(path, size, c.age);  // a plain file counts its own size
    }
    if (c.goes) expected += size;
  }
  EXPECT_EQ(Cleaner::cleanOldDownloads(30).freed, expected);
  for (const TmpCase& c : cases) EXPECT_EQ(exists(dir + "/" + c.name), !c.goes) << c.name;
}

TEST_F(Categories, UpdateLeftoversGoWhateverTheirAge) {
  const std::string caches = home() + "/Library/Caches";
  const std::string citro = home() + "/Library/Application Support/Citro Labs";
  file(caches + "/com.one/org.sparkle-project.Sparkle/a", 1);
  file(caches + "/com.two/org.sparkle-project.Sparkle/b/c", 2);
  file(caches + "/com.tencent.workbuddy.mac.BundleMigration/d", 4);
  file(caches + "/com.tencent.wechat.copy/e", 8);
  file(home() + "/Library/Application Support/Grok Bot/sand-update-kept/f", 16);
  file(citro + "/AutoUpdate/g", 32);
  file(citro + "/Updates.plist", 64);  // a file counts its own size
  file(citro + "/updater", 128);
  file(citro + "/Data/h", 256);
  file(caches + "/com.one/keep", 512);
  // Reached only through a link: not one of the Caches subfolders.
  file(world().base() + "/outside/org.sparkle-project.Sparkle/i", 1024);
  link(caches + "/com.link", world().base() + "/outside");
  EXPECT_EQ(Cleaner::cleanUpdateJunk().freed, 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128);
  for (const std::string& gone :
       {caches + "/com.one/org.sparkle-project.Sparkle", caches + "/com.two/org.sparkle-project.Sparkle",
        caches + "/com.tencent.workbuddy.mac.BundleMigration", caches + "/com.tencent.wechat.copy",
        home() + "/Library/Application Support/Grok Bot/sand-update-kept", citro + "/AutoUpdate",
        citro + "/Updates.plist", citro + "/updater"})
    EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_TRUE(exists(citro + "/Data/h"));
  EXPECT_TRUE(exists(caches + "/com.one/keep"));
  EXPECT_TRUE(exists(world().base() + "/outside/org.sparkle-project.Sparkle/i"));
}

// One old entry in a folder of each category, each of a size of its own.
class Run : public PinnedWorld {
 protected:
  // Sizes by category, in run order.
  std::vector<std::int64_t> seed() {
    const std::string h = home();
    struct Seed {
      std::string path;
      std::int64_t size;
      double age;
    };
    const std::vector<Seed> seeds = {
        {h + "/Library/Caches/old", 1000, 90 * kDay},
        {h + "/Library/Logs/old.log", 2200, 90 * kDay},
        {h + "/.Trash/old", 3400000, 90 * kDay},
        {world().root() + "/private/tmp/old", 56, 90 * kDay},
        {h + "/Library/Developer/Xcode/DerivedData/old", 7800000000, 90 * kDay},
        {h + "/Library/Caches/com.tencent.wechat.copy/x", 9, kHour},  // young: only its category takes it
        {h + "/Downloads/old.dmg", 1234567, 90 * kDay},
    };
    std::vector<std::int64_t> sizes;
    for (const Seed& seed : seeds) {
      file(seed.path, seed.size, seed.age);
      seeded_.push_back(seed.path);
      sizes.push_back(seed.size);
    }
    return sizes;
  }
  std::vector<std::string> seeded_;
};

TEST_F(Run, AllCategoriesGiveSevenLinesInOrderAndTheirSum) {
  const std::vector<std::int64_t> sizes = seed();
  const CleanReport report = Cleaner::run(Cleaner::Config{});
  const std::vector<std::string> names = {"用户缓存", "日志", "废纸篓", "系统临时文件",
                                          "开发缓存（Xcode）", "App 更新残留",
                                          "旧安装包 / 下载残留"};
  ASSERT_EQ(report.lines.size(), names.size());
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(report.lines[i], names[i] + "：" + Cleaner::fmt(sizes[i]));
    sum += sizes[i];
  }
  EXPECT_EQ(report.lines[3], "系统临时文件：56 字节");
  EXPECT_EQ(report.freed, sum);
  EXPECT_TRUE(report.ok());
  for (const std::string& path : seeded_) EXPECT_FALSE(exists(path)) << path;
}

TEST_F(Run, DisabledCategoriesAreNotTouched) {
  const std::vector<std::int64_t> sizes = seed();
  Cleaner::Config onlyDownloads{false, false, false, false, false, false, true, {}};
  const CleanReport report = Cleaner::run(onlyDownloads);
  ASSERT_EQ(report.lines.size(), 1u);
  EXPECT_EQ(report.lines[0], "旧安装包 / 下载残留：" + Cleaner::fmt(sizes[6]));
  EXPECT_EQ(report.freed, sizes[6]);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(exists(seeded_[i])) << seeded_[i];

  const CleanReport none = Cleaner::run(Cleaner::Config{false, false, false, false, false, false, false, {}});
  EXPECT_EQ(none.freed, 0);
  EXPECT_TRUE(none.lines.empty());
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(exists(seeded_[i])) << seeded_[i];
}

}  // namespace
}  // namespace cleaner_test
