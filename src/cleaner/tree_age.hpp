#pragma once
// The age of a whole tree, for the Linux folders where applications keep live data deep
// inside folders whose own time is old (a browser's cache, a build's scratch in /var/tmp).
#include <sys/stat.h>

#include "cleaner/rules.hpp"

namespace Cleaner::detail {

// Whether the entry `name` of the open folder `dir`, whose lstat is `self`, or anything in
// its tree was modified or changed at or after `cutoff`. Links are judged as links, and nothing on
// another file system or below a mount point is looked at. What cannot be read counts as
// changed: an unseen part of a tree may be in use.
bool changedSince(int dir, const char* name, const struct stat& self, Cutoff cutoff, dev_t dev);

}  // namespace Cleaner::detail
