#pragma once
// Helpers for the tests of the view model and the window: a scratch world whose scheduler
// command is a fake and whose download server is on 127.0.0.1, a tiny HTTP server, and
// waiting on the event loop for a condition.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "support/world.hpp"

namespace vm_test {

// A QCoreApplication for tests that have none (GoogleTest's main makes none).
void ensureCoreApplication();

// A port on 127.0.0.1 with nothing listening on it.
quint16 closedPort();

// A ScratchWorld with a fake `systemctl` first on PATH (so no real service manager is
// touched) and the "updateServer" setting on a closed port of 127.0.0.1 (so a model that
// checks for updates never leaves the machine).
class QtWorld {
 public:
  QtWorld();
  ~QtWorld();
  QtWorld(const QtWorld&) = delete;
  QtWorld& operator=(const QtWorld&) = delete;

  testing_support::ScratchWorld& world() { return *world_; }
  // Removes the store, the log and the agent's files, and points updateServer at a closed
  // port again: a fresh user.
  void reset();

 private:
  std::unique_ptr<testing_support::ScratchWorld> world_;
  std::optional<std::string> savedPath_;
};

// An HTTP server on 127.0.0.1 that answers every request with the same response, with
// nothing at all (it accepts and keeps the connection open), or with a body that never
// ends. A one-off redirect can come first.
class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  quint16 port() const { return server_.serverPort(); }
  std::string base() const;  // "http://127.0.0.1:<port>"

  void respond(QByteArray body, int status = 200);
  void stayQuiet() { quiet_ = true; }
  // Sends `start`, then a space every 50 ms, of a body that announces itself far longer.
  void trickle(QByteArray start);
  // Only the next request is answered, with a 302 to `location`.
  void redirectNext(QByteArray location) { redirectTo_ = std::move(location); }
  int requests() const { return requests_; }
  const QByteArray& lastRequest() const { return lastRequest_; }

 private:
  void serve(QTcpSocket* socket);

  QTcpServer server_;
  QByteArray body_;
  int status_ = 200;
  bool quiet_ = false;
  bool trickle_ = false;
  QByteArray redirectTo_;
  int requests_ = 0;
  QByteArray lastRequest_;
  QList<QPointer<QTcpSocket>> open_;
};

// What a fake walk on another thread waits at until the test opens it; opened at the latest
// when it goes, so that no walk waits for ever after a failed assertion.
class Gate {
 public:
  Gate() = default;
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  ~Gate() { open(); }
  void open() {
    if (!std::exchange(open_, true)) promise_.set_value();
  }
  // What the walk waits on: opened().wait().
  std::shared_future<void> opened() const { return opened_; }

 private:
  std::promise<void> promise_;
  std::shared_future<void> opened_ = promise_.get_future().share();
  bool open_ = false;
};

// Runs the event loop until `done` holds; false when it still does not after a generous
// safety limit (a hang, not a time being measured).
bool waitUntil(const std::function<bool()>& done);

}  // namespace vm_test
