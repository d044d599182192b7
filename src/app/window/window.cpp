#include "app/window/window.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QtQml/qqmlextensionplugin.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "app/window/window_frame.hpp"
#include "viewmodel/model.hpp"

// The window's QML is compiled into the binary as a static module.
Q_IMPORT_QML_PLUGIN(Tavrin_UiPlugin)

namespace app {
namespace {

// For the benchmark of frames during the scan (bench/case_frames.cpp), off unless
// TAVRIN_FRAME_LOG names a file: appends "frame <ns>" for every frame rendered and
// "scanning <0|1> <ns>" as the scan is seen running and as it ends (steady clock). Once the
// scan has ended, and with it the spinner, each frame asks for the next, so that idle frames
// keep coming to compare against. One write() to an O_APPEND file per line, so a render
// thread and the GUI thread may both write.
void logFrames(QQuickWindow* window, Model* model) {
  const QByteArray path = qgetenv("TAVRIN_FRAME_LOG");
  const int fd = path.isEmpty() ? -1 : ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0 || !model) return;
  const auto stamp = [fd](const std::string& what) {
    const auto ns = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
    const std::string line = what + " " + std::to_string(ns) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) return;  // a line lost only shortens the log
  };
  // Under the threaded render loop frames are swapped on the render thread, which reads the
  // scan's state from this flag rather than from the model the GUI thread changes.
  const auto scanning = std::make_shared<std::atomic_bool>(model->preview()->scanning());
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [stamp, window, scanning] {
    stamp("frame");
    if (!*scanning) QMetaObject::invokeMethod(window, &QQuickWindow::update, Qt::QueuedConnection);
  }, Qt::DirectConnection);
  viewmodel::Preview* preview = model->preview();
  QObject::connect(preview, &viewmodel::Preview::scanningChanged, window, [stamp, window, preview, scanning] {
    *scanning = preview->scanning();
    stamp(*scanning ? "scanning 1" : "scanning 0");
    window->update();
  });
  if (model->preview()->scanning()) stamp("scanning 1");
}

}  // namespace

void prepareQuick() {
  // One look on every platform, drawn from the system palette, unless the user asks for
  // another style.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) QQuickStyle::setStyle(QStringLiteral("Fusion"));
  // Every text of the window is Chinese, so its face is named. Left to the default family
  // (a Latin one), each label would reach its Chinese glyphs through fontconfig's fallback
  // list: a second face loaded for every weight, every label shaped in two runs, and in a
  // locale that is not Chinese the Japanese forms of the glyphs (Noto Sans CJK JP). The
  // face is the window's own cut of the system's (a few hundred kilobytes instead of tens
  // of megabytes a weight, see cmake/subset_font.py); what it lacks, such as the
  // characters of a path, comes from the system's face.
  for (const char* weight : {"Regular", "Bold"}) {
    // Handed over where the resource lies in the loaded module: given a file name instead,
    // Qt would read the font into memory once to register it and again for every face. The
    // resource is stored uncompressed for this (cmake/WindowFace.cmake).
    const QResource face(QStringLiteral(":/fonts/TavrinSans-%1.otf").arg(QLatin1String(weight)));
    Q_ASSERT(face.compressionAlgorithm() == QResource::NoCompression);
    QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()), face.size()));
  }
  QFont font = QGuiApplication::font();
  font.setFamilies({QStringLiteral("Tavrin Sans"), QStringLiteral("Noto Sans CJK SC")});
  QGuiApplication::setFont(font);
}

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  // Through an import by name, so the module's C++ types are registered before its files
  // are compiled.
  engine.loadData(QByteArrayLiteral("import Tavrin.Ui\nMain {}\n"), QUrl(QStringLiteral("qrc:/tavrin-main.qml")));
  if (engine.rootObjects().isEmpty()) return nullptr;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  if (!window) return nullptr;
  keepFrameOnScreen(window);
  logFrames(window, windowModel(window));
  return window;
}

Model* windowModel(QQuickWindow* window) {
  if (!window) return nullptr;
  auto* view = window->property("view").value<QObject*>();
  return view ? qobject_cast<Model*>(view->property("m").value<QObject*>()) : nullptr;
}

}  // namespace app
