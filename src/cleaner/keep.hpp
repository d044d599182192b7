#pragma once
// The user's keep list: paths that no sweep removes. A path is compared component by
// component, after dropping "." components and repeated slashes, with no link resolved.
// The same file or folder reached another way (a bind mount, a second mount of one disk,
// a link to a swept folder) is the same entry too: each kept path that exists when the
// run starts is also known by its device and inode, and so is every folder that holds it.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/entry.hpp"

namespace Cleaner::detail {

// `path` with "." components and repeated or trailing slashes dropped; "" unless absolute.
std::string lexicallyNormal(std::string_view path);

// Where the keep entry `entry` (absolute, or "~/…" for the home folder `home`) points, as
// every comparison of the list takes it: absolute and lexically normal; "" for an entry
// that names no path.
std::string keptPlace(std::string_view entry, const std::string& home);

class KeepList {
 public:
  KeepList() = default;
  // `entries` as the settings hold them: absolute, or "~/…" for the home folder `home`;
  // relative and empty entries are ignored.
  KeepList(const std::vector<std::string>& entries, const std::string& home);

  bool empty() const { return kept_.empty(); }
  // `path` (normalised) is a kept path or lies below one.
  bool keeps(const std::string& path) const;
  // A kept path is `path` itself or lies below it, so `path` cannot go whole.
  bool reachesBelow(const std::string& path) const;

  // By identity, wherever the entry is reached: it is a kept one, or a folder that holds one.
  bool knowsIds() const { return !keptIds_.empty(); }
  bool keeps(const platform::FolderId& id) const { return keptIds_.contains(id); }
  bool reachesBelow(const platform::FolderId& id) const { return holderIds_.contains(id); }

 private:
  struct IdHash {
    std::size_t operator()(const platform::FolderId& id) const {
      return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.ino) * 0x9e3779b97f4a7c15ULL ^
                                             static_cast<unsigned long long>(id.dev));
    }
  };
  // Learns the identity of each kept path that exists, and of the folders on its way.
  void learnIdentities();

  std::vector<std::string> kept_;
  std::unordered_set<platform::FolderId, IdHash> keptIds_;
  std::unordered_set<platform::FolderId, IdHash> holderIds_;
};

}  // namespace Cleaner::detail
