// The five categories that are plain sweeps over fixed folders with fixed age limits, and
// on Linux the folders that Linux keeps for the same things.
#include "cleaner/categories.hpp"
#include "cleaner/bytes.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/desktop_trash.hpp"
#include "cleaner/folders.hpp"
#include "cleaner/mount_trashes.hpp"
#include "cleaner/sweeps.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

constexpr std::int64_t kLargeTempFile = 10 * 1024 * 1024;

// A fixed folder below the home folder or of the system, or "" when it may not be swept
// now: a link or a ".." there can make it the home folder or a folder above it.
std::string homeFolder(const detail::Context& context, std::string_view suffix) {
  return context.folders().sweptIf(folders::inHome(suffix));
}
std::string systemFolder(const detail::Context& context, std::string_view absolute) {
  return context.folders().sweptIf(platform::systemPath(absolute));
}

bool onLinux() { return platform::runningOs() == platform::Os::Linux; }

// Each Flatpak application keeps its cache in ~/.var/app/<app>/cache; every real
// application folder is taken, none reached through a link.
std::int64_t cleanFlatpakCaches(const detail::Context& context, int days) {
  std::int64_t freed = 0;
  const detail::SweptFolder apps = detail::openSwept(homeFolder(context, folders::kFlatpakApps));
  if (!apps) return 0;
  for (const platform::DirEntry& entry : detail::entriesOf(apps)) {
    if (entry.type != platform::EntryType::Folder && entry.type != platform::EntryType::Unknown) continue;
    const detail::SweptFolder app = detail::openBelow(apps, entry.name);
    if (app) addBytes(freed, detail::sweepOldTrees(context, detail::openBelow(app, "cache"), days, 2));
  }
  return freed;
}

}  // namespace

CategoryResult detail::cleanUserCaches(const Context& context, int days) {
  std::int64_t freed = cleanOldChildren(context, homeFolder(context, folders::kCaches), days, 2);
  if (onLinux()) {
    // Applications write deep inside these while their own folders keep an old time, so
    // only a tree untouched as a whole is old.
    addBytes(freed, cleanOldTrees(context, context.folders().cache, days, 2));
    try {
      addBytes(freed, cleanFlatpakCaches(context, days));
    } catch (...) {  // out of memory: keep what went
    }
  }
  return {TR_NOOP("用户缓存"), freed};
}

CategoryResult detail::cleanLogs(const Context& context, int days) {
  std::int64_t freed = cleanOldChildren(context, homeFolder(context, folders::kLogs), days, 2);
  // Crash reports pile up fastest; after the general limit they get a shorter one.
  addBytes(freed, cleanOldChildren(context, homeFolder(context, folders::kCrashReports), ages::kCrashReports, 1));
  return {TR_NOOP("日志"), freed};
}

CategoryResult detail::cleanTrash(const Context& context, int days) {
  std::int64_t freed = cleanOldChildren(context, homeFolder(context, folders::kTrash), days, 1);
  if (onLinux()) {
    // The home trash first, then the trash of every other file system, none twice.
    const SweptFolder home = openSwept(context.folders().sweptIf(folders::desktopTrash()));
    std::vector<platform::FolderId> swept;
    if (home) swept.push_back(home.id);
    addBytes(freed, sweepDesktopTrash(context, home, days, platform::dataHome()));
    addBytes(freed, sweepMountTrashes(context, days, std::move(swept)));
  }
  return {TR_NOOP("废纸篓"), freed};
}

CategoryResult detail::cleanTemp(const Context& context) {
  // Only big old files in the system's per-user temporary tree: its folders belong to
  // running programs and stay.
  std::int64_t freed =
      cleanOldFiles(context, systemFolder(context, folders::kVarFolders), ages::kLargeTempFiles, kLargeTempFile);
  addBytes(freed, cleanOldChildren(context, context.folders().temp, ages::kTemp, 1));
  addBytes(freed, cleanOldChildren(context, systemFolder(context, folders::kPrivateTmp), ages::kTemp, 1));
  // The system's own age for /var/tmp, which keeps what should survive a reboot.
  if (onLinux()) addBytes(freed, cleanOldTrees(context, systemFolder(context, folders::kVarTmp), ages::kVarTmp, 1));
  return {TR_NOOP("系统临时文件"), freed};
}

CategoryResult detail::cleanXcode(const Context& context) {
  std::int64_t freed = cleanOldChildren(context, homeFolder(context, folders::kDerivedData), ages::kDerivedData, 1);
  addBytes(freed, cleanOldChildren(context, homeFolder(context, folders::kSimulatorCaches), ages::kSimulatorCaches, 1));
  return {TR_NOOP("开发缓存（Xcode）"), freed};
}

CategoryResult cleanUserCaches(int days) { return detail::cleanUserCaches(detail::Context::alone(), days); }
CategoryResult cleanLogs(int days) { return detail::cleanLogs(detail::Context::alone(), days); }
CategoryResult cleanTrash(int days) { return detail::cleanTrash(detail::Context::alone(), days); }
CategoryResult cleanTemp() { return detail::cleanTemp(detail::Context::alone()); }
CategoryResult cleanXcode() { return detail::cleanXcode(detail::Context::alone()); }

}  // namespace Cleaner
