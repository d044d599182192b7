#pragma once
// Whether Qt can start a platform for the window here. When none of the platforms it tries
// can start (no display; a platform named in QT_QPA_PLATFORM or -platform that is not
// installed), Qt ends the process with an abort and a page about plugins, so the window's
// entry asks first and says in one line what is missing. Runs before the QGuiApplication
// exists, and only on the window's path.
#include <string>
#include <vector>

namespace app {

// Empty when one of the platforms that Qt would try has its plugin and, for X11 and
// Wayland, a display; otherwise the line that says what is missing. `args` are the
// program's arguments, argv[0] included.
std::string missingPlatform(const std::vector<std::string>& args);

}  // namespace app
