// The desktop trash: items go by the date they were trashed, each with its info file once
// the item is wholly gone, and directorysizes loses exactly their lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "cleaner/trash_info.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

class DesktopTrash : public PinnedWorld {
 protected:
  std::string trash() const { return home() + "/.local/share/Trash"; }
  std::string item(const std::string& name) const { return trash() + "/files/" + name; }
  std::string info(const std::string& name) const { return trash() + "/info/" + name + ".trashinfo"; }

 public:
  // Moves the trash's folder `part` aside and puts a link to it in its place.
  void moveAside(const std::string& part) {
    std::filesystem::rename(part, trash() + "/aside");
    ASSERT_EQ(::symlink((trash() + "/aside").c_str(), part.c_str()), 0);
  }

 protected:

  // An info file as file managers write it, saying the item was trashed `ago` seconds back.
  void trashedAgo(const std::string& name, double ago) {
    testing_support::writeTrashInfo(info(name), "/home/u/" + name,
                                    std::chrono::system_clock::to_time_t(now()) - static_cast<std::time_t>(ago));
  }
};

TEST_F(DesktopTrash, ItemsGoByTheDateTheyWereTrashed) {
  // Trashed 8 days ago, edited today: goes, with its info.
  file(item("report.odt"), 1000);
  trashedAgo("report.odt", 8 * kDay);
  // Trashed a minute ago, last edited years ago: stays.
  file(item("old-photo.jpg"), 2000, 900 * kDay);
  trashedAgo("old-photo.jpg", 60);
  // A folder trashed 8 days ago goes whole.
  file(item("project/src/main.c"), 3000);
  trashedAgo("project", 8 * kDay);
  // A damaged info file: its own time decides (old here, so the item goes).
  file(item("damaged"), 400);
  testing_support::writeText(info("damaged"), "[Trash Info]\nDeletionDate=yesterday\n");
  age(info("damaged"), 8 * kDay);
  // The same with a young info file: stays.
  file(item("damaged-young"), 500, 900 * kDay);
  testing_support::writeText(info("damaged-young"), "not an info file");
  // No info file: the item's own time.
  file(item("orphan-old"), 600, 8 * kDay);
  file(item("orphan-young"), 700);
  // An info file whose item is gone: goes when old.
  trashedAgo("vanished", 8 * kDay);
  trashedAgo("vanished-young", 60);
  // Exactly at the limit stays.
  file(item("at-limit"), 800);
  trashedAgo("at-limit", 7 * kDay);
  age(trash() + "/files", 0);

  const std::int64_t infoBytes = [&] {
    std::int64_t sum = 0;
    for (const char* name : {"report.odt", "project", "damaged", "vanished"}) {
      struct stat st;
      EXPECT_EQ(::stat(info(name).c_str(), &st), 0) << name;
      sum += st.st_size;
    }
    return sum;
  }();
  const Cleaner::CategoryResult result = Cleaner::cleanTrash(7);
  EXPECT_EQ(result.name, "废纸篓");
  EXPECT_EQ(result.freed, 1000 + 3000 + 400 + 600 + infoBytes);
  for (const char* gone : {"report.odt", "project", "damaged", "orphan-old"}) {
    EXPECT_FALSE(exists(item(gone))) << gone;
    EXPECT_FALSE(exists(info(gone))) << gone;
  }
  for (const char* kept : {"old-photo.jpg", "damaged-young", "at-limit"}) {
    EXPECT_TRUE(exists(item(kept))) << kept;
    EXPECT_TRUE(exists(info(kept))) << kept;
  }
  EXPECT_TRUE(exists(item("orphan-young")));
  EXPECT_FALSE(exists(info("vanished")));
  EXPECT_TRUE(exists(info("vanished-young")));
}

// What resists keeps its info file, so it can still be restored from the file manager;
// directorysizes loses the lines of exactly the folders that went.
TEST_F(DesktopTrash, AnItemThatResistsKeepsItsInfoAndDirectorySizesFollows) {
  file(item("with-fifo/data"), 100);
  ASSERT_EQ(::mkfifo((item("with-fifo") + "/pipe").c_str(), 0600), 0);
  trashedAgo("with-fifo", 8 * kDay);
  file(item("plain dir/data"), 200);
  trashedAgo("plain dir", 8 * kDay);
  file(item("young dir/data"), 300);
  trashedAgo("young dir", 60);
  const std::string sizes = "100 1700000000 with-fifo\n200 1700000000 plain%20dir\n"
                            "300 1700000000 young%20dir\nnot a line\n";
  testing_support::writeText(trash() + "/directorysizes", sizes);

  Cleaner::cleanTrash(7);
  EXPECT_TRUE(exists(item("with-fifo/pipe")));
  EXPECT_FALSE(exists(item("with-fifo/data")));
  EXPECT_TRUE(exists(info("with-fifo")));
  EXPECT_FALSE(exists(item("plain dir")));
  EXPECT_FALSE(exists(info("plain dir")));
  EXPECT_EQ(testing_support::readText(trash() + "/directorysizes"),
            "100 1700000000 with-fifo\n300 1700000000 young%20dir\nnot a line\n");
}

// A trash whose items or info files cannot be trusted is left alone: without the info the
// photo trashed an hour ago would be judged by its years-old time, and without the items
// every info file would look orphaned.
TEST_F(DesktopTrash, ATrashWithAPartThatIsNotItsOwnFolderIsLeftAlone) {
  const struct {
    const char* label;
    std::function<void(DesktopTrash&, const std::string& part)> spoil;
    const char* part;
  } cases[] = {
      {"files_is_a_link", [](DesktopTrash& t, const std::string& part) { t.moveAside(part); }, "files"},
      {"info_is_a_link", [](DesktopTrash& t, const std::string& part) { t.moveAside(part); }, "info"},
      {"info_is_missing", [](DesktopTrash&, const std::string& part) { std::filesystem::remove_all(part); }, "info"},
      {"files_of_another_user", [](DesktopTrash&, const std::string& part) { ::lchown(part.c_str(), 1001, 1001); },
       "files"},
      {"info_of_another_user", [](DesktopTrash&, const std::string& part) { ::lchown(part.c_str(), 1001, 1001); },
       "info"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(trash());
    file(item("photo.jpg"), 100, 900 * kDay);
    trashedAgo("photo.jpg", kHour);
    file(item("old.txt"), 200, 900 * kDay);
    trashedAgo("old.txt", 30 * kDay);
    trashedAgo("orphan", 30 * kDay);
    c.spoil(*this, trash() + "/" + c.part);
    EXPECT_EQ(Cleaner::cleanTrash(7).freed, 0) << c.label;
    const std::string files = std::string(c.part) == "files" && exists(trash() + "/aside") ? trash() + "/aside"
                                                                                          : trash() + "/files";
    EXPECT_TRUE(exists(files + "/photo.jpg")) << c.label;
    EXPECT_TRUE(exists(files + "/old.txt")) << c.label;
  }
}

// Keeping a trashed item keeps its info file too, even once the item itself is gone (the
// info would otherwise go as an orphan): the keep list names the item where it lies.
TEST_F(DesktopTrash, KeepingAnItemKeepsItsInfoFile) {
  folder(trash() + "/files");
  trashedAgo("kept", 30 * kDay);
  trashedAgo("other", 30 * kDay);
  file(item("kept-here"), 100);
  trashedAgo("kept-here", 30 * kDay);
  Cleaner::Config trashOnly{false, false, true, false, false, false, false, {item("kept"), item("kept-here")}};
  const Cleaner::Details preview = Cleaner::preview(trashOnly);
  ASSERT_EQ(preview.categories.size(), 1u);
  ASSERT_EQ(preview.categories[0].items.size(), 1u);
  EXPECT_EQ(preview.categories[0].items[0].path, info("other"));
  EXPECT_EQ(preview.categories[0].items[0].original, "/home/u/other");
  Cleaner::run(trashOnly);
  EXPECT_TRUE(exists(info("kept")));
  EXPECT_TRUE(exists(item("kept-here")));
  EXPECT_TRUE(exists(info("kept-here")));
  EXPECT_FALSE(exists(info("other")));
}

// A rewrite of directorysizes killed before its rename leaves its temporary file; the next
// clean removes it once its writer is gone, never a live writer's.
TEST_F(DesktopTrash, ATemporaryFileOfAKilledRewriteGoes) {
  folder(trash() + "/files");
  folder(trash() + "/info");
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string stale = file(trash() + "/directorysizes.new-" + std::to_string(gone), 50);
  const std::string live = file(trash() + "/directorysizes.new-" + std::to_string(::getppid()), 60);
  EXPECT_EQ(Cleaner::cleanTrash(7).freed, 50);
  EXPECT_FALSE(exists(stale));
  EXPECT_TRUE(exists(live));
}

TEST(TrashInfo, DeletionDateIsLocalTimeInItsGroup) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 21;
  tm.tm_hour = 7;
  tm.tm_min = 5;
  tm.tm_isdst = -1;
  const std::time_t expected = std::mktime(&tm);
  EXPECT_EQ(Cleaner::detail::deletionDate("[Trash Info]\nPath=x\nDeletionDate=2026-12-21T07:05:00\n"), expected);
  EXPECT_EQ(Cleaner::detail::deletionDate("[Trash Info]\r\nDeletionDate=2026-12-21T07:05:00\r\n"), expected);
  for (const char* bad : {"DeletionDate=2026-12-21T07:05:00\n",  // outside the group
                          "[Other]\nDeletionDate=2026-12-21T07:05:00\n",
                          "[Trash Info]\nDeletionDate=2026-12-21 07:05:00\n",
                          "[Trash Info]\nDeletionDate=2026-13-21T07:05:00\n",
                          "[Trash Info]\nDeletionDate=2026-12-21T07:05:00Z\n",
                          "[Trash Info]\nDeletionDate=\n", ""})
    EXPECT_FALSE(Cleaner::detail::deletionDate(bad).has_value()) << bad;
}

}  // namespace
}  // namespace cleaner_test
