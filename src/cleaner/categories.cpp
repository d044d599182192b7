// The five categories that are plain sweeps over fixed folders with fixed age limits.
#include "cleaner/cleaner.hpp"
#include "cleaner/folders.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

constexpr std::int64_t kLargeTempFile = 10 * 1024 * 1024;

using folders::inHome;

}  // namespace

CategoryResult cleanUserCaches(int days) {
  std::int64_t freed = cleanOldChildren(inHome(folders::kCaches), days, 2);
#if !defined(__APPLE__)
  // Linux keeps per-user caches under the XDG cache folder.
  freed += cleanOldChildren(folders::cache(), days, 2);
#endif
  return {"用户缓存", freed};
}

CategoryResult cleanLogs(int days) {
  std::int64_t freed = cleanOldChildren(inHome(folders::kLogs), days, 2);
  // Crash reports pile up fastest; after the general limit they get a shorter one.
  freed += cleanOldChildren(inHome(folders::kCrashReports), 3, 1);
  return {"日志", freed};
}

CategoryResult cleanTrash(int days) {
  return {"废纸篓", cleanOldChildren(inHome(folders::kTrash), days, 1)};
}

CategoryResult cleanTemp() {
  // Only big old files in the system's per-user temporary tree: its folders belong to
  // running programs and stay.
  std::int64_t freed = cleanOldFiles(platform::systemPath(folders::kVarFolders), 7, kLargeTempFile);
  freed += cleanOldChildren(folders::temp(), 3, 1);
  freed += cleanOldChildren(platform::systemPath(folders::kPrivateTmp), 3, 1);
  return {"系统临时文件", freed};
}

CategoryResult cleanXcode() {
  std::int64_t freed = cleanOldChildren(inHome(folders::kDerivedData), 3, 1);
  freed += cleanOldChildren(inHome(folders::kSimulatorCaches), 7, 1);
  return {"开发缓存（Xcode）", freed};
}

}  // namespace Cleaner
