#pragma once
// One window per user: a second start hands over to the first, which comes to the front.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace app {

// The per-user socket the first window listens on: in $XDG_RUNTIME_DIR when set (private
// to the user), else in the per-user temporary folder with the uid in its name.
QString windowSocketPath();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString path, QObject* parent = nullptr);

  // Asks a running window to come to the front. True when one answered, so this process
  // has nothing left to do.
  bool handOver();

  // Becomes the window that later starts hand over to. A socket left behind by a window
  // that crashed is replaced.
  bool listen();

 signals:
  void activationRequested();

 private:
  QString path_;
  QLocalServer server_;
};

}  // namespace app
