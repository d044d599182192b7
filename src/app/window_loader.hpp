#pragma once
// Finding and loading the window's shared module. Standard library and POSIX only, so the
// executable needs nothing of Qt until a window is wanted.
#include <string>
#include <vector>

namespace app {

// The places the module is looked for, in this order, `executable` being the running
// program's own absolute path (/proc/self/exe): beside it, as in the build tree, and the
// library folder of the installed layout, <prefix>/<libdir>/tavrin for a program in
// <prefix>/<bindir> (GNUInstallDirs' folders, as the install rules in src/app use them).
std::vector<std::string> windowModulePlaces(const std::string& executable);

// Loads the first module found and runs its window. When there is none, or it cannot be
// loaded, says so on standard error and returns 1: unlike a switch, a window that cannot
// open is a failure.
int openWindow(int& argc, char** argv);

}  // namespace app
