#include "cleaner/keep.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/entry_stat.hpp"
#include "platform/mounts.hpp"
#include "platform/path.hpp"

namespace Cleaner::detail {

std::string lexicallyNormal(std::string_view path) {
  if (path.empty() || path.front() != '/') return {};
  std::string out;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    out += '/';
    out += part;
  }
  return out.empty() ? std::string("/") : out;
}

std::string keptPlace(std::string_view entry, const std::string& home) {
  return lexicallyNormal(entry.starts_with("~/") ? home + std::string(entry.substr(1)) : std::string(entry));
}

KeepList::KeepList(const std::vector<std::string>& entries, const std::string& home) {
  for (const std::string& entry : entries)
    if (std::string place = keptPlace(entry, home); !place.empty()) kept_.push_back(std::move(place));
  if (!kept_.empty()) learnIdentities();
}

void KeepList::learnIdentities() {
  // Looking a path up passes every folder on its way; below a mount that may hang (FUSE,
  // network) the lookup could stall the run, so such an entry is known by its path only.
  std::vector<std::string> risky;
  for (const platform::Mount& mount : platform::mounts())
    if (platform::mayHang(mount.type)) risky.push_back(mount.point);
  for (const std::string& path : kept_) {
    if (std::any_of(risky.begin(), risky.end(), [&](const std::string& m) { return platform::atOrBelow(path, m); }))
      continue;
    struct stat st;
    // The kept entry as it is (a kept link is the link); the folders on its way as the
    // kernel resolves them, which is where the sweep reaches them.
    if (!platform::lstatAt(AT_FDCWD, path.c_str(), st)) continue;
    keptIds_.insert(platform::idOf(st));
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1)) {
      if (::stat(path.substr(0, slash).c_str(), &st) == 0) holderIds_.insert(platform::idOf(st));
    }
  }
}

bool KeepList::keeps(const std::string& path) const {
  for (const std::string& kept : kept_)
    if (platform::atOrBelow(path, kept)) return true;
  return false;
}

bool KeepList::reachesBelow(const std::string& path) const {
  for (const std::string& kept : kept_)
    if (platform::atOrBelow(kept, path)) return true;
  return false;
}

}  // namespace Cleaner::detail
