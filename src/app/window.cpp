#include "app/window.hpp"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "viewmodel/model.hpp"

// The window's QML is compiled into the binary as a static module.
Q_IMPORT_QML_PLUGIN(Tavrin_UiPlugin)

namespace app {

void prepareQuick() {
  // One look on every platform, drawn from the system palette, unless the user asks for
  // another style.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) QQuickStyle::setStyle(QStringLiteral("Fusion"));
  // Every text of the window is Chinese, so its face is named. Left to the default family
  // (a Latin one), each label would reach its Chinese glyphs through fontconfig's fallback
  // list: a second face loaded for every weight, every label shaped in two runs, and in a
  // locale that is not Chinese the Japanese forms of the glyphs (Noto Sans CJK JP).
  QFont font = QGuiApplication::font();
  font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
  QGuiApplication::setFont(font);
}

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  // Through an import by name, so the module's C++ types are registered before its files
  // are compiled.
  engine.loadData(QByteArrayLiteral("import Tavrin.Ui\nMain {}\n"), QUrl(QStringLiteral("qrc:/tavrin-main.qml")));
  if (engine.rootObjects().isEmpty()) return nullptr;
  return qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
}

Model* windowModel(QQuickWindow* window) {
  if (!window) return nullptr;
  auto* view = window->property("view").value<QObject*>();
  return view ? qobject_cast<Model*>(view->property("m").value<QObject*>()) : nullptr;
}

}  // namespace app
