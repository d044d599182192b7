// A preview lists exactly what the clean after it removes, item by item, and the keep
// list spares what it names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

using Key = std::tuple<std::string, std::string, std::int64_t, bool>;  // category, path, bytes, partial

std::vector<Key> itemsOf(const Cleaner::Details& details) {
  std::vector<Key> items;
  for (const Cleaner::CategoryDetail& category : details.categories)
    for (const Cleaner::Item& item : category.items) items.emplace_back(category.key, item.path, item.bytes, item.partial);
  std::sort(items.begin(), items.end());
  return items;
}

class PreviewMatchesClean;

struct World {
  const char* label;
  std::function<void(PreviewMatchesClean&, Cleaner::Config&)> build;
};

class PreviewMatchesClean : public PinnedWorld, public ::testing::WithParamInterface<World> {
 public:
  // A world's recipe builds with the fixture's helpers.
  using PinnedWorld::age;
  using PinnedWorld::file;
  using PinnedWorld::home;
  using PinnedWorld::link;
  using PinnedWorld::world;
};

std::vector<World> worlds() {
  using P = PreviewMatchesClean;
  auto f = [](P& w, const std::string& path, std::int64_t size, double age) { w.file(path, size, age); };
  auto a = [](P& w, const std::string& path, double age) { w.age(path, age); };
  return {
      {"every_category",
       [=](P& w, Cleaner::Config&) {
         const std::string h = w.home();
         f(w, h + "/Library/Caches/app/old", 100, 30 * kDay);
         f(w, h + "/.cache/tool/old", 200, 30 * kDay);
         a(w, h + "/.cache/tool", 30 * kDay);
         f(w, h + "/Library/Logs/DiagnosticReports/crash.ips", 300, 4 * kDay);
         f(w, h + "/.Trash/thing", 400, 30 * kDay);
         f(w, h + "/.local/share/Trash/files/doc", 500, 0);
         testing_support::writeText(h + "/.local/share/Trash/info/doc.trashinfo",
                                    "[Trash Info]\nDeletionDate=2001-01-01T00:00:00\n");
         f(w, w.world().tmp() + "/scratch", 600, 4 * kDay);
         f(w, w.world().root() + "/var/tmp/build/o", 700, 40 * kDay);
         a(w, w.world().root() + "/var/tmp/build", 40 * kDay);
         f(w, h + "/Library/Developer/Xcode/DerivedData/App-x/o", 800, 0);
         a(w, h + "/Library/Developer/Xcode/DerivedData/App-x", 4 * kDay);
         f(w, h + "/Library/Application Support/Citro Labs/Update.zip", 900, 0);
         f(w, h + "/Downloads/setup.dmg", 1000, 61 * kDay);
         f(w, h + "/Downloads/Hollent下载/pkg", 1100, 31 * kDay);
       }},
      {"overlapping_categories",
       [=](P& w, Cleaner::Config&) {
         const std::string h = w.home();
         // Old in the caches folder and an update leftover at once; the logs' crash
         // reports swept twice; /tmp's scratch prefixes under the temp rule too.
         f(w, h + "/Library/Caches/com.tencent.wechat.copy/x", 100, 30 * kDay);
         a(w, h + "/Library/Caches/com.tencent.wechat.copy", 30 * kDay);
         f(w, h + "/Library/Caches/app/org.sparkle-project.Sparkle/u", 200, 30 * kDay);
         a(w, h + "/Library/Caches/app/org.sparkle-project.Sparkle", 30 * kDay);
         f(w, h + "/Library/Logs/DiagnosticReports/old.ips", 300, 30 * kDay);
         unsetenv("TMPDIR");
         f(w, w.world().root() + "/tmp/rel-1/o", 400, 4 * kDay);
         a(w, w.world().root() + "/tmp/rel-1", 4 * kDay);
       }},
      {"links_fifos_and_strange_names",
       [=](P& w, Cleaner::Config&) {
         const std::string c = w.home() + "/Library/Caches";
         f(w, c + "/old/with\nnewline", 10, 30 * kDay);
         f(w, c + "/old/bad\xff\xfename", 20, 30 * kDay);
         ASSERT_EQ(::mkfifo((c + "/old/pipe").c_str(), 0600), 0);
         w.link(c + "/old/link", w.home() + "/outside", 30 * kDay);
         f(w, w.home() + "/outside/precious", 30, 30 * kDay);
         a(w, c + "/old", 30 * kDay);
         f(w, c + "/tab\tname", 40, 30 * kDay);
       }},
      {"kept_paths",
       [=](P& w, Cleaner::Config& config) {
         const std::string t = w.home() + "/.Trash";
         f(w, t + "/old/deep/keep-me", 10, 30 * kDay);
         f(w, t + "/old/deep/other", 20, 30 * kDay);
         f(w, t + "/old/loose", 30, 30 * kDay);
         a(w, t + "/old/deep", 30 * kDay);
         a(w, t + "/old", 30 * kDay);
         f(w, t + "/kept-folder/a", 40, 30 * kDay);
         a(w, t + "/kept-folder", 30 * kDay);
         f(w, t + "/free", 50, 30 * kDay);
         config.keep = {"~/.Trash/old/deep/keep-me", w.home() + "//.Trash/./kept-folder/"};
       }},
  };
}

void PrintTo(const World& w, std::ostream* os) { *os << w.label; }

TEST_P(PreviewMatchesClean, ItemByItem) {
  Cleaner::Config config;
  GetParam().build(*this, config);
  const Cleaner::Details preview = Cleaner::preview(config);
  ASSERT_FALSE(itemsOf(preview).empty());
  // The preview removed nothing.
  for (const Key& item : itemsOf(preview)) EXPECT_TRUE(exists(std::get<1>(item))) << std::get<1>(item);
  const Cleaner::Details again = Cleaner::preview(config);
  EXPECT_EQ(itemsOf(again), itemsOf(preview));

  Cleaner::Details clean;
  const CleanReport report = Cleaner::run(config, &clean);
  EXPECT_EQ(itemsOf(clean), itemsOf(preview));
  EXPECT_EQ(clean.freed, preview.freed);
  EXPECT_EQ(report.freed, preview.freed);
  ASSERT_EQ(clean.categories.size(), preview.categories.size());
  for (std::size_t i = 0; i < clean.categories.size(); ++i)
    EXPECT_EQ(clean.categories[i].bytes, preview.categories[i].bytes) << clean.categories[i].key;
  for (const Key& item : itemsOf(preview)) EXPECT_EQ(exists(std::get<1>(item)), std::get<3>(item)) << std::get<1>(item);
}

INSTANTIATE_TEST_SUITE_P(All, PreviewMatchesClean, ::testing::ValuesIn(worlds()),
                         [](const auto& info) { return std::string(info.param.label); });

using KeepList = PinnedWorld;

TEST_F(KeepList, AKeptPathSurvivesWithItsParentsAndNothingElseOfItsFolderDoes) {
  const std::string t = home() + "/.Trash";
  file(t + "/old/deep/keep-me", 10, 30 * kDay);
  file(t + "/old/deep/other", 20, 30 * kDay);
  file(t + "/old/loose", 30, 30 * kDay);
  file(t + "/old/young-dir/x", 35, 30 * kDay);
  age(t + "/old/deep", 30 * kDay);
  age(t + "/old", 30 * kDay);
  file(t + "/kept-folder/a", 40, 30 * kDay);
  age(t + "/kept-folder", 30 * kDay);
  file(t + "/relative", 50, 30 * kDay);
  Cleaner::Config config;
  config.keep = {"~/.Trash/old/deep/keep-me", home() + "//.Trash/./kept-folder/", "relative", "", "~"};
  Cleaner::Details details;
  EXPECT_EQ(Cleaner::run(config, &details).freed, 20 + 30 + 35 + 50);
  EXPECT_TRUE(exists(t + "/old/deep/keep-me"));
  EXPECT_FALSE(exists(t + "/old/deep/other"));
  EXPECT_FALSE(exists(t + "/old/loose"));
  EXPECT_FALSE(exists(t + "/old/young-dir"));
  EXPECT_TRUE(exists(t + "/kept-folder/a"));
  EXPECT_FALSE(exists(t + "/relative"));
  EXPECT_EQ(details.resistedCount, 0u);  // what the user kept is no failure
}

// What resisted is reported with its reason, bounded in memory and counted exactly.
TEST_F(KeepList, ResistedEntriesAreCountedAndTheFirstHundredKept) {
  const std::string dir = home() + "/.Trash/old";
  folder(dir);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(::mkfifo((dir + "/pipe-" + std::to_string(i)).c_str(), 0600), 0);
  file(dir + "/gone", 5, 30 * kDay);
  age(dir, 30 * kDay);
  Cleaner::Config config;
  Cleaner::Details details;
  Cleaner::run(config, &details);
  EXPECT_EQ(details.resistedCount, 1000u);
  ASSERT_EQ(details.resisted.size(), Cleaner::Details::kMostResisted);
  for (const Cleaner::Resisted& entry : details.resisted) {
    EXPECT_EQ(entry.why, Cleaner::Why::Special);
    EXPECT_TRUE(entry.path.starts_with(dir + "/pipe-")) << entry.path;
  }
  EXPECT_FALSE(exists(dir + "/gone"));
}

}  // namespace
}  // namespace cleaner_test
