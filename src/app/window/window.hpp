#pragma once
// Loading the window, shared by the application and the screenshot tool.
class QQmlApplicationEngine;
class QQuickWindow;
class Model;

namespace app {

// Settings that must be made before the first QML engine exists (the controls' style, the
// window's font); the application must exist.
void prepareQuick();

// Loads the window of the Tavrin.Ui module into `engine` and returns it, or nullptr when
// it could not be created.
QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine);

// The model of a window returned by loadMainWindow.
Model* windowModel(QQuickWindow* window);

}  // namespace app
