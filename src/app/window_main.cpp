// The entry point of the window's shared module (libtavrin-window.so), which the
// executable loads only when no switch is given.
#include <type_traits>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThreadPool>

#include "app/single_instance.hpp"
#include "app/window.hpp"
#include "app/window_module.hpp"

extern "C" Q_DECL_EXPORT int tavrin_window_main(int& argc, char** argv) {
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Tavrin"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrin"));

  app::SingleInstance instance(app::windowSocketPath());
  if (instance.handOver()) return 0;
  instance.listen();

  app::prepareQuick();
  QQmlApplicationEngine engine;
  QQuickWindow* window = app::loadMainWindow(engine);
  if (!window) return 1;
  QObject::connect(&instance, &app::SingleInstance::activationRequested, window, [window] {
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
  });
  const int status = application.exec();
  // A clean started from the window finishes recording before the process ends.
  QThreadPool::globalInstance()->waitForDone();
  return status;
}

static_assert(std::is_same_v<decltype(&tavrin_window_main), app::WindowMain>,
              "the executable calls the entry point through app::WindowMain");
