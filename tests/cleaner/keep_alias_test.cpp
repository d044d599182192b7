// A kept path reached by another way is still kept: through a link to a swept folder, and
// through a second mount of the same disk, where only device and inode tell them apart.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"
#include "processes.hpp"

namespace cleaner_test {
namespace {

using KeepAlias = PinnedWorld;

// ~/Library/Caches is a link to a folder elsewhere, which the sweep follows once; the keep
// list names the file by where it really is.
TEST_F(KeepAlias, AKeptFolderReachedThroughALinkToTheSweptFolderStays) {
  const std::string real = folder(world().base() + "/data/cache");
  folder(home() + "/Library");
  link(home() + "/Library/Caches", real);
  file(real + "/app/kept.bin", 100, 90 * kDay);
  file(real + "/app/other.bin", 200, 90 * kDay);
  age(real + "/app", 90 * kDay);
  file(real + "/junk/old.bin", 300, 90 * kDay);
  age(real + "/junk", 90 * kDay);
  const Cleaner::Config caches{true, false, false, false, false, false, false, {real + "/app/kept.bin"}};
  EXPECT_EQ(Cleaner::preview(caches).freed, 500) << "other.bin and old.bin";
  EXPECT_EQ(Cleaner::run(caches).freed, 500);
  EXPECT_TRUE(exists(real + "/app/kept.bin"));
  EXPECT_FALSE(exists(real + "/app/other.bin"));
  EXPECT_FALSE(exists(real + "/junk"));
}

// One disk mounted at /mnt/a and again at /mnt/b: the trash item kept as /mnt/b/… is the
// one the sweep reaches through /mnt/a.
TEST_F(KeepAlias, AKeptTrashItemOfADiskMountedTwiceStays) {
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  link(world().root() + "/proc", "/proc");  // the sweep reads the mount table of its own namespace
  const std::string uid = std::to_string(::geteuid());
  const std::string info = "[Trash Info]\nPath=i\nDeletionDate=2000-01-01T00:00:00\n";
  const std::string printed = "[Trash Info]\\nPath=i\\nDeletionDate=2000-01-01T00:00:00\\n";  // as printf takes it
  const std::string script =
      "set -e; a=\"$1/mnt/a\"; b=\"$1/mnt/b\"; mkdir -p \"$a\" \"$b\"; "
      "mount -t tmpfs -o size=1m tavrin-test \"$a\" || exit 77; mount --bind \"$a\" \"$b\" || exit 77; "
      "t=\"$a/.Trash-$2\"; mkdir -p \"$t/files\" \"$t/info\"; chmod 700 \"$t\"; "
      "for i in i0 i1; do head -c 1000 /dev/zero > \"$t/files/$i\"; printf \"" + printed + "\" > \"$t/info/$i.trashinfo\"; done; " +
      helper(now()) + " --keep=\"$b/.Trash-$2/files/i0\" clean | cut -d\" \" -f1; "
      "for i in i0 i1; do test -e \"$a/.Trash-$2/files/$i\" && echo \"kept $i\"; done; echo checked";
  const std::string output =
      run("unshare -m --propagation private sh -c " + quoted(script) + " sh " + quoted(world().root()) + " " + uid + " 2>&1",
          status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount here: " << output;
  // i1 and its info file went; i0 stayed, with its info.
  EXPECT_EQ(output, std::to_string(1000 + info.size()) + "\nkept i0\nchecked\n");
}

}  // namespace
}  // namespace cleaner_test
