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

}  // namespace
}  // namespace cleaner_test
