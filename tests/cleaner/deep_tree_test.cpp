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
  for (const char* what : {"preview", "clean"}) {
    int status = 0;
    std::istringstream output(run(helper(now()) + " " + what, status));
    long long freed = -1, peakKiB = -1;
    output >> freed >> peakKiB;
    EXPECT_EQ(status, 0) << what;
    EXPECT_EQ(freed, 1234) << what;
    // Each folder holding its whole path took hundreds of MiB here.
    EXPECT_GT(peakKiB, 0) << what;
    EXPECT_LT(peakKiB, 64 * 1024) << what;
  }
  EXPECT_FALSE(exists(top));
}

}  // namespace
}  // namespace cleaner_test
