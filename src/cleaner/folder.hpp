#pragma once
// Opening the folder a sweep starts from. It is the one place where a link is followed:
// the swept folder itself may be a link; nothing below it is reached through one.
#include <sys/stat.h>

#include <string>

#include "cleaner/rules.hpp"
#include "platform/dir_reader.hpp"
#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace Cleaner::detail {

struct SweptFolder {
  platform::Fd fd;
  platform::FolderId id;  // id.dev is the device the sweep keeps to
  bool hiddenByFlag = false;
  explicit operator bool() const { return fd.valid(); }
};

inline SweptFolder openSwept(const std::string& path) {
  SweptFolder folder{platform::openFolder(path), {}};
  struct stat st;
  if (folder.fd && ::fstat(folder.fd.get(), &st) == 0) folder.id = platform::idOf(st);
  else folder.fd.reset();
  return folder;
}

// A subfolder of an open swept folder, on the same device, not through a link.
inline SweptFolder openBelow(int dir, const char* name, dev_t dev) {
  SweptFolder folder{platform::openFolderAt(dir, name), {}};
  struct stat st;
  if (folder.fd && ::fstat(folder.fd.get(), &st) == 0 && st.st_dev == dev) {
    folder.id = platform::idOf(st);
    folder.hiddenByFlag = hiddenFlag(st);
  } else {
    folder.fd.reset();
  }
  return folder;
}

inline SweptFolder openBelow(int dir, const std::string& name, dev_t dev) {
  return openBelow(dir, name.c_str(), dev);
}

}  // namespace Cleaner::detail
