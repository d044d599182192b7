#include "app/window/window_platform.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStaticPlugin>
#include <QStringList>

#include <optional>

#include "app/cli/qt_options.hpp"
#include "platform/places.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

QString shown(const std::string& text) { return QString::fromStdString(text); }

const QString kPlatformInterface =
    QStringLiteral("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface");

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

#ifndef Q_OS_MACOS
// Where Qt tries Wayland first.
bool waylandSession() { return isSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland"; }
#endif

QString decoded(const std::optional<std::string>& value) {
  return value ? QFile::decodeName(value->c_str()) : QString();
}

// The platforms Qt tries, in its order, by name (lower case, without ":options"): the list
// that -platform or else QT_QPA_PLATFORM names ("wayland;xcb", say); without one, cocoa on
// macOS, and elsewhere Wayland when WAYLAND_DISPLAY is set or the session is a Wayland one,
// then X11.
QStringList platformsTried(const std::vector<std::string>& args) {
  QString list = decoded(qtOptionValue(args, "platform"));
  if (list.isEmpty()) list = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (list.isEmpty()) {
#ifdef Q_OS_MACOS
    list = QStringLiteral("cocoa");
#else
    list = waylandSession() ? QStringLiteral("wayland;xcb") : QStringLiteral("xcb");
#endif
  }
  QStringList names;
  for (const QString& entry : list.split(u';', Qt::SkipEmptyParts))
    if (const QString name = entry.section(u':', 0, 0).toLower(); !name.isEmpty()) names << name;
  return names;
}

// Where Qt looks for platform plugins: the folder that -platformpluginpath or else
// QT_QPA_PLATFORM_PLUGIN_PATH names, then "platforms" in each library path (QT_PLUGIN_PATH,
// the installation's plugin folder, a macOS bundle's PlugIns) and in the program's folder.
QStringList pluginFolders(const std::vector<std::string>& args) {
  QStringList folders;
  QString direct = decoded(qtOptionValue(args, "platformpluginpath"));
  if (direct.isEmpty()) direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!direct.isEmpty()) folders << direct;
  QStringList libraryPaths = QCoreApplication::libraryPaths();
  if (const std::string self = platform::executablePath(); !self.empty())
    libraryPaths << QFileInfo(QFile::decodeName(self.c_str())).absolutePath();
  for (const QString& path : libraryPaths) folders << path + QStringLiteral("/platforms");
  folders.removeDuplicates();
  return folders;
}

// The names of the platform plugins in `folders` and of those linked in, in lower case, as
// Qt matches them. Read from each plugin's metadata, which Qt reads without loading it.
QStringList installedPlatforms(const QStringList& folders) {
  QStringList names;
  const auto add = [&names](const QJsonObject& metaData) {
    if (!metaData.value(QStringLiteral("IID")).toString().startsWith(kPlatformInterface)) return;
    const QJsonObject plugin = metaData.value(QStringLiteral("MetaData")).toObject();
    for (const QJsonValue& key : plugin.value(QStringLiteral("Keys")).toArray()) names << key.toString().toLower();
  };
  for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) add(plugin.metaData());
  for (const QString& folder : folders)
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
      if (QLibrary::isLibrary(file.fileName())) add(QPluginLoader(file.filePath()).metaData());
  return names;
}

// What the platform `name` lacks besides its plugin, empty when nothing: X11 a display
// (DISPLAY or -display), Wayland a compositor (WAYLAND_DISPLAY, or the default socket
// wayland-0 in XDG_RUNTIME_DIR, which the Wayland client library falls back to).
QString missingDisplay(const QString& name, const std::vector<std::string>& args) {
  if (name == QLatin1String("xcb")) {
    if (isSet("DISPLAY") || qtOptionValue(args, "display")) return {};
    return shown(platform::tr("xcb 没有显示（DISPLAY 未设置）"));
  }
  if (!name.startsWith(QLatin1String("wayland")) || isSet("WAYLAND_DISPLAY")) return {};
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"))) return {};
  return shown(platform::tr("%1 没有显示（WAYLAND_DISPLAY 未设置）")).arg(name);
}

}  // namespace

std::string missingPlatform(const std::vector<std::string>& args) {
  const QString failed = shown(platform::tr("tavrin：窗口无法打开：%1"));
#ifndef Q_OS_MACOS
  // The common case, said plainly and found without looking at a single plugin.
  const bool named = qtOptionValue(args, "platform") || isSet("QT_QPA_PLATFORM");
  if (!named && !isSet("DISPLAY") && !waylandSession() && !qtOptionValue(args, "display"))
    return failed.arg(shown(platform::tr("没有显示（DISPLAY 与 WAYLAND_DISPLAY 都未设置）"))).toStdString();
#endif
  const QStringList tried = platformsTried(args);
  if (tried.isEmpty())
    return failed.arg(shown(platform::tr("QT_QPA_PLATFORM 或 -platform 没有给出平台名"))).toStdString();
  const QStringList folders = pluginFolders(args);
  const QStringList installed = installedPlatforms(folders);
  QStringList reasons;
  bool pluginMissing = false;
  for (const QString& name : tried) {
    if (!installed.contains(name)) {
      reasons << shown(platform::tr("找不到 Qt 平台插件 %1")).arg(name);
      pluginMissing = true;
    } else if (const QString display = missingDisplay(name, args); !display.isEmpty()) {
      reasons << display;
    } else {
      return {};
    }
  }
  QString line = reasons.join(shown(platform::tr("；")));
  if (pluginMissing) line += shown(platform::tr("（插件找过：%1）")).arg(folders.join(shown(platform::tr("、"))));
  return failed.arg(line).toStdString();
}

}  // namespace app
