// Qt Quick Test of the window: the real QML module, each test's model over a fresh user of
// one scratch world, and a manifest server on 127.0.0.1.
#include <sys/stat.h>

#include <QJsonArray>
#include <QJSValue>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "core/store.hpp"
#include "vm_support.hpp"

Q_IMPORT_QML_PLUGIN(Tavrin_UiPlugin)

// What the QML tests may do to the world outside the window.
class UiWorld : public QObject {
  Q_OBJECT
 public:
  void create() { qt_ = std::make_unique<vm_test::QtWorld>(); }
  void release() {
    server_.reset();
    qt_.reset();
  }

  // A fresh user whose download server does not answer.
  Q_INVOKABLE void reset() {
    server_.reset();
    qt_->reset();
  }
  // Stores `value` under `key` as the settings store keeps it.
  Q_INVOKABLE void set(const QString& key, const QVariant& value) {
    // A JavaScript object arrives wrapped; unwrap it to a plain map first.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    const QByteArray text = QJsonDocument(QJsonArray{QJsonValue::fromVariant(plain)}).toJson();
    const nlohmann::json parsed = nlohmann::json::parse(text.toStdString())[0];
    Cz::Store::standard().update([&](nlohmann::json& doc) { doc[key.toStdString()] = parsed; });
  }
  Q_INVOKABLE QVariant stored(const QString& key) const {
    const nlohmann::json doc = Cz::Store::standard().read();
    const auto it = doc.find(key.toStdString());
    if (it == doc.end()) return {};
    const nlohmann::json wrapped = nlohmann::json::array({*it});
    return QJsonDocument::fromJson(QByteArray::fromStdString(wrapped.dump())).array().at(0).toVariant();
  }
  // Identifies the store file's current version: every write replaces the file.
  Q_INVOKABLE QString storeStamp() const {
    struct stat st {};
    if (::stat(Cz::settingsFile().c_str(), &st) != 0) return QStringLiteral("none");
    return QStringLiteral("%1:%2.%3").arg(st.st_ino).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
  }
  Q_INVOKABLE bool agentInstalled() const { return Cz::agentInstalled(); }
  // As if the user had deleted the registration by hand.
  Q_INVOKABLE void removeAgentFile() {
    std::error_code ignored;
    std::filesystem::remove(Cz::agentPlist(), ignored);
  }
  // The download folder that user-dirs.dirs names: "$HOME/<name>", made in the home
  // folder; with no name, no user-dirs.dirs.
  Q_INVOKABLE void useDownloadFolder(const QString& name) {
    testing_support::ScratchWorld& world = qt_->world();
    const std::string file = world.configHome() + "/user-dirs.dirs";
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (name.isEmpty()) return;
    testing_support::makeDirs(world.home() + "/" + name.toStdString());
    testing_support::writeText(file, "XDG_DOWNLOAD_DIR=\"$HOME/" + name.toStdString() + "\"\n");
  }
  Q_INVOKABLE void serveManifest(const QString& body) {
    server_ = std::make_unique<vm_test::HttpServer>();
    server_->respond(body.toUtf8());
    Cz::setUpdateServer(server_->base());
  }

 private:
  std::unique_ptr<vm_test::QtWorld> qt_;
  std::unique_ptr<vm_test::HttpServer> server_;
};

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    world_.create();
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("world"), &world_);
  }
  void cleanupTestCase() { world_.release(); }

 private:
  UiWorld world_;
};

QUICK_TEST_MAIN_WITH_SETUP(tavrin_window, Setup)

#include "tst_window.moc"
