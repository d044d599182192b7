// The executable and its window module end to end: every switch gives its whole output
// with the module gone and loads nothing of Qt with it present, and the window opens from
// the build tree and from the installed layout.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agent/agent_support.hpp"
#include "cleaner/cleaner.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "support/world.hpp"

namespace {

namespace fs = std::filesystem;
using agent_test::Captured;
using testing_support::exists;
using testing_support::readText;

const std::string kModule = fs::path(TAVRIN_WINDOW_MODULE).filename().string();
const std::vector<std::vector<std::string>> kCommandLines = {
    {"--help"},  {"--version"}, {"--status"},  {"--preview"},         {"--preview", "--json"},
    {"--check"}, {"--clean"},   {"--clean", "--json"}, {"--install-agent"}, {"--uninstall-agent"},
    {"--keep", "~/x"}, {"--keep"}, {"--forget", "~/x"}};

class WindowModule : public agent_test::FakeSystemctlTest {
 protected:
  std::map<std::string, std::string> env() const { return worldEnvironment(fakeBin + ":/usr/bin:/bin"); }

  Captured tavrin(const std::string& executable, const std::vector<std::string>& switches,
                  const std::map<std::string, std::string>& extra = {}) const {
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), switches.begin(), switches.end());
    std::map<std::string, std::string> all = env();
    all.insert(extra.begin(), extra.end());
    return agent_test::run(argv, all, world.base());
  }

  // Nothing the window does at its start leaves the machine: no agent is wanted, and the
  // update check asks a port of 127.0.0.1 that nothing listens on.
  void quietWindowSettings() const {
    Cz::setScheduleOn(false);
    Cz::setThresholdOn(false);
    Cz::setLaunchAtLogin(false);
    Cz::setUpdateServer("http://127.0.0.1:1");
  }
};

// The names of the libraries the dynamic loader reported loading into the processes that
// wrote `prefix`.<pid> (LD_DEBUG=libs with LD_DEBUG_OUTPUT=prefix).
std::vector<std::string> loadedLibraries(const std::string& prefix) {
  std::vector<std::string> names;
  const fs::path folder = fs::path(prefix).parent_path();
  const std::string stem = fs::path(prefix).filename().string() + ".";
  // A library looked up by name, and every object whose initialisers run (a module opened
  // by its path shows only there).
  const std::regex loaded(R"((?:find library=|calling init: )([^ \n]+))");
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with(stem)) continue;
    const std::string text = readText(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), loaded), end; m != end; ++m)
      names.push_back(fs::path((*m)[1].str()).filename().string());
  }
  return names;
}

// Only the C and C++ runtimes: no Qt, GL, X11, fontconfig, ICU or anything else they bring.
bool isRuntimeLibrary(const std::string& name) {
  for (const char* runtime : {"libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux"})
    if (name.starts_with(runtime)) return true;
  return false;
}

// A window started in the world, offscreen unless `env` names another platform, with Qt's
// scene graph logging every frame it renders; killed when the test is done with it.
class StartedWindow {
 public:
  StartedWindow(const std::string& executable, std::map<std::string, std::string> env, const std::string& output)
      : output_(output) {
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    env["QT_QUICK_BACKEND"] = "software";
    env["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true";
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = executable;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~StartedWindow() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  StartedWindow(const StartedWindow&) = delete;
  StartedWindow& operator=(const StartedWindow&) = delete;

  // Whether a frame was rendered before the process ended; the guard only stops a hang.
  bool rendersAFrame() {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ > 0 && std::chrono::steady_clock::now() < guard) {
      if (output().find("Frame rendered") != std::string::npos) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return output().find("Frame rendered") != std::string::npos;
  }
  std::string output() const { return exists(output_) ? readText(output_) : std::string(); }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

TEST_F(WindowModule, EverySwitchGivesItsWholeOutputWithTheModuleGone) {
  // A copy of the executable alone: no module beside it, none in ../lib/tavrin.
  const std::string alone = world.reachableCopy(TAVRIN_EXECUTABLE);
  const Captured bare = tavrin(alone, {});
  EXPECT_EQ(bare.status, 1) << "without its module the window cannot open, and says so";
  EXPECT_NE(bare.output.find("找不到窗口模块"), std::string::npos) << bare.output;
  EXPECT_NE(bare.output.find(fs::path(alone).parent_path() / kModule), std::string::npos) << bare.output;

  // Nothing to clean yet, so what these print does not change between the two runs.
  for (const std::vector<std::string>& readOnly :
       {std::vector<std::string>{"--help"}, {"--version"}, {"--preview"}, {"--preview", "--json"}}) {
    const Captured o = tavrin(alone, readOnly);
    EXPECT_EQ(o.status, 0) << readOnly[0];
    EXPECT_FALSE(o.output.empty()) << readOnly[0];
    EXPECT_EQ(o.output, tavrin(TAVRIN_EXECUTABLE, readOnly).output) << readOnly[0];
  }
  const Captured status = tavrin(alone, {"--status"});
  EXPECT_EQ(status.status, 0);
  nlohmann::json shown = nlohmann::json::parse(status.output, nullptr, false);
  nlohmann::json reference = nlohmann::json::parse(tavrin(TAVRIN_EXECUTABLE, {"--status"}).output, nullptr, false);
  ASSERT_TRUE(shown.is_object()) << status.output;
  ASSERT_TRUE(reference.is_object());
  EXPECT_EQ(shown.size(), 11u);
  // The free space may change between the two runs; everything else is the same.
  for (nlohmann::json* j : {&shown, &reference})
    for (const char* key : {"freeBytes", "freePercent"}) EXPECT_EQ(j->erase(key), 1u) << key;
  EXPECT_EQ(shown, reference);

  const Captured install = tavrin(alone, {"--install-agent"});
  EXPECT_EQ(install.status, 0);
  EXPECT_EQ(install.output, "");
  EXPECT_TRUE(exists(timer));
  EXPECT_EQ(calls(), agent_test::kInstallCalls);

  // A check with a schedule that is due cleans once and records it.
  forgetCalls();
  Cz::setScheduleOn(true);
  Cz::setLastAuto(std::chrono::system_clock::now() - std::chrono::hours(7));
  const Captured check = tavrin(alone, {"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "");
  EXPECT_TRUE(calls().empty());
  ASSERT_EQ(Cz::history().size(), 1u);
  EXPECT_NE(Cz::history()[0].find("定时（每 6 小时）"), std::string::npos) << Cz::history()[0];

  const std::string junk = world.home() + "/.Trash/junk.bin";
  testing_support::writeFile(junk, 4321);
  testing_support::setAge(junk, std::chrono::system_clock::now(), 8 * 86400.0);
  const Captured clean = tavrin(alone, {"--clean"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_TRUE(clean.output.starts_with("释放 " + Cleaner::fmt(4321) + "\n")) << clean.output;
  EXPECT_EQ(agent_test::lines(clean.output).size(), 8u) << "the total and a line per category";
  EXPECT_NE(clean.output.find("  废纸篓：" + Cleaner::fmt(4321) + "\n"), std::string::npos) << clean.output;
  EXPECT_FALSE(exists(junk));

  const Captured uninstall = tavrin(alone, {"--uninstall-agent"});
  EXPECT_EQ(uninstall.status, 0);
  EXPECT_EQ(uninstall.output, "");
  EXPECT_FALSE(exists(timer));
  EXPECT_EQ(calls(), agent_test::kRemoveCalls);
}

TEST_F(WindowModule, NoSwitchLoadsQtOrTheModuleThoughItLiesBesideTheExecutable) {
  ASSERT_TRUE(exists(TAVRIN_WINDOW_MODULE));
  for (std::size_t i = 0; i < kCommandLines.size(); ++i) {
    const std::string& first = kCommandLines[i][0];
    const std::string prefix = world.base() + "/loader-" + std::to_string(i);
    const Captured o = tavrin(TAVRIN_EXECUTABLE, kCommandLines[i], {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", prefix}});
    EXPECT_EQ(o.status, 0) << first;
    const std::vector<std::string> loaded = loadedLibraries(prefix);
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "libc.so.6"), loaded.end())
        << first << ": the loader reported nothing";
    for (const std::string& name : loaded) EXPECT_TRUE(isRuntimeLibrary(name)) << first << " loaded " << name;
  }
}

// Where the window cannot start, the program says what is missing in one line and ends with
// status 1, instead of Qt's abort: no display at all, a platform that is not installed,
// and a display that is named but does not answer (on 127.0.0.1, refused at once).
TEST_F(WindowModule, WithoutAPlatformTheWindowSaysWhatIsMissingInOneLine) {
  const struct {
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{}, {}, "没有显示（DISPLAY 与 WAYLAND_DISPLAY 都未设置）"},
      {{{"QT_QPA_PLATFORM", "bogus"}}, {}, "找不到 Qt 平台插件 bogus（插件找过："},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "bogus;xcb"},
       "找不到 Qt 平台插件 bogus；xcb 没有显示（DISPLAY 未设置）（插件找过："},
      {{{"DISPLAY", "127.0.0.1:7319"}}, {}, "Qt 的平台无法启动（could not connect to display 127.0.0.1:7319）"},
  };
  for (const auto& c : cases) {
    const Captured o = tavrin(TAVRIN_EXECUTABLE, c.args, c.env);
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_EQ(agent_test::lines(o.output).size(), 1u) << o.output;
    EXPECT_TRUE(o.output.starts_with("tavrin：窗口无法打开：" + c.says)) << o.output;
  }
}

// The platform check lets through what Qt would start: the first of a list that is installed.
TEST_F(WindowModule, TheWindowOpensOnTheFirstInstalledPlatformOfAList) {
  quietWindowSettings();
  std::map<std::string, std::string> listed = env();
  listed["QT_QPA_PLATFORM"] = "bogus;offscreen";
  StartedWindow window(TAVRIN_EXECUTABLE, listed, world.base() + "/window.txt");
  EXPECT_TRUE(window.rendersAFrame()) << window.output();
}

TEST_F(WindowModule, TheWindowOpensFromTheBuildTree) {
  quietWindowSettings();
  StartedWindow window(TAVRIN_EXECUTABLE, env(), world.base() + "/window.txt");
  EXPECT_TRUE(window.rendersAFrame()) << window.output();
}

TEST_F(WindowModule, TheWindowOpensFromTheInstalledLayout) {
  const std::string prefix = world.base() + "/prefix";
  const Captured install = agent_test::run({CMAKE_COMMAND, "--install", TAVRIN_BINARY_DIR, "--prefix", prefix},
                                           agent_test::currentEnvironment(), world.base());
  ASSERT_EQ(install.status, 0) << install.output;
  const std::string executable = prefix + "/" + TAVRIN_INSTALL_BINDIR + "/tavrin";
  ASSERT_TRUE(exists(executable));
  EXPECT_TRUE(exists(prefix + "/" + TAVRIN_MODULE_INSTALL_DIR + "/" + kModule));
  EXPECT_FALSE(exists(fs::path(executable).parent_path() / kModule)) << "found in the library folder, not beside";

  quietWindowSettings();
  StartedWindow window(executable, env(), world.base() + "/window.txt");
  EXPECT_TRUE(window.rendersAFrame()) << window.output();
}

}  // namespace
