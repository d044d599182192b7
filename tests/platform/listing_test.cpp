// Reading a folder's entries into a worker's buffer: every name as bytes with its type,
// folders larger than one buffer, and the caller's descriptor left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "platform/dir_listing.hpp"
#include "platform/folder_open.hpp"
#include "mixed_folder.hpp"
#include "support/world.hpp"

namespace {

using platform::EntryType;

std::map<std::string, EntryType> listAll(platform::Listing& listing, int fd) {
  std::map<std::string, EntryType> seen;
  listing.start(fd);
  for (platform::Name entry; listing.next(entry);) seen[entry.name] = entry.type;
  return seen;
}

TEST(Listing, ListsEveryNameAsBytesWithItsType) {
  testing_support::ScratchWorld world;
  const std::string dir = world.base() + "/listed";
  platform_test::makeMixedFolder(dir);
  const platform::Fd fd = platform::openFolder(dir).fd;
  ASSERT_TRUE(fd);
  platform::Listing listing;
  std::map<std::string, EntryType> seen = listAll(listing, fd.get());
  platform_test::expectMixedFolder(seen);
  // The descriptor stays the caller's, and one listing serves the next folder too.
  EXPECT_NE(::fcntl(fd.get(), F_GETFD), -1);
  const platform::Fd sub = platform::openFolder(dir + "/sub").fd;
  EXPECT_TRUE(listAll(listing, sub.get()).empty());
}

TEST(Listing, ReadsFoldersLargerThanItsBuffer) {
  testing_support::ScratchWorld world;
  const std::string dir = world.base() + "/large";
  testing_support::makeDirs(dir);
  // About 200 bytes of record each: far more than one 64 KiB buffer holds.
  std::set<std::string> made;
  const std::string padding(180, 'x');
  for (int i = 0; i < 2000; ++i) {
    const std::string name = std::to_string(i) + padding;
    const int file = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    made.insert(name);
  }
  const platform::Fd fd = platform::openFolder(dir).fd;
  platform::Listing listing;
  std::set<std::string> seen;
  for (const auto& [name, type] : listAll(listing, fd.get())) seen.insert(name);
  EXPECT_EQ(seen, made);
}

}  // namespace
