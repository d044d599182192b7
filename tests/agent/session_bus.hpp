#pragma once
// A private session bus for one test: dbus-daemon with a configuration of the test's own,
// listening on a socket in the test's scratch world and offering no service of the
// machine, and on it the tests' own notification service (notification_server.cpp),
// which records every Notify call.
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace agent_test {

class PrivateSessionBus {
 public:
  // Starts the bus listening on `socket` and the service on it; writes its configuration
  // and the service's record in `folder`. Throws when either does not come up in time.
  // A `hostile` mode makes the service misbehave as notification_server.cpp says.
  PrivateSessionBus(const std::string& folder, const std::string& socket, const std::string& hostile = "");
  // Ends the service and the bus, the two processes it started.
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // The bus's address, as dbus-daemon printed it.
  const std::string& address() const { return address_; }
  // The Notify calls received so far, oldest first: app, replaces, icon, summary, body.
  std::vector<nlohmann::json> notifications() const;

 private:
  std::string record_;
  std::string address_;
  pid_t daemon_ = -1;
  pid_t service_ = -1;
};

// A socket at `path` that takes connections into its queue and never answers: a bus that
// hangs. Closed when it goes out of scope.
class SilentSocket {
 public:
  explicit SilentSocket(const std::string& path);
  ~SilentSocket();
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace agent_test
