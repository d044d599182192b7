#include "app/window/window_frame.hpp"

#include <QEvent>
#include <QMargins>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace app {
namespace {

// Looks at the frame whenever the window is moved, resized or exposed: the window manager
// reparents the window into its frame and announces the frame's size around the first of
// these, and may change it later (another theme, a window manager that replaces it).
class FrameKeeper : public QObject {
 public:
  explicit FrameKeeper(QQuickWindow* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) refit();
    return false;
  }

 private:
  void refit() {
    const QMargins frame = window_->frameMargins();
    const int frameHeight = frame.top() + frame.bottom();
    // The window's height follows this property (Main.qml), at once.
    if (frameHeight == window_->property("frameHeight").toInt()) return;
    window_->setProperty("frameHeight", frameHeight);
    // Placed by the window manager while it was higher, the frame may reach past the
    // bottom of the area; it moves up as little as brings it in, never above the top.
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect framed = window_->frameGeometry();
    const int y = std::max(area.top(), std::min(framed.top(), area.bottom() + 1 - framed.height()));
    const int x = std::max(area.left(), std::min(framed.left(), area.right() + 1 - framed.width()));
    if (x != framed.left() || y != framed.top()) window_->setFramePosition({x, y});
  }

  QQuickWindow* window_;
};

}  // namespace

void keepFrameOnScreen(QQuickWindow* window) { new FrameKeeper(window); }

}  // namespace app
