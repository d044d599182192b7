// dirSize: the logical bytes a folder holds, as the sweeps count them when it goes.
#include <fcntl.h>
#include <sys/stat.h>


#include "cleaner/cleaner.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/rules.hpp"
#include "platform/dir_stack.hpp"

namespace Cleaner {
namespace {

using platform::EntryType;

// Hidden entries are skipped, hidden folders not entered, links counted as the links they
// are, and nothing on another device looked at: the same rules the remover counts by, so
// a folder that goes whole frees exactly what it measured.
std::int64_t measure(detail::SweptFolder top) {
  const dev_t dev = top.id.dev;
  std::int64_t total = 0;
  platform::DirStack stack;
  stack.push(std::move(top.fd), top.id, std::string());
  auto enter = [&](int dir, const std::string& name) {
    detail::SweptFolder child = detail::openBelow(dir, name, dev);
    if (!child || child.hiddenByFlag) return;
    stack.push(std::move(child.fd), child.id, name);
  };
  while (!stack.empty()) {
    std::optional<platform::DirEntry> entry = stack.next();
    if (!entry) {
      platform::DirStack::Left left;
      if (!stack.pop(left)) break;
      continue;
    }
    if (detail::hiddenName(entry->name) || entry->type == EntryType::Special) continue;
    const int dir = stack.fd();
    if (entry->type == EntryType::Folder) {
      enter(dir, entry->name);
      continue;
    }
    struct stat st;
    if (::fstatat(dir, entry->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      enter(dir, entry->name);
      continue;
    }
    if (st.st_dev != dev || detail::hiddenFlag(st)) continue;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) total += st.st_size;
  }
  return total;
}

}  // namespace

std::int64_t dirSize(const std::string& folder) {
  try {
    detail::SweptFolder top = detail::openSwept(folder);
    return top ? measure(std::move(top)) : 0;
  } catch (...) {  // out of memory: nothing measured
    return 0;
  }
}

}  // namespace Cleaner
