// Renders the window offscreen into a PNG, so the window can be looked at without a
// display. Not part of the shipped program: scripts/screenshot builds and runs it.
#include <iostream>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "app/window/window.hpp"
#include "ui/window_language.hpp"
#include "viewmodel/model.hpp"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  ui::useWindowLanguage(application);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 2) {
    std::cerr << "usage: tavrin-screenshot OUT.png\n";
    return 2;
  }
  app::prepareQuick();
  QQmlApplicationEngine engine;
  QQuickWindow* window = app::loadMainWindow(engine);
  Model* model = app::windowModel(window);
  if (!model) {
    std::cerr << "tavrin-screenshot: the window did not load\n";
    return 1;
  }

  // Shoot once the update check and the first scan have ended (or after a while without
  // them) and a few frames have been drawn since.
  QElapsedTimer clock;
  clock.start();
  int frames = 0;
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
  QTimer poll;
  int status = 1;
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    const bool settled =
        (!model->update()->checking() && !model->preview()->scanning()) || clock.elapsed() > 15000;
    if (!settled || frames < 3) {
      window->update();
      return;
    }
    poll.stop();
    const QImage image = window->grabWindow();
    status = !image.isNull() && image.save(args.at(1), "PNG") ? 0 : 1;
    if (status != 0) std::cerr << "tavrin-screenshot: could not write " << args.at(1).toStdString() << '\n';
    QGuiApplication::quit();
  });
  poll.start(100);
  application.exec();
  return status;
}
