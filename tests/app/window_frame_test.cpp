// The window under a real X server and window manager (Xvfb and openbox of the test's
// own): on a laptop screen lower than the window, the window manager's frame, title bar
// and borders included, lies inside the area it leaves for windows, bottom included, and
// the window takes all the height left inside the frame, scrolling the rest.
//
// The X server runs in a mount namespace of its own with the world's folder as its /tmp,
// so its lock file and socket stay in the world; the clients reach it through the
// abstract socket of the same name.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "agent/agent_support.hpp"
#include "core/settings.hpp"
#include "support/world.hpp"

namespace {

using testing_support::exists;
using testing_support::readText;
using Clock = std::chrono::steady_clock;

// A guard against a hang, not a measured time.
constexpr auto kPatience = std::chrono::seconds(30);

// A program running in the background for as long as the object lives, its output in a
// file; ended with SIGTERM, then SIGKILL if it does not go.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& output)
      : output_(output) {
    const agent_test::SpawnArgs args(argv, env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, argv.at(0).c_str(), &actions, nullptr, args.argv(), args.envp()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Background() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (auto guard = Clock::now() + std::chrono::seconds(5); Clock::now() < guard;) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  std::string output() const { return exists(output_) ? readText(output_) : std::string(); }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

// Waits until `ready` gives a value, while `process` runs; nothing when it ends or the
// guard runs out.
template <typename Ready>
auto waitFor(const Background& process, Ready ready) -> decltype(ready()) {
  for (const auto guard = Clock::now() + kPatience; Clock::now() < guard && process.running();) {
    if (auto value = ready()) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

// The numbers, decimal or hexadecimal, that follow `marker` on its line of `text`, split at
// commas: "= 1, 1, 20, 5" of an xprop line, "# 0x400006" of a window list, "Width: 560" of
// xwininfo.
std::vector<long> numbersAfter(const std::string& text, const std::string& marker) {
  std::vector<long> numbers;
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return numbers;
  const std::size_t from = at + marker.size();
  std::istringstream line(text.substr(from, text.find('\n', from) - from));
  for (std::string word; std::getline(line, word, ',');) {
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 0);
    if (end != word.c_str()) numbers.push_back(n);
  }
  return numbers;
}

struct Rect {
  long x = 0, y = 0, width = 0, height = 0;
  bool inside(const Rect& area) const {
    return x >= area.x && y >= area.y && x + width <= area.x + area.width && y + height <= area.y + area.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.width << "×" << r.height << " at " << r.x << "," << r.y;
}

// What the window manager shows of the window: the window itself and its frame.
struct Placed {
  Rect window;
  Rect frame;
};

std::ostream& operator<<(std::ostream& out, const std::optional<Placed>& p) {
  if (!p) return out << "not framed";
  return out << p->window << " in a frame of " << p->frame;
}

struct ScreenSize {
  int width;
  int height;
};

void PrintTo(const ScreenSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

class WindowFrame : public agent_test::FakeSystemctlTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  std::map<std::string, std::string> env() const {
    std::map<std::string, std::string> all = worldEnvironment(fakeBin + ":/usr/bin:/bin");
    all["DISPLAY"] = display;
    return all;
  }
  std::string x(const std::vector<std::string>& argv) const { return agent_test::run(argv, env(), world.base()).output; }

  // The area the window manager leaves for windows, once it has said it.
  std::optional<Rect> workArea() const {
    const std::vector<long> n = numbersAfter(x({"xprop", "-root", "_NET_WORKAREA"}), "=");
    if (n.size() < 4) return {};
    return Rect{n[0], n[1], n[2], n[3]};
  }

  // The window and its frame, once the window manager has framed the window.
  std::optional<Placed> placed() const {
    const std::vector<long> clients = numbersAfter(x({"xprop", "-root", "_NET_CLIENT_LIST"}), "#");
    if (clients.size() != 1) return {};
    const std::string id = std::to_string(clients[0]);
    const std::vector<long> extents = numbersAfter(x({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}), "=");
    if (extents.size() != 4) return {};
    const std::string info = x({"xwininfo", "-id", id});
    const auto field = [&info](const std::string& label) {
      const std::vector<long> n = numbersAfter(info, label);
      return n.empty() ? -1L : n[0];
    };
    const Rect window{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                      field("Height:")};
    if (window.width <= 0 || window.height <= 0) return {};
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const Rect frame{window.x - extents[0], window.y - extents[2], window.width + extents[0] + extents[1],
                     window.height + extents[2] + extents[3]};
    return Placed{window, frame};
  }

  std::string display;
};

TEST_P(WindowFrame, TheFrameFitsTheWorkAreaAndTheWindowScrolls) {
  const ScreenSize size = GetParam();
  const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
  const std::string xTmp = world.base() + "/x-tmp";
  testing_support::makeDirs(xTmp);
  const std::string displayFile = world.base() + "/display";
  // -displayfd: the server takes the first display number free on the machine and writes
  // it out once it listens.
  Background server({"unshare", "-m", "--propagation", "private", "sh", "-c",
                     "mount --bind \"$1\" /tmp && exec Xvfb -displayfd 3 -nolisten tcp -screen 0 \"$2\" 3>\"$3\"",
                     "sh", xTmp, screen, displayFile},
                    worldEnvironment("/usr/bin:/bin:/usr/sbin:/sbin"), world.base() + "/xvfb.txt");
  const std::optional<std::string> number = waitFor(server, [&]() -> std::optional<std::string> {
    const std::string text = exists(displayFile) ? readText(displayFile) : "";
    if (text.empty() || text.back() != '\n') return {};
    return text.substr(0, text.size() - 1);
  });
  if (!number) GTEST_SKIP() << "Xvfb cannot start here: " << server.output();
  display = ":" + *number;

  Background manager({"openbox", "--sm-disable"}, env(), world.base() + "/openbox.txt");
  const std::optional<Rect> area = waitFor(manager, [&] {
    return x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos
               ? workArea() : std::nullopt;
  });
  if (!area) GTEST_SKIP() << "openbox cannot start here: " << manager.output();
  ASSERT_EQ(area->height, size.height) << "no panel on this screen";

  // Every section that can show, so the window is higher than any of these screens; no
  // agent to install and an update server that does not answer.
  Cz::setScheduleOn(true);
  Cz::setThresholdOn(true);
  Cz::setLaunchAtLogin(false);
  Cz::setLastReport("手动 · 12-20 21:14 · 释放 2 KB");
  Cz::setTotalFreed(2048);
  Cz::setUpdateServer("http://127.0.0.1:1");
  std::map<std::string, std::string> windowEnv = env();
  windowEnv["QT_QPA_PLATFORM"] = "xcb";
  windowEnv["QT_QUICK_BACKEND"] = "software";
  Background window({TAVRIN_EXECUTABLE}, windowEnv, world.base() + "/window.txt");

  // The window manager frames the window at the height the window first asks for, and
  // the window then fits itself in; what counts is where it ends up, and that it stays.
  const auto fitted = [&]() -> std::optional<Placed> {
    std::optional<Placed> now = placed();
    return now && now->frame.inside(*area) ? now : std::nullopt;
  };
  ASSERT_TRUE(waitFor(window, fitted)) << "work area " << *area << "; window " << placed() << "\n"
                                       << window.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::optional<Placed> last = placed();
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->frame.inside(*area)) << last << " in " << *area;
  EXPECT_EQ(last->window.width, 560);
  // All the height there is, frame included: the rest of the content scrolls.
  EXPECT_EQ(last->frame.height, area->height) << last;
  EXPECT_LT(last->window.height, area->height);
}

INSTANTIATE_TEST_SUITE_P(LaptopScreens, WindowFrame,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1280, 800}, ScreenSize{1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
