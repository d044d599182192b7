#pragma once
// Reading the entries of an open folder without a string per name and without a stream
// per folder: one buffer, kept by a worker for every folder it reads. On Linux it is
// filled by getdents64 directly (readdir would allocate its own buffer and stat the
// folder again on every fdopendir); elsewhere readdir serves, on a duplicate of the
// descriptor so the caller keeps its own.
#include <dirent.h>

#include <cstddef>
#include <memory>

#include "platform/entry.hpp"

namespace platform {

// One entry as read: the name points into the listing's buffer and lives until next().
struct Name {
  const char* name = nullptr;  // NUL-terminated bytes, never "." or ".."
  EntryType type = EntryType::Unknown;
};

class Listing {
 public:
  Listing();
  ~Listing();
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // Starts reading the open folder `fd`, which stays the caller's.
  void start(int fd);
  // The next entry; false at the end or when the folder cannot be read further.
  bool next(Name& out);

 private:
  int fd_ = -1;
#ifdef __linux__
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t offset_ = 0;
#else
  DIR* dir_ = nullptr;
#endif
};

}  // namespace platform
