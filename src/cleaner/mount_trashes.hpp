#pragma once
// The trash of every other file system: a file trashed on a second disk, a USB drive or a
// separate /home or /data partition goes to the trash at the top of that file system, as
// the freedesktop.org trash lays it out, not to the home trash.
#include <cstdint>
#include <vector>

#include "cleaner/context.hpp"
#include "platform/entry.hpp"

namespace Cleaner::detail {

// Sweeps, by the rules of the desktop trash, this user's trash at the top of every mounted
// local file system it can reach (read-only, pseudo and network ones left out): $top/.Trash/$uid
// where $top/.Trash is a real folder with the sticky bit, and $top/.Trash-$uid, each only
// when it is a real folder of the user. None is swept twice (a bind mount shows a file
// system again), nor one of `swept` (the home trash, swept already). Returns the bytes freed.
std::int64_t sweepMountTrashes(const Context& context, int days, std::vector<platform::FolderId> swept);

}  // namespace Cleaner::detail
