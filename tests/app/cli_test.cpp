#include "app/cli.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "support/world.hpp"

namespace {

TEST(CommandLine, OnlyWholeCaseSensitiveSwitchesCount) {
  testing_support::ScratchWorld world;
  const std::vector<std::vector<std::string>> noSwitch = {
      {"tavrin"},
      {"tavrin", "--foo"},
      {"tavrin", "--Clean", "--STATUS"},
      {"tavrin", "--clean=1", "--status "},
      {"tavrin", "-clean", "clean", "--check-now"},
  };
  for (const auto& args : noSwitch) {
    std::ostringstream out;
    EXPECT_EQ(app::runCommandLine(args, out), std::nullopt) << args.back();
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(testing_support::exists(Cz::settingsFile()));
  EXPECT_FALSE(testing_support::exists(Cz::logFile()));
}

TEST(CommandLine, VersionPrintsTheCurrentVersion) {
  Cz::setVersionSourceForTesting([] { return std::optional<std::string>("9.8.7"); });
  std::ostringstream out;
  EXPECT_EQ(app::runCommandLine({"tavrin", "--version"}, out), 0);
  EXPECT_EQ(out.str(), "9.8.7\n");
  Cz::setVersionSourceForTesting(nullptr);
}

}  // namespace
