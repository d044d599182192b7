// Folders that every user can write (/tmp, /private/tmp): a clean takes only what belongs
// to the user who runs it, at any depth, and follows no link or foreign folder there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cleaner/cleaner.hpp"
#include "fixture.hpp"
#include "processes.hpp"

namespace cleaner_test {
namespace {

constexpr uid_t kOther = 1001;
constexpr uid_t kNobody = testing_support::kNobody;

class SharedTemp : public PinnedWorld {
 protected:
  // A folder open to every user, as the system's temporary folders are.
  std::string sharedFolder(const std::string& path) {
    folder(path);
    EXPECT_EQ(::chmod(path.c_str(), 01777), 0);
    return path;
  }
  static void own(const std::string& path, uid_t uid) { EXPECT_EQ(::lchown(path.c_str(), uid, uid), 0) << path; }
};

// As root: other users' entries stay, root's go; inside root's old folder another user's
// file keeps the folder; a service's private temporary folder stays whatever its age.
TEST_F(SharedTemp, AsRootOnlyRootsOwnEntriesGo) {
  unsetenv("TMPDIR");  // the per-user temporary folder is then the shared /tmp
  std::int64_t expected = 0;
  for (const std::string& dir : {world().root() + "/tmp", world().root() + "/private/tmp"}) {
    sharedFolder(dir);
    file(dir + "/mine", 100, 4 * kDay);
    own(file(dir + "/theirs", 200, 4 * kDay), kOther);
    file(dir + "/nobodys/inside", 300, 4 * kDay);
    own(dir + "/nobodys", kNobody);
    age(dir + "/nobodys", 4 * kDay);
    file(dir + "/mixed/my-file", 400, 4 * kDay);
    own(file(dir + "/mixed/sub/their-file", 500, 4 * kDay), kOther);
    age(dir + "/mixed/sub", 4 * kDay);
    age(dir + "/mixed", 4 * kDay);
    file(dir + "/systemd-private-1f2e-demo.service-Ab12/tmp/work", 600, 4 * kDay);
    age(dir + "/systemd-private-1f2e-demo.service-Ab12", 4 * kDay);
    expected += 100 + 400;
  }
  EXPECT_EQ(Cleaner::cleanTemp().freed, expected);
  for (const std::string& dir : {world().root() + "/tmp", world().root() + "/private/tmp"}) {
    EXPECT_FALSE(exists(dir + "/mine")) << dir;
    EXPECT_TRUE(exists(dir + "/theirs")) << dir;
    EXPECT_TRUE(exists(dir + "/nobodys/inside")) << dir;
    EXPECT_FALSE(exists(dir + "/mixed/my-file")) << dir;
    EXPECT_TRUE(exists(dir + "/mixed/sub/their-file")) << dir;
    EXPECT_TRUE(exists(dir + "/systemd-private-1f2e-demo.service-Ab12/tmp/work")) << dir;
  }

  // The download category's scratch prefixes in /tmp keep to the same rule.
  const std::string tmp = world().root() + "/tmp";
  file(tmp + "/rel-mine/payload", 700);
  age(tmp + "/rel-mine", 2 * kDay);
  file(tmp + "/chk-theirs/payload", 800);
  own(tmp + "/chk-theirs/payload", kOther);
  own(tmp + "/chk-theirs", kOther);
  age(tmp + "/chk-theirs", 2 * kDay);
  file(tmp + "/vchk-mixed/their-payload", 900);
  own(tmp + "/vchk-mixed/their-payload", kNobody);
  age(tmp + "/vchk-mixed", 2 * kDay);
  EXPECT_EQ(Cleaner::cleanOldDownloads(30).freed, 700);
  EXPECT_FALSE(exists(tmp + "/rel-mine"));
  EXPECT_TRUE(exists(tmp + "/chk-theirs/payload"));
  EXPECT_TRUE(exists(tmp + "/vchk-mixed/their-payload"));
}

// $TMPDIR inside a shared folder: a link or a folder another user put at its name is
// never followed or entered, so the user's files elsewhere stay; a folder of the user's
// own there is cleaned.
TEST_F(SharedTemp, ALinkOrForeignFolderInASharedFolderIsNotFollowed) {
  const std::string tmp = sharedFolder(world().root() + "/tmp");
  const std::string docs = folder(home() + "/Documents");
  file(docs + "/old-report", 100, 40 * kDay);
  link(tmp + "/planted-link", docs);
  own(tmp + "/planted-link", kNobody);
  file(tmp + "/planted-folder/old", 200, 40 * kDay);
  own(tmp + "/planted-folder", kNobody);
  file(tmp + "/own-folder/old", 300, 40 * kDay);
  ::chmod((tmp + "/own-folder").c_str(), 0700);
  const struct {
    const char* name;
    std::int64_t freed;
  } cases[] = {{"planted-link", 0}, {"planted-folder", 0}, {"own-folder", 300}};
  for (const auto& c : cases) {
    setenv("TMPDIR", (tmp + "/" + c.name).c_str(), 1);
    EXPECT_EQ(Cleaner::cleanTemp().freed, c.freed) << c.name;
  }
  EXPECT_TRUE(exists(docs + "/old-report"));
  EXPECT_TRUE(exists(tmp + "/planted-folder/old"));
  EXPECT_FALSE(exists(tmp + "/own-folder/old"));

  // A scratch prefix of /tmp that is a link goes as the link, which counts its own size;
  // what it points to stays.
  link(tmp + "/rel-planted", docs, 2 * kDay);
  EXPECT_EQ(Cleaner::cleanOldDownloads(30).freed, static_cast<std::int64_t>(docs.size()));
  EXPECT_FALSE(exists(tmp + "/rel-planted"));
  EXPECT_TRUE(exists(docs + "/old-report"));
}

// As an unprivileged user: in a world-writable folder of the user's own, another user's
// file stays (without the owner rule the user could delete it there).
TEST_F(SharedTemp, AsAUserAnotherUsersFileInAWorldWritableFolderStays) {
  constexpr uid_t kUser = 1000;
  if (const std::string why = testing_support::whyCannotRunAs(kUser); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string tmp = sharedFolder(reachable.root() + "/tmp");
  const std::string open = folder(tmp + "/open");
  own(file(open + "/mine", 100, 9 * kDay), kUser);
  own(file(open + "/theirs", 200, 9 * kDay), kNobody);
  own(open, kUser);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  age(open, 9 * kDay);
  int status = 0;
  const std::string output = run(testing_support::asUserInShell(kUser) +
                                     helper(now(), reachable.reachableCopy(TAVRIN_SWEEP_HELPER)) +
                                     " children " + quoted(tmp) + " 3 1",
                                 status);
  EXPECT_EQ(output, "100\n");
  EXPECT_FALSE(exists(open + "/mine"));
  EXPECT_TRUE(exists(open + "/theirs"));
  EXPECT_TRUE(exists(open));
}

// A folder that the user's group lets someone else write is shared as one that everyone
// may write: there only the user's own entries go, and a link put in place of a folder is
// not followed. A user's private group, whose only member is the user, shares nothing.
struct GroupCase {
  const char* label;
  const char* groups;  // /etc/group lines; the folders belong to group 1000
  const char* users;   // /etc/passwd lines; the clean runs as uid 1000
  bool shared;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.label; }

class SharedByGroup : public SharedTemp, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SharedByGroup, OnlyTheUsersOwnEntriesGoWhereSomeoneElseCanWrite) {
  constexpr uid_t kUser = 1000;
  const GroupCase& c = GetParam();
  if (const std::string why = testing_support::whyCannotRunAs(kUser); !why.empty()) GTEST_SKIP() << why;
  const testing_support::ScratchWorld reachable(testing_support::Reach::Unprivileged);
  const std::string groups = reachable.base() + "/group";
  const std::string users = reachable.base() + "/passwd";
  testing_support::writeText(groups, c.groups);
  testing_support::writeText(users, c.users);
  // A folder the group writes, as /srv/family is, holding the user's download folder and a
  // link that a member put beside it.
  const std::string family = folder(reachable.base() + "/family");
  const std::string downloads = folder(family + "/downloads");
  own(file(downloads + "/mine", 100, 9 * kDay), kUser);
  own(file(downloads + "/theirs", 200, 9 * kDay), kNobody);
  const std::string docs = folder(reachable.home() + "/Documents");
  own(file(docs + "/report", 400, 9 * kDay), kUser);
  own(docs, kUser);
  link(family + "/planted", docs);
  for (const std::string& dir : {family, downloads}) {
    ASSERT_EQ(::lchown(dir.c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0775), 0);
  }
  age(downloads, 9 * kDay);
  const std::string sweep = testing_support::asUserInShell(kUser) +
                            helper(now(), reachable.reachableCopy(TAVRIN_SWEEP_HELPER)) + " " +
                            quoted("--account-files=" + groups + ":" + users) + " children ";
  int status = 0;
  const std::string output =
      run(sweep + quoted(downloads) + " 3 1 && " + sweep + quoted(family + "/planted") + " 3 1", status);
  EXPECT_EQ(output, c.shared ? "100\n0\n" : "300\n400\n");
  EXPECT_FALSE(exists(downloads + "/mine"));
  EXPECT_EQ(exists(downloads + "/theirs"), c.shared);
  EXPECT_EQ(exists(docs + "/report"), c.shared);
}

INSTANTIATE_TEST_SUITE_P(
    All, SharedByGroup,
    ::testing::Values(
        GroupCase{"a_listed_member", "family:x:1000:me,sam\n", "me:x:1000:1000::/:/bin/sh\nsam:x:1001:1001::/:/bin/sh\n",
                  true},
        GroupCase{"another_users_primary_group", "family:x:1000:\n",
                  "me:x:1000:1000::/:/bin/sh\nsam:x:1001:1000::/:/bin/sh\n", true},
        GroupCase{"no_member_known", "family:x:1000:\n", "me:x:1000:100::/:/bin/sh\n", true},
        GroupCase{"not_in_the_database", "users:x:100:\n", "me:x:1000:1000::/:/bin/sh\n", true},
        GroupCase{"the_users_private_group", "me:x:1000:\n", "me:x:1000:1000::/:/bin/sh\n", false},
        GroupCase{"listing_only_the_user", "family:x:1000:me\n",
                  "me:x:1000:100::/:/bin/sh\nsam:x:1001:1001::/:/bin/sh\n", false}),
    [](const auto& info) { return std::string(info.param.label); });

// The owner rule holds at every depth below a folder that other users can write, even
// inside a folder they cannot: a world-writable trash files/, a world-writable folder inside
// an old item, and one a walk meets in the caches.
TEST_F(SharedTemp, BelowAFolderOthersCanWriteOnlyOwnEntriesGoAtAnyDepth) {
  const std::string files = home() + "/.local/share/Trash/files";
  sharedFolder(files);
  folder(home() + "/.local/share/Trash/info");
  own(file(files + "/their-item", 100, 30 * kDay), kOther);
  file(files + "/my-item", 200, 30 * kDay);
  const std::string old = home() + "/.Trash/old";
  sharedFolder(old + "/drop");
  own(file(old + "/drop/theirs", 300, 30 * kDay), kOther);
  file(old + "/drop/mine", 400, 30 * kDay);
  age(old + "/drop", 30 * kDay);
  age(old, 30 * kDay);
  const std::string caches = home() + "/Library/Caches";
  sharedFolder(caches + "/open");
  own(file(caches + "/open/theirs-old", 500, 30 * kDay), kOther);
  Cleaner::Config trashAndCaches;
  trashAndCaches.logs = trashAndCaches.temp = trashAndCaches.xcode = trashAndCaches.updates =
      trashAndCaches.downloads = false;
  const Cleaner::Details preview = Cleaner::preview(trashAndCaches);
  Cleaner::Details clean;
  EXPECT_EQ(Cleaner::run(trashAndCaches, &clean).freed, 200 + 400);
  EXPECT_EQ(preview.freed, clean.freed);
  EXPECT_TRUE(exists(files + "/their-item"));
  EXPECT_FALSE(exists(files + "/my-item"));
  EXPECT_TRUE(exists(old + "/drop/theirs"));
  EXPECT_FALSE(exists(old + "/drop/mine"));
  EXPECT_TRUE(exists(caches + "/open/theirs-old"));
}

}  // namespace
}  // namespace cleaner_test
