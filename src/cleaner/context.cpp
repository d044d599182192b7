#include "cleaner/context.hpp"

namespace Cleaner::detail {

void Context::item(const Item& item) const {
  if (dryRun_) taken_.item(item.path, item.partial);
  if (listener_) listener_->item(item);
}

void Context::resisted(const std::string& path, Why why, int error) const {
  if (dryRun_) taken_.resisted(path);
  // What the rules keep does not resist; only a listener that asks hears of it.
  if (why == Why::Kept || why == Why::Recent) skipped(path, why);
  else if (listener_ && firstResisting(path)) listener_->resisted(path, why, error);
}

bool Context::firstResisting(const std::string& path) const {
  // Where swept folders lie inside one another (~/Library/Logs and its DiagnosticReports),
  // a later sweep meets again what an earlier one could not remove: it resists once.
  const std::uint64_t key = std::hash<std::string>()(path) ^ (static_cast<std::uint64_t>(path.size()) << 48);
  std::lock_guard<std::mutex> guard(resistedLock_);
  return resistedSeen_.insert(key).second;
}

void Context::skipped(const std::string& path, Why why) const {
  if (hearsSkips()) listener_->skipped(path, why);
}

bool Context::taken(const std::string& path) const { return dryRun_ && taken_.taken(path); }

bool Context::overlapsEarlier(const std::string& path) const { return dryRun_ && taken_.overlapsEarlier(path); }

bool Context::lastLinkGone(const struct stat& st) const {
  std::lock_guard<std::mutex> guard(linksLock_);
  Links& links = links_[{st.st_dev, st.st_ino}];
  // Only the first count is kept, since a clean lowers st_nlink as names go: with 3 links, a fresh
  // count would match at the second name, not the third.
  if (links.had == 0) links.had = st.st_nlink;
  return ++links.gone == links.had;
}

}  // namespace Cleaner::detail
