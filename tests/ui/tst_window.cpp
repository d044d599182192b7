// Qt Quick Test of the window: the real QML module, each test's model over a fresh user of
// one scratch world with disk figures of the test's choosing, and a manifest server on
// 127.0.0.1, on an offscreen laptop screen of 1366 × 768 at 96 dots per inch, or the screen
// that $TAVRIN_UI_SCREEN describes.
#include <sys/stat.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJSValue>
#include <QJsonDocument>
#include <QPalette>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <filesystem>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "core/store.hpp"
#include "ui/window_language.hpp"
#include "viewmodel/model.hpp"
#include "vm_support.hpp"

Q_IMPORT_QML_PLUGIN(Tavrin_UiPlugin)

// What the QML tests may do to the world outside the window.
class UiWorld : public QObject {
  Q_OBJECT
 public:
  void create() {
    qt_ = std::make_unique<vm_test::QtWorld>();
    platformPalette_ = QGuiApplication::palette();
  }
  void release() {
    server_.reset();
    qt_.reset();
  }

  // A fresh user whose download server does not answer, in the platform's palette, with
  // the world's own temporary folder, 123.45 GB free of 500 GB (24.7 %) and lists of a
  // category's items as long as the program's.
  Q_INVOKABLE void reset() {
    server_.reset();
    qt_->reset();
    setDisk(123'450'000'000, 500'000'000'000);
    listUpTo(viewmodel::kListed);
    setenv("TMPDIR", qt_->world().tmp().c_str(), 1);
    QGuiApplication::setPalette(platformPalette_);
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
  // The settings file's text as a hand edit may leave it, and as it is now.
  Q_INVOKABLE void writeSettingsText(const QString& text) {
    testing_support::writeText(Cz::settingsFile(), text.toStdString());
  }
  Q_INVOKABLE QString settingsText() const {
    return QString::fromStdString(testing_support::readText(Cz::settingsFile()));
  }
  Q_INVOKABLE QString settingsFile() const { return QString::fromStdString(Cz::settingsFile()); }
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
  // The per-user temporary folder: "$HOME/<name>", made in the home folder; with no name,
  // none in the environment, so the system's /tmp.
  Q_INVOKABLE void useTempFolder(const QString& name) {
    if (name.isEmpty()) {
      unsetenv("TMPDIR");
      return;
    }
    const std::string folder = qt_->world().home() + "/" + name.toStdString();
    testing_support::makeDirs(folder);
    setenv("TMPDIR", folder.c_str(), 1);
  }
  // The figures that the models of views read from now on, at once and on every refresh.
  Q_INVOKABLE void setDisk(qint64 free, qint64 total) { disk_ = {free, total}; }
  Cleaner::DiskInfo disk() const { return disk_; }
  // How many items of a category the lists of views made from now on show.
  Q_INVOKABLE void listUpTo(int items) { Model::viewSeams().listed = static_cast<std::size_t>(items); }

  Q_INVOKABLE void serveManifest(const QString& body) {
    server_ = std::make_unique<vm_test::HttpServer>();
    server_->respond(body.toUtf8());
    Cz::setUpdateServer(server_->base());
  }

  // The application palette with the given roles ("window", "windowText", "base",
  // "highlight") changed, as a desktop theme would set it.
  Q_INVOKABLE void usePalette(const QVariantMap& roles) {
    static const std::map<QString, QPalette::ColorRole> kRoles = {
        {QStringLiteral("window"), QPalette::Window},
        {QStringLiteral("windowText"), QPalette::WindowText},
        {QStringLiteral("base"), QPalette::Base},
        {QStringLiteral("highlight"), QPalette::Highlight}};
    QPalette palette = QGuiApplication::palette();
    for (auto it = roles.begin(); it != roles.end(); ++it)
      palette.setColor(kRoles.at(it.key()), QColor(it.value().toString()));
    QGuiApplication::setPalette(palette);
  }

  // What a screen reader finds below `root`: each visible item that takes the focus from
  // the keyboard or has a control's role, with the name and role it is announced by.
  Q_INVOKABLE QVariantList accessibleControls(QQuickItem* root) const {
    QVariantList found;
    collectControls(root, found);
    return found;
  }

  // The window as a screen reader walks it, through the interfaces an AT-SPI bridge asks:
  // from the window down through each node's children, a node for every element it
  // reaches, with its role, name, value and, for a range, its ends.
  Q_INVOKABLE void reactivate() { QAccessible::setActive(false); QAccessible::setActive(true); }
  Q_INVOKABLE QVariantList accessibleTree(QQuickWindow* window) const {
    QVariantList nodes;
    if (QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window)) collectTree(top, nodes);
    return nodes;
  }

 private:
  static void collectTree(QAccessibleInterface* node, QVariantList& nodes) {
    QVariantMap entry{{QStringLiteral("role"), int(node->role())},
                      {QStringLiteral("name"), node->text(QAccessible::Name)},
                      {QStringLiteral("value"), node->text(QAccessible::Value)},
                      {QStringLiteral("invisible"), bool(node->state().invisible)},
                      {QStringLiteral("item"), QVariant::fromValue(node->object())}};
    if (QAccessibleValueInterface* range = node->valueInterface()) {
      entry.insert(QStringLiteral("current"), range->currentValue());
      entry.insert(QStringLiteral("minimum"), range->minimumValue());
      entry.insert(QStringLiteral("maximum"), range->maximumValue());
    }
    nodes.append(entry);
    for (int i = 0; i < node->childCount(); ++i)
      if (QAccessibleInterface* child = node->child(i)) collectTree(child, nodes);
  }

  static void collectControls(QQuickItem* item, QVariantList& found) {
    static const QSet<QAccessible::Role> kControlRoles = {
        QAccessible::Button,   QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::Slider,   QAccessible::SpinBox,  QAccessible::Link,        QAccessible::ScrollBar,
        QAccessible::EditableText};
    if (!item->isVisible()) return;
    if (QAccessibleInterface* control = QAccessible::queryAccessibleInterface(item)) {
      if (item->activeFocusOnTab() || kControlRoles.contains(control->role()))
        found.append(QVariantMap{{QStringLiteral("item"), QVariant::fromValue<QObject*>(item)},
                                 {QStringLiteral("name"), control->text(QAccessible::Name)},
                                 {QStringLiteral("role"), int(control->role())}});
    }
    for (QQuickItem* child : item->childItems()) collectControls(child, found);
  }

  QPalette platformPalette_;
  Cleaner::DiskInfo disk_;
  std::unique_ptr<vm_test::QtWorld> qt_;
  std::unique_ptr<vm_test::HttpServer> server_;
};

class Setup : public QObject {
  Q_OBJECT
 public:
  // Before the application exists: its platform is chosen when it is made.
  Setup() {
    const QByteArray screen = qEnvironmentVariableIsEmpty("TAVRIN_UI_SCREEN")
                                  ? QByteArrayLiteral(QUICK_TEST_SOURCE_DIR "/laptop-screen.json")
                                  : qgetenv("TAVRIN_UI_SCREEN");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
  }

 public slots:
  void applicationAvailable() {
    world_.create();
    // Every view's model reads the disk figures from the world, so that the window's texts
    // can be checked against figures known in advance.
    Model::viewSeams().diskInfo = [this] { return world_.disk(); };
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // In the language of the locale the run gives, as the window's own start chooses it.
    ui::useWindowLanguage(*QCoreApplication::instance());
    // As when a screen reader runs: controls then fill in the names they derive themselves.
    QAccessible::setActive(true);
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
