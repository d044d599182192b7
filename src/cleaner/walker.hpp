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

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "platform/entry.hpp"

namespace Cleaner::detail {

// What becomes of one entry.
struct Verdict {
  // Untouched: removed when nothing in its tree was modified or changed since the scope's
  // whole-tree cutoff, else `otherwise` (Enter or Skip); the tree is searched in the same
  // parallel walk.
  enum class What { Skip, Count, Enter, Remove, Untouched };
  What what = What::Skip;
  What otherwise = What::Skip;
  bool haveStat = false;
  struct stat st {};                         // Count adds st_size; Remove hands it on
  std::optional<platform::FolderId> expect;  // Enter: the folder opened must be this one
  std::optional<Why> why;                    // Skip: why it stays, where a rule keeps it

  static Verdict skip(Why why) {
    Verdict verdict;
    verdict.why = why;
    return verdict;
  }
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
  // An entry it chose to remove, named `name` in its folder, is done with: from any
  // worker, once what went of it is known.
  virtual void handedOver(const char* /*name*/, const Removal& /*removal*/) const {}
};

// Walks `top` by `rules` for the run of `context`: what they counted plus what the
// remover took.
std::int64_t walkSwept(const Context& context, SweptFolder top, const Rules& rules);

}  // namespace Cleaner::detail
