// Random homes with every category filled: whatever the keep list names stays, a preview
// with the keep list lists exactly what the clean then removes, and every byte that goes
// is counted once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

namespace fs = std::filesystem;

// Every entry below a folder, links not followed: its size for a file or link, -1 for
// a folder, -2 for anything else.
using Snapshot = std::map<std::string, std::int64_t>;

Snapshot snapshot(const std::string& top) {
  Snapshot out;
  std::error_code error;
  for (fs::recursive_directory_iterator it(top, fs::directory_options::none, error), end; it != end;
       it.increment(error)) {
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    out[it->path().string()] = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? st.st_size
                               : S_ISDIR(st.st_mode)                      ? -1
                                                                          : -2;
  }
  return out;
}

bool atOrBelow(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "/");
}

using Key = std::tuple<std::string, std::string, std::int64_t, bool>;  // category, path, bytes, partial

std::vector<std::tuple<std::string, Cleaner::Why, int>> resistedOf(const Cleaner::Details& details) {
  std::vector<std::tuple<std::string, Cleaner::Why, int>> out;
  for (const Cleaner::Resisted& entry : details.resisted) out.emplace_back(entry.path, entry.why, entry.error);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Key> itemsOf(const Cleaner::Details& details) {
  std::vector<Key> items;
  for (const Cleaner::CategoryDetail& category : details.categories)
    for (const Cleaner::Item& item : category.items)
      items.emplace_back(category.key, item.path, item.bytes, item.partial);
  std::sort(items.begin(), items.end());
  return items;
}

// Ahead of the present, so that the whole-tree rules, which count the change time, take
// what is old by its modification time.
class RandomWorld : public PinnedWorld, public ::testing::WithParamInterface<unsigned> {
 protected:
  RandomWorld() : PinnedWorld(kChangedLongAgo) {}

  std::mt19937 rng{GetParam()};

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(rng); }
  double anAge() {
    static constexpr double kAges[] = {0, 2 * kHour, 25 * kHour, 2 * kDay, 4 * kDay, 10 * kDay, 40 * kDay, 70 * kDay};
    return kAges[upTo(7)];
  }
  std::string aName() {
    static const char* const kNames[] = {"a", "data", ".dot", "with space", "新建", "x.bin", "blob", ".cache"};
    return std::string(kNames[upTo(7)]) + std::to_string(serial_++);
  }

  // A small tree at `path` of random files, folders, links and now and then a FIFO; its
  // times are set from the leaves up.
  void tree(const std::string& path, int depth) {
    folder(path);
    for (int i = upTo(3); i >= 0; --i) {
      const std::string child = path + "/" + aName();
      if (depth > 0 && chance(0.4)) tree(child, depth - 1);
      else if (chance(0.05)) ASSERT_EQ(::mkfifo(child.c_str(), 0600), 0);
      else if (chance(0.05)) link(child, home() + "/Documents", anAge());
      else file(child, 1 + upTo(5000), anAge());
    }
    age(path, anAge());
  }
  // An entry named `name` in `folder`: a file or a tree.
  void entry(const std::string& folder, const std::string& name, int depth) {
    if (chance(0.5)) file(folder + "/" + name, 1 + upTo(9000), anAge());
    else tree(folder + "/" + name, depth);
  }
  void fill(const std::string& folder, int entries, int depth) {
    for (int i = 0; i < entries; ++i) entry(folder, aName(), depth);
  }

  void trashInfo(const std::string& info, const std::string& name) {
    testing_support::writeTrashInfo(info + "/" + name + ".trashinfo", "/somewhere/" + name,
                                    std::chrono::system_clock::to_time_t(now()) - static_cast<std::time_t>(anAge()));
  }

  void build() {
    const std::string h = home();
    const std::string root = world().root();
    tree(h + "/Documents", 2);  // outside every category
    fill(h + "/Library/Caches", 3, 3);
    for (const char* app : {"/Library/Caches/com.one", "/Library/Caches/com.two"}) {
      fill(h + app, 2, 2);
      tree(h + app + "/org.sparkle-project.Sparkle", 2);
      age(h + app, anAge());
    }
    for (const char* leftover : {"/Library/Caches/com.tencent.wechat.copy",
                                 "/Library/Caches/com.tencent.workbuddy.mac.BundleMigration",
                                 "/Library/Application Support/Grok Bot/sand-update-kept"})
      entry(fs::path(h + leftover).parent_path().string(), fs::path(leftover).filename().string(), 2);
    fill(h + "/Library/Application Support/Citro Labs", 2, 1);
    entry(h + "/Library/Application Support/Citro Labs", "AutoUpdate", 2);
    entry(h + "/Library/Application Support/Citro Labs", "update.plist", 1);
    fill(h + "/.cache", 4, 3);
    fill(h + "/.var/app/org.example.App/cache", 2, 2);
    fill(h + "/Library/Logs", 2, 2);
    fill(h + "/Library/Logs/DiagnosticReports", 3, 1);
    fill(h + "/.Trash", 3, 2);
    const std::string trash = h + "/.local/share/Trash";
    folder(trash + "/info");
    for (int i = 0; i < 4; ++i) {
      const std::string name = aName();
      entry(trash + "/files", name, 2);
      if (chance(0.8)) trashInfo(trash + "/info", name);
    }
    fill(world().tmp(), 3, 2);
    // Temporary folders also hold what a clean cannot take: FIFOs, and folders the user
    // cannot write or read (which root, running this, still can).
    ASSERT_EQ(::mkfifo((world().tmp() + "/" + aName()).c_str(), 0600), 0);
    for (const mode_t mode : {mode_t{0555}, mode_t{0}}) {
      const std::string locked = world().tmp() + "/" + aName();
      if (mode != 0) fill(folder(locked), 2, 1);
      else folder(locked);
      ASSERT_EQ(::chmod(locked.c_str(), mode), 0);
      age(locked, anAge());
    }
    fill(root + "/private/tmp", 2, 1);
    fill(root + "/var/tmp", 3, 2);
    file(root + "/private/var/folders/xy/T/big.log", 11 * 1024 * 1024, 10 * kDay);
    fill(h + "/Library/Developer/Xcode/DerivedData", 2, 2);
    fill(h + "/Library/Developer/CoreSimulator/Caches", 2, 1);
    for (const char* name : {"setup.dmg", "archive.zip", "Tool.app", "src.tar.gz", "pkg.deb", "notes.txt"})
      entry(h + "/Downloads", std::string(name).insert(0, std::to_string(serial_++)), 2);
    fill(h + "/Downloads/Hollent下载", 2, 2);
    for (const char* name : {"rel-", "chk", "vchk"}) entry(root + "/tmp", name + std::to_string(serial_++), 2);
    // Folders' times last: filling them refreshed them.
    for (const std::string& swept : {h + "/Library/Caches", h + "/.cache", h + "/Downloads", root + "/tmp"})
      age(swept, anAge());
  }

  // A third of the items, each kept whole or by one entry somewhere below it; some in the
  // "~/" form.
  std::vector<std::string> keepSome(const Cleaner::Details& details) {
    std::vector<std::string> keep;
    for (const Cleaner::CategoryDetail& category : details.categories)
      for (const Cleaner::Item& item : category.items) {
        if (!chance(1.0 / 3)) continue;
        std::string path = item.path;
        const Snapshot below = snapshot(item.path);
        if (!below.empty() && chance(0.5)) path = std::next(below.begin(), upTo(int(below.size()) - 1))->first;
        if (path.starts_with(home() + "/") && chance(0.5)) path = "~" + path.substr(home().size());
        keep.push_back(path);
      }
    return keep;
  }
  std::string absolute(const std::string& kept) const {
    return kept.starts_with("~/") ? home() + kept.substr(1) : kept;
  }

 private:
  int serial_ = 0;
};

TEST_P(RandomWorld, KeptPathsStayAndThePreviewIsTheClean) {
  build();
  const Snapshot start = snapshot(world().base());
  Cleaner::Config config;
  const Cleaner::Details unkept = Cleaner::preview(config);
  ASSERT_FALSE(itemsOf(unkept).empty());
  EXPECT_EQ(snapshot(world().base()), start) << "a preview removed something";

  config.keep = keepSome(unkept);
  const Cleaner::Details preview = Cleaner::preview(config);
  Cleaner::Details clean;
  const CleanReport report = Cleaner::run(config, &clean);
  const Snapshot end = snapshot(world().base());

  for (const std::string& kept : config.keep) {
    const std::string path = absolute(kept);
    for (auto it = start.lower_bound(path); it != start.end() && atOrBelow(it->first, path); ++it) {
      const auto after = end.find(it->first);
      EXPECT_TRUE(after != end.end() && after->second == it->second) << "kept " << kept << ", lost " << it->first;
    }
    for (const Key& item : itemsOf(preview)) EXPECT_FALSE(atOrBelow(std::get<1>(item), path)) << std::get<1>(item);
  }
  for (const auto& [path, size] : start) {
    if (!atOrBelow(path, home() + "/Documents")) continue;
    EXPECT_TRUE(end.count(path)) << path;
  }

  EXPECT_EQ(itemsOf(clean), itemsOf(preview));
  // What the clean found resisting, the preview foresaw.
  EXPECT_EQ(clean.resistedCount, preview.resistedCount);
  if (clean.resistedCount <= Cleaner::Details::kMostResisted) {
    EXPECT_EQ(resistedOf(clean), resistedOf(preview));
  }
  ASSERT_EQ(clean.categories.size(), preview.categories.size());
  for (std::size_t i = 0; i < clean.categories.size(); ++i)
    EXPECT_EQ(clean.categories[i].bytes, preview.categories[i].bytes) << clean.categories[i].key;
  EXPECT_EQ(preview.freed, clean.freed);

  // Every byte that went is counted once, hidden files included.
  std::int64_t gone = 0;
  for (const auto& [path, size] : start)
    if (size >= 0 && !end.count(path)) gone += size;
  EXPECT_EQ(report.freed, gone);
  EXPECT_EQ(clean.freed, gone);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWorld, ::testing::Range(1u, 16u));

}  // namespace
}  // namespace cleaner_test
