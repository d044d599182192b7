#include "app/program/window_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/catalogue.hpp"
#include "app/window_module/window_module.hpp"
#include "platform/places.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

// The places the module is looked for, in this order, `executable` being the running
// program's own absolute path with links resolved, as the system tells it (the agent's
// registration names the program by the same lookup): beside it, as in the build tree, and
// the library folder of the installed layout, <prefix>/<libdir>/tavrin for a program in
// <prefix>/<bindir> (GNUInstallDirs' folders, as the install rules in src/app use them).
std::vector<std::string> windowModulePlaces(const std::string& executable) {
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  return {(folder / TAVRIN_WINDOW_MODULE).string(),
          (folder / TAVRIN_MODULE_DIR_FROM_BIN / TAVRIN_WINDOW_MODULE).lexically_normal().string()};
}

}  // namespace

int openWindow(int& argc, char** argv) {
  const std::string executable = platform::executablePath();
  // Only absolute places: a relative one would load whatever the current folder holds.
  if (executable.empty()) {
    std::cerr << errorLine(platform::filled(platform::tr("无法确定本程序所在的文件夹，找不到窗口模块 %1"),
                                            {TAVRIN_WINDOW_MODULE}))
              << '\n';
    return 1;
  }
  const std::vector<std::string> places = windowModulePlaces(executable);
  for (const std::string& place : places) {
    if (::access(place.c_str(), F_OK) != 0) continue;
    // Never closed: Qt's state lives until the process ends.
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? ::dlsym(module, kWindowMainSymbol) : nullptr;
    if (!entry) {
      const char* why = ::dlerror();
      std::cerr << errorLine(platform::filled(platform::tr("无法载入窗口模块 %1：%2"), {place, why ? why : ""}))
                << '\n';
      return 1;
    }
    return reinterpret_cast<WindowMain>(entry)(argc, argv);
  }
  std::cerr << errorLine(platform::tr("找不到窗口模块，找过："));
  for (const std::string& place : places) std::cerr << "\n  " << place;
  std::cerr << '\n';
  return 1;
}

}  // namespace app
