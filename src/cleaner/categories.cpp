// The five categories that are plain sweeps over fixed folders with fixed age limits.
#include <cstdlib>

#include "cleaner/cleaner.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

constexpr std::int64_t kLargeTempFile = 10 * 1024 * 1024;

// Folders are derived on every call: tests, and a user switching HOME, see it at once.
std::string inHome(const char* suffix) { return platform::home() + suffix; }

#if !defined(__APPLE__)
// Linux keeps per-user caches under the XDG cache folder. A relative value is ignored, as
// the XDG rules ask.
std::string xdgCacheHome() {
  const char* value = std::getenv("XDG_CACHE_HOME");
  if (value && value[0] == '/') return value;
  return inHome("/.cache");
}
#endif

}  // namespace

CategoryResult cleanUserCaches(int days) {
  std::int64_t freed = cleanOldChildren(inHome("/Library/Caches"), days, 2);
#if !defined(__APPLE__)
  freed += cleanOldChildren(xdgCacheHome(), days, 2);
#endif
  return {"用户缓存", freed};
}

CategoryResult cleanLogs(int days) {
  std::int64_t freed = cleanOldChildren(inHome("/Library/Logs"), days, 2);
  // Crash reports pile up fastest; after the general limit they get a shorter one.
  freed += cleanOldChildren(inHome("/Library/Logs/DiagnosticReports"), 3, 1);
  return {"日志", freed};
}

CategoryResult cleanTrash(int days) {
  return {"废纸篓", cleanOldChildren(inHome("/.Trash"), days, 1)};
}

CategoryResult cleanTemp() {
  // Only big old files in the system's per-user temporary tree: its folders belong to
  // running programs and stay.
  std::int64_t freed = cleanOldFiles(platform::systemPath("/private/var/folders"), 7, kLargeTempFile);
  freed += cleanOldChildren(platform::tempDir(), 3, 1);
  freed += cleanOldChildren(platform::systemPath("/private/tmp"), 3, 1);
  return {"系统临时文件", freed};
}

CategoryResult cleanXcode() {
  std::int64_t freed = cleanOldChildren(inHome("/Library/Developer/Xcode/DerivedData"), 3, 1);
  freed += cleanOldChildren(inHome("/Library/Developer/CoreSimulator/Caches"), 7, 1);
  return {"开发缓存（Xcode）", freed};
}

}  // namespace Cleaner
