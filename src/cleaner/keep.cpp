#include "cleaner/keep.hpp"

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

KeepList::KeepList(const std::vector<std::string>& entries, const std::string& home) {
  for (const std::string& entry : entries) {
    std::string path = entry.starts_with("~/") ? home + entry.substr(1) : entry;
    if (std::string normal = lexicallyNormal(path); !normal.empty()) kept_.push_back(std::move(normal));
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
