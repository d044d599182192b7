// A preview foresees the refusals that can be known before removing: it lists as staying,
// with their reason, what the clean after it will not be allowed to take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"
#include "processes.hpp"
#include "support/world.hpp"

namespace cleaner_test {
namespace {

using Foresight = PinnedWorld;

// Each test builds aged files in a scratch world, puts one obstacle in the way of removal, then
// runs a preview and a clean over the same tree and expects the same totals from both. The preview
// has to come first, since the clean changes what it would see. Two tests run the sweep helper in
// a shell and parse its printed numbers through Outcome; the immutable-file test calls Cleaner
// directly.
struct Outcome {
  long long freed = -1;
  long long resisted = -1;
  bool operator==(const Outcome&) const = default;
};

// The freed bytes and the count of what resisted, as the sweep helper printed them.
Outcome outcomeOf(std::istream& output) {
  Outcome outcome;
  long long peak = 0;
  // Takes three numbers and leaves the stream at the next run's output, so a second call reads the
  // clean. With no output at all the fields stay -1, which no expected outcome matches.
  output >> outcome.freed >> peak >> outcome.resisted;
  return outcome;
}

// A preview, then a clean, of `world` as the user nobody.
std::pair<Outcome, Outcome> previewThenClean(const testing_support::ScratchWorld& world, platform::TimePoint now) {
  const std::string sweep = testing_support::asUserInShell(testing_support::kNobody) +
                            helper(now, world.reachableCopy(TAVRIN_SWEEP_HELPER));
  int status = 0;
  std::istringstream output(run(sweep + " preview && " + sweep + " clean", status));
  EXPECT_EQ(status, 0);
  const Outcome preview = outcomeOf(output);
  return {preview, outcomeOf(output)};
}

// As a user the system can refuse: a folder the user cannot write, and a folder of root's
// in the user's own caches.
TEST_F(Foresight, FoldersTheUserCannotWriteAreForeseen) {
  using testing_support::kNobody;
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string trash = reachable.home() + "/.Trash";
  const std::string caches = reachable.home() + "/Library/Caches";
  file(trash + "/old/readonly/f", 100, 30 * kDay);
  file(trash + "/old/g", 200, 30 * kDay);
  file(caches + "/roots/h", 300, 30 * kDay);
  file(caches + "/mine", 400, 30 * kDay);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(reachable.home())) {
    if (entry.path().string().find("/roots") != std::string::npos) continue;
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::lchown(reachable.home().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((trash + "/old/readonly").c_str(), 0555), 0);
  for (const char* aged : {"/old/readonly", "/old"}) age(trash + aged, 30 * kDay);
  age(caches + "/roots", 30 * kDay);
  const auto [preview, clean] = previewThenClean(reachable, now());
  EXPECT_EQ(preview, (Outcome{200 + 400, 2}));
  EXPECT_EQ(clean, preview);
  EXPECT_TRUE(exists(trash + "/old/readonly/f"));
  EXPECT_TRUE(exists(caches + "/roots/h"));
  EXPECT_FALSE(exists(trash + "/old/g"));
}

// In the user's temporary folder: an old FIFO, an old folder holding a socket, a device
// node and a file, an old folder the user cannot write with a file in it, and an old empty
// folder the user cannot read. The preview lists as staying exactly what the clean then
// leaves, and both free the same.
TEST_F(Foresight, SpecialFilesAndFoldersThatCannotBeWrittenOrReadStayAlikeInBoth) {
  using testing_support::kNobody;
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string tmp = reachable.tmp();
  folder(tmp + "/mixed");
  ASSERT_EQ(::mkfifo((tmp + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mknod((tmp + "/mixed/null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod((tmp + "/mixed/socket").c_str(), S_IFSOCK | 0600, 0), 0);
  file(tmp + "/mixed/f", 100, 30 * kDay);
  file(tmp + "/unwritable/g", 200, 30 * kDay);
  folder(tmp + "/unreadable");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::lchown(tmp.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((tmp + "/unwritable").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((tmp + "/unreadable").c_str(), 0), 0);
  for (const char* old : {"/pipe", "/mixed/null", "/mixed", "/unwritable", "/unreadable"}) age(tmp + old, 30 * kDay);
  const auto [preview, clean] = previewThenClean(reachable, now());
  // The FIFO, the device, the socket, the unwritable folder's file and the unreadable folder.
  EXPECT_EQ(preview, (Outcome{100, 5}));
  EXPECT_EQ(clean, preview);
  for (const char* stays : {"/pipe", "/mixed/null", "/mixed/socket", "/unwritable/g", "/unreadable"})
    EXPECT_TRUE(exists(tmp + stays)) << stays;
  EXPECT_FALSE(exists(tmp + "/mixed/f"));
}

// Root is refused too: by an immutable file, and by a file bind-mounted over an old one.
TEST_F(Foresight, AnImmutableFileIsForeseen) {
  const std::string trash = home() + "/.Trash";
  const std::string locked = file(trash + "/old/locked", 100, 30 * kDay);
  file(trash + "/old/free", 200, 30 * kDay);
  age(trash + "/old", 30 * kDay);
  const int fd = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  // The current flags are read first so that setting the immutable bit keeps the others.
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
    ::close(fd);
    GTEST_SKIP() << "this file system keeps no immutable flag";
  }
  const Cleaner::Details preview = Cleaner::preview({});
  Cleaner::Details clean;
  Cleaner::run({}, &clean);
  // Cleared before any assertion can leave the test early, because an immutable file would also
  // block removal of the scratch world.
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_EQ(preview.freed, 200);
  EXPECT_EQ(clean.freed, preview.freed);
  ASSERT_EQ(preview.resisted.size(), 1u);
  EXPECT_EQ(preview.resisted[0].path, locked);
  EXPECT_EQ(preview.resisted[0].why, Cleaner::Why::Permission);
  EXPECT_EQ(clean.resistedCount, 1u);
  EXPECT_TRUE(exists(locked));
}

TEST_F(Foresight, AFileBindMountedIntoAnOldFolderIsForeseen) {
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  const std::string trash = home() + "/.Trash";
  const std::string over = file(trash + "/old/over", 100, 30 * kDay);
  file(trash + "/old/free", 200, 30 * kDay);
  // Its 5000 bytes differ from the 100 underneath, so counting either one would show in the total.
  const std::string source = file(world().base() + "/source", 5000);
  age(trash + "/old", 30 * kDay);
  // The mount exists only inside this namespace, so mount, preview and clean share one shell. Exit
  // code 77 tells a refused mount from a failed sweep.
  const std::string script = "mount --bind \"$1\" \"$2\" || exit 77; " + helper(now()) + " preview && " +
                             helper(now()) + " clean";
  std::istringstream output(run("unshare -m --propagation private sh -c " + quoted(script) + " sh " +
                                    quoted(source) + " " + quoted(over),
                                status));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount here";
  const Outcome preview = outcomeOf(output);
  EXPECT_EQ(preview, (Outcome{200, 1}));
  EXPECT_EQ(outcomeOf(output), preview);
  // Checked outside the namespace, where the path shows the original file again.
  EXPECT_TRUE(exists(over));
  EXPECT_TRUE(exists(source));
}

}  // namespace
}  // namespace cleaner_test
