#pragma once
// Reading the entries of a folder opened by descriptor (folder_open.hpp), one at a time.
#include <dirent.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace platform {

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
