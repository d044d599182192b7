#include "session_bus.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "agent_support.hpp"
#include "support/world.hpp"

namespace agent_test {
namespace {

// Long enough for a loaded machine; a bus or service that starts comes up in milliseconds.
constexpr int kStartMillis = 10000;

struct Started {
  pid_t pid = -1;
  std::string firstLine;
};

// Starts `argv` with `env` as its whole environment and reads the first line it prints,
// which each of the two prints once it is ready.
Started startReadingLine(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const SpawnArgs spawnArgs(argv, env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  Started started;
  const int rc = posix_spawn(&started.pid, argv.at(0).c_str(), &actions, nullptr, spawnArgs.argv(), spawnArgs.envp());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMillis);
  for (char c = 0; c != '\n';) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0 || ::read(out[0], &c, 1) != 1) {
      ::close(out[0]);
      ::kill(started.pid, SIGKILL);
      ::waitpid(started.pid, nullptr, 0);
      throw std::runtime_error(argv[0] + " printed no line: " + started.firstLine);
    }
    if (c != '\n') started.firstLine += c;
  }
  ::close(out[0]);
  return started;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// A session bus that only its socket reaches: no service files, so nothing of the
// machine is started on it, and every connection of this user may own and call any name.
std::string configuration(const std::string& socket) {
  return "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" + socket + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\"/>\n"
         "    <allow receive_sender=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(const std::string& folder, const std::string& socket,
                                     const std::string& hostile)
    : record_(folder + "/notifications.jsonl") {
  testing_support::makeDirs(socket.substr(0, socket.rfind('/')));
  const std::string config = folder + "/session-bus.conf";
  testing_support::writeText(config, configuration(socket));
  std::map<std::string, std::string> env = currentEnvironment();
  const Started daemon =
      startReadingLine({"/usr/bin/dbus-daemon", "--config-file=" + config, "--print-address", "--nofork"}, env);
  daemon_ = daemon.pid;
  address_ = daemon.firstLine;
  env["DBUS_SESSION_BUS_ADDRESS"] = address_;
  try {
    std::vector<std::string> argv = {TAVRIN_NOTIFICATION_SERVER, record_};
    if (!hostile.empty()) argv.push_back(hostile);
    const Started service = startReadingLine(argv, env);
    service_ = service.pid;
  } catch (...) {
    stop(daemon_);
    throw;
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  stop(service_);
  stop(daemon_);
}

std::vector<nlohmann::json> PrivateSessionBus::notifications() const {
  std::vector<nlohmann::json> calls;
  if (!testing_support::exists(record_)) return calls;
  for (const std::string& line : lines(testing_support::readText(record_))) calls.push_back(nlohmann::json::parse(line));
  return calls;
}

SilentSocket::SilentSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const bool fits = path.size() < sizeof address.sun_path;
  if (fits) std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (fd_ < 0 || !fits || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, 8) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd_);
    throw std::runtime_error("cannot listen on " + path + ": " + why);
  }
}

SilentSocket::~SilentSocket() { ::close(fd_); }

}  // namespace agent_test
