#include "app/cli/cli.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/arguments.hpp"
#include "core/identifiers.hpp"
#include "support/world.hpp"

namespace {

using app::Job;

std::vector<std::string> withProgram(std::vector<std::string> args) {
  args.insert(args.begin(), "tavrin");
  return args;
}

// What readArguments makes of `args`: the job that runs, with no refusal.
void expectRuns(const std::vector<std::string>& args, Job job, bool json, const std::vector<std::string>& paths) {
  const app::Request request = app::readArguments(withProgram(args));
  const std::string line = testing::PrintToString(args);
  EXPECT_EQ(request.job, job) << line;
  EXPECT_EQ(request.json, json) << line;
  EXPECT_EQ(request.paths, paths) << line;
  EXPECT_EQ(request.refusal, "") << line;
}

TEST(CommandLine, WhichSwitchRunsAndWhatPasses) {
  const struct {
    std::vector<std::string> args;
    Job job;
    bool json;
  } cases[] = {
      {{}, Job::Window, false},
      {{"clean", "status", ""}, Job::Window, false},  // not options: ignored
      {{"--status", "--clean"}, Job::Clean, false},
      {{"--check", "--uninstall-agent"}, Job::Check, false},
      {{"--uninstall-agent", "--install-agent"}, Job::InstallAgent, false},
      {{"--version", "--status"}, Job::Status, false},
      {{"--version"}, Job::Version, false},
      {{"--clean", "--preview"}, Job::Preview, false},
      {{"--preview", "--check"}, Job::Preview, false},
      {{"--clean", "--help"}, Job::Help, false},
      {{"--preview", "-h"}, Job::Help, false},
      {{"--clean", "--json"}, Job::Clean, true},
      {{"--json", "--clean", "--preview"}, Job::Preview, true},
      // Qt's options, with their values, whatever these look like.
      {{"-platform", "offscreen", "--reverse", "-qwindowgeometry", "-0-0"}, Job::Window, false},
      {{"-style=Fusion", "--qmljsdebugger=port:1234", "-psn_0_4711", "-style"}, Job::Window, false},
      {{"-display", ":1", "--name", "-x", "-nograb"}, Job::Window, false},
      {{"--clean", "-platform", "offscreen"}, Job::Clean, false},
      // A switch counts where a Qt option's value would stand.
      {{"-qwindowtitle", "--preview", "--clean"}, Job::Preview, false},
  };
  for (const auto& c : cases) expectRuns(c.args, c.job, c.json, {});
}

TEST(CommandLine, AnUnknownOptionOrAStrayJsonIsRefused) {
  const struct {
    std::vector<std::string> args;
    std::string refusal;
  } cases[] = {
      {{"--bogus"}, "不认识的开关 --bogus"},
      {{"--clean", "--dry-run"}, "不认识的开关 --dry-run"},
      {{"--clean", "-n"}, "不认识的开关 -n"},
      {{"--help", "--Clean"}, "不认识的开关 --Clean"},
      {{"--clean=1"}, "不认识的开关 --clean=1"},
      {{"-clean", "--check-now"}, "不认识的开关 -clean"},
      {{"--status "}, "不认识的开关 --status "},
      {{"-platform=offscreen"}, "不认识的开关 -platform=offscreen"},
      {{"---platform", "xcb"}, "不认识的开关 ---platform"},
      {{"-"}, "不认识的开关 -"},
      {{"--", "--clean"}, "不认识的开关 --"},
      {{"--json"}, "--json 只能与 --preview 或 --clean 一起使用"},
      {{"--status", "--json"}, "--json 只能与 --preview 或 --clean 一起使用"},
      {{"--keep", "x"}, "--keep 的路径须是绝对路径或以 ~/ 开头：“x”"},
      {{"--help", "--keep", "~"}, "--keep 的路径须是绝对路径或以 ~/ 开头：“~”"},
      {{"--forget", "./a"}, "--forget 的路径须是绝对路径或以 ~/ 开头：“./a”"},
      {{"--keep", ""}, "--keep 的路径须是绝对路径或以 ~/ 开头：“”"},
      {{"--keep", "/a/.."}, "--keep 的路径不能含 ..：“/a/..”"},
      {{"--keep", "/a\n\xff"}, "--keep 的路径须是有效的 UTF-8：“/a\\n\\xFF”"},
      {{"--forget"}, "--forget 后面要有路径"},
      {{"--forget", "--preview"}, "--forget 后面要有路径"},
      {{"--keep", "/a", "--forget", "/a"}, "--keep 与 --forget 不能一起使用"},
  };
  for (const auto& c : cases) {
    const app::Request request = app::readArguments(withProgram(c.args));
    EXPECT_EQ(request.job, Job::Refused) << testing::PrintToString(c.args);
    EXPECT_EQ(request.refusal, c.refusal);
  }
}

TEST(CommandLine, KeepAndForgetTakeThePathsAfterThem) {
  const struct {
    std::vector<std::string> args;
    Job job;
    std::vector<std::string> paths;
  } cases[] = {
      {{"--keep"}, Job::Keep, {}},
      {{"before", "--keep", "~/a", "/b//c/./", "~//d", "/"}, Job::Keep, {"~/a", "/b/c", "~/d", "/"}},
      {{"~/", "--keep", "~/"}, Job::Keep, {"~/"}},
      {{"--keep", "/a", "--keep", "/b"}, Job::Keep, {"/a", "/b"}},
      // Neither a switch nor a Qt option's value is a path.
      {{"--forget", "/a", "-platform", "offscreen", "/b", "--clean"}, Job::Forget, {"/a", "/b"}},
      {{"--clean", "--keep", "/a"}, Job::Keep, {"/a"}},
      {{"--keep", "/a", "--preview"}, Job::Preview, {"/a"}},
      {{"--forget", "/a", "--help"}, Job::Help, {"/a"}},
  };
  for (const auto& c : cases) expectRuns(c.args, c.job, false, c.paths);
}

TEST(CommandLine, ARefusalWritesItsLineAndTheUsageAndDoesNothing) {
  testing_support::ScratchWorld world;
  std::ostringstream out, err, help, helpErr;
  EXPECT_EQ(app::runCommandLine({"tavrin", "--clean", "--bogus"}, out, err), 2);
  ASSERT_EQ(app::runCommandLine({"tavrin", "--help"}, help, helpErr), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "tavrin：不认识的开关 --bogus\n" + help.str());
  EXPECT_FALSE(testing_support::exists(Cz::settingsFile()));
  EXPECT_FALSE(testing_support::exists(Cz::logFile()));
}

TEST(CommandLine, WithoutASwitchTheWindowOpens) {
  testing_support::ScratchWorld world;
  std::ostringstream out, err;
  EXPECT_EQ(app::runCommandLine({"tavrin", "-platform", "offscreen"}, out, err), std::nullopt);
  EXPECT_EQ(out.str() + err.str(), "");
  EXPECT_FALSE(testing_support::exists(Cz::settingsFile()));
}

TEST(CommandLine, VersionPrintsTheCurrentVersion) {
  Cz::setVersionSourceForTesting([] { return std::optional<std::string>("9.8.7"); });
  std::ostringstream out, err;
  EXPECT_EQ(app::runCommandLine({"tavrin", "--version"}, out, err), 0);
  EXPECT_EQ(out.str(), "9.8.7\n");
  EXPECT_EQ(err.str(), "");
  Cz::setVersionSourceForTesting(nullptr);
}

}  // namespace
