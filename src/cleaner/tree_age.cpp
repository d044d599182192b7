/*
 * Walks a tree depth first and stops at the first entry that makes the whole tree young. An
 * entry's own times are tested before anything is opened, and a subfolder goes on the stack only
 * once the opened folder matches the stat taken by name. A caller that removes on false therefore
 * keeps a tree it could not fully see.
 */
#include "cleaner/tree_age.hpp"

#include <fcntl.h>

#include <cerrno>

#include "platform/dir_stack.hpp"
#include "platform/folder_open.hpp"

namespace Cleaner::detail {
namespace {

enum class Enter { Yes, Skip, Unreadable };

// Opens the folder `name` of `dir`, seen as `seen`, to look inside: not a mount point, not
// another file system, and still the folder that was seen.
Enter openToLook(int dir, const char* name, const struct stat& seen, dev_t dev, platform::Fd& out) {
  if (seen.st_dev != dev) return Enter::Skip;
  out = platform::openFolderAt(dir, name);
  struct stat st;
  bool mountRoot = false;
  // A folder that vanished since it was seen has nothing left to judge. Another failure, such as a
  // denied permission, hides contents that may be young.
  if (!out) return errno == ENOENT ? Enter::Skip : Enter::Unreadable;
  if (!platform::statOpenFolder(out.get(), st, mountRoot)) return Enter::Unreadable;
  // A bind mount can share the device number of the folder around it, so comparing devices alone
  // would miss it.
  if (mountRoot || st.st_dev != dev) return Enter::Skip;
  // Another identity means the name was given to a different folder after the stat, so the times
  // already tested say nothing about this one.
  return platform::idOf(st) == platform::idOf(seen) ? Enter::Yes : Enter::Unreadable;
}

}  // namespace

bool changedSince(int dir, const char* name, const struct stat& self, Cutoff cutoff, dev_t dev) {
  if (touchedSince(self, cutoff)) return true;
  if (!S_ISDIR(self.st_mode)) return false;
  platform::Fd top;
  switch (openToLook(dir, name, self, dev, top)) {
    case Enter::Yes: break;
    case Enter::Skip: return false;
    case Enter::Unreadable: return true;
  }
  platform::DirStack stack;
  stack.push(std::move(top), platform::idOf(self), name);
  while (!stack.empty()) {
    const std::optional<platform::DirEntry> entry = stack.next();
    if (!entry) {
      platform::DirStack::Left left;
      if (!stack.pop(left)) return true;  // lost our way back up
      continue;
    }
    struct stat st;
    if (::fstatat(stack.fd(), entry->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return true;
    }
    if (touchedSince(st, cutoff)) return true;
    if (!S_ISDIR(st.st_mode)) continue;
    platform::Fd child;
    switch (openToLook(stack.fd(), entry->name.c_str(), st, dev, child)) {
      case Enter::Yes: stack.push(std::move(child), platform::idOf(st), entry->name); break;
      case Enter::Skip: break;
      case Enter::Unreadable: return true;
    }
  }
  return false;
}

}  // namespace Cleaner::detail
