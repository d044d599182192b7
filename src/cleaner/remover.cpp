#include "cleaner/remover.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cleaner/foresight.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/walk.hpp"
#include "platform/dir_reader.hpp"
#include "platform/dir_stack.hpp"
#include "platform/folder_open.hpp"
#include "platform/shared_folder.hpp"

namespace Cleaner::detail {

using platform::DirEntry;
using platform::DirStack;
using platform::EntryType;
using platform::Fd;

Look look(int dir, const char* name, EntryType type, const struct stat* known, bool wantStat) {
  Look result;
  result.type = type;
  if (known) {
    result.st = *known;
    result.haveStat = true;
    result.type = platform::typeOf(known->st_mode);
    return result;
  }
  if (!wantStat && type != EntryType::Unknown) return result;
  if (::fstatat(dir, name, &result.st, AT_SYMLINK_NOFOLLOW) == 0) {
    result.haveStat = true;
    result.type = platform::typeOf(result.st.st_mode);
  } else if (errno == ENOENT) {
    result.vanished = true;
  }
  return result;
}

namespace {

// Notes kept on each folder of a walk on one thread.
constexpr unsigned kResisted = 1;  // something below stays, so the folder stays too
constexpr unsigned kGuarded = 2;   // its entries are checked by their paths
constexpr unsigned kShared = 4;    // only this user's entries go below it

unsigned markOf(const Below& below) { return (below.guarded ? kGuarded : 0) | (below.shared ? kShared : 0); }
Below belowOf(unsigned mark) { return {(mark & kGuarded) != 0, (mark & kShared) != 0}; }

// Why a removal that the system refused failed.
Why whyOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return Why::Permission;
    case EBUSY:
    case ETXTBSY: return Why::Busy;
    default: return Why::Failed;
  }
}

// One removal on this thread: a walk over the tree of one entry with its own stack of
// folders, which bounds the descriptors it holds whatever the depth.
class Job {
 public:
  Job(const Remover& remover, std::size_t stackLimit) : remover_(remover), stack_(stackLimit) {}

  Removal run(const Place& at, const Look& seen, Below below, bool top,
              const std::optional<platform::FolderId>& judged) {
    Entered first = remover_.handle(at, seen, below, top, judged, bytes_);
    if (first.step != Step::Entered) return {bytes_, first.step == Step::Done};
    stack_.push(std::move(first.fd), first.id, at.name, markOf(first.below));
    enter(remover_.tracksPaths() ? at.path() : std::string());
    // The walk adds to bytes_: it must finish before bytes_ is read (the clauses of a
    // braced list are evaluated left to right).
    const bool gone = walk(at);
    return {bytes_, gone};
  }

 private:
  void enter(std::string path) {
    lengths_.push_back(path_.size());
    if (remover_.tracksPaths()) path_ = std::move(path);
  }
  void leave() {
    path_.resize(lengths_.back());
    lengths_.pop_back();
  }

  // Walks the folder entered last to its end; true when it is gone.
  bool walk(const Place& top) {
    while (!stack_.empty()) {
      std::optional<DirEntry> entry = stack_.next();
      if (!entry) {
        DirStack::Left left;
        if (!stack_.pop(left)) return false;  // lost our way back up: leave the rest
        leave();
        const bool resisted = (left.mark & kResisted) != 0;
        if (stack_.empty()) return !resisted && remover_.removeEmptyFolder(top);
        const Place at{stack_.fd(), path_, left.name.c_str()};
        if (resisted || !remover_.removeEmptyFolder(at)) stack_.mark() |= kResisted;
        continue;
      }
      const Place at{stack_.fd(), path_, entry->name.c_str()};
      const Look seen = look(at.dir, at.name, entry->type, nullptr, Remover::needsStat(entry->type));
      if (seen.vanished) continue;
      Entered step =
          remover_.handle(at, seen, belowOf(stack_.mark()), false, std::nullopt, bytes_);
      // Resisted means nothing was entered, so the folder on top is still this entry's parent.
      if (step.step == Step::Resisted) stack_.mark() |= kResisted;
      if (step.step == Step::Entered) {
        std::string path = remover_.tracksPaths() ? at.path() : std::string();
        stack_.push(std::move(step.fd), step.id, std::move(entry->name), markOf(step.below));
        enter(std::move(path));
      }
    }
    return false;
  }

  const Remover& remover_;
  std::int64_t bytes_ = 0;
  DirStack stack_;
  std::string path_;                 // of the folder on top, when paths are followed
  std::vector<std::size_t> lengths_;  // path_'s length before each folder was entered
};

}  // namespace

Remover::Remover(const Scope& scope, std::size_t stackLimit)
    : scope_(scope),
      stackLimit_(stackLimit > 0 ? stackLimit : DirStack::kDefaultOpenLimit),
      context_(currentContext()) {}

void Remover::resisted(const Place& at, Why why, int error) const {
  if (context_) context_->resisted(at.path(), why, error);
}

Step Remover::byPath(const Place& at) const {
  const std::string path = at.path();
  if (context_->keep().keeps(path)) {
    resisted(at, Why::Kept);
    return Step::Resisted;
  }
  // Taken by an earlier item: the clean would find it gone and count nothing of it.
  if (dryRun() && context_->taken(path)) return Step::Done;
  return Step::Entered;
}

std::int64_t Remover::freedBy(const struct stat& st) const {
  // A file with other names frees nothing until its last name goes.
  if (st.st_nlink <= 1) return st.st_size;
  return context_ && context_->lastLinkGone(st) ? st.st_size : 0;
}

std::optional<Why> Remover::outside(const struct stat& st, bool shared) const {
  if (st.st_dev != scope_.dev) return Why::OtherFileSystem;
  if (!scope_.holds(st) || (shared && st.st_uid != ::geteuid())) return Why::OtherUser;
  return std::nullopt;
}

bool Remover::removeNonFolder(const Place& at, const Look& seen, bool shared, std::int64_t& bytes) const {
  // Sockets, FIFOs and device nodes stay; so does anything whose kind cannot be told.
  if (seen.type != EntryType::File && seen.type != EntryType::Link) {
    resisted(at, Why::Special);
    return false;
  }
  // In a shared folder an entry whose owner cannot be told stays.
  if (const std::optional<Why> why =
          seen.haveStat ? outside(seen.st, shared)
                        : (scope_.owner || shared ? std::optional<Why>(Why::OtherUser) : std::nullopt)) {
    resisted(at, *why);
    return false;
  }
  if (seen.haveStat && keptAsRecent(scope_, seen.st)) {
    resisted(at, Why::Recent);
    return false;
  }
  if (dryRun()) {
    if (const int refusal = seen.haveStat ? foreseenRefusal(at.dir, at.name, seen.st) : 0; refusal != 0) {
      resisted(at, whyOf(refusal), refusal);
      return false;
    }
    if (seen.haveStat) bytes += freedBy(seen.st);
    return true;
  }
  if (::unlinkat(at.dir, at.name, 0) == 0) {
    if (seen.haveStat) bytes += freedBy(seen.st);
    return true;
  }
  if (errno == ENOENT) return true;  // someone else removed it: done, but not by us
  resisted(at, whyOf(errno), errno);
  return false;
}

Entered Remover::handle(const Place& at, const Look& seenFirst, Below below, bool top,
                        const std::optional<platform::FolderId>& judged, std::int64_t& bytes) const {
  Entered out;
  if (below.guarded) {
    if (const Step step = byPath(at); step != Step::Entered) {
      out.step = step;
      return out;
    }
  }
  Look seen = seenFirst;
  if (seen.type == EntryType::Folder || seen.type == EntryType::Unknown) {
    Fd child = platform::openFolderAt(at.dir, at.name);
    if (child) {
      struct stat st;
      bool mountRoot = false;
      out.step = Step::Resisted;
      if (!platform::statOpenFolder(child.get(), st, mountRoot)) {
        resisted(at, whyOf(errno), errno);
        return out;
      }
      // A mount point stays, and nothing below it is touched.
      if (mountRoot) {
        resisted(at, Why::MountPoint);
        return out;
      }
      if (const std::optional<Why> why = outside(st, below.shared)) {
        resisted(at, *why);
        return out;
      }
      // The folder opened must be the one that was judged, not one put in its place since.
      if (top && judged && *judged != platform::idOf(st)) return out;
      // Opened before anything in it is removed, so its times are still its own.
      if (keptAsRecent(scope_, st)) {
        resisted(at, Why::Recent);
        return out;
      }
      out.step = Step::Entered;
      out.fd = std::move(child);
      out.id = platform::idOf(st);
      // Below a folder that holds no kept path and nothing an earlier item took, no path
      // needs checking.
      out.below.guarded = below.guarded && (context_->keep().reachesBelow(at.path()) ||
                                            (dryRun() && context_->overlapsEarlier(at.path())));
      // Other users could have put anything below a folder they can write.
      out.below.shared = below.shared || (!scope_.owner && platform::writableByOthers(st));
      return out;
    }
    const int err = errno;
    if (err == ENOENT) return out;
    if (err != ENOTDIR && err != ELOOP) {
      // Unreadable: it can still go when it is empty and in scope (a mount point refuses
      // with EBUSY). A preview cannot see inside, so it counts on it staying.
      struct stat st;
      out.step = Step::Resisted;
      if (::fstatat(at.dir, at.name, &st, AT_SYMLINK_NOFOLLOW) != 0 || outside(st, below.shared)) return out;
      if (!dryRun() && (::unlinkat(at.dir, at.name, AT_REMOVEDIR) == 0 || errno == ENOENT)) {
        out.step = Step::Done;
        return out;
      }
      // What stops it is what kept it from being read, not that it is not empty.
      resisted(at, whyOf(err), err);
      return out;
    }
    // Not a folder after all (replaced meanwhile, or its type was not given): judge it by
    // what it is now. O_NOFOLLOW answers ELOOP only for a link.
    seen = look(at.dir, at.name, seen.type, nullptr, true);
    if (seen.vanished) return out;
    if (!seen.haveStat) seen.type = err == ELOOP ? EntryType::Link : EntryType::Unknown;
    if (seen.type == EntryType::Folder) {
      out.step = Step::Resisted;
      return out;
    }
  }
  out.step = removeNonFolder(at, seen, below.shared, bytes) ? Step::Done : Step::Resisted;
  return out;
}

bool Remover::removeEmptyFolder(const Place& at) const {
  if (dryRun()) {
    struct stat st;
    const int refusal = ::fstatat(at.dir, at.name, &st, AT_SYMLINK_NOFOLLOW) == 0
                            ? foreseenRefusal(at.dir, at.name, st)
                            : 0;
    if (refusal == 0) return true;
    resisted(at, whyOf(refusal), refusal);
    return false;
  }
  if (::unlinkat(at.dir, at.name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
  resisted(at, whyOf(errno), errno);
  return false;
}

void Remover::itemDone(const std::string& path, const Removal& removal, const Look& seen) const {
  // An item of which nothing went (or would go) is no item, in a clean and a preview alike.
  if (!context_ || (!removal.gone && removal.bytes == 0)) return;
  context_->item(path, removal.bytes, !removal.gone, seen.haveStat ? modified(seen.st).tv_sec : 0);
}

Removal Remover::removeApart(const Place& at, const Look& seen, Below below, bool top,
                             const std::optional<platform::FolderId>& judged) const {
  return Job(*this, stackLimit_).run(at, seen, below, top, judged);
}

Removal Remover::remove(const Place& at, EntryType type, const struct stat* known, Where where) const {
  const Look first = look(at.dir, at.name, type, known, true);
  if (first.vanished || taken(at)) return {0, true};
  Removal removal;
  // A folder seen for what it is goes on every worker; anything else is one step here.
  if (where == Where::AllWorkers && first.haveStat && first.type == EntryType::Folder) {
    removal = removeFolder(scope_, at, first);
  } else {
    std::optional<platform::FolderId> judged;
    if (first.haveStat && first.type == EntryType::Folder) judged = platform::idOf(first.st);
    removal = removeApart(at, first, {context_ && guards(at.path()), false}, true, judged);
  }
  if (context_) itemDone(at.path(), removal, first);
  return removal;
}

}  // namespace Cleaner::detail
