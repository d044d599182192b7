#pragma once
// The walk every sweep runs on. A sweep gives its rules for one entry; the walk spreads
// the folders over the workers (pool.hpp), opens each relative to its parent's descriptor
// (O_NOFOLLOW, within the sweep's scope, never into a mount point), and hands what the rules would remove to the
// remover, whose folders are taken apart on the same workers: a folder node waits for its
// subfolders, and the last of them to finish removes it from its own parent.
//
// Descriptors: a folder holds its own from when a worker opens it until everything below
// it has finished; queued folders hold none. Past the budget a worker walks the next
// folder with the bounded folder stack instead, so any depth works with few descriptors.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "platform/entry.hpp"

namespace Cleaner::detail {

// What becomes of one entry.
struct Verdict {
  enum class What { Skip, Count, Enter, Remove };
  What what = What::Skip;
  bool haveStat = false;
  struct stat st {};                         // Count adds st_size; Remove hands it on
  std::optional<platform::FolderId> expect;  // Enter: the folder opened must be this one
};

// A sweep's decisions, asked from any worker at once.
class Rules {
 public:
  virtual ~Rules() = default;
  // One entry of the open folder `dir`, `depth` levels down (the swept folder is 1).
  virtual Verdict judge(int dir, const char* name, platform::EntryType type,
                        std::size_t depth) const = 0;
  // Whether a subfolder entered is walked, now that it is open.
  virtual bool walks(const SweptFolder& child) const = 0;
};

// Walks `top` by `rules`: what they counted plus what the remover took.
std::int64_t walkSwept(SweptFolder top, const Rules& rules);

// Takes apart the folder at `at`, seen as `seen` (its lstat), on every worker.
Removal removeFolder(const Scope& scope, const Place& at, const Look& seen);

}  // namespace Cleaner::detail
