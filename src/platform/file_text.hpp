#pragma once
// Reading a small file whole (settings, unit files, property lists, user-dirs.dirs),
// telling a file that is not there from one that is there but could not be read: the
// first may simply be made, the second must not be taken for empty.
//
// Only a regular file is read, and only up to a bound: these files are edited by hand or
// by other programs, and a FIFO in their place would block every reader for ever, a link
// to /dev/zero or a runaway file would fill the memory.
#include <cstddef>
#include <string>

namespace platform {

struct FileText {
  bool exists = false;    // false: nothing at the path (or a part of it is no folder)
  bool complete = false;  // a regular file, read whole within the bound
  std::string text;       // what was read: all of it when complete, else at most the bound
};

// Far above any file this program writes or reads whole.
inline constexpr std::size_t kSmallFileLimit = std::size_t{1} << 20;

// Opens `path` without blocking (a FIFO or a device opens and is then refused) and reads
// it when it is a regular file, at most `limit` bytes; a longer file reads as its first
// `limit` bytes and not complete.
FileText readFileText(const std::string& path, std::size_t limit = kSmallFileLimit);

}  // namespace platform
