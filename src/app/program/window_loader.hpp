#pragma once
// Finding and loading the window's shared module. Standard library and POSIX only, so the
// executable needs nothing of Qt until a window is wanted.

namespace app {

// Loads the first module found, beside the running program or in the library folder of
// the installed layout, and runs its window. When there is none, or it cannot be
// loaded, says so on standard error and returns 1: unlike a switch, a window that cannot
// open is a failure.
int openWindow(int& argc, char** argv);

}  // namespace app
