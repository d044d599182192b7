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

// A folder named by the environment, or "" when unset or not absolute: a relative one
// would follow whatever the current folder happens to be.
std::string envFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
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
  std::string value = envFolder("HOME");
  if (value.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) value = pw->pw_dir;
  }
  return withoutTrailingSlash(value);
}

std::string systemPath(std::string_view absolute) {
  // Taken as it is: a relative root makes relative paths, which no sweep opens, rather
  // than the real system folders.
  const char* root = std::getenv("TAVRIN_ROOT");
  return withoutTrailingSlash(root ? root : "") + std::string(absolute);
}

std::string tempDir() {
  std::string value = envFolder("TMPDIR");
  return value.empty() ? systemPath("/tmp") : withoutTrailingSlash(value);
}

std::string configHome() {
  std::string value = envFolder("XDG_CONFIG_HOME");
  return value.empty() ? home() + "/.config" : withoutTrailingSlash(value);
}

std::string stateHome() {
  std::string value = envFolder("XDG_STATE_HOME");
  return value.empty() ? home() + "/.local/state" : withoutTrailingSlash(value);
}

std::string dataHome() {
  std::string value = envFolder("XDG_DATA_HOME");
  return value.empty() ? home() + "/.local/share" : withoutTrailingSlash(value);
}

std::string cacheHome() {
  std::string value = envFolder("XDG_CACHE_HOME");
  return value.empty() ? home() + "/.cache" : withoutTrailingSlash(value);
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
