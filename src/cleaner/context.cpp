#include "cleaner/context.hpp"

#include <string_view>

namespace Cleaner::detail {
namespace {

// Calls `each` with every ancestor of the absolute `path` and then `path` itself, shortest
// first, until it returns true.
template <class Each>
bool anyPrefix(const std::string& path, Each each) {
  const std::string_view whole(path);
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (each(whole.substr(0, slash))) return true;
  return each(whole);
}

// Something in `set` is `path` or lies below it. What lies below sorts together from
// path + "/" on; names such as "path x" may sort between path and them.
template <class Paths>
bool holdsAny(const Paths& set, const std::string& path) {
  if (path == "/") return !set.empty();
  if (set.count(path)) return true;
  auto it = set.lower_bound(path + "/");
  return it != set.end() && it->starts_with(path + "/");
}

}  // namespace

void Context::item(const Item& item) const {
  if (dryRun_) {
    std::lock_guard<std::mutex> guard(lock_);
    (item.partial ? partial_ : gone_).insert(item.path);
  }
  if (listener_) listener_->item(item);
}

void Context::resisted(const std::string& path, Why why, int error) const {
  if (dryRun_) {
    std::lock_guard<std::mutex> guard(lock_);
    resisting_.insert(path);
  }
  // What the rules keep does not resist; only a listener that asks hears of it.
  if (why == Why::Kept || why == Why::Recent) skipped(path, why);
  else if (listener_) listener_->resisted(path, why, error);
}

void Context::skipped(const std::string& path, Why why) const {
  if (hearsSkips()) listener_->skipped(path, why);
}

bool Context::taken(const std::string& path) const {
  if (!dryRun_) return false;
  std::lock_guard<std::mutex> guard(lock_);
  bool insidePartial = false;
  if (anyPrefix(path, [&](std::string_view prefix) {
        if (partial_.count(prefix)) insidePartial = true;
        return gone_.count(prefix) != 0;
      }))
    return true;
  if (!insidePartial) return false;
  if (holdsAny(resisting_, path)) return false;
  return !anyPrefix(path, [&](std::string_view prefix) { return resisting_.count(prefix) != 0; });
}

bool Context::overlapsEarlier(const std::string& path) const {
  if (!dryRun_) return false;
  std::lock_guard<std::mutex> guard(lock_);
  return holdsAny(gone_, path) || holdsAny(partial_, path) ||
         anyPrefix(path, [&](std::string_view prefix) { return partial_.count(prefix) != 0; });
}

bool Context::lastLinkGone(const struct stat& st) const {
  std::lock_guard<std::mutex> guard(linksLock_);
  Links& links = links_[{st.st_dev, st.st_ino}];
  if (links.had == 0) links.had = st.st_nlink;
  return ++links.gone == links.had;
}

}  // namespace Cleaner::detail
