#pragma once
// What a preview can know of the system's refusals before anything is removed, so that
// it lists as staying what the clean will not be allowed to take.
#include <sys/stat.h>

namespace Cleaner::detail {

// The errno that unlinking the entry `name` of the open folder `dir`, whose lstat is `st`,
// would fail with, as far as that is known beforehand: 0 when nothing is known to stop it.
// Told: a folder this user cannot write or search (or on a read-only file system), the
// sticky rule, an immutable or append-only flag on the entry or on its folder, and an
// entry that is a mount point (a file bind-mounted over it).
int foreseenRefusal(int dir, const char* name, const struct stat& st);

}  // namespace Cleaner::detail
