#pragma once
// Reading a small file whole (settings, unit files, property lists), telling a file that is
// not there from one that is there but could not be read: the first may simply be made,
// the second must not be taken for empty.
#include <string>

namespace platform {

struct FileText {
  bool exists = false;    // false: nothing at the path (or a part of it is no folder)
  bool complete = false;  // the whole file was read
  std::string text;       // what was read, all of it when complete
};

FileText readFileText(const std::string& path);

}  // namespace platform
