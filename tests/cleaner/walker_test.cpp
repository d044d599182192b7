// The walker past its descriptor budget: a worker walks on alone, depth first, within the
// few descriptors it may hold, and finds its way back up through ".."; when a folder it
// gave up was moved away meanwhile, it leaves the rest as it is.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/walker.hpp"
#include "cleaner/workers.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

using Cleaner::detail::Verdict;

int openDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

// One worker; only the walk's top folder is open before a worker must walk alone, and
// then it holds two.
class Alone : public PinnedWorld {
 protected:
  Alone() { Cleaner::detail::setWalkBudgetForTesting(kBudget); }
  ~Alone() override { Cleaner::detail::setWalkBudgetForTesting(std::nullopt); }
  static constexpr Cleaner::detail::DescriptorBudget kBudget{1, 1, 2};
};

// Files are counted and folders entered; the most descriptors open while any entry is
// judged is kept.
class CountFiles final : public Cleaner::detail::Rules {
 public:
  explicit CountFiles(int before) : before_(before) {}
  Verdict judge(int dir, const char* name, platform::EntryType, std::size_t) const override {
    most_ = std::max(most_.load(), openDescriptors() - before_);
    Verdict verdict;
    if (::fstatat(dir, name, &verdict.st, AT_SYMLINK_NOFOLLOW) != 0) return verdict;
    verdict.what = S_ISDIR(verdict.st.st_mode) ? Verdict::What::Enter : Verdict::What::Count;
    return verdict;
  }
  bool walks(const Cleaner::detail::SweptFolder&) const override { return true; }
  int most() const { return most_.load(); }

 private:
  int before_;
  mutable std::atomic<int> most_{0};
};

// A chain top/d/d/.../d whose levels also hold files, so that a level whose descriptor
// was given up must still be found again for what it had not walked yet.
TEST_F(Alone, WalksADeepTreeHoldingOnlyItsLimitOfDescriptors) {
  constexpr int kLevels = 60;
  std::string path = folder(home() + "/deep");
  std::int64_t bytes = 0;
  for (int level = 0; level < kLevels; ++level) {
    for (const char* name : {"a", "b", "c"}) {
      file(path + "/" + name + std::to_string(level), level + 1);
      bytes += level + 1;
    }
    path = folder(path + "/d");
  }
  const int before = openDescriptors();
  const CountFiles rules(before);
  const Cleaner::detail::Context context = Cleaner::detail::Context::alone();
  EXPECT_EQ(Cleaner::detail::walkSwept(context, Cleaner::detail::openSwept(home() + "/deep"), rules), bytes);
  // The walk's top folder, and the two a worker walking alone may hold.
  EXPECT_LE(rules.most(), 1 + static_cast<int>(kBudget.stackLimit));
  EXPECT_EQ(openDescriptors(), before);
}

// Moves the folder `from` to `to` when it first hears of an entry that stays.
class MoveOnResisted final : public Cleaner::detail::Listener {
 public:
  MoveOnResisted(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
  void item(const Cleaner::Item&) override {}
  void resisted(const std::string&, Cleaner::Why, int) override {
    if (moved_.exchange(true)) return;
    EXPECT_EQ(std::rename(from_.c_str(), to_.c_str()), 0);
  }

 private:
  std::string from_, to_;
  std::atomic<bool> moved_{false};
};

// top/a/b/c/d/e/f with a file at every level and a FIFO in f: taking a apart, the worker
// that walks b alone gives up the descriptors of c, d and e on its way down. As it hears
// of the FIFO, d moves out of c. Back up, e and d are found again through "..", but c is
// no longer d's parent: the worker gives up there, and what is left of a stays.
TEST_F(Alone, LeavesTheRestWhenAFolderItLeftWasMovedAway) {
  const std::string top = folder(home() + "/top");
  folder(top + "/elsewhere");
  std::string level = top + "/a";
  std::int64_t bytes = 0;
  for (const char* name : {"b", "c", "d", "e", "f"}) {
    level = folder(level + "/" + name);
    file(level + "/file", 10);
    bytes += 10;
  }
  ASSERT_EQ(::mkfifo((level + "/fifo").c_str(), 0644), 0);
  MoveOnResisted mover(top + "/a/b/c/d", top + "/elsewhere/d");
  const Cleaner::detail::Context context(Cleaner::detail::Context::Mode::Clean, {}, &mover);
  const Cleaner::detail::SweptFolder swept = Cleaner::detail::openSwept(top);
  ASSERT_TRUE(swept);
  const int before = openDescriptors();
  const Cleaner::detail::Removal removal =
      Cleaner::detail::removeItem(Cleaner::detail::Remover(context, swept.scope), {swept.fd.get(), swept.path, "a"},
                                  platform::EntryType::Folder, nullptr);
  EXPECT_FALSE(removal.gone);
  EXPECT_EQ(removal.bytes, bytes);
  EXPECT_TRUE(exists(top + "/a/b/c"));
  EXPECT_FALSE(exists(top + "/a/b/c/file"));
  EXPECT_TRUE(exists(top + "/elsewhere/d/e/f/fifo"));
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace cleaner_test
