#include "vm_support.hpp"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "viewmodel/scan.hpp"

namespace vm_test {
namespace {
constexpr int kSafetyLimitMs = 60000;
}

void ensureCoreApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tavrin-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

QtWorld::QtWorld() : world_(std::make_unique<testing_support::ScratchWorld>()) {
  ensureCoreApplication();
  const std::string bin = world_->base() + "/bin";
  testing_support::makeDirs(bin);
  testing_support::writeText(bin + "/systemctl", "#!/bin/sh\nexit 0\n");
  ::chmod((bin + "/systemctl").c_str(), 0755);
  testing_support::makeDirs(world_->base() + "/run");
  ::chmod((world_->base() + "/run").c_str(), 0700);
  if (const char* path = std::getenv("PATH")) savedPath_ = path;
  setenv("PATH", (bin + ":" + savedPath_.value_or("/usr/bin:/bin")).c_str(), 1);
  reset();
}

QtWorld::~QtWorld() {
  // A scan of a model that has gone may still walk this world, reading the environment
  // that is about to be restored.
  viewmodel::Scan::waitForAll();
  if (savedPath_) setenv("PATH", savedPath_->c_str(), 1);
  else unsetenv("PATH");
}

void QtWorld::reset() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Cz::settingsFile()).parent_path(), ignored);
  std::filesystem::remove_all(std::filesystem::path(Cz::logFile()).parent_path(), ignored);
  std::filesystem::remove_all(std::filesystem::path(Cz::agentPlist()).parent_path(), ignored);
  Cz::setUpdateServer("http://127.0.0.1:" + std::to_string(closedPort()));
}

HttpServer::HttpServer() {
  ensureCoreApplication();
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      open_.append(socket);
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        if (!request->contains("\r\n\r\n")) return;
        ++requests_;
        lastRequest_ = *request;
        request->clear();
        serve(socket);
      });
    }
  });
}

HttpServer::~HttpServer() {
  for (const QPointer<QTcpSocket>& socket : open_)
    if (socket) socket->abort();
}

std::string HttpServer::base() const { return "http://127.0.0.1:" + std::to_string(port()); }

void HttpServer::respond(QByteArray body, int status) {
  body_ = std::move(body);
  status_ = status;
  quiet_ = false;
  trickle_ = false;
}

void HttpServer::trickle(QByteArray start) {
  respond(std::move(start));
  trickle_ = true;
}

void HttpServer::serve(QTcpSocket* socket) {
  if (quiet_) return;
  if (!redirectTo_.isEmpty()) {
    socket->write("HTTP/1.1 302 Found\r\nLocation: " + std::exchange(redirectTo_, {}) +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  if (trickle_) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + body_);
    auto* drip = new QTimer(socket);
    QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
    drip->start(50);
    return;
  }
  QByteArray response = "HTTP/1.1 " + QByteArray::number(status_) + " Whatever\r\n";
  response += "Content-Type: application/json\r\nConnection: close\r\n";
  response += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n\r\n";
  socket->write(response + body_);
  socket->disconnectFromHost();
}

bool waitUntil(const std::function<bool()>& done) {
  QDeadlineTimer limit(kSafetyLimitMs);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace vm_test
