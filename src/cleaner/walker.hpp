#pragma once
// The one traversal of the engine. A sweep gives its rules for one entry; the walker
// spreads the folders over the workers (pool.hpp), opens each relative to its parent's
// descriptor by the one safe rule (O_NOFOLLOW, within the sweep's scope, never into a
// mount point), and visits every entry of every folder it opens with one of three
// visitors: the rules' judgement, the taking apart of what the rules hand to the remover,
// and the search for the newest time in a tree that a whole-tree rule asks about. A folder
// waits for its subfolders; the last of them to finish finishes it (a folder taken apart
// is removed from its parent then, a tree searched for its newest time is decided).
//
// Descriptors: a folder holds its own from when a worker opens it until everything below
// it has finished; queued folders hold none. Past the budget a worker walks the next
// folder and all below it on its own, depth first, holding only a bounded number of
// descriptors and finding its way back up through "..", so any depth works.
#include <sys/stat.h>

#include <cstdint>

#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/rules.hpp"

namespace Cleaner::detail {

// Walks `top` by `rules` for the run of `context`: what they counted plus what the
// remover took.
std::int64_t walkSwept(const Context& context, SweptFolder top, const Rules& rules);

// The hand-off of every sweep that does not walk by rules: removes the entry at `at` with
// `remover` (listed instead, in a dry run), a folder on the workers of the walker, and
// reports it as an item. `known` is its lstat when the caller has read it (so it is not
// read twice), else null.
Removal removeItem(const Remover& remover, const Place& at, platform::EntryType type, const struct stat* known);
// The same, reporting nothing: for an entry that goes as part of another item (a trashed
// item's info file), which reports both.
Removal takeEntry(const Remover& remover, const Place& at, platform::EntryType type, const struct stat* known);

}  // namespace Cleaner::detail
