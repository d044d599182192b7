#pragma once
// The one place where the engine deletes. Sweeps decide what goes; this removes it, a file
// or a whole tree, relative to the descriptor of the folder that holds it, and counts what
// actually went. It keeps to the swept folder's device, never removes a socket, FIFO or
// device node (a folder holding one stays, emptied of the rest), treats a link as the link
// itself, and keeps every parent of something that resisted.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#include "platform/entry.hpp"

namespace Cleaner::detail {

// Whether an entry that is not a folder counts its own size. A sweep that judges an entry
// counts it; an entry measured the way dirSize measures a path counts only what lies
// below it, which for a file is nothing.
enum class CountSelf { Yes, No };

struct Removal {
  std::int64_t bytes = 0;  // sizes of the non-hidden non-folders that went
  bool gone = false;       // the entry is no longer there (also when someone else took it)
};

class Remover {
 public:
  // `dev` is the device of the swept folder; nothing on another one is entered or removed.
  explicit Remover(dev_t dev) : dev_(dev) {}

  // Removes `entry` of the open folder `parent`. `known` is its lstat when the caller has
  // already read it (so it is not read twice), else null.
  Removal remove(int parent, const platform::DirEntry& entry, const struct stat* known,
                 CountSelf countSelf);

 private:
  dev_t dev_;
};

}  // namespace Cleaner::detail
