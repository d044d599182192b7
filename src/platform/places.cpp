#include "platform/places.hpp"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "platform/path.hpp"

namespace platform {
namespace {

// A folder named by the environment, or "" when unset or not absolute: a relative one
// would follow whatever the current folder happens to be.
std::string envFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// The folder the environment names in `name`, else the default that `fallback` gives.
template <class Fallback>
std::string folderOr(const char* name, Fallback fallback) {
  const std::string value = envFolder(name);
  return value.empty() ? fallback() : withDotDotResolved(withoutTrailingSlashes(value));
}

}  // namespace

namespace {
// 0: the platform built for; 1 + an Os: what a test asked for.
std::atomic<int> osForTesting{0};
}  // namespace

Os runningOs() {
  if (const int asked = osForTesting.load(std::memory_order_relaxed)) return static_cast<Os>(asked - 1);
#if defined(__APPLE__)
  return Os::MacOS;
#else
  return Os::Linux;
#endif
}

void setRunningOsForTesting(Os os) { osForTesting.store(static_cast<int>(os) + 1, std::memory_order_relaxed); }
void resetRunningOsForTesting() { osForTesting.store(0, std::memory_order_relaxed); }

std::string home() {
  std::string value = envFolder("HOME");
  if (value.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) value = pw->pw_dir;
  }
  return dotDotResolved(withoutTrailingSlashes(value));
}

std::string withDotDotResolved(const std::string& path) {
  std::string resolved = dotDotResolved(path);
  if (resolved == path) return resolved;
  // The keep list's "~/" stands for home() as it is named, which a resolved path that went
  // through a link out of it no longer starts with.
  const std::string named = home();
  const std::string real = resolvedPath(named);
  if (real != named && real != "/" && atOrBelow(resolved, real)) resolved = named + resolved.substr(real.size());
  return resolved;
}

std::vector<std::string> ownFolders() {
  if (runningOs() == Os::MacOS)
    return {home() + "/Library/Preferences", home() + "/Library/LaunchAgents"};
  const std::string config = configHome();
  return {config + "/" + std::string(kAppId), stateHome() + "/" + std::string(kAppId), config + "/systemd/user"};
}

std::string systemPath(std::string_view absolute) {
  // Taken as it is: a relative root makes relative paths, which no sweep opens, rather
  // than the real system folders.
  const char* root = std::getenv("TAVRIN_ROOT");
  return withoutTrailingSlashes(root ? root : "") + std::string(absolute);
}

std::string tempDir() { return folderOr("TMPDIR", [] { return systemPath("/tmp"); }); }
std::string configHome() { return folderOr("XDG_CONFIG_HOME", [] { return home() + "/.config"; }); }
std::string stateHome() { return folderOr("XDG_STATE_HOME", [] { return home() + "/.local/state"; }); }
std::string dataHome() { return folderOr("XDG_DATA_HOME", [] { return home() + "/.local/share"; }); }
std::string cacheHome() { return folderOr("XDG_CACHE_HOME", [] { return home() + "/.cache"; }); }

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
