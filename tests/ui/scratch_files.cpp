// What the window's preview tests put into the scratch world's home folder, for QML as the
// singleton ScratchFiles of the module TavrinTest: old files and folders for the categories
// to find, removed again by clear(), so that later tests of the same world start without.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QObject>
#include <QQmlEngine>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "platform/places.hpp"
#include "support/world.hpp"

namespace {

class ScratchFiles : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE QString home() const { return QString::fromStdString(platform::home()); }

  // A file of `bytes` at `path` below the home folder, and every folder made on its way,
  // 30 days old; its absolute path.
  Q_INVOKABLE QString oldFile(const QString& path, qint64 bytes) {
    const std::string full = platform::home() + "/" + path.toStdString();
    makeParents(full);
    testing_support::writeFile(full, bytes);
    age(full);
    return QString::fromStdString(full);
  }

  // A FIFO at `path` below the home folder, which no clean removes, in an old folder.
  Q_INVOKABLE QString oldFifo(const QString& path) {
    const std::string full = platform::home() + "/" + path.toStdString();
    makeParents(full);
    ::mkfifo(full.c_str(), 0600);
    age(std::filesystem::path(full).parent_path().string());
    return QString::fromStdString(full);
  }

  Q_INVOKABLE void clear() {
    std::error_code ignored;
    for (const std::string& top : made_) std::filesystem::remove_all(top, ignored);
    made_.clear();
  }

 private:
  // Notes the topmost folder of `full` below the home folder, for clear(): the tests put
  // their files only into folders of their own.
  void makeParents(const std::string& full) {
    const std::filesystem::path relative = std::filesystem::path(full).lexically_relative(platform::home());
    made_.insert(platform::home() + "/" + relative.begin()->string());
    testing_support::makeDirs(std::filesystem::path(full).parent_path().string());
  }

  static void age(const std::string& path) {
    testing_support::setAge(path, std::chrono::system_clock::now(), 30.0 * 86400);
  }

  std::set<std::string> made_;
};

void registerScratchFiles() {
  qmlRegisterSingletonType<ScratchFiles>("TavrinTest", 1, 0, "ScratchFiles",
                                         [](QQmlEngine*, QJSEngine*) -> QObject* { return new ScratchFiles; });
}
Q_COREAPP_STARTUP_FUNCTION(registerScratchFiles)

}  // namespace

#include "scratch_files.moc"
