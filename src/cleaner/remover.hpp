#pragma once
// The one place where the engine deletes. Sweeps decide what goes; this removes it, a file
// or a whole tree, relative to the descriptor of the folder that holds it, and counts what
// actually went. It keeps to the sweep's scope (its file system, and in a shared folder
// the files of its own user), never enters a mount point, never removes a socket, FIFO or
// device node (a folder holding one stays, emptied of the rest) or a kept path, treats a
// link as the link itself, and keeps every parent of something that resisted. Every
// reason an entry stays is decided here, so a preview (which lists instead of removing)
// and the report of what resisted read the same decisions.
//
// A whole tree is taken apart on the workers of the walker (walker.hpp runs the folders,
// and hands a sweep's single entries over: removeItem, takeEntry); the steps here are the
// same whichever thread runs them.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "cleaner/context.hpp"
#include "cleaner/rules.hpp"
#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace Cleaner::detail {

struct Removal {
  std::int64_t bytes = 0;  // sizes of the files and links that went, hidden ones too; a file
                           // with other names only once its last name went
  bool gone = false;       // the entry is no longer there (also when someone else took it)
};

// What is known of one entry before acting on it.
struct Look {
  platform::EntryType type = platform::EntryType::Unknown;
  bool haveStat = false;
  bool vanished = false;
  struct stat st {};
};

// Whether look() must stat an entry whose kind the listing told.
enum class Stat { IfUnknown, Always };

// The entry `name` of `dir` as its listing gave it (`type`), or by `known` (its lstat, when
// the caller already read it), or by a stat when asked to always or its type is not known.
Look look(int dir, const char* name, platform::EntryType type, const struct stat* known, Stat stat);

// Where an entry is: the open folder that holds it, that folder's path (followed only
// when the run needs paths; "" otherwise) and its name.
struct Place {
  int dir;
  const std::string& dirPath;
  const char* name;
  std::string path() const { return dirPath + "/" + name; }
};

// How one entry of a folder being removed fared.
enum class Step { Done, Resisted, Entered };

// What holds for every entry below a folder being taken apart, passed down as it is entered.
struct Below {
  bool guarded = false;  // checked path by path (see Remover::guards)
  bool shared = false;   // inside a folder other users can write: only this user's entries go
};

// A folder entered to be taken apart: its descriptor, and what holds below it.
struct Entered {
  Step step = Step::Done;
  platform::Fd fd;
  platform::FolderId id;
  Below below;
};

class Remover {
 public:
  // Nothing outside `scope` is entered or removed; `context` is the run's.
  Remover(const Context& context, const Scope& scope) : scope_(scope), context_(context) {}

  const Scope& scope() const { return scope_; }
  const Context& context() const { return context_; }
  bool dryRun() const { return context_.dryRun(); }
  bool tracksPaths() const { return context_.wantsPaths(); }
  bool anyKept() const { return !context_.keep().empty(); }
  // Whether an entry must be stat'ed before it is handed on: every non-folder, for its
  // size and owner. A folder is stat'ed once it is open.
  static Stat needsStat(platform::EntryType type) {
    return type != platform::EntryType::Folder ? Stat::Always : Stat::IfUnknown;
  }

  // In a dry run, whether an earlier item already took the path of `at`.
  bool taken(const Place& at) const { return dryRun() && context_.taken(at.path()); }
  // Whether the entries at and below the item at `path` must be checked one by one: a kept
  // path may lie there, or (in a dry run) an earlier item took part of it, which the clean
  // would find gone.
  bool guards(const std::string& path) const {
    return anyKept() || (dryRun() && context_.overlapsEarlier(path));
  }
  // guards() for the item at `at`, where the run follows paths.
  bool guardsItem(const Place& at) const { return tracksPaths() && guards(at.path()); }
  // An entry at `at` that a sweep's rules passed over, for a listener that asks.
  void skipped(const Place& at, Why why) const {
    if (context_.hearsSkips()) context_.skipped(at.path(), why);
  }
  // Whether anyone asks (so that a path is built only for one who does).
  bool hearsSkips() const { return context_.hearsSkips(); }
  // Reports the item at `path`, whose entry was seen as `seen`, as done.
  void itemDone(const std::string& path, const Removal& removal, const Look& seen) const;
  // The same for an item whose time is `when` (seconds since the epoch) and which was at
  // `original` before it was trashed.
  void itemDone(const std::string& path, const Removal& removal, std::int64_t when, std::string original) const;

  // One entry of the folder at `at.dir` as `seen`: a non-folder is removed (its size added
  // to `bytes`), a folder is opened to be taken apart. `judged`, for an entry handed to
  // the remover as a folder, is the folder it must still be. `below` is what holds
  // below the folder that holds the entry.
  Entered handle(const Place& at, const Look& seen, Below below,
                 const std::optional<platform::FolderId>& judged, std::int64_t& bytes) const;
  // Removes a folder emptied of everything; true when it is gone.
  bool removeEmptyFolder(const Place& at) const;

 private:
  // Whether the guarded entry at `at` stays (kept) or is already gone (taken by an earlier
  // item of the preview); Step::Entered when neither.
  Step byPath(const Place& at) const;
  // Whether the keep list spares `path`: it is or lies below a kept path, or it is the info
  // file of a trashed item that is kept, which stays with its item.
  bool kept(const std::string& path) const;
  bool removeNonFolder(const Place& at, const Look& seen, bool shared, std::int64_t& bytes) const;
  // Whether the entry `st` lies outside what this removal may touch, and why.
  std::optional<Why> outside(const struct stat& st, bool shared) const;
  // The bytes that removing one name of the file `st` frees.
  std::int64_t freedBy(const struct stat& st) const;
  void resisted(const Place& at, Why why, int error = 0) const;

  Scope scope_;
  const Context& context_;
};

}  // namespace Cleaner::detail
