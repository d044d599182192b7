#include "platform/path.hpp"

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

std::string realPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

// `base` (absolute, normalised) followed by the components of `rest`.
std::string appendNormalised(std::string base, const std::string& rest) {
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    const std::string part = rest.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      const std::size_t last = base.rfind('/');
      base.erase(last == 0 ? 1 : last);
      continue;
    }
    if (base.back() != '/') base += '/';
    base += part;
  }
  return base;
}

}  // namespace

std::string resolvedPath(const std::string& path) {
  if (path.empty() || path.front() != '/') return {};
  // Walk up until something exists; what lies past it cannot hold a link yet.
  std::string existing = path;
  std::string rest;
  for (;;) {
    if (std::string real = realPath(existing); !real.empty()) return appendNormalised(real, rest);
    const std::size_t slash = existing.rfind('/');
    if (slash == 0 && existing.size() == 1) return appendNormalised("/", rest);
    rest = existing.substr(slash + 1) + (rest.empty() ? "" : "/" + rest);
    existing = slash == 0 ? "/" : existing.substr(0, slash);
  }
}

std::string dotDotResolved(const std::string& path) {
  // The end of the last ".." component, if there is one.
  std::size_t cut = std::string::npos;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(start, slash - start, "..") == 0) cut = slash;
    start = slash + 1;
  }
  if (cut == std::string::npos) return path;
  const std::string base = resolvedPath(path.substr(0, cut));
  return base.empty() ? base : appendNormalised(base, path.substr(cut));
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool atOrBelow(const std::string& path, const std::string& folder) {
  if (folder == "/") return !path.empty() && path.front() == '/';
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace platform
