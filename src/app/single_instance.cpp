#include "app/single_instance.hpp"

#include <unistd.h>

#include <QLocalSocket>

#include "platform/places.hpp"

namespace app {
namespace {
constexpr char kRaise[] = "raise\n";
constexpr int kWaitMs = 1000;
}  // namespace

QString windowSocketPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return runtime + QStringLiteral("/com.hollent.tavrin.window");
  return QString::fromStdString(platform::tempDir()) +
         QStringLiteral("/com.hollent.tavrin-%1.window").arg(getuid());
}

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().contains('\n')) emit activationRequested();
        peer->disconnectFromServer();
      });
    }
  });
}

bool SingleInstance::handOver() {
  QLocalSocket socket;
  socket.connectToServer(path_);
  // A stale socket file refuses at once; only a live window accepts.
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kRaise);
  socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  if (server_.listen(path_)) return true;
  if (server_.serverError() != QAbstractSocket::AddressInUseError) return false;
  // handOver() found nobody there: what is left is a dead window's socket.
  QLocalServer::removeServer(path_);
  return server_.listen(path_);
}

}  // namespace app
