// The two age-based sweeps. They only decide what goes; the remover removes it.
#include <fcntl.h>
#include <sys/stat.h>

#include "cleaner/cleaner.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/rules.hpp"
#include "platform/dir_stack.hpp"

namespace Cleaner {
namespace {

using detail::CountSelf;
using platform::EntryType;

void sweepChildren(const std::string& folder, int days, int maxDepth, std::int64_t& freed) {
  const detail::Cutoff cutoff = detail::cutoffDaysAgo(days);
  detail::SweptFolder top = detail::openSwept(folder);
  if (!top) return;
  const dev_t dev = top.id.dev;
  detail::Remover remover(dev);
  platform::DirStack stack;
  stack.push(std::move(top.fd), top.id, std::string());
  while (!stack.empty()) {
    std::optional<platform::DirEntry> entry = stack.next();
    if (!entry) {
      platform::DirStack::Left left;
      if (!stack.pop(left)) return;
      continue;
    }
    // Protected names are neither judged nor entered, at any depth.
    if (detail::hiddenName(entry->name) || detail::protectedName(entry->name)) continue;
    const int dir = stack.fd();
    struct stat st;
    const bool known = ::fstatat(dir, entry->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (known && (st.st_dev != dev || detail::hiddenFlag(st))) continue;
    // What cannot be read is taken for an old plain file; the remover still refuses
    // sockets, FIFOs, devices and other file systems.
    if (!known || detail::olderThan(st, cutoff)) {
      freed += remover.remove(dir, *entry, known ? &st : nullptr, CountSelf::Yes).bytes;
      continue;
    }
    // A young folder is judged entry by entry, down to the depth asked for; it stays.
    if (S_ISDIR(st.st_mode) && stack.depth() < static_cast<std::size_t>(maxDepth)) {
      detail::SweptFolder child = detail::openBelow(dir, entry->name, dev);
      if (child && child.id == platform::idOf(st))
        stack.push(std::move(child.fd), child.id, std::move(entry->name));
    }
  }
}

void sweepFiles(const std::string& folder, int days, std::int64_t minSize, std::int64_t& freed) {
  const detail::Cutoff cutoff = detail::cutoffDaysAgo(days);
  detail::SweptFolder top = detail::openSwept(folder);
  if (!top) return;
  const dev_t dev = top.id.dev;
  detail::Remover remover(dev);
  platform::DirStack stack;
  stack.push(std::move(top.fd), top.id, std::string());
  auto enter = [&](int dir, std::string name) {
    detail::SweptFolder child = detail::openBelow(dir, name, dev);
    if (child) stack.push(std::move(child.fd), child.id, std::move(name));
  };
  // Hidden entries and the insides of bundles are included: only folders are spared.
  while (!stack.empty()) {
    std::optional<platform::DirEntry> entry = stack.next();
    if (!entry) {
      platform::DirStack::Left left;
      if (!stack.pop(left)) return;
      continue;
    }
    if (entry->type == EntryType::Special) continue;
    const int dir = stack.fd();
    if (entry->type == EntryType::Folder) {
      enter(dir, std::move(entry->name));
      continue;
    }
    struct stat st;
    if (::fstatat(dir, entry->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      enter(dir, std::move(entry->name));
      continue;
    }
    if (st.st_dev != dev || !detail::olderThan(st, cutoff) || st.st_size < minSize) continue;
    freed += remover.remove(dir, *entry, &st, CountSelf::Yes).bytes;
  }
}

}  // namespace

// Each public entry point keeps what was freed before anything went wrong (memory running
// out is the one thing that could throw).
std::int64_t cleanOldChildren(const std::string& folder, int days, int maxDepth) {
  std::int64_t freed = 0;
  try {
    sweepChildren(folder, days, maxDepth, freed);
  } catch (...) {
  }
  return freed;
}

std::int64_t cleanOldFiles(const std::string& folder, int days, std::int64_t minSize) {
  std::int64_t freed = 0;
  try {
    sweepFiles(folder, days, minSize, freed);
  } catch (...) {
  }
  return freed;
}

}  // namespace Cleaner
