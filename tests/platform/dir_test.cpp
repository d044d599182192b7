// Reading folders by descriptor, and the folder stack that walks deep trees with few
// descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/dir_reader.hpp"
#include "platform/folder_open.hpp"
#include "platform/dir_stack.hpp"
#include "mixed_folder.hpp"
#include "support/world.hpp"

namespace {

using platform::DirEntry;
using platform::DirStack;
using platform::EntryType;
using platform::Fd;

platform::FolderId idOfFd(int fd) {
  struct stat st;
  EXPECT_EQ(::fstat(fd, &st), 0);
  return platform::idOf(st);
}

int openDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

TEST(DirReader, ListsEveryNameAsBytesWithItsType) {
  testing_support::ScratchWorld world;
  const std::string dir = world.base() + "/listed";
  platform_test::makeMixedFolder(dir);
  platform::DirReader reader(platform::openFolder(dir).fd);
  std::map<std::string, EntryType> seen;
  while (std::optional<DirEntry> entry = reader.next()) seen[entry->name] = entry->type;
  platform_test::expectMixedFolder(seen);
}

TEST(DirReader, NeverOpensALinkBelowAFolder) {
  testing_support::ScratchWorld world;
  const std::string dir = world.base() + "/top";
  testing_support::makeDirs(dir + "/real");
  ASSERT_EQ(::symlink("real", (dir + "/link").c_str()), 0);
  const Fd top = platform::openFolder(dir + "/link").fd;  // a starting folder may be a link
  ASSERT_TRUE(top.valid());
  const Fd parent = platform::openFolder(dir).fd;
  EXPECT_TRUE(platform::openFolderAt(parent.get(), "real").valid());
  errno = 0;
  EXPECT_FALSE(platform::openFolderAt(parent.get(), "link").valid());
  EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << errno;
}

// A chain top/d/d/.../d where levels also hold files listed after the way down, so a folder
// whose descriptor was given up must still hand out what it had not yet listed.
TEST(DirStack, WalksADeepTreeHoldingOnlyItsLimitOfDescriptors) {
  testing_support::ScratchWorld world;
  constexpr int kLevels = 60;
  const std::string top = world.base() + "/deep";
  std::string path = top;
  for (int level = 0; level < kLevels; ++level) {
    // Names differ per level, so hashed listing orders differ too: at some levels the
    // files come after "d".
    for (const char* name : {"a", "b", "c"})
      testing_support::writeFile(path + "/" + name + std::to_string(level), 1);
    path += "/d";
    testing_support::makeDirs(path);
  }
  const int before = openDescriptors();
  int most = 0;
  int files = 0;
  int folders = 0;
  DirStack stack(2);
  Fd root = platform::openFolder(top).fd;
  const platform::FolderId rootId = idOfFd(root.get());
  stack.push(std::move(root), rootId, "deep");
  while (!stack.empty()) {
    most = std::max(most, openDescriptors() - before);
    std::optional<DirEntry> entry = stack.next();
    if (!entry) {
      DirStack::Left left;
      ASSERT_TRUE(stack.pop(left));
      continue;
    }
    if (entry->name != "d") {
      ++files;
      continue;
    }
    Fd child = platform::openFolderAt(stack.fd(), entry->name.c_str());
    ASSERT_TRUE(child.valid());
    const platform::FolderId id = idOfFd(child.get());
    stack.push(std::move(child), id, entry->name);
    ++folders;
  }
  EXPECT_EQ(files, 3 * kLevels);
  EXPECT_EQ(folders, kLevels);
  EXPECT_LE(most, 2);
}

TEST(DirStack, GivesUpWhenAFolderItLeftWasMovedAway) {
  testing_support::ScratchWorld world;
  const std::string top = world.base() + "/top";
  testing_support::makeDirs(top + "/b/c/d");
  testing_support::makeDirs(top + "/elsewhere");
  DirStack stack(2);
  Fd root = platform::openFolder(top).fd;
  const platform::FolderId rootId = idOfFd(root.get());
  stack.push(std::move(root), rootId, "top");
  for (const char* name : {"b", "c", "d"}) {
    Fd child = platform::openFolderAt(stack.fd(), name);
    ASSERT_TRUE(child.valid()) << name;
    const platform::FolderId id = idOfFd(child.get());
    stack.push(std::move(child), id, name);
  }
  // "b" no longer has a descriptor; move "c" so that its ".." is another folder.
  ASSERT_EQ(std::rename((top + "/b/c").c_str(), (top + "/elsewhere/c").c_str()), 0);
  DirStack::Left left;
  ASSERT_TRUE(stack.pop(left));  // d -> c: still open
  EXPECT_EQ(left.name, "d");
  EXPECT_FALSE(stack.pop(left));  // c -> b: ".." of c is "elsewhere" now
  EXPECT_TRUE(stack.empty());
}

}  // namespace
