// user-dirs.dirs as the desktop writes it, and the lines a hand edit might leave.
#include <gtest/gtest.h>

#include "platform/user_dirs.hpp"
#include "support/world.hpp"

namespace {

TEST(UserDirs, ReadsTheDownloadFolderAsTheFormatDefinesIt) {
  const std::string home = "/home/u";
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
       "/home/u/下载"},
      {"XDG_DOWNLOAD_DIR=\"/data/downloads/\"", "/data/downloads"},
      {"  XDG_DOWNLOAD_DIR = \"$HOME/My \\\"Files\\\"\"\n", "/home/u/My \"Files\""},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_DOWNLOAD_DIR=\"downloads\"\n", ""},         // relative: ignored
      {"XDG_DOWNLOAD_DIR=\"$HOMEBREW/x\"\n", ""},       // not $HOME
      // An escaped $HOME is the literal name "$HOME/…", relative, as the format's reader takes it.
      {"XDG_DOWNLOAD_DIR=\"\\$HOME/Documents\"\n", ""},
      {"XDG_DOWNLOAD_DIR=\"\\$HOME\"\n", ""},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a \\$HOME\"\n", "/home/u/a $HOME"},
      {"XDG_DOWNLOAD_DIR=\"/srv/\\$HOME\"\n", "/srv/$HOME"},
      {"XDG_DOWNLOAD_DIR=\"$XDG_DATA_HOME/x\"\n", ""},  // no other variables
      {"XDG_DOWNLOAD_DIR=$HOME/unquoted\n", ""},
      {"XDG_DOWNLOAD_DIR=\"$HOME/unterminated\n", ""},
      {"XDG_DOWNLOAD_DIRS=\"/elsewhere\"\n", ""},
      {"#XDG_DOWNLOAD_DIR=\"/commented\"\n", ""},
      {"XDG_DOWNLOAD_DIR=\"/first\"\nXDG_DOWNLOAD_DIR=\"$HOME/last\"\n", "/home/u/last"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::userDirIn(c.text, "DOWNLOAD", home), c.expected) << c.text;
}

TEST(UserDirs, ComesFromTheConfigFolderAndIsEmptyWithoutTheFile) {
  const testing_support::ScratchWorld world;
  EXPECT_EQ(platform::userDir("DOWNLOAD"), "");
  testing_support::writeText(world.configHome() + "/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
  EXPECT_EQ(platform::userDir("DOWNLOAD"), world.home() + "/下载");
}

}  // namespace
