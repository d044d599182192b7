// Folders named by the environment count only when absolute: a relative one would follow
// the current folder, so its default stands in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/places.hpp"
#include "support/world.hpp"

namespace {

TEST(Places, RelativeFoldersFromTheEnvironmentGiveTheirDefaults) {
  const testing_support::ScratchWorld world;
  struct Case {
    const char* variable;
    std::function<std::string()> read;
    std::string fallback;
  };
  const Case cases[] = {
      {"TMPDIR", platform::tempDir, world.root() + "/tmp"},
      {"XDG_CONFIG_HOME", platform::configHome, world.home() + "/.config"},
      {"XDG_STATE_HOME", platform::stateHome, world.home() + "/.local/state"},
      {"XDG_CACHE_HOME", platform::cacheHome, world.home() + "/.cache"},
      {"XDG_DATA_HOME", platform::dataHome, world.home() + "/.local/share"},
  };
  for (const Case& c : cases) {
    for (const char* value : {"relative", "./x", "", "~/x"}) {
      setenv(c.variable, value, 1);
      EXPECT_EQ(c.read(), c.fallback) << c.variable << "=" << value;
    }
    setenv(c.variable, (world.base() + "/own/").c_str(), 1);
    EXPECT_EQ(c.read(), world.base() + "/own") << c.variable;
  }
  setenv("HOME", "relative-home", 1);
  EXPECT_FALSE(platform::home().empty());
  EXPECT_EQ(platform::home().front(), '/');
}

// A ".." in a folder from the environment is taken as the kernel takes it, after the links
// before it, and a folder that then lies in the home folder is named from HOME as it is
// written, which the keep list's "~/" stands for, even where HOME is itself a link.
TEST(Places, DotDotInAFolderFromTheEnvironmentIsResolved) {
  const testing_support::ScratchWorld world;
  testing_support::makeDirs(world.home() + "/Downloads");
  testing_support::makeDirs(world.base() + "/elsewhere/inner");
  ASSERT_EQ(::symlink((world.base() + "/elsewhere/inner").c_str(), (world.home() + "/away").c_str()), 0);
  ASSERT_EQ(::symlink(world.home().c_str(), (world.base() + "/home-link").c_str()), 0);
  const struct {
    const char* home;  // relative to the world's folder
    const char* value;
    const char* expected;
  } cases[] = {
      {"/home", "/home/Downloads/../.cache", "/home/.cache"},
      {"/home", "/home/Downloads/../.cache/./x//", "/home/.cache/x"},
      {"/home", "/home/away/../cache", "/elsewhere/cache"},          // not the home folder
      {"/home", "/home/missing/../cache", "/home/cache"},
      {"/home", "/home/.cache", "/home/.cache"},                     // nothing to resolve
      {"/home-link", "/home-link/Downloads/../.cache", "/home-link/.cache"},
      {"/home-link", "/home/Downloads/../.cache", "/home-link/.cache"},
      {"/home/Downloads/..", "/home/Downloads/../.cache", "/home/.cache"},
  };
  for (const auto& c : cases) {
    setenv("HOME", (world.base() + c.home).c_str(), 1);
    setenv("XDG_CACHE_HOME", (world.base() + c.value).c_str(), 1);
    EXPECT_EQ(platform::cacheHome(), world.base() + c.expected) << c.home << " " << c.value;
  }
  setenv("HOME", (world.home() + "/Downloads/..").c_str(), 1);
  EXPECT_EQ(platform::home(), world.home());
}

// The program's own folders follow the environment as its files do.
TEST(Places, TheProgramsOwnFoldersFollowTheEnvironment) {
  const testing_support::ScratchWorld world;
  setenv("XDG_CONFIG_HOME", (world.base() + "/config").c_str(), 1);
  setenv("XDG_STATE_HOME", (world.base() + "/state").c_str(), 1);
  const std::vector<std::string> expected =
      platform::runningOs() == platform::Os::Linux
          ? std::vector<std::string>{world.base() + "/config/com.hollent.tavrin",
                                     world.base() + "/state/com.hollent.tavrin", world.base() + "/config/systemd/user"}
          : std::vector<std::string>{world.home() + "/Library/Preferences", world.home() + "/Library/LaunchAgents"};
  EXPECT_EQ(platform::ownFolders(), expected);
}

}  // namespace
