#include "app/window.hpp"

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
