#pragma once
// Keeping the window's frame on the screen. The window is as high as the screen leaves for
// windows, but a window manager puts a frame around it (a title bar, borders), which it
// tells only once the window is shown in it (on X11 after mapping). From then on the
// window is made as much lower as the frame is high, and placed so that the frame lies
// inside the screen's available area, bottom included; what no longer fits scrolls.
class QQuickWindow;

namespace app {

// Watches `window` (the one of loadMainWindow) for its frame, for as long as it lives.
void keepFrameOnScreen(QQuickWindow* window);

}  // namespace app
