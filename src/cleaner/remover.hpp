#pragma once
// The one place where the engine deletes. Sweeps decide what goes; this removes it, a file
// or a whole tree, relative to the descriptor of the folder that holds it, and counts what
// actually went. It keeps to the sweep's scope (its file system, and in a shared folder
// the files of its own user), never enters a mount point, never removes a socket, FIFO or
// device node (a folder holding one stays, emptied of the rest), treats a link as the link
// itself, and keeps every parent of something that resisted.
//
// A whole tree is taken apart on every worker of the walk (walk.hpp runs the folders);
// the steps here are the same whichever thread runs them.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cleaner/rules.hpp"
#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace Cleaner::detail {

// Whether an entry that is not a folder counts its own size. A sweep that judges an entry
// counts it; an entry measured the way dirSize measures a path counts only what lies
// below it, which for a file is nothing.
enum class CountSelf { Yes, No };

struct Removal {
  std::int64_t bytes = 0;  // sizes of the non-hidden non-folders that went
  bool gone = false;       // the entry is no longer there (also when someone else took it)
};

// What is known of one entry before acting on it.
struct Look {
  platform::EntryType type = platform::EntryType::Unknown;
  bool haveStat = false;
  bool vanished = false;
  struct stat st {};
};

// The entry `name` of `dir` as its listing gave it (`type`), or by `known` (its lstat, when
// the caller already read it), or by a stat when `wantStat` or its type is not known.
Look look(int dir, const char* name, platform::EntryType type, const struct stat* known, bool wantStat);

// How one entry of a folder being removed fared.
enum class Step { Done, Resisted, Entered };

// A folder entered to be taken apart: its descriptor, and whether what it holds counts.
struct Entered {
  Step step = Step::Done;
  platform::Fd fd;
  platform::FolderId id;
  bool countBelow = true;
};

class Remover {
 public:
  // Nothing outside `scope` is entered or removed. `stackLimit` bounds the descriptors of
  // a removal walked on one thread.
  explicit Remover(const Scope& scope, std::size_t stackLimit = 0);

  const Scope& scope() const { return scope_; }
  // Whether an entry must be stat'ed before it is handed on: a counted one for its size,
  // and any one in a shared folder for its owner. A folder is stat'ed once it is open.
  bool needsStat(bool counted, platform::EntryType type) const {
    return (counted || scope_.owner) && type != platform::EntryType::Folder;
  }

  // Removes `entry` of the open folder `parent` before returning. `known` is its lstat when
  // the caller has already read it (so it is not read twice), else null.
  Removal remove(int parent, const platform::DirEntry& entry, const struct stat* known,
                 CountSelf countSelf);
  // The same, on this thread alone.
  Removal removeHere(int parent, const char* name, platform::EntryType type,
                     const struct stat* known, CountSelf countSelf) const;

  // The entry as `seen`, taken apart on this thread: handle() and, for a folder, all it holds.
  Removal removeSeen(int parent, const char* name, const Look& seen, bool countSelf,
                     bool countBelow, bool top,
                     const std::optional<platform::FolderId>& judged) const;

  // One entry of `dir` as `seen`: a non-folder is removed (its size added to `bytes` when
  // `countSelf`), a folder is opened to be taken apart. `top` is the entry handed to the
  // remover, which must be the folder `judged` when that is known and whose own flags
  // decide nothing; below it a folder hidden by a flag makes what it holds uncounted.
  Entered handle(int dir, const char* name, const Look& seen, bool countSelf, bool countBelow,
                 bool top, const std::optional<platform::FolderId>& judged,
                 std::int64_t& bytes) const;
  // Removes a folder emptied of everything; true when it is gone.
  static bool removeEmptyFolder(int dir, const char* name);

 private:
  Scope scope_;
  std::size_t stackLimit_;
};

}  // namespace Cleaner::detail
