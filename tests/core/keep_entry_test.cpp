// The one form of a keep entry, as the command line and the window write it and every
// comparison takes it.
#include <gtest/gtest.h>

#include <string>

#include "core/keep_entry.hpp"
#include "support/world.hpp"

namespace {

TEST(KeepEntry, OneFormForEveryWriterAndOnePlaceForEveryComparison) {
  const testing_support::ScratchWorld world;
  const std::string home = world.home();
  const struct {
    std::string written;
    std::string entry;  // as stored
    std::string place;  // as compared
  } cases[] = {
      {"~/x", "~/x", home + "/x"},
      {"~//x/./y/", "~/x/y", home + "/x/y"},
      {"/abs//y/.", "/abs/y", "/abs/y"},
      {home + "/x", home + "/x", home + "/x"},  // the window's absolute path stays as chosen
      {"~/", "~/", home},
      {"/", "/", "/"},
      {"relative", "", ""},
      {"", "", ""},
      {"~x", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cz::keepEntry(c.written), c.entry) << c.written;
    EXPECT_EQ(Cz::keepPlace(c.entry), c.place) << c.written;
  }
  EXPECT_TRUE(Cz::samePlace("~/x", home + "/x/"));
  EXPECT_TRUE(Cz::samePlace("~/x/.", "~//x"));
  EXPECT_FALSE(Cz::samePlace("~/x", "~/x/y"));
  EXPECT_FALSE(Cz::samePlace("relative", "relative"));
}

}  // namespace
