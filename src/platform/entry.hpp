#pragma once
// One entry of a folder as a walk sees it: its name (bytes, not text) and its kind.
#include <dirent.h>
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

// The kind a directory listing tells (d_type), so most entries need no stat.
inline EntryType typeOfDType(unsigned char type) {
  switch (type) {
    case DT_DIR: return EntryType::Folder;
    case DT_REG: return EntryType::File;
    case DT_LNK: return EntryType::Link;
    case DT_SOCK:
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK: return EntryType::Special;
    default: return EntryType::Unknown;
  }
}

// "." and "..", which a listing returns and a walk must never take as entries.
inline bool dotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Who a folder is, so that a folder reached again through ".." can be recognised.
struct FolderId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FolderId&) const = default;
};

inline FolderId idOf(const struct stat& st) { return FolderId{st.st_dev, st.st_ino}; }

}  // namespace platform
