#include "app/window/single_instance.hpp"

#include <QFileInfo>
#include <QLocalSocket>

#include "platform/private_folder.hpp"
#include "platform/same_user.hpp"

namespace app {
namespace {
constexpr char kRaise[] = "raise\n";
constexpr int kWaitMs = 1000;

bool isPeerOfUser(const QLocalSocket& socket) {
  return platform::isPeerOfUser(static_cast<int>(socket.socketDescriptor()));
}

// The socket file and the folder holding it are ours, so the path leads where we put it.
bool socketIsOurs(const QString& path) {
  return platform::isOwnedByUser(path.toStdString()) &&
         platform::isOwnedByUser(QFileInfo(path).absolutePath().toStdString());
}
}  // namespace

QString windowSocketPath() {
  const std::string folder = platform::privateRuntimeFolder();
  if (folder.empty()) return {};
  return QString::fromStdString(folder) + QStringLiteral("/com.hollent.tavrin.window");
}

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
      // Another user who reached the socket is not a later start of ours: not a byte is read.
      if (!isPeerOfUser(*peer)) {
        peer->abort();
        peer->deleteLater();
        continue;
      }
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().contains('\n')) emit activationRequested();
        peer->disconnectFromServer();
      });
    }
  });
}

bool SingleInstance::handOver() {
  if (!socketIsOurs(path_)) return false;
  QLocalSocket socket;
  socket.connectToServer(path_);
  // A stale socket file refuses at once; only a live window accepts.
  if (!socket.waitForConnected(kWaitMs)) return false;
  // Checked on the connection itself, before anything is sent: the files could have been
  // swapped after the check above, the listener's uid cannot.
  if (!isPeerOfUser(socket)) {
    socket.abort();
    return false;
  }
  socket.write(kRaise);
  socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  if (path_.isEmpty()) return false;
  if (server_.listen(path_)) return true;
  if (server_.serverError() != QAbstractSocket::AddressInUseError) return false;
  // handOver() found no window of ours there: what is left is a dead window's socket.
  QLocalServer::removeServer(path_);
  return server_.listen(path_);
}

}  // namespace app
