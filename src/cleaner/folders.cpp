#include "cleaner/folders.hpp"

#include <vector>

#include "platform/path.hpp"
#include "platform/places.hpp"
#include "platform/user_dirs.hpp"

namespace Cleaner::folders {
namespace {

// A fixed folder of some category, and whether a folder from the environment may be that
// folder itself: $TMPDIR is /tmp on many systems, while $TMPDIR at ~/Downloads would sweep
// every download after three days.
struct Fixed {
  std::string path;
  bool mayEqual = false;
};

enum class Candidate { Temp, Cache, Downloads };

// The fixed folders that `candidate` must not hold. The cache folder's own default is not
// among them for the cache candidate: it is what stands in anyway.
std::vector<Fixed> fixedFolders(Candidate candidate) {
  const bool temp = candidate == Candidate::Temp;
  std::vector<Fixed> fixed;
  for (std::string_view suffix : {kCaches, kLogs, kCrashReports, kTrash, kDerivedData,
                                  kSimulatorCaches, kSupport, kDownloads})
    fixed.push_back({inHome(suffix), false});
  fixed.push_back({inHome(kDownloads) + std::string(kHollent), false});
  if (candidate != Candidate::Cache) fixed.push_back({inHome(kXdgCache), false});
  fixed.push_back({inHome(kFlatpakApps), false});
  fixed.push_back({desktopTrash(), false});
  if (candidate != Candidate::Downloads) {
    if (std::string downloads = userDownloads(); !downloads.empty()) fixed.push_back({downloads, false});
  }
  fixed.push_back({platform::systemPath(kVarFolders), false});
  for (std::string_view shared : {kPrivateTmp, kTmp, kVarTmp})
    fixed.push_back({platform::systemPath(shared), temp});
  return fixed;
}

// Whether `candidate`, a folder from the environment whose contents a clean deletes, may
// be swept: not "/", not the home folder or a folder above it, and not a folder that holds
// a fixed folder or `other`, the other folder from the environment. Folders are compared
// where they really are, so a link to the home folder is the home folder.
bool sweepable(const std::string& candidate, const std::vector<Fixed>& fixed, const std::string& other) {
  const std::string where = platform::resolvedPath(candidate);
  if (where.empty() || where == "/") return false;
  auto holds = [&where](const std::string& folder, bool mayEqual) {
    const std::string real = platform::resolvedPath(folder);
    return !real.empty() && platform::atOrBelow(real, where) && !(mayEqual && real == where);
  };
  if (holds(platform::home(), false)) return false;
  for (const Fixed& folder : fixed)
    if (holds(folder.path, folder.mayEqual)) return false;
  return !holds(other, false);
}

}  // namespace

std::string inHome(std::string_view suffix) { return platform::home() + std::string(suffix); }

std::string temp() {
  const std::string candidate = platform::tempDir();
  return sweepable(candidate, fixedFolders(Candidate::Temp), platform::cacheHome()) ? candidate
                                                                         : platform::systemPath(kTmp);
}

std::string cache() {
  const std::string candidate = platform::cacheHome();
  return sweepable(candidate, fixedFolders(Candidate::Cache), platform::tempDir()) ? candidate
                                                                                    : inHome(kXdgCache);
}

std::string desktopTrash() { return platform::dataHome() + "/Trash"; }

std::string userDownloads() {
  const std::string candidate = platform::userDir("DOWNLOAD");
  if (candidate.empty() || platform::resolvedPath(candidate) == platform::resolvedPath(inHome(kDownloads)))
    return {};
  return sweepable(candidate, fixedFolders(Candidate::Downloads), platform::tempDir()) ? candidate : std::string();
}

std::vector<std::string> all() {
  // The temp candidate's list leaves none of the fixed folders out.
  std::vector<std::string> folders;
  for (const Fixed& folder : fixedFolders(Candidate::Temp)) folders.push_back(folder.path);
  folders.push_back(temp());
  folders.push_back(cache());
  return folders;
}

}  // namespace Cleaner::folders
