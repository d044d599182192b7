// The five categories that are plain sweeps over fixed folders with fixed age limits, and
// on Linux the folders that Linux keeps for the same things.
#include "cleaner/cleaner.hpp"
#include "cleaner/desktop_trash.hpp"
#include "cleaner/folders.hpp"
#include "cleaner/sweeps.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

constexpr std::int64_t kLargeTempFile = 10 * 1024 * 1024;

// A fixed folder below the home folder or of the system, or "" when it may not be swept
// now: a link or a ".." there can make it the home folder or a folder above it.
std::string homeFolder(std::string_view suffix) { return folders::swept(folders::inHome(suffix)); }
std::string systemFolder(std::string_view absolute) { return folders::swept(platform::systemPath(absolute)); }

bool onLinux() { return platform::runningOs() == platform::Os::Linux; }

// Each Flatpak application keeps its cache in ~/.var/app/<app>/cache; every real
// application folder is taken, none reached through a link.
std::int64_t cleanFlatpakCaches(int days) {
  std::int64_t freed = 0;
  const detail::SweptFolder apps = detail::openSwept(homeFolder(folders::kFlatpakApps));
  if (!apps) return 0;
  for (const platform::DirEntry& entry : detail::entriesOf(apps)) {
    if (entry.type != platform::EntryType::Folder && entry.type != platform::EntryType::Unknown) continue;
    const detail::SweptFolder app = detail::openBelow(apps, entry.name);
    if (app) freed += detail::sweepOldTrees(detail::openBelow(app, "cache"), days, 2);
  }
  return freed;
}

}  // namespace

CategoryResult cleanUserCaches(int days) {
  std::int64_t freed = cleanOldChildren(homeFolder(folders::kCaches), days, 2);
  if (onLinux()) {
    // Applications write deep inside these while their own folders keep an old time, so
    // only a tree untouched as a whole is old.
    freed += cleanOldTrees(folders::cache(), days, 2);
    try {
      freed += cleanFlatpakCaches(days);
    } catch (...) {  // out of memory: keep what went
    }
  }
  return {"用户缓存", freed};
}

CategoryResult cleanLogs(int days) {
  std::int64_t freed = cleanOldChildren(homeFolder(folders::kLogs), days, 2);
  // Crash reports pile up fastest; after the general limit they get a shorter one.
  freed += cleanOldChildren(homeFolder(folders::kCrashReports), ages::kCrashReports, 1);
  return {"日志", freed};
}

CategoryResult cleanTrash(int days) {
  std::int64_t freed = cleanOldChildren(homeFolder(folders::kTrash), days, 1);
  if (onLinux()) freed += detail::sweepDesktopTrash(folders::swept(folders::desktopTrash()), days);
  return {"废纸篓", freed};
}

CategoryResult cleanTemp() {
  // Only big old files in the system's per-user temporary tree: its folders belong to
  // running programs and stay.
  std::int64_t freed = cleanOldFiles(systemFolder(folders::kVarFolders), ages::kLargeTempFiles, kLargeTempFile);
  freed += cleanOldChildren(folders::temp(), ages::kTemp, 1);
  freed += cleanOldChildren(systemFolder(folders::kPrivateTmp), ages::kTemp, 1);
  // The system's own age for /var/tmp, which keeps what should survive a reboot.
  if (onLinux()) freed += cleanOldTrees(systemFolder(folders::kVarTmp), ages::kVarTmp, 1);
  return {"系统临时文件", freed};
}

CategoryResult cleanXcode() {
  std::int64_t freed = cleanOldChildren(homeFolder(folders::kDerivedData), ages::kDerivedData, 1);
  freed += cleanOldChildren(homeFolder(folders::kSimulatorCaches), ages::kSimulatorCaches, 1);
  return {"开发缓存（Xcode）", freed};
}

}  // namespace Cleaner
