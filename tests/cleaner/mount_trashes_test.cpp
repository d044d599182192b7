// The trash at the top of every other file system: which layouts and mounts count, each
// swept once, and the same with real mounts in a mount namespace of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"
#include "processes.hpp"

namespace cleaner_test {
namespace {

const std::string kUid = std::to_string(::geteuid());

// The info file of `name` in the trash `trash`, trashed `ago` seconds before `now`, from
// `original` (as Path= writes it).
void trashedAgo(const std::string& trash, const std::string& name, const std::string& original,
                platform::TimePoint now, double ago) {
  testing_support::writeTrashInfo(trash + "/info/" + name + ".trashinfo", original,
                                  std::chrono::system_clock::to_time_t(now) - static_cast<std::time_t>(ago));
}

class MountTrashes : public PinnedWorld {
 protected:
  std::string root() const { return world().root(); }
  // The device of `folder` (the scratch world's root), as mountinfo writes it.
  std::string device(const std::string& folder = "") const {
    struct stat st;
    EXPECT_EQ(::stat((folder.empty() ? root() : folder).c_str(), &st), 0);
    return std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  }
  // An old item of 100 bytes with its info file in the trash `trash`.
  void oldItem(const std::string& trash) {
    file(trash + "/files/photo.jpg", 100, 900 * kDay);
    trashedAgo(trash, "photo.jpg", "pictures/photo.jpg", now(), 30 * kDay);
  }
};

struct Layout {
  const char* label;
  // Builds the top of a file system and returns the trash that holds the item.
  std::function<std::string(const std::string& top)> build;
  bool swept;
  const char* type;
  const char* options;
  const char* point;  // as mountinfo writes it, when not the label
  bool otherDevice;   // mountinfo gives another device than is there
};

TEST_F(MountTrashes, EachLayoutAndMountCountsAsTheTrashRulesSay) {
  const auto real = [this](const std::string& path, mode_t mode) {
    folder(path);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
    return path;
  };
  const auto sticky = [real](const std::string& top) { return real(real(top + "/.Trash", 01777) + "/" + kUid, 0700); };
  const auto ownTrash = [real](const std::string& top) { return real(top + "/.Trash-" + kUid, 0700); };
  // The folder `name` of `top` as a link to a folder of that mode beside it.
  const auto aside = [this, real](const std::string& top, const std::string& name, mode_t mode) {
    const std::string elsewhere = real(top + "-aside/" + name, mode);
    link(top + "/" + name, elsewhere);
    return elsewhere;
  };
  const auto ofAnotherUser = [](const std::string& trash) {
    EXPECT_EQ(::lchown(trash.c_str(), 1001, 1001), 0);
    return trash;
  };
  const std::vector<Layout> layouts = {
      {"sticky_dot_trash", sticky, true, "ext4", "rw", nullptr, false},
      {"dot_trash_uid", ownTrash, true, "ext4", "rw", nullptr, false},
      {"dot_trash_without_sticky_bit",
       [real](const std::string& top) { return real(real(top + "/.Trash", 0777) + "/" + kUid, 0700); }, false,
       "ext4", "rw", nullptr, false},
      {"dot_trash_a_link",
       [aside, real](const std::string& top) { return real(aside(top, ".Trash", 01777) + "/" + kUid, 0700); },
       false, "ext4", "rw", nullptr, false},
      {"uid_of_another_user", [=](const std::string& top) { return ofAnotherUser(sticky(top)); }, false, "ext4",
       "rw", nullptr, false},
      {"dot_trash_uid_a_link", [aside](const std::string& top) { return aside(top, ".Trash-" + kUid, 0700); },
       false, "ext4", "rw", nullptr, false},
      {"dot_trash_uid_a_file",
       [this](const std::string& top) {
         file(top + "/.Trash-" + kUid, 10);
         return folder(top + "-unused");
       },
       false, "ext4", "rw", nullptr, false},
      {"dot_trash_uid_of_another_user", [=](const std::string& top) { return ofAnotherUser(ownTrash(top)); },
       false, "ext4", "rw", nullptr, false},
      {"read_only_mount", ownTrash, false, "ext4", "ro,relatime", nullptr, false},
      {"pseudo_file_system", ownTrash, false, "proc", "rw", nullptr, false},
      {"network_file_system", ownTrash, false, "nfs4", "rw", nullptr, false},
      {"fuse_file_system", ownTrash, false, "fuse.sshfs", "rw", nullptr, false},
      {"another_device_there_now", ownTrash, false, "ext4", "rw", nullptr, true},
      {"escaped point", ownTrash, true, "vfat", "rw", "escaped\\040point", false},
  };
  std::string mountinfo = "1 0 " + device() + " / " + root() + " rw - ext4 /dev/root rw\n";
  std::vector<std::string> trashes;
  std::int64_t infoBytes = 0;
  for (const Layout& layout : layouts) {
    const std::string top = folder(root() + "/mnt/" + layout.label);
    const std::string trash = layout.build(top);
    oldItem(trash);
    trashes.push_back(trash);
    struct stat st;
    if (layout.swept && ::stat((trash + "/info/photo.jpg.trashinfo").c_str(), &st) == 0) infoBytes += st.st_size;
    const std::string point = root() + "/mnt/" + (layout.point ? layout.point : layout.label);
    mountinfo += "2 1 " + (layout.otherDevice ? std::string("8:99") : device()) + " / " + point + " " +
                 layout.options + " shared:1 - " + layout.type + " /dev/x rw\n";
  }
  // The first trash once more through a bind mount, which shows the same folders, and the
  // second as the home trash too.
  mountinfo += "3 1 " + device() + " / " + root() + "/mnt/bind rw - ext4 /dev/x rw\n";
  link(root() + "/mnt/bind", root() + "/mnt/sticky_dot_trash");
  folder(home() + "/.local/share");
  link(home() + "/.local/share/Trash", trashes[1]);
  testing_support::writeText(root() + "/proc/self/mountinfo", mountinfo);

  std::int64_t expected = infoBytes;
  std::size_t swept = 0;
  for (const Layout& layout : layouts)
    if (layout.swept) expected += 100, ++swept;
  // A preview counts what a folder seen twice holds twice, unless it is swept once.
  Cleaner::Config trashOnly{false, false, true, false, false, false, false, {}};
  const Cleaner::Details preview = Cleaner::preview(trashOnly);
  EXPECT_EQ(preview.freed, expected);
  ASSERT_EQ(preview.categories.size(), 1u);
  EXPECT_EQ(preview.categories[0].items.size(), swept);
  EXPECT_EQ(Cleaner::cleanTrash(7).freed, expected);
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    EXPECT_EQ(exists(trashes[i] + "/files/photo.jpg"), !layouts[i].swept) << layouts[i].label;
    EXPECT_EQ(exists(trashes[i] + "/info/photo.jpg.trashinfo"), !layouts[i].swept) << layouts[i].label;
  }
}

// Real mounts, as the kernel lists them: a tmpfs at a folder whose name has a blank, the
// same file system bound at a second folder, and one mounted read-only. The trash of the
// first goes once; the read-only one stays.
TEST_F(MountTrashes, RealMountsInAMountNamespaceOfTheirOwn) {
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  link(root() + "/proc", "/proc");  // the sweep reads the mount table of its own namespace
  const std::string info = "[Trash Info]\nPath=pictures/photo.jpg\nDeletionDate=2000-01-01T00:00:00\n";
  const std::string script =
      "set -e; for m in \"$1/mnt/usb disk\" \"$1/mnt/read only\"; do mkdir -p \"$m\"; "
      "mount -t tmpfs -o size=1m tavrin-test \"$m\" || exit 77; t=\"$m/.Trash-$2\"; "
      "mkdir -p \"$t/files\" \"$t/info\"; chmod 700 \"$t\"; head -c 3000 /dev/zero > \"$t/files/photo.jpg\"; "
      "printf \"" + info + "\" > \"$t/info/photo.jpg.trashinfo\"; done; "
      "mount -o remount,ro \"$1/mnt/read only\" || exit 77; mkdir -p \"$1/mnt/bound again\"; "
      "mount --bind \"$1/mnt/usb disk\" \"$1/mnt/bound again\" || exit 77; " +
      helper(now()) + " preview | cut -d\" \" -f1; " + helper(now()) + " category trash; "
      "for m in \"usb disk\" \"read only\"; do t=\"$1/mnt/$m/.Trash-$2\"; "
      "if test -e \"$t/files/photo.jpg\"; then echo \"kept $m\"; fi; "
      "if test -e \"$t/info/photo.jpg.trashinfo\"; then echo \"kept its info\"; fi; done; echo checked";
  const std::string output = run("unshare -m --propagation private sh -c " + quoted(script) + " sh " +
                                     quoted(root()) + " " + kUid + " 2>&1",
                                 status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount here: " << output;
  const std::string bytes = std::to_string(3000 + info.size());  // the item and its info file
  EXPECT_EQ(output, bytes + "\n" + bytes + "\nkept read only\nkept its info\nchecked\n");
}

// A user sweeps only the trash it can reach: a file system mounted below a folder closed
// to it (another user's /media/<user>) is passed over, whatever its trash holds.
TEST_F(MountTrashes, ATrashWhoseTopTheUserCannotReachIsPassedOver) {
  using testing_support::kNobody;
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string nobody = std::to_string(kNobody);
  const std::string tops[] = {folder(reachable.root() + "/media/open/disk"),
                              folder(reachable.root() + "/media/closed/disk")};
  std::string mountinfo;
  for (const std::string& top : tops) {
    const std::string trash = top + "/.Trash-" + nobody;
    oldItem(trash);
    for (const std::string& part : {trash, trash + "/files", trash + "/info", trash + "/files/photo.jpg",
                                    trash + "/info/photo.jpg.trashinfo"})
      ASSERT_EQ(::lchown(part.c_str(), kNobody, kNobody), 0) << part;
    mountinfo += "2 1 " + device(top) + " / " + top + " rw - ext4 /dev/x rw\n";
  }
  struct stat st;
  ASSERT_EQ(::stat((tops[0] + "/.Trash-" + nobody + "/info/photo.jpg.trashinfo").c_str(), &st), 0);
  const std::int64_t expected = 100 + st.st_size;  // the open one's item and info file
  ASSERT_EQ(::chmod((reachable.root() + "/media/closed").c_str(), 0700), 0);
  testing_support::writeText(reachable.root() + "/proc/self/mountinfo", mountinfo);
  int status = 0;
  const std::string output = run(testing_support::asUserInShell(kNobody) +
                                     helper(now(), reachable.reachableCopy(TAVRIN_SWEEP_HELPER)) + " category trash",
                                 status);
  EXPECT_EQ(output, std::to_string(expected) + "\n");
  EXPECT_FALSE(exists(tops[0] + "/.Trash-" + nobody + "/files/photo.jpg"));
  EXPECT_TRUE(exists(tops[1] + "/.Trash-" + nobody + "/files/photo.jpg"));
  EXPECT_TRUE(exists(tops[1] + "/.Trash-" + nobody + "/info/photo.jpg.trashinfo"));
}

// A shared data disk: its top every user can write (1777). Root's sticky .Trash is
// entered and the user's own folder in it swept, as is the user's .Trash-<uid>; a
// .Trash-<uid> that another user (root) made there, or a .Trash that is not sticky, is not.
TEST_F(MountTrashes, ASharedDiskYieldsTheTrashOfEachUserInItsAdministeredTrash) {
  using testing_support::kNobody;
  if (const std::string why = testing_support::whyCannotRunAs(kNobody); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string nobody = std::to_string(kNobody);
  const auto give = [](const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path; };
  const struct {
    const char* label;
    mode_t dotTrash;     // the mode of root's .Trash
    bool ownDashTrash;   // .Trash-<uid> is nobody's (else root's)
    bool swept;          // the item in .Trash/<uid>
    bool dashSwept;      // the item in .Trash-<uid>
  } disks[] = {
      {"shared", 01777, true, true, true},
      {"not_sticky", 0777, true, false, true},
      {"roots_dash_trash", 01777, false, true, false},
  };
  std::string mountinfo;
  for (const auto& d : disks) {
    const std::string top = folder(reachable.root() + "/media/" + d.label);
    ASSERT_EQ(::chmod(top.c_str(), 01777), 0);
    const std::string dotTrash = folder(top + "/.Trash");
    ASSERT_EQ(::chmod(dotTrash.c_str(), d.dotTrash), 0);
    for (const std::string& trash : {top + "/.Trash/" + nobody, top + "/.Trash-" + nobody}) {
      oldItem(trash);
      if (trash.ends_with("/" + nobody) || d.ownDashTrash)
        for (const std::string& part : {trash, trash + "/files", trash + "/info", trash + "/files/photo.jpg",
                                        trash + "/info/photo.jpg.trashinfo"})
          give(part);
    }
    mountinfo += "2 1 " + device(top) + " / " + top + " rw - ext4 /dev/x rw\n";
  }
  give(reachable.root() + "/media");
  testing_support::writeText(reachable.root() + "/proc/self/mountinfo", mountinfo);
  int status = 0;
  run(testing_support::asUserInShell(kNobody) + helper(now(), reachable.reachableCopy(TAVRIN_SWEEP_HELPER)) +
          " category trash",
      status);
  for (const auto& d : disks) {
    const std::string top = reachable.root() + "/media/" + d.label;
    EXPECT_EQ(exists(top + "/.Trash/" + nobody + "/files/photo.jpg"), !d.swept) << d.label;
    EXPECT_EQ(exists(top + "/.Trash-" + nobody + "/files/photo.jpg"), !d.dashSwept) << d.label;
    EXPECT_TRUE(exists(top + "/.Trash")) << d.label;
  }
}

// FUSE file systems whose server never answers, as a hung sshfs or NTFS driver does: one
// mounted below ~/.cache, one where mountinfo says a fuseblk disk is, and one over a folder
// that holds a tmpfs, which is then reached only through it. Every sweep and the preview
// pass them over and end; the trash of a disk that answers is still swept.
TEST_F(MountTrashes, AHungMountStallsNoSweep) {
  int status = 0;
  run("unshare -m --propagation private true 2>/dev/null", status);
  if (status != 0) GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  if (!exists("/dev/fuse")) GTEST_SKIP() << "no /dev/fuse here";
  folder(root() + "/proc/self");  // the table the sweep reads, written from the namespace's own
  const std::string info = "[Trash Info]\nPath=pictures/photo.jpg\nDeletionDate=2000-01-01T00:00:00\n";
  const std::string hung = "mount -t fuse.sshfs -o rootmode=40000,user_id=0,group_id=0";
  // The mount table names the first hung mount a fuseblk disk.
  const std::string script =
      "set -e; r=\"$1\"; u=\"$2\"; h=\"$3\"; mkdir -p \"$r/mnt/ntfs\" \"$r/mnt/shadowed/sub\" \"$r/mnt/usb\" "
      "\"$h/.cache/hung\"; for m in \"$r/mnt/shadowed/sub\" \"$r/mnt/usb\"; do "
      "mount -t tmpfs -o size=1m tavrin-test \"$m\" || exit 77; t=\"$m/.Trash-$u\"; mkdir -p \"$t/files\" \"$t/info\"; "
      "chmod 700 \"$t\"; head -c 3000 /dev/zero > \"$t/files/photo.jpg\"; "
      "printf \"" + info + "\" > \"$t/info/photo.jpg.trashinfo\"; done; "
      "exec 3<>/dev/fuse 4<>/dev/fuse 5<>/dev/fuse; " + hung + ",fd=3 hung \"$r/mnt/ntfs\" || exit 77; " +
      hung + ",fd=4 hung \"$r/mnt/shadowed\" || exit 77; " + hung + ",fd=5 hung \"$h/.cache/hung\" || exit 77; "
      "sed -e \"s| - fuse.sshfs hung | - fuseblk /dev/sdz1 |\" /proc/self/mountinfo > \"$r/proc/self/mountinfo\"; "
      "for job in \"category trash\" \"category caches\" preview; do "
      "timeout -s KILL 30 " + helper(now()) + " $job > \"$r/out\" 2>&1 || echo \"$job: $?\"; "
      "head -n 1 \"$r/out\" | cut -d\" \" -f1; done; "
      "test -e \"$r/mnt/usb/.Trash-$u/files/photo.jpg\" && echo \"kept usb\"; echo checked";
  const auto start = std::chrono::steady_clock::now();
  const std::string output = run("unshare -m --propagation private sh -c " + quoted(script) + " sh " + quoted(root()) +
                                     " " + kUid + " " + quoted(home()) + " 2>&1",
                                 status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount here: " << output;
  const std::string bytes = std::to_string(3000 + info.size());  // the usb disk's item and its info file
  // The trash is swept once; the caches hold nothing old; the preview comes after the
  // trash went.
  EXPECT_EQ(output, bytes + "\n0\n0\nchecked\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
}  // namespace cleaner_test
