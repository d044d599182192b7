#pragma once
// Opening folders by descriptor and reading their entries. Every open below a starting
// folder refuses symbolic links, so a walk can only go where the tree really goes.
#include <dirent.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace platform {

// Opens `path` as a folder, following links on the way: a starting folder may be a link.
Fd openFolder(const std::string& path);

// Opens the entry `name` of the open folder `dir` as a folder, never through a link.
// Fails with ENOTDIR or ELOOP when the entry is not (or no longer) a real folder.
Fd openFolderAt(int dir, const char* name);

// Reads the entries of one open folder, "." and ".." left out, types from d_type where
// the file system gives them (Unknown otherwise, for the caller to stat).
class DirReader {
 public:
  explicit DirReader(Fd folder);
  ~DirReader();
  DirReader(const DirReader&) = delete;
  DirReader& operator=(const DirReader&) = delete;

  // The folder's descriptor, for *at() calls on its entries; stays owned by the reader.
  int fd() const;
  // The next entry, or nothing at the end (or when the folder cannot be read further).
  std::optional<DirEntry> next();
  // Every entry not read yet, so the descriptor can be closed and the walk resumed later.
  std::vector<DirEntry> drain();

 private:
  DIR* dir_ = nullptr;
  Fd fallback_;  // holds the descriptor when the stream could not be set up
};

}  // namespace platform
