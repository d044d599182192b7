// The launchd backend: the property list as written, parsed back with xmllint, when a list
// on disk counts as current, and the launchctl commands of an install and a removal, run
// against a fake launchctl.
#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "agent/scheduler.hpp"
#include "agent_support.hpp"
#include "platform/places.hpp"
#include "support/world.hpp"

namespace {

using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;

const std::string kExpectedOn =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>Label</key>\n"
    "\t<string>com.hollent.tavrin.agent</string>\n"
    "\t<key>ProgramArguments</key>\n"
    "\t<array>\n"
    "\t\t<string>/Applications/Tavrin.app/Contents/MacOS/Tavrin</string>\n"
    "\t\t<string>--check</string>\n"
    "\t</array>\n"
    "\t<key>RunAtLoad</key>\n"
    "\t<true/>\n"
    "\t<key>StandardErrorPath</key>\n"
    "\t<string>/Users/ana/Library/Logs/Tavrin.log</string>\n"
    "\t<key>StandardOutPath</key>\n"
    "\t<string>/Users/ana/Library/Logs/Tavrin.log</string>\n"
    "\t<key>StartInterval</key>\n"
    "\t<integer>600</integer>\n"
    "</dict>\n"
    "</plist>\n";

Cz::AgentJob macJob(bool runAtLoad) {
  return {"/Applications/Tavrin.app/Contents/MacOS/Tavrin", "/Users/ana/Library/Logs/Tavrin.log", runAtLoad};
}

// What xmllint reads from `plist` for `xpath`; xmllint never fetches the DTD here.
std::string xpath(const ScratchWorld& world, const std::string& plist, const std::string& expression) {
  const agent_test::Captured got = agent_test::run(
      {"/usr/bin/xmllint", "--nonet", "--xpath", expression, plist}, {{"PATH", "/usr/bin:/bin"}}, world.base());
  EXPECT_EQ(got.status, 0) << got.output;
  // xmllint ends its answer with a line feed of its own.
  std::string value = got.output;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::string valueOf(const ScratchWorld& world, const std::string& plist, const std::string& key) {
  return xpath(world, plist, "string(/plist/dict/key[.='" + key + "']/following-sibling::*[1])");
}

void expectWellFormed(const ScratchWorld& world, const std::string& plist) {
  const agent_test::Captured got =
      agent_test::run({"/usr/bin/xmllint", "--noout", "--nonet", plist}, {{"PATH", "/usr/bin:/bin"}}, world.base());
  EXPECT_EQ(got.status, 0) << got.output;
  EXPECT_EQ(got.output, "");
}

TEST(LaunchdPlist, IsTheSixKeysWithRunAtLoadTrue) {
  const std::optional<std::string> text = Cz::launchdPlist(macJob(true));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, kExpectedOn);
}

TEST(LaunchdPlist, CarriesRunAtLoadFalseWhenLoginStartIsOff) {
  std::string expected = kExpectedOn;
  expected.replace(expected.find("<true/>"), 7, "<false/>");
  EXPECT_EQ(Cz::launchdPlist(macJob(false)).value_or(""), expected);
}

TEST(LaunchdPlist, EscapesXmlSpecialCharacters) {
  EXPECT_EQ(Cz::xmlEscape("a&b<c>d\"e'f%g h"), "a&amp;b&lt;c&gt;d&quot;e&apos;f%g h");
  EXPECT_EQ(Cz::xmlEscape("x\ry"), "x&#13;y");
}

TEST(LaunchdPlist, RefusesWhatXmlCannotCarry) {
  EXPECT_FALSE(Cz::launchdPlist({"/a\x01" "b/Tavrin", "/log", true}));
  EXPECT_FALSE(Cz::launchdPlist({"/Tavrin", "/bad\xff/log", true}));
  EXPECT_TRUE(Cz::launchdPlist({"/tab\there/Tavrin", "/日志/Tavrin.log", true}));
}

TEST(LaunchdPlist, ParsesBackWithEveryValueForAHomeWithBlankPercentAndAmpersand) {
  ScratchWorld world;
  const std::string home = world.base() + "/Users/a b%c&d<e>'\"";
  const std::string plist = home + "/Library/LaunchAgents/com.hollent.tavrin.agent.plist";
  const Cz::AgentJob job{home + "/Applications/Tavrin.app/Contents/MacOS/Tavrin", home + "/Library/Logs/Tavrin.log", true};
  const auto backend = Cz::launchdBackend(plist, world.root() + "/bin/launchctl");
  ASSERT_TRUE(backend->write(job));
  expectWellFormed(world, plist);
  EXPECT_EQ(xpath(world, plist, "count(/plist/dict/key)"), "6");
  EXPECT_EQ(xpath(world, plist, "string(/plist/@version)"), "1.0");
  EXPECT_EQ(valueOf(world, plist, "Label"), "com.hollent.tavrin.agent");
  EXPECT_EQ(xpath(world, plist, "string(/plist/dict/key[.='ProgramArguments']/following-sibling::*[1]/string[1])"), job.executable);
  EXPECT_EQ(xpath(world, plist, "string(/plist/dict/key[.='ProgramArguments']/following-sibling::*[1]/string[2])"), "--check");
  EXPECT_EQ(xpath(world, plist, "count(/plist/dict/key[.='ProgramArguments']/following-sibling::*[1]/string)"), "2");
  EXPECT_EQ(valueOf(world, plist, "StartInterval"), "600");
  EXPECT_EQ(xpath(world, plist, "name(/plist/dict/key[.='RunAtLoad']/following-sibling::*[1])"), "true");
  EXPECT_EQ(valueOf(world, plist, "StandardOutPath"), job.logFile);
  EXPECT_EQ(valueOf(world, plist, "StandardErrorPath"), job.logFile);
}

TEST(LaunchdPlist, RunAtLoadFalseParsesBackAsFalse) {
  ScratchWorld world;
  const std::string plist = world.home() + "/Library/LaunchAgents/com.hollent.tavrin.agent.plist";
  ASSERT_TRUE(Cz::launchdBackend(plist, "/nonexistent")->write(macJob(false)));
  expectWellFormed(world, plist);
  EXPECT_EQ(xpath(world, plist, "name(/plist/dict/key[.='RunAtLoad']/following-sibling::*[1])"), "false");
}

class LaunchdCommands : public agent_test::FakeCommandTest {
 protected:
  std::string plist = world.home() + "/Library/LaunchAgents/com.hollent.tavrin.agent.plist";
  std::string launchctl = world.root() + "/bin/launchctl";

  void SetUp() override { agent_test::writeFakeCommand(launchctl, "launchctl", record, statusFile); }
};

TEST_F(LaunchdCommands, TheProductionPathOfLaunchctlIsUnderTavrinRoot) {
  EXPECT_EQ(Cz::launchctlPath(), world.root() + "/bin/launchctl");
}

TEST_F(LaunchdCommands, InstallCreatesTheFolderWritesThenUnloadsAndLoads) {
  ASSERT_FALSE(exists(world.home() + "/Library"));
  Cz::launchdBackend(plist, launchctl)->install(macJob(true));
  EXPECT_EQ(readText(plist), kExpectedOn);
  EXPECT_EQ(calls(), (std::vector<std::string>{"launchctl|unload|" + plist, "launchctl|load|" + plist}));
}

TEST_F(LaunchdCommands, InstallRunsBothCommandsWhateverTheyExitWith) {
  exitWith(1);
  Cz::launchdBackend(plist, launchctl)->install(macJob(true));
  EXPECT_EQ(calls(), (std::vector<std::string>{"launchctl|unload|" + plist, "launchctl|load|" + plist}));
  EXPECT_TRUE(exists(plist));
}

TEST_F(LaunchdCommands, InstallReplacesAnEarlierList) {
  const auto backend = Cz::launchdBackend(plist, launchctl);
  backend->install(macJob(true));
  backend->install(macJob(false));
  EXPECT_NE(readText(plist).find("<false/>"), std::string::npos);
  EXPECT_EQ(readText(plist).find("<true/>"), std::string::npos);
  EXPECT_EQ(calls().size(), 4u);
}

TEST_F(LaunchdCommands, InstallStillRunsTheCommandsWhenTheListCannotBeWritten) {
  // A file where the folder should be: neither the folder nor the list can be made.
  testing_support::writeText(world.home() + "/Library", "not a folder");
  Cz::launchdBackend(plist, launchctl)->install(macJob(true));
  EXPECT_FALSE(exists(plist));
  EXPECT_EQ(calls(), (std::vector<std::string>{"launchctl|unload|" + plist, "launchctl|load|" + plist}));
}

TEST_F(LaunchdCommands, InstallGoesOnWhenLaunchctlCannotStart) {
  const std::string missing = world.root() + "/bin/no-launchctl";
  Cz::launchdBackend(plist, missing)->install(macJob(true));
  EXPECT_EQ(readText(plist), kExpectedOn);
}

TEST_F(LaunchdCommands, RemoveUnloadsThenDeletes) {
  const auto backend = Cz::launchdBackend(plist, launchctl);
  backend->install(macJob(true));
  exitWith(5);
  backend->remove();
  EXPECT_FALSE(exists(plist));
  EXPECT_EQ(calls(), (std::vector<std::string>{"launchctl|unload|" + plist, "launchctl|load|" + plist,
                                               "launchctl|unload|" + plist}));
}

TEST_F(LaunchdCommands, RemoveWithoutAListStillUnloads) {
  Cz::launchdBackend(plist, launchctl)->remove();
  EXPECT_FALSE(exists(plist));
  EXPECT_EQ(calls(), (std::vector<std::string>{"launchctl|unload|" + plist}));
}

TEST_F(LaunchdCommands, TheRegistrationFileIsTheList) {
  EXPECT_EQ(Cz::launchdBackend(plist, launchctl)->registrationFile(), plist);
}

// When the list on disk counts as current for a job: it starts the job's executable and has
// the six keys, whatever "RunAtLoad" and the log's path say.
class LaunchdCurrent : public ::testing::Test {
 protected:
  ScratchWorld world;
  std::string plist = world.home() + "/Library/LaunchAgents/com.hollent.tavrin.agent.plist";
  std::unique_ptr<Cz::SchedulerBackend> backend = Cz::launchdBackend(plist, "/nonexistent");

  void SetUp() override { ASSERT_TRUE(backend->write(macJob(true))); }
  bool current() const { return backend->current(macJob(true)); }
};

TEST_F(LaunchdCurrent, WhatTheJobWroteIsCurrentWhateverLoginStartAndTheLogSay) {
  EXPECT_TRUE(current());
  Cz::AgentJob other = macJob(false);
  other.logFile = "/Users/ana/elsewhere/Tavrin.log";
  ASSERT_TRUE(backend->write(other));
  EXPECT_TRUE(current());
}

TEST_F(LaunchdCurrent, AListThatStartsAnotherExecutableIsNot) {
  Cz::AgentJob moved = macJob(true);
  moved.executable = "/Users/ana/Downloads/Tavrin.app/Contents/MacOS/Tavrin";
  ASSERT_TRUE(backend->write(moved));
  EXPECT_FALSE(current());
  EXPECT_TRUE(backend->current(moved));
}

TEST_F(LaunchdCurrent, AnExecutableWhosePathHoldsALineFeedIsFoundAgain) {
  Cz::AgentJob odd = macJob(true);
  odd.executable = "/Users/ana/odd\nname/Tavrin";
  ASSERT_TRUE(backend->write(odd));
  EXPECT_TRUE(backend->current(odd));
  EXPECT_FALSE(current());
}

TEST_F(LaunchdCurrent, EveryKeyIsNeeded) {
  const std::string written = readText(plist);
  for (const char* key : {"Label", "ProgramArguments", "RunAtLoad", "StandardErrorPath", "StandardOutPath",
                          "StartInterval"}) {
    std::string without = written;
    const std::string line = std::string("\t<key>") + key + "</key>\n";
    without.erase(without.find(line), line.size());
    testing_support::writeText(plist, without);
    EXPECT_FALSE(current()) << "without " << key;
  }
}

TEST_F(LaunchdCurrent, NoListIsNotCurrent) {
  std::remove(plist.c_str());
  EXPECT_FALSE(current());
}

}  // namespace
