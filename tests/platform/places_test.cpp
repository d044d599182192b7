// Folders named by the environment count only when absolute: a relative one would follow
// the current folder, so its default stands in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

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

}  // namespace
