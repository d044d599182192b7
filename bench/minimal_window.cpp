// Case 6's reference: the least a Qt Quick Controls window does, in the same style as the
// program's window and of its size: a label and a button.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Fusion"));
  QQmlApplicationEngine engine;
  engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                    "import QtQuick.Controls\n"
                                    "ApplicationWindow {\n"
                                    "    visible: true; width: 560; height: 900\n"
                                    "    Column { Label { text: \"Hello\" } Button { text: \"OK\" } }\n"
                                    "}\n"));
  if (engine.rootObjects().isEmpty()) return 1;
  return application.exec();
}
