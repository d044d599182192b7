#include "platform/places.hpp"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace platform {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A trailing slash would make "home + /Library" carry "//"; keep the root "/" intact.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

Os runningOs() {
#if defined(__APPLE__)
  return Os::MacOS;
#else
  return Os::Linux;
#endif
}

std::string home() {
  std::string value = env("HOME");
  if (value.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) value = pw->pw_dir;
  }
  return withoutTrailingSlash(value);
}

std::string systemPath(std::string_view absolute) {
  return withoutTrailingSlash(env("TAVRIN_ROOT")) + std::string(absolute);
}

std::string tempDir() {
  std::string value = env("TMPDIR");
  return value.empty() ? systemPath("/tmp") : withoutTrailingSlash(value);
}

std::string configHome() {
  std::string value = env("XDG_CONFIG_HOME");
  return value.empty() ? home() + "/.config" : withoutTrailingSlash(value);
}

std::string stateHome() {
  std::string value = env("XDG_STATE_HOME");
  return value.empty() ? home() + "/.local/state" : withoutTrailingSlash(value);
}

std::string executablePath() {
#if defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buffer(size + 1, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
  char resolved[PATH_MAX];
  return realpath(buffer.data(), resolved) ? std::string(resolved) : std::string(buffer.data());
#else
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
#endif
}

}  // namespace platform
