// The entry point of the window's shared module (libtavrin-window.so), which the
// executable loads only when no switch is given.
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThreadPool>

#include "app/window/quiet_start.hpp"
#include "app/window/single_instance.hpp"
#include "app/window/window.hpp"
#include "app/window_module/window_module.hpp"
#include "app/window/window_platform.hpp"
#include "platform/translation.hpp"
#include "ui/window_language.hpp"

extern "C" Q_DECL_EXPORT int tavrin_window_main(int& argc, char** argv) {
  // Until the window's translators are in place, its messages come from the catalogue the
  // executable chose for this process.
  platform::setTranslator(platform::fromMessageCatalogue);
  if (const std::string missing = app::missingPlatform({argv, argv + argc}); !missing.empty()) {
    std::cerr << missing << '\n';
    return 1;
  }
  app::QuietStart quietStart;
  QGuiApplication application(argc, argv);
  quietStart.done();
  ui::useWindowLanguage(application);
  QGuiApplication::setApplicationName(QStringLiteral("Tavrin"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrin"));
  // The desktop entry's name: a Wayland compositor and a task bar match the window to the
  // entry by it and show the entry's name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.hollent.tavrin"));
  // The installed icon, which a theme may restyle; the same drawing compiled in otherwise.
  // Only where a window's icon is drawn from it: X11, macOS, and Wayland from Qt 6.9 on
  // (the toplevel icon protocol; before, the compositor takes the desktop entry's). An
  // offscreen window shows none. Elsewhere the theme lookup and the SVG engine it loads
  // would cost the start for nothing.
  const QString platform = QGuiApplication::platformName();
  const bool waylandIcons =
      QT_VERSION >= QT_VERSION_CHECK(6, 9, 0) && platform.startsWith(QLatin1String("wayland"));
  if (platform == QLatin1String("xcb") || platform == QLatin1String("cocoa") || waylandIcons)
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.hollent.tavrin"),
                                                    QIcon(QStringLiteral(":/icons/com.hollent.tavrin.svg"))));
#ifdef Q_OS_MACOS
  // A Mac application keeps running when its window is closed, until the user quits it.
  QGuiApplication::setQuitOnLastWindowClosed(false);
#endif

  app::SingleInstance instance(app::windowSocketPath());
  if (instance.handOver()) return 0;
  instance.listen();

  app::prepareQuick();
  QQmlApplicationEngine engine;
  QQuickWindow* window = app::loadMainWindow(engine);
  if (!window) return 1;
  const auto bringToFront = [window] {
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
  };
  QObject::connect(&instance, &app::SingleInstance::activationRequested, window, bringToFront);
#ifdef Q_OS_MACOS
  // Activating the application again (a click on its Dock icon) brings back a closed window.
  QObject::connect(&application, &QGuiApplication::applicationStateChanged, window,
                   [window, bringToFront](Qt::ApplicationState state) {
                     if (state == Qt::ApplicationActive && !window->isVisible()) bringToFront();
                   });
#endif
  const int status = application.exec();
  // A clean started from the window finishes recording before the process ends.
  QThreadPool::globalInstance()->waitForDone();
  return status;
}

static_assert(std::is_same_v<decltype(&tavrin_window_main), app::WindowMain>,
              "the executable calls the entry point through app::WindowMain");
