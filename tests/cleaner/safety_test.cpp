// The rules that make removal safe: links are never followed below the swept folder, other
// file systems are never entered, sockets and FIFOs stay, any depth and any name work, and
// what resists stays uncounted. Each fixture is built so that breaking its rule fails it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"
#include "processes.hpp"

namespace cleaner_test {
namespace {

using Safety = PinnedWorld;

TEST_F(Safety, AnOldLinkGoesAsALinkAndWhatItPointsToStays) {
  const std::string outside = world().base() + "/outside";
  file(outside + "/precious", 1000, 99 * kDay);
  age(outside, 99 * kDay);
  const std::string dir = folder(home() + "/.Trash");
  const std::int64_t direct = linkSize(link(dir + "/to-outside", outside, 99 * kDay));
  // Inside an old folder that goes whole, too.
  link(folder(dir + "/old") + "/also-outside", outside);
  const std::int64_t inner = linkSize(dir + "/old/also-outside");
  age(dir + "/old", 99 * kDay);
  EXPECT_EQ(Cleaner::cleanTrash(7).freed, direct + inner);
  EXPECT_FALSE(exists(dir + "/to-outside"));
  EXPECT_FALSE(exists(dir + "/old"));
  EXPECT_TRUE(exists(outside + "/precious"));
}

TEST_F(Safety, LinksBelowTheSweptFolderAreNeverEnteredButTheSweptFolderMayBeOne) {
  const std::string outside = world().base() + "/outside";
  file(outside + "/old", 1000, 99 * kDay);
  file(outside + "/big", 10 * 1024 * 1024, 99 * kDay);
  const std::string dir = folder(home() + "/swept");
  const std::int64_t linkBytes = linkSize(link(dir + "/app", outside));  // young, in place of a subfolder
  EXPECT_EQ(Cleaner::dirSize(dir), linkBytes);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 2), 0);
  EXPECT_EQ(Cleaner::cleanOldFiles(dir, 7, 0), 0);
  EXPECT_TRUE(exists(outside + "/old"));
  EXPECT_TRUE(exists(outside + "/big"));
  // The swept folder itself is followed once.
  EXPECT_EQ(Cleaner::dirSize(dir + "/app"), 1000 + 10 * 1024 * 1024);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir + "/app", 7, 1), 1000 + 10 * 1024 * 1024);
  EXPECT_TRUE(exists(dir + "/app"));
}

TEST_F(Safety, SocketsAndFifosStayAndKeepTheirFolder) {
  const std::string dir = folder(home() + "/swept");
  const std::string old = folder(dir + "/old");
  ASSERT_EQ(::mknod((old + "/socket").c_str(), S_IFSOCK | 0600, 0), 0);
  ASSERT_EQ(::mkfifo((old + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir + "/old-fifo").c_str(), 0600), 0);
  file(old + "/a", 300);
  file(old + "/sub/b", 400);
  age(old, 99 * kDay);
  age(dir + "/old-fifo", 99 * kDay);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 1), 700);
  EXPECT_TRUE(exists(old + "/socket"));
  EXPECT_TRUE(exists(old + "/fifo"));
  EXPECT_TRUE(exists(dir + "/old-fifo"));
  EXPECT_FALSE(exists(old + "/a"));
  EXPECT_FALSE(exists(old + "/sub"));
  // Nor does the sweep of large old files take them, whatever the minimum.
  age(old + "/fifo", 99 * kDay);
  EXPECT_EQ(Cleaner::cleanOldFiles(dir, 0, 0), 0);
  EXPECT_TRUE(exists(old + "/fifo"));
  EXPECT_TRUE(exists(old + "/socket"));
}

TEST_F(Safety, NamesAreBytes) {
  const std::string dir = folder(home() + "/swept");
  file(dir + "/new\nline", 1, 99 * kDay);
  file(dir + "/bad \xff\xfe utf-8", 20, 99 * kDay);
  file(dir + "/folder\nwith\rcontrols/\x80\x81", 300);
  age(dir + "/folder\nwith\rcontrols", 99 * kDay);
  file(dir + "/young \xc3", 4000);
  EXPECT_EQ(Cleaner::dirSize(dir), 4321);
  EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 1), 321);
  EXPECT_FALSE(exists(dir + "/new\nline"));
  EXPECT_FALSE(exists(dir + "/bad \xff\xfe utf-8"));
  EXPECT_FALSE(exists(dir + "/folder\nwith\rcontrols"));
  EXPECT_TRUE(exists(dir + "/young \xc3"));
}

// Runs `work` on a thread with a small stack, so that a walk that recursed per level would
// overflow it, while descriptors are limited far below the depth of the tree.
void onSmallStackWithFewDescriptors(const std::function<void()>& work) {
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  const int rc = pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work));
  pthread_attr_destroy(&attr);
  if (rc == 0) pthread_join(thread, nullptr);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_EQ(rc, 0);
}

TEST_F(Safety, ATreeFiveThousandLevelsDeepIsMeasuredAndRemoved) {
  constexpr int kLevels = 5000;
  const std::string dir = folder(home() + "/swept");
  const std::string top = folder(dir + "/deep");
  // Built by descriptor: its paths are far longer than PATH_MAX.
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::int64_t expected = 0;
  for (int level = 0; level < kLevels; ++level) {
    if (level % 500 == 0 || level == kLevels - 1) {
      const int file = ::openat(fd, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(file, 0);
      ASSERT_EQ(::ftruncate(file, level + 1), 0);
      ::close(file);
      expected += level + 1;
    }
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0) << level;
    fd = next;
  }
  ::close(fd);
  age(top, 99 * kDay);
  std::int64_t measured = -1;
  std::int64_t freed = -1;
  onSmallStackWithFewDescriptors([&] {
    measured = Cleaner::dirSize(top);
    freed = Cleaner::cleanOldChildren(dir, 7, 1);
  });
  EXPECT_EQ(measured, expected);
  EXPECT_EQ(freed, expected);
  EXPECT_FALSE(exists(top));
}

// --- Cases that need another process: a private mount namespace, an unprivileged user.

struct MountCase {
  const char* label;
  const char* mount;  // shell words that mount something on "$1"; $SRC is a fresh folder
};

void PrintTo(const MountCase& c, std::ostream* os) { *os << c.label; }

class Mounts : public PinnedWorld, public ::testing::WithParamInterface<MountCase> {};

// Three mount points: inside an old folder (taken apart), an old entry of the swept folder
// itself (judged), and inside a young folder (walked). A bind mount of the same file
// system has the same device number, so only the mount itself can tell it.
TEST_P(Mounts, NothingBelowAMountPointIsEnteredAndTheMountPointStays) {
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  const std::string dir = folder(home() + "/swept");
  const std::string old = folder(dir + "/old");
  const std::string points[] = {folder(old + "/mnt"), folder(dir + "/mounted"), folder(dir + "/young/mnt")};
  file(old + "/a", 300);
  file(old + "/sub/b", 400);
  age(old, 99 * kDay);
  const std::string oldStamp = std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count() - 99 * 86400);
  const std::string script = "set -e; n=0; for m in \"$1\" \"$2\" \"$3\"; do n=$((n+1)); SRC=\"$5/src$n\"; "
                       "mkdir -p \"$SRC\"; " + std::string(GetParam().mount) + " \"$m\" || exit 77; "
                       "head -c 5000 /dev/zero > \"$m/inner\"; : > \"$m/young\"; : > \"$m/.hidden\"; "
                       "mkdir \"$m/sub\"; touch -d @" + oldStamp + " \"$m/inner\" \"$m/sub\" \"$m\"; done; " +
                       helper(now()) + " size \"$4\"; " + helper(now()) + " children \"$4\" 7 2; " +
                       "for m in \"$1\" \"$2\" \"$3\"; do for f in inner young .hidden sub; do "
                       "test -e \"$m/$f\" || echo \"lost $m/$f\"; done; done; echo checked";
  std::string command = "unshare -m --propagation private sh -c " + quoted(script) + " sh";
  for (const std::string& point : points) command += " " + quoted(point);
  command += " " + quoted(dir) + " " + quoted(world().base()) + " 2>&1";
  const std::string output = run(command, status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount here: " << output;
  EXPECT_EQ(output, "700\n700\nchecked\n");
  EXPECT_FALSE(exists(old + "/a"));
  EXPECT_FALSE(exists(old + "/sub"));
  for (const std::string& point : points) EXPECT_TRUE(exists(point)) << point;
}

INSTANTIATE_TEST_SUITE_P(All, Mounts,
                         ::testing::Values(MountCase{"tmpfs", "mount -t tmpfs -o size=1m tavrin-test"},
                                           MountCase{"bind", "mount --bind \"$SRC\""}),
                         [](const auto& info) { return std::string(info.param.label); });

// Sparse files claim sizes whose sum passes 2^63 bytes: the total stays at the largest
// count instead of wrapping (three of 4 EiB made 1.1 TB of a wrapped sum before).
TEST_F(Safety, TotalsOfSparseFilesSaturateInsteadOfWrapping) {
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  const std::string dir = folder(home() + "/sparse");
  const std::string oldStamp = std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count() - 99 * 86400);
  const std::string script = "set -e; mount -t tmpfs -o size=1m tavrin-test \"$1\" || exit 77; "
                             "for n in 1 2 3; do truncate -s 4E \"$1/f$n\" || exit 77; done; "
                             "touch -d @" + oldStamp + " \"$1\"/f*; " + helper(now()) + " size \"$1\"; " +
                             helper(now()) + " children \"$1\" 7 1; ls \"$1\" | wc -l";
  const std::string output =
      run("unshare -m --propagation private sh -c " + quoted(script) + " sh " + quoted(dir) + " 2>&1", status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot make sparse files here: " << output;
  EXPECT_EQ(output, "9223372036854775807\n9223372036854775807\n0\n");
}

// Kernels before 5.8 never report statx's mount-root attribute; there the mount ids tell
// a bind mount of the same file system. Each case hides the attribute and mounts a folder
// four levels below a swept folder, inside an entry that goes whole; what is inside the
// mount stays, and so does the mount point, while the rest of the entry goes.
struct HiddenMountRootCase {
  const char* label;
  const char* category;  // as the sweep helper names it
  std::function<std::string(const testing_support::ScratchWorld&)> entry;   // the old entry
  std::function<std::string(const testing_support::ScratchWorld&)> source;  // the folder mounted
  std::function<std::string(const testing_support::ScratchWorld&)> ramfs;   // mounted first, if any
  const char* setup = "";  // more shell words run before the sweep
};

void PrintTo(const HiddenMountRootCase& c, std::ostream* os) { *os << c.label; }

// Ahead of the present, so that everything the shell makes there is old by every rule.
class HiddenMountRoot : public PinnedWorld, public ::testing::WithParamInterface<HiddenMountRootCase> {
 protected:
  HiddenMountRoot() : PinnedWorld(kChangedLongAgo) {}
};

TEST_P(HiddenMountRoot, ABindMountIsToldByItsMountId) {
  const HiddenMountRootCase& c = GetParam();
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  const std::string script =
      "set -e; [ -z \"$4\" ] || mount -t ramfs tavrin-test \"$4\" || exit 77; "
      "mkdir -p \"$2\" \"$3\"; head -c 700 /dev/zero > \"$1/beside\"; "
      "mount --bind \"$3\" \"$2\" || exit 77; "
      "head -c 5000 /dev/zero > \"$2/inner\"; mkdir \"$2/sub\"; : > \"$2/sub/deeper\"; " +
      std::string(c.setup) + helper(now()) + " --without-mount-root-attribute category " + c.category +
      "; for f in inner sub/deeper; do test -e \"$2/$f\" || echo \"lost $f\"; done; "
      "test -d \"$2\" || echo \"lost the mount point\"; test ! -e \"$1/beside\" || echo \"kept the rest\"; "
      "echo checked";
  const std::string entry = c.entry(world());
  const std::string command = "unshare -m --propagation private sh -c " + quoted(script) + " sh " +
                              quoted(entry) + " " + quoted(entry + "/a/b/mnt") + " " + quoted(c.source(world())) +
                              " " + quoted(c.ramfs ? c.ramfs(world()) : "") + " 2>&1";
  const std::string output = run(command, status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount here: " << output;
  EXPECT_EQ(output, "700\nchecked\n");
}

INSTANTIATE_TEST_SUITE_P(
    All, HiddenMountRoot,
    ::testing::Values(
        HiddenMountRootCase{"cache_folder", "caches", [](const auto& w) { return w.home() + "/.cache/app"; },
                            [](const auto& w) { return w.base() + "/source"; }, nullptr},
        HiddenMountRootCase{"desktop_trash_item", "trash",
                            [](const auto& w) { return w.home() + "/.local/share/Trash/files/album"; },
                            [](const auto& w) { return w.base() + "/source"; }, nullptr,
                            "mkdir -p \"$1/../../info\"; printf \"[Trash Info]\\nPath=/x/album\\n"
                            "DeletionDate=2000-01-01T00:00:00\\n\" > \"$1/../../info/album.trashinfo\"; "},
        HiddenMountRootCase{"var_tmp", "temp", [](const auto& w) { return w.root() + "/var/tmp/build"; },
                            [](const auto& w) { return w.base() + "/source"; }, nullptr},
        HiddenMountRootCase{"tmpdir", "temp", [](const auto& w) { return w.tmp() + "/session"; },
                            [](const auto& w) { return w.base() + "/source"; }, nullptr},
        // ramfs has no file handles: the mount ids come from /proc there.
        HiddenMountRootCase{"tmpdir_without_file_handles", "temp", [](const auto& w) { return w.tmp() + "/session"; },
                            [](const auto& w) { return w.tmp() + "/.source"; },
                            [](const auto& w) { return w.tmp(); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Safety, WhatCannotBeReadOrRemovedStaysUncounted) {
  using testing_support::kNobody;
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string asNobody = testing_support::asUserInShell(kNobody);
  const std::string sweep = helper(now(), reachable.reachableCopy(TAVRIN_SWEEP_HELPER));
  const std::string dir = folder(reachable.home() + "/swept");
  const std::string old = folder(dir + "/old");
  file(old + "/a", 300);
  file(old + "/sub/b", 400);
  file(old + "/locked/secret", 500);
  file(old + "/readonly/f", 600);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::lchown(dir.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((old + "/locked").c_str(), 0), 0);
  ASSERT_EQ(::chmod((old + "/readonly").c_str(), 0555), 0);
  age(old, 99 * kDay);
  ASSERT_EQ(testing_support::runAs(kNobody, {"test", "-w", old}), 0) << "nobody cannot reach " << old;
  int status = 0;
  const std::string output = run(asNobody + sweep + " size " + quoted(dir) + " && " + asNobody + sweep +
                                     " children " + quoted(dir) + " 7 1",
                                 status);
  // The unreadable folder is not measured; only what went is counted.
  EXPECT_EQ(output, "1300\n700\n");
  EXPECT_FALSE(exists(old + "/a"));
  EXPECT_FALSE(exists(old + "/sub"));
  EXPECT_TRUE(exists(old + "/locked/secret"));
  EXPECT_TRUE(exists(old + "/readonly/f"));
  EXPECT_TRUE(exists(old));
}

}  // namespace
}  // namespace cleaner_test
