// Opening folders by descriptor: a starting folder may be a link, a folder below it never
// is entered through one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/folder_open.hpp"
#include "support/world.hpp"

namespace {

using platform::Fd;

TEST(FolderOpen, NeverOpensALinkBelowAFolder) {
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

}  // namespace
