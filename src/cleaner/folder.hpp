#pragma once
// Opening the folders of a sweep. The swept folder is opened by its path, the one place
// where a link may be followed (never one inside a folder other users can write); below
// it a folder is entered only when it is a real folder of the sweep's scope and not the
// root of a mount, so nothing on another file system or below a bind mount is reached.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cleaner/keep.hpp"
#include "cleaner/rules.hpp"
#include "platform/dir_reader.hpp"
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
  folder.fd = platform::openFolderAt(dir, name);
  struct stat st;
  bool mountRoot = false;
  if (folder.fd && platform::statOpenFolder(folder.fd.get(), st, mountRoot) && !mountRoot &&
      scope.holds(st)) {
    folder.id = platform::idOf(st);
    folder.scope = scope;
    if (platform::writableByOthers(st)) folder.scope.owner = ::geteuid();
    folder.hiddenByFlag = hiddenFlag(st);
  } else {
    folder.fd.reset();
  }
  return folder;
}

// The same for the folder `name` of an opened folder, whose path it extends.
inline SweptFolder openBelow(const SweptFolder& parent, const std::string& name) {
  SweptFolder folder = openBelow(parent.fd.get(), name.c_str(), parent.scope);
  if (folder) folder.path = parent.path + "/" + name;
  return folder;
}

// Every entry of an opened folder, read at once, so that its own descriptor stays the
// folder's for the *at() calls on them.
inline std::vector<platform::DirEntry> entriesOf(const SweptFolder& folder) {
  platform::Fd copy(::dup(folder.fd.get()));
  if (!copy) return {};
  return platform::DirReader(std::move(copy)).drain();
}

}  // namespace Cleaner::detail
