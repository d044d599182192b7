#pragma once
// The window's shared module as the executable sees it: one C function, looked up by name
// once the module is loaded, so that nothing of Qt is loaded before a window is wanted.
namespace app {

// Opens the window (or hands over to one already open) and runs it until the user quits;
// returns the process's exit status. The arguments are QGuiApplication's.
using WindowMain = int (*)(int& argc, char** argv);
inline constexpr const char* kWindowMainSymbol = "tavrin_window_main";

}  // namespace app
