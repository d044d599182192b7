#include "cleaner/folders.hpp"

#include <algorithm>
#include <vector>

#include "platform/path.hpp"
#include "platform/places.hpp"
#include "platform/user_dirs.hpp"

namespace Cleaner::folders {
namespace {

// A folder a category sweeps, where it really is, and whether a folder from the
// environment may be that folder itself: $TMPDIR is /tmp on many systems, while $TMPDIR at
// ~/Downloads would sweep every download after three days.
struct Fixed {
  std::string path;
  std::string real;  // resolvedPath(path), resolved once per choice
  bool sharedTemp = false;
};

Fixed fixed(std::string path, bool sharedTemp = false) {
  std::string real = platform::resolvedPath(path);
  return {std::move(path), std::move(real), sharedTemp};
}

// Whether `candidate` (resolved: `where`), a folder whose contents a clean deletes, may be
// swept: not "/", not the home folder or a folder above it, and not a folder that holds one
// of `others` (equal to one only where `mayEqualShared` and that one is a shared temporary
// folder). Folders are compared where they really are, so a link to the home is the home.
bool sweepable(const std::string& where, const std::vector<const Fixed*>& others, bool mayEqualShared) {
  if (where.empty() || where == "/") return false;
  for (const Fixed* folder : others) {
    const std::string& real = folder->real;
    if (!real.empty() && platform::atOrBelow(real, where) && !(mayEqualShared && folder->sharedTemp && real == where))
      return false;
  }
  return true;
}

// The three folders that come from the environment or user-dirs.dirs, decided together
// against the fixed ones, each folder resolved once.
struct Choice {
  std::vector<Fixed> fixed;  // the fixed folders, ~/.cache included
  std::string temp;
  std::string cache;
  std::string downloads;  // "" when there is none to sweep besides ~/Downloads
};

Choice choose() {
  Choice c;
  for (std::string_view suffix : {kCaches, kLogs, kCrashReports, kTrash, kDerivedData, kSimulatorCaches, kSupport,
                                  kDownloads, kFlatpakApps})
    c.fixed.push_back(fixed(inHome(suffix)));
  c.fixed.push_back(fixed(inHome(kDownloads) + std::string(kHollent)));
  c.fixed.push_back(fixed(desktopTrash()));
  c.fixed.push_back(fixed(platform::systemPath(kVarFolders)));
  for (std::string_view shared : {kPrivateTmp, kTmp, kVarTmp}) c.fixed.push_back(fixed(platform::systemPath(shared), true));
  const Fixed home = fixed(platform::home());
  const Fixed xdgCache = fixed(inHome(kXdgCache));
  const Fixed temp = fixed(platform::tempDir());
  const Fixed cache = fixed(platform::cacheHome());
  const Fixed downloads = fixed(platform::userDir("DOWNLOAD"));

  std::vector<const Fixed*> others = {&home};
  for (const Fixed& folder : c.fixed) others.push_back(&folder);
  const auto with = [&others](std::initializer_list<const Fixed*> more) {
    std::vector<const Fixed*> all = others;
    all.insert(all.end(), more);
    return all;
  };
  const std::string defaultDownloads = inHome(kDownloads);
  const auto isDefault = [&](const Fixed& folder) { return folder.path == defaultDownloads; };
  if (!downloads.path.empty() &&
      downloads.real != std::find_if(c.fixed.begin(), c.fixed.end(), isDefault)->real &&
      sweepable(downloads.real, with({&xdgCache, &temp}), false)) {
    c.downloads = downloads.path;
    // Swept, it is held against the two folders decided after it.
    others.push_back(&downloads);
  }
  c.temp = sweepable(temp.real, with({&xdgCache, &cache}), true) ? temp.path : platform::systemPath(kTmp);
  // The cache folder's own default is not held against it: it is what stands in anyway.
  c.cache = sweepable(cache.real, with({&temp}), false) ? cache.path : xdgCache.path;
  c.fixed.push_back(xdgCache);
  return c;
}

}  // namespace

std::string inHome(std::string_view suffix) { return platform::home() + std::string(suffix); }

std::string temp() { return choose().temp; }

std::string cache() { return choose().cache; }

std::string desktopTrash() { return platform::dataHome() + "/Trash"; }

std::string userDownloads() { return choose().downloads; }

std::vector<std::string> all() {
  Choice c = choose();
  std::vector<std::string> folders;
  for (Fixed& folder : c.fixed) folders.push_back(std::move(folder.path));
  if (!c.downloads.empty()) folders.push_back(std::move(c.downloads));
  folders.push_back(std::move(c.temp));
  folders.push_back(std::move(c.cache));
  return folders;
}

}  // namespace Cleaner::folders
