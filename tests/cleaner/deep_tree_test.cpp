// A deep tree of long names costs memory in proportion to its depth, not to its depth
// squared: no folder of the walk keeps its whole path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "fixture.hpp"
#include "processes.hpp"

namespace cleaner_test {
namespace {

using DeepTree = PinnedWorld;

// A preview and a clean run with `options`, each freeing `freed` bytes within 64 MiB.
void previewAndCleanFree(platform::TimePoint now, const std::string& options, long long expectedFreed) {
  for (const char* what : {"preview", "clean"}) {
    int status = 0;
    std::istringstream output(run(helper(now) + options + " " + what, status));
    long long freed = -1, peakKiB = -1;
    output >> freed >> peakKiB;
    EXPECT_EQ(status, 0) << what;
    EXPECT_EQ(freed, expectedFreed) << what;
    EXPECT_GT(peakKiB, 0) << what;
    EXPECT_LT(peakKiB, 64 * 1024) << what;
  }
}

TEST_F(DeepTree, APreviewAndACleanOfLongPathsStayInAFewMebibytes) {
  constexpr int kLevels = 2000;
  const std::string top = folder(home() + "/Library/Caches/deep");
  const std::string name(250, 'n');
  // Built by descriptor: the paths are far longer than PATH_MAX (about 500 KB at the bottom).
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0) << level;
    fd = next;
  }
  const int file = ::openat(fd, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::ftruncate(file, 1234), 0);
  ::close(file);
  ::close(fd);
  age(top, 30 * kDay);
  // Each folder holding its whole path took hundreds of MiB here.
  previewAndCleanFree(now(), "", 1234);
  EXPECT_FALSE(exists(top));
}

// A kept leaf at the bottom of a deep tree keeps every folder above it: a preview marks
// each as holding something that stays, by a key of its own size, not by its path (which
// took 100 MiB at this depth, and grew with its square).
TEST_F(DeepTree, AKeptLeafTenThousandFoldersDownCostsMemoryByTheDepth) {
  constexpr int kLevels = 10000;
  const std::string top = folder(home() + "/Library/Caches/deep");
  std::string leaf = top;
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0) << level;
    fd = next;
    leaf += "/d";
  }
  leaf += "/leaf";
  const int file = ::openat(fd, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ::close(file);
  ::close(fd);
  age(top, 30 * kDay);
  previewAndCleanFree(now(), " --keep=" + cleaner_test::quoted(leaf), 0);
  // Still there, reached by descriptor: its path is far longer than PATH_MAX.
  fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; fd >= 0 && level < kLevels; ++level) {
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::faccessat(fd, "leaf", F_OK, 0), 0);
  ::close(fd);
  // Taken down level by level from the top, each step a rename: removing it by path would
  // resolve every level again for each one.
  const int topFd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(topFd, 0);
  for (int level = 0; level < kLevels; ++level) {
    const int first = ::openat(topFd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(first, 0);
    const bool last = level + 1 == kLevels;
    ASSERT_EQ(::renameat(first, last ? "leaf" : "d", topFd, "next"), 0);
    ::close(first);
    ASSERT_EQ(::unlinkat(topFd, "d", AT_REMOVEDIR), 0);
    if (!last) {
      ASSERT_EQ(::renameat(topFd, "next", topFd, "d"), 0);
    }
  }
  ::close(topFd);
}

}  // namespace
}  // namespace cleaner_test
