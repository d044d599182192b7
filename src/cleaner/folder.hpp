#pragma once
// Opening the folders of a sweep. The swept folder is opened by its path, the one place
// where a link may be followed (never one inside a folder other users can write); below
// it every folder is entered by platform::openFolderBelow, and only when it is a real
// folder of the sweep's scope and not the root of a mount, so nothing on another file
// system or below a bind mount is reached.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "cleaner/keep.hpp"
#include "cleaner/rules.hpp"
#include "platform/dir_listing.hpp"
#include "platform/entry.hpp"
#include "platform/fd.hpp"
#include "platform/folder_open.hpp"
#include "platform/shared_folder.hpp"

namespace Cleaner::detail {

struct SweptFolder {
  platform::Fd fd;
  platform::FolderId id;
  Scope scope;       // what the sweep of this folder may touch
  std::string path;  // as the sweep names it, lexically normal
  bool hiddenByFlag = false;
  Why refused = Why::Failed;  // why it is not open, when it is not
  explicit operator bool() const { return fd.valid(); }
};

inline SweptFolder openSwept(const std::string& path) {
  platform::OpenedFolder opened = platform::openFolder(path);
  SweptFolder folder;
  if (!opened) return folder;
  folder.fd = std::move(opened.fd);
  folder.id = platform::idOf(opened.st);
  folder.path = lexicallyNormal(path);
  folder.scope.dev = opened.st.st_dev;
  if (opened.shared) folder.scope.owner = ::geteuid();
  return folder;
}

// A subfolder of an open folder of the sweep, in its scope, not through a link and not a
// mount point. Below a folder that other users can write, only this user's entries are in
// scope, at every depth.
inline SweptFolder openBelow(int dir, const char* name, const Scope& scope) {
  SweptFolder folder;
  platform::FolderBelow below = platform::openFolderBelow(dir, name);
  if (!below.read || below.mountRoot || !scope.holds(below.st)) {
    folder.refused = !below.read         ? Why::Failed
                     : below.mountRoot   ? Why::MountPoint
                     : below.st.st_dev != scope.dev ? Why::OtherFileSystem
                                                    : Why::OtherUser;
    return folder;
  }
  folder.fd = std::move(below.fd);
  folder.id = platform::idOf(below.st);
  folder.scope = scope;
  if (platform::writableByOthers(below.st)) folder.scope.owner = ::geteuid();
  folder.hiddenByFlag = hiddenFlag(below.st);
  return folder;
}

// The same for the folder `name` of an opened folder, whose path it extends (the top of a
// file system may be "/").
inline SweptFolder openBelow(const SweptFolder& parent, const std::string& name) {
  SweptFolder folder = openBelow(parent.fd.get(), name.c_str(), parent.scope);
  if (folder) folder.path = (parent.path.ends_with('/') ? parent.path : parent.path + "/") + name;
  return folder;
}

// `folder` opened once more, for a walk of its own that leaves the caller's descriptor
// as it was.
inline SweptFolder again(const SweptFolder& folder) {
  SweptFolder copy;
  copy.fd = platform::Fd(::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!copy) return copy;
  copy.id = folder.id;
  copy.scope = folder.scope;
  copy.path = folder.path;
  copy.hiddenByFlag = folder.hiddenByFlag;
  return copy;
}

// A folder of a tree searched for its age: opened to look inside only when it is on the
// scope's file system, not a mount point and still the folder `expect` that was seen;
// `unseen` when it cannot be looked into, so that part of the tree may be in use.
struct SearchedFolder {
  platform::Fd fd;
  bool unseen = false;
};

inline SearchedFolder openSearched(int dir, const char* name, const platform::FolderId& expect,
                                   const Scope& scope) {
  SearchedFolder folder;
  platform::FolderBelow below = platform::openFolderBelow(dir, name);
  if (!below.fd) {
    folder.unseen = below.error != ENOENT;
  } else if (!below.read || (!below.mountRoot && below.st.st_dev == scope.dev &&
                             platform::idOf(below.st) != expect)) {
    folder.unseen = true;
  } else if (!below.mountRoot && below.st.st_dev == scope.dev) {
    folder.fd = std::move(below.fd);
  }
  return folder;
}

// Every entry of an opened folder, read at once, so that its own descriptor stays the
// folder's for the *at() calls on them.
inline std::vector<platform::DirEntry> entriesOf(const SweptFolder& folder) {
  std::vector<platform::DirEntry> entries;
  platform::Listing listing;
  listing.start(folder.fd.get());
  for (platform::Name entry; listing.next(entry);) entries.push_back({entry.name, entry.type});
  return entries;
}

}  // namespace Cleaner::detail
