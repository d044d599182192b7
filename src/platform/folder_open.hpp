#pragma once
// Opening folders to walk them. A folder below a starting folder is always opened relative
// to its parent's descriptor and never through a link; a starting folder is opened by its
// absolute path, one component at a time, so that no other user can aim it elsewhere.
#include <sys/stat.h>

#include <string>

#include "platform/fd.hpp"

namespace platform {

struct OpenedFolder {
  Fd fd;
  struct stat st {};      // the folder itself
  bool shared = false;    // it, or the folder that holds it, can be written by other users
  explicit operator bool() const { return fd.valid(); }
};

// Opens the absolute `path` as a folder. Links on the way are followed as the kernel would,
// except inside a folder that other users can write (writableByOthers: everyone, or a
// group someone else belongs to): there a link is never followed, and only a folder of
// this user or of root is entered, since anyone could have put the other kinds there. A
// relative path, a loop of links or a refused step opens nothing.
OpenedFolder openFolder(const std::string& path);

// Opens the entry `name` of the open folder `dir` as a folder, never through a link.
// Fails with ENOTDIR or ELOOP when the entry is not (or no longer) a real folder.
Fd openFolderAt(int dir, const char* name);

// A subfolder as every walk enters one: opened by openFolderAt and read by statOpenFolder.
struct FolderBelow {
  Fd fd;                  // open, whether or not it could be read
  struct stat st {};      // when read
  bool read = false;      // its stat was read
  bool mountRoot = false;
  int error = 0;          // why it was not opened (ENOTDIR, ELOOP: not a real folder), or not read
};
FolderBelow openFolderBelow(int dir, const char* name);

// The one stat of a folder just opened: false when it cannot be read. `mountRoot` tells
// whether the folder is the root of a mount, bind mounts of the same file system included
// (which share its device number, so st_dev alone cannot tell them): by statx's mount-root
// attribute where the kernel reports it, else by mount ids. A folder whose mount cannot be
// told counts as unreadable, so it is never entered.
// `cached`: what the kernel holds, without waking the file system (a hung mount's root).
bool statOpenFolder(int fd, struct stat& st, bool& mountRoot, bool cached = false);

// Makes statOpenFolder act as on a kernel whose statx does not report the mount-root
// attribute (before 5.8), so that tests reach the other way of telling mount points.
void setMountRootAttributeForTesting(bool reported);

}  // namespace platform
