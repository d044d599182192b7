#pragma once
// One window per user: a second start hands over to the first, which comes to the front.
// Only processes of the same user take part, so another user can neither stop our window
// nor receive its hand-over.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace app {

// The per-user socket the first window listens on, in the user's private runtime folder
// (platform::privateRuntimeFolder). "" when the user has no private folder: the window then
// opens on its own, without single instance.
QString windowSocketPath();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString path, QObject* parent = nullptr);

  // Asks a running window of this user to come to the front. True when one answered, so
  // this process has nothing left to do. A socket file or folder owned by another user, or
  // a listener of another user, gets nothing and counts as no window.
  bool handOver();

  // Becomes the window that later starts hand over to. A socket left behind by a window
  // that crashed is replaced. False for the path "".
  bool listen();

 signals:
  void activationRequested();

 private:
  QString path_;
  QLocalServer server_;
};

}  // namespace app
