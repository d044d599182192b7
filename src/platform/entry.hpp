#pragma once
// One entry of a folder as a walk sees it: its name (bytes, not text) and its kind.
#include <sys/stat.h>

#include <string>

namespace platform {

// Special covers sockets, FIFOs and device nodes: they hold no bytes, and a cleaner must
// never remove them (a live socket's server would break).
enum class EntryType { Unknown, Folder, File, Link, Special };

struct DirEntry {
  std::string name;  // any bytes but '/' and NUL: newlines and invalid UTF-8 included
  EntryType type = EntryType::Unknown;
};

inline EntryType typeOf(mode_t mode) {
  if (S_ISDIR(mode)) return EntryType::Folder;
  if (S_ISREG(mode)) return EntryType::File;
  if (S_ISLNK(mode)) return EntryType::Link;
  return EntryType::Special;
}

// Who a folder is, so that a folder reached again through ".." can be recognised.
struct FolderId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FolderId&) const = default;
};

inline FolderId idOf(const struct stat& st) { return FolderId{st.st_dev, st.st_ino}; }

}  // namespace platform
