#pragma once
// The user's keep list: paths that no sweep removes. A path is compared component by
// component, after dropping "." components and repeated slashes, with no link resolved:
// the list says where, not what.
#include <string>
#include <string_view>
#include <vector>

namespace Cleaner::detail {

// `path` with "." components and repeated or trailing slashes dropped; "" unless absolute.
std::string lexicallyNormal(std::string_view path);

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

 private:
  std::vector<std::string> kept_;
};

}  // namespace Cleaner::detail
