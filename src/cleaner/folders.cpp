#include "cleaner/folders.hpp"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <vector>

#include "platform/path.hpp"
#include "platform/places.hpp"
#include "platform/user_dirs.hpp"

namespace Cleaner::folders {
namespace {

// A folder a category sweeps, and where it really is.
struct Place {
  std::string path;           // as the sweep names it
  std::string real;           // resolvedPath(path), resolved once per choice
  const Place* in = nullptr;  // the folder whose sweep holds it by design: Logs for DiagnosticReports
  // A temporary folder, which may be another one: $TMPDIR is /tmp on many systems, and
  // macOS's /tmp is /private/tmp.
  bool temporary = false;
};

Place place(std::string path, const Place* in = nullptr, bool temporary = false) {
  std::string real = platform::resolvedPath(path);
  return {std::move(path), std::move(real), in, temporary};
}

// What no swept folder may be or hold, where they really are: the home folder (nor may a
// swept folder lie above it) and the program's own folders, its settings, log and agent.
struct Limits {
  std::string home;
  std::vector<std::string> own;
};

Limits limits() {
  Limits l{platform::resolvedPath(platform::home()), {}};
  for (const std::string& own : platform::ownFolders()) l.own.push_back(platform::resolvedPath(own));
  return l;
}

// Whether `folder`, whose contents a clean deletes, may be swept: not "/", not the home
// folder or a folder above it, not a folder that is or holds one of the program's own
// folders, and not one that is or holds one of `others`, except a folder its sweep holds by
// design and, for a temporary folder, another temporary folder that is the same. Folders
// are compared where they really are, so a link to the home is the home.
bool sweepable(const Place& folder, const std::vector<const Place*>& others, const Limits& limits) {
  const std::string& where = folder.real;
  if (where.empty() || where == "/" || platform::atOrBelow(limits.home, where)) return false;
  for (const std::string& own : limits.own)
    if (!own.empty() && platform::atOrBelow(own, where)) return false;
  for (const Place* other : others) {
    if (other == &folder || other->in == &folder || other->real.empty()) continue;
    if (folder.temporary && other->temporary && other->real == where) continue;
    if (platform::atOrBelow(other->real, where)) return false;
  }
  return true;
}

}  // namespace

Choice choose() {
  const Limits bounds = limits();
  std::deque<Place> fixed;  // a deque, so that `in` and `others` keep pointing at them
  const auto add = [&fixed](std::string path, const Place* in = nullptr, bool temporary = false) -> const Place& {
    return fixed.emplace_back(place(std::move(path), in, temporary));
  };
  const Place& logs = add(inHome(kLogs));
  add(inHome(kCrashReports), &logs);
  const Place& support = add(inHome(kSupport));
  add(inHome(kCitroLabs), &support);
  const Place& downloads = add(inHome(kDownloads));
  add(inHome(kDownloads) + std::string(kHollent), &downloads);
  for (std::string_view suffix : {kCaches, kTrash, kDerivedData, kSimulatorCaches, kFlatpakApps})
    add(inHome(suffix));
  const Place& xdgCache = add(inHome(kXdgCache));
  add(desktopTrash());
  add(platform::systemPath(kVarFolders));
  for (std::string_view shared : {kPrivateTmp, kTmp, kVarTmp}) add(platform::systemPath(shared), nullptr, true);

  Choice c;
  std::vector<const Place*> others;
  for (const Place& folder : fixed) others.push_back(&folder);
  for (const Place& folder : fixed)
    if (sweepable(folder, others, bounds)) c.swept.push_back(folder.path);
  const auto mayBeSwept = [&c](const std::string& path) {
    return std::find(c.swept.begin(), c.swept.end(), path) != c.swept.end();
  };
  const auto with = [&others](std::initializer_list<const Place*> more) {
    std::vector<const Place*> all = others;
    all.insert(all.end(), more);
    return all;
  };

  const Place temp = place(platform::tempDir(), nullptr, true);
  const Place cache = place(platform::cacheHome());
  const Place own = place(platform::withDotDotResolved(platform::userDir("DOWNLOAD")));
  // Appended rather than concatenated: GCC 12 takes the "+" here for overlapping copies.
  const Place ownHollent = place(own.path.empty() ? std::string() : std::string(own.path).append(kHollent), &own);
  if (!own.path.empty() && own.real != downloads.real && sweepable(own, with({&temp}), bounds)) {
    c.downloads = own.path;
    if (sweepable(ownHollent, with({&own}), bounds)) c.swept.push_back(ownHollent.path);
    // Swept, it is held against the two folders decided after it.
    others.push_back(&own);
    others.push_back(&ownHollent);
  }
  if (sweepable(temp, with({&cache}), bounds)) c.temp = temp.path;
  else if (const std::string tmp = platform::systemPath(kTmp); mayBeSwept(tmp)) c.temp = tmp;
  // The cache folder's own default is not held against it: it is what stands in anyway.
  std::vector<const Place*> notTheDefault = with({&temp});
  std::erase(notTheDefault, &xdgCache);
  if (sweepable(cache, notTheDefault, bounds)) c.cache = cache.path;
  else if (mayBeSwept(xdgCache.path)) c.cache = xdgCache.path;
  return c;
}

std::string inHome(std::string_view suffix) { return platform::home() + std::string(suffix); }

std::string Choice::sweptIf(const std::string& path) const {
  return std::find(swept.begin(), swept.end(), path) != swept.end() ? path : std::string();
}

std::string swept(const std::string& path) { return choose().sweptIf(path); }

std::string temp() { return choose().temp; }

std::string cache() { return choose().cache; }

std::string desktopTrash() { return platform::dataHome() + "/Trash"; }

std::string userDownloads() { return choose().downloads; }

std::vector<std::string> all() {
  Choice c = choose();
  std::vector<std::string> folders = std::move(c.swept);
  for (std::string* chosen : {&c.downloads, &c.temp, &c.cache})
    if (!chosen->empty()) folders.push_back(std::move(*chosen));
  return folders;
}

}  // namespace Cleaner::folders
