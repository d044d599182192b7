#include "app/RereroDidodApp.hpp"

#include <cstdlib>
#include <iostream>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThreadPool>

#include "app/cli.hpp"
#include "app/single_instance.hpp"
#include "app/window.hpp"

RereroDidodApp::RereroDidodApp(int& argc, char** argv) : argc_(argc), argv_(argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (const auto status = app::runCommandLine(args, std::cout)) {
    std::cout.flush();
    std::exit(*status);
  }
}

int RereroDidodApp::exec() {
  QGuiApplication application(argc_, argv_);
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
