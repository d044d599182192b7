// The two categories with selection rules of their own: what updaters leave behind (any
// age), and old installers and archives in the download folders and in /tmp.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "cleaner/bytes.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/categories.hpp"
#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/folders.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/sweeps.hpp"
#include "cleaner/walker.hpp"
#include "platform/entry_stat.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The part of a name after its last dot; none for a name without one (or a dot name).
std::string_view extensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

// Removes the entry `name` of an open folder if there is one.
std::int64_t removeEntry(const detail::Context& context, const detail::SweptFolder& folder,
                         const std::string& name) {
  struct stat st;
  if (!platform::lstatAt(folder.fd.get(), name.c_str(), st) || !folder.scope.holds(st))
    return 0;
  const detail::Place at{folder.fd.get(), folder.path, name.c_str()};
  return detail::removeItem(detail::Remover(context, folder.scope), at, platform::typeOf(st.st_mode), &st).bytes;
}

// The same for an absolute path: the folder holding it is opened (following links on the
// way, as any path does), the last component itself is taken as it is.
std::int64_t removePath(const detail::Context& context, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return 0;
  const detail::SweptFolder parent = detail::openSwept(slash == 0 ? "/" : path.substr(0, slash));
  return parent ? removeEntry(context, parent, path.substr(slash + 1)) : 0;
}

// The entries of an application's folder whose names say they are its updater's
// downloads ("update" in any case), whatever their age, one level down.
class UpdaterDownloads final : public detail::OneLevelRules {
 public:
  explicit UpdaterDownloads(const detail::Scope& scope) : scope_(scope) {}

  detail::Verdict judge(int dir, const char* name, platform::EntryType type, std::size_t) const override {
    if (lowerAscii(name).find("update") == std::string::npos) return detail::Verdict::skip(Why::Unmatched);
    return detail::removalInScope(dir, name, type, scope_);
  }

 private:
  detail::Scope scope_;
};

void updateJunk(const detail::Context& context, std::int64_t& freed) {
  // Each folder only where it may be swept ("" otherwise, which opens nothing).
  const std::string caches = context.folders().sweptIf(folders::inHome(folders::kCaches));
  const std::string support = context.folders().sweptIf(folders::inHome(folders::kSupport));
  // "Caches/*/org.sparkle-project.Sparkle": every real subfolder of Caches, none reached
  // through a link.
  if (const detail::SweptFolder open = detail::openSwept(caches)) {
    for (const platform::DirEntry& entry : detail::entriesOf(open)) {
      if (entry.type != platform::EntryType::Folder && entry.type != platform::EntryType::Unknown) continue;
      const detail::SweptFolder app = detail::openBelow(open, entry.name);
      if (app) addBytes(freed, removeEntry(context, app, "org.sparkle-project.Sparkle"));
    }
  }
  if (!caches.empty())
    for (const std::string& path :
         {caches + "/com.tencent.workbuddy.mac.BundleMigration", caches + "/com.tencent.wechat.copy"})
      addBytes(freed, removePath(context, path));
  if (!support.empty()) addBytes(freed, removePath(context, support + "/Grok Bot/sand-update-kept"));
  // Citro Labs keeps its updater's downloads beside its data, under names with "update".
  if (detail::SweptFolder citro = detail::openSwept(context.folders().sweptIf(folders::inHome(folders::kCitroLabs)))) {
    const UpdaterDownloads rules(citro.scope);
    addBytes(freed, detail::walkSwept(context, std::move(citro), rules));
  }
}

bool installerOrArchive(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kExtensions = {
      "dmg", "pkg", "iso", "zip", "xz", "tgz", "7z", "rar", "app"};
  // Linux packages, once installed, are left-overs too; an AppImage is not: it is run
  // from where it lies.
  static constexpr std::array<std::string_view, 4> kLinuxPackages = {"deb", "rpm", "snap", "flatpak"};
  const std::string extension = lowerAscii(extensionOf(name));
  if (std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end()) return true;
  if (platform::runningOs() == platform::Os::Linux &&
      std::find(kLinuxPackages.begin(), kLinuxPackages.end(), extension) != kLinuxPackages.end())
    return true;
  return extension == "gz" && lowerAscii(name).ends_with(".tar.gz");
}

// Why an installer or archive of a download folder, `st` its lstat when it could be read,
// stays; nothing when it goes. In a shared folder one whose owner cannot be told stays.
std::optional<Why> keptInstaller(const detail::Scope& scope, const struct stat* st, detail::Cutoff cutoff) {
  if (!st) return scope.owner ? std::optional<Why>(Why::OtherUser) : std::nullopt;
  if (const std::optional<Why> why = detail::outsideOf(scope, *st)) return why;
  if (detail::hiddenFlag(*st)) return Why::Hidden;
  if (!detail::olderThan(*st, cutoff)) return Why::Young;
  return std::nullopt;
}

// A download folder's installers and archives past their fixed age, one level down.
class OldInstallers final : public detail::OneLevelRules {
 public:
  OldInstallers(const detail::Scope& scope, detail::Cutoff cutoff) : scope_(scope), cutoff_(cutoff) {}

  detail::Verdict judge(int dir, const char* name, platform::EntryType type, std::size_t) const override {
    if (detail::hiddenName(name)) return detail::Verdict::skip(Why::Hidden);
    if (!installerOrArchive(name)) return detail::Verdict::skip(Why::Unmatched);
    detail::Verdict verdict;
    verdict.haveStat = platform::lstatAt(dir, name, verdict.st, type);
    if (const std::optional<Why> why = keptInstaller(scope_, verdict.haveStat ? &verdict.st : nullptr, cutoff_))
      return detail::Verdict::skip(*why);
    verdict.what = detail::Verdict::What::Remove;
    return verdict;
  }

 private:
  detail::Scope scope_;
  detail::Cutoff cutoff_;
};

// The release and check-out scratch that build tools leave in /tmp, past its age, one
// level down.
class BuildScratch final : public detail::OneLevelRules {
 public:
  BuildScratch(const detail::Scope& scope, detail::Cutoff cutoff) : scope_(scope), cutoff_(cutoff) {}

  detail::Verdict judge(int dir, const char* name, platform::EntryType type, std::size_t) const override {
    const std::string_view named(name);
    if (!named.starts_with("rel-") && !named.starts_with("chk") && !named.starts_with("vchk"))
      return detail::Verdict::skip(Why::Unmatched);
    const detail::Verdict verdict = detail::removalInScope(dir, name, type, scope_);
    if (verdict.what == detail::Verdict::What::Remove && !detail::olderThan(verdict.st, cutoff_))
      return detail::Verdict::skip(Why::Young);
    return verdict;
  }

 private:
  detail::Scope scope_;
  detail::Cutoff cutoff_;
};

// The download folder `folder`: the entries of its Hollent下载 after `days`, and its
// installers and archives after their own fixed age, whatever the argument says.
void oldDownloadsIn(const detail::Context& context, const std::string& folder, int days, std::int64_t& freed) {
  if (folder.empty()) return;
  addBytes(freed, detail::cleanOldChildren(context, context.folders().sweptIf(std::string(folder).append(folders::kHollent)), days, 1));
  if (detail::SweptFolder downloads = detail::openSwept(folder)) {
    const OldInstallers rules(downloads.scope, detail::cutoffDaysAgo(ages::kInstallers));
    addBytes(freed, detail::walkSwept(context, std::move(downloads), rules));
  }
}

void oldDownloads(const detail::Context& context, int days, std::int64_t& freed) {
  oldDownloadsIn(context, context.folders().sweptIf(folders::inHome(folders::kDownloads)), days, freed);
  if (const std::string own = context.folders().downloads; !own.empty()) oldDownloadsIn(context, own, days, freed);
  // Release and check-out scratch that build tools leave in /tmp, after a day.
  if (detail::SweptFolder tmp = detail::openSwept(context.folders().sweptIf(platform::systemPath(folders::kTmp)))) {
    const BuildScratch rules(tmp.scope, detail::cutoffSecondsAgo(std::int64_t{ages::kBuildScratchHours} * 3600));
    addBytes(freed, detail::walkSwept(context, std::move(tmp), rules));
  }
}

}  // namespace

CategoryResult detail::cleanUpdateJunk(const Context& context) {
  std::int64_t freed = 0;
  try {
    updateJunk(context, freed);
  } catch (...) {  // out of memory: keep what went
  }
  return {TR_NOOP("App 更新残留"), freed};
}

CategoryResult detail::cleanOldDownloads(const Context& context, int days) {
  std::int64_t freed = 0;
  try {
    oldDownloads(context, days, freed);
  } catch (...) {  // out of memory: keep what went
  }
  return {TR_NOOP("旧安装包 / 下载残留"), freed};
}

CategoryResult cleanUpdateJunk() { return detail::cleanUpdateJunk(detail::Context::alone()); }

CategoryResult cleanOldDownloads(int days) { return detail::cleanOldDownloads(detail::Context::alone(), days); }

}  // namespace Cleaner
