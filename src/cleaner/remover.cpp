#include "cleaner/remover.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cleaner/rules.hpp"
#include "cleaner/walk.hpp"
#include "platform/dir_reader.hpp"
#include "platform/folder_open.hpp"
#include "platform/dir_stack.hpp"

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
constexpr unsigned kResisted = 1;   // something below stays, so the folder stays too
constexpr unsigned kUncounted = 2;  // inside a hidden folder: removed, never counted

bool removeNonFolder(int dir, const char* name, const Look& seen, bool counted, const Scope& scope,
                     std::int64_t& bytes) {
  // Sockets, FIFOs and device nodes stay; so does anything whose kind cannot be told.
  if (seen.type != EntryType::File && seen.type != EntryType::Link) return false;
  // In a shared folder an entry whose owner cannot be told stays.
  if (seen.haveStat ? !scope.holds(seen.st) : scope.owner.has_value()) return false;
  if (::unlinkat(dir, name, 0) == 0) {
    if (counted && seen.haveStat) bytes += seen.st.st_size;
    return true;
  }
  return errno == ENOENT;  // someone else removed it: done, but not by us
}

// One removal on this thread: a walk over the tree of one entry with its own stack of
// folders, which bounds the descriptors it holds whatever the depth.
class Job {
 public:
  Job(const Remover& remover, std::size_t stackLimit) : remover_(remover), stack_(stackLimit) {}

  Removal run(int parent, const char* name, const Look& seen, bool countSelf, bool countBelow,
              bool top, const std::optional<platform::FolderId>& judged) {
    Entered first = remover_.handle(parent, name, seen, countSelf, countBelow, top, judged, bytes_);
    if (first.step != Step::Entered) return {bytes_, first.step == Step::Done};
    stack_.push(std::move(first.fd), first.id, name, first.countBelow ? 0 : kUncounted);
    // The walk adds to bytes_: it must finish before bytes_ is read (the clauses of a
    // braced list are evaluated left to right).
    const bool gone = walk(parent);
    return {bytes_, gone};
  }

 private:
  // Walks the folder entered last to its end; true when it is gone.
  bool walk(int parent) {
    while (!stack_.empty()) {
      std::optional<DirEntry> entry = stack_.next();
      if (!entry) {
        DirStack::Left left;
        if (!stack_.pop(left)) return false;  // lost our way back up: leave the rest
        const bool resisted = (left.mark & kResisted) != 0;
        if (stack_.empty()) return !resisted && Remover::removeEmptyFolder(parent, left.name.c_str());
        if (resisted || !Remover::removeEmptyFolder(stack_.fd(), left.name.c_str()))
          stack_.mark() |= kResisted;
        continue;
      }
      bool counted = (stack_.mark() & kUncounted) == 0 && !hiddenName(entry->name);
      const int dir = stack_.fd();
      const Look seen = look(dir, entry->name.c_str(), entry->type, nullptr,
                             remover_.needsStat(counted, entry->type));
      if (seen.vanished) continue;
      if (seen.haveStat && hiddenFlag(seen.st)) counted = false;
      Entered step = remover_.handle(dir, entry->name.c_str(), seen, counted, counted, false,
                                     std::nullopt, bytes_);
      // Resisted means nothing was entered, so the folder on top is still this entry's parent.
      if (step.step == Step::Resisted) stack_.mark() |= kResisted;
      if (step.step == Step::Entered)
        stack_.push(std::move(step.fd), step.id, std::move(entry->name),
                    step.countBelow ? 0 : kUncounted);
    }
    return false;
  }

  const Remover& remover_;
  std::int64_t bytes_ = 0;
  DirStack stack_;
};

}  // namespace

Remover::Remover(const Scope& scope, std::size_t stackLimit)
    : scope_(scope), stackLimit_(stackLimit > 0 ? stackLimit : DirStack::kDefaultOpenLimit) {}

Entered Remover::handle(int dir, const char* name, const Look& seenFirst, bool countSelf,
                        bool countBelow, bool top, const std::optional<platform::FolderId>& judged,
                        std::int64_t& bytes) const {
  Entered out;
  Look seen = seenFirst;
  if (seen.type == EntryType::Folder || seen.type == EntryType::Unknown) {
    Fd child = platform::openFolderAt(dir, name);
    if (child) {
      struct stat st;
      bool mountRoot = false;
      out.step = Step::Resisted;
      // A mount point stays, and nothing below it is touched.
      if (!platform::statOpenFolder(child.get(), st, mountRoot) || mountRoot || !scope_.holds(st))
        return out;
      // The folder opened must be the one that was judged, not one put in its place since.
      if (top && judged && *judged != platform::idOf(st)) return out;
      // The entry handed to the remover counts what it holds whatever its own name or flags.
      out.step = Step::Entered;
      out.fd = std::move(child);
      out.id = platform::idOf(st);
      out.countBelow = countBelow && (top || !hiddenFlag(st));
      return out;
    }
    const int err = errno;
    if (err == ENOENT) return out;
    if (err != ENOTDIR && err != ELOOP) {
      // Unreadable: it can still go when it is empty and in scope (a mount point refuses
      // with EBUSY).
      struct stat st;
      const bool ours = ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && scope_.holds(st);
      out.step = ours && removeEmptyFolder(dir, name) ? Step::Done : Step::Resisted;
      return out;
    }
    // Not a folder after all (replaced meanwhile, or its type was not given): judge it by
    // what it is now. O_NOFOLLOW answers ELOOP only for a link.
    seen = look(dir, name, seen.type, nullptr, true);
    if (seen.vanished) return out;
    if (!seen.haveStat) seen.type = err == ELOOP ? EntryType::Link : EntryType::Unknown;
    if (seen.type == EntryType::Folder) {
      out.step = Step::Resisted;
      return out;
    }
  }
  out.step = removeNonFolder(dir, name, seen, countSelf, scope_, bytes) ? Step::Done : Step::Resisted;
  return out;
}

bool Remover::removeEmptyFolder(int dir, const char* name) {
  return ::unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

Removal Remover::removeSeen(int parent, const char* name, const Look& seen, bool countSelf,
                            bool countBelow, bool top,
                            const std::optional<platform::FolderId>& judged) const {
  return Job(*this, stackLimit_).run(parent, name, seen, countSelf, countBelow, top, judged);
}

Removal Remover::removeHere(int parent, const char* name, EntryType type, const struct stat* known,
                            CountSelf countSelf) const {
  const Look first = look(parent, name, type, known, true);
  if (first.vanished) return {0, true};
  std::optional<platform::FolderId> judged;
  if (first.haveStat && first.type == EntryType::Folder) judged = platform::idOf(first.st);
  // A folder always counts what lies below it; only its own name decides nothing.
  return removeSeen(parent, name, first, countSelf == CountSelf::Yes, true, true, judged);
}

Removal Remover::remove(int parent, const DirEntry& entry, const struct stat* known,
                        CountSelf countSelf) {
  const Look first = look(parent, entry.name.c_str(), entry.type, known, true);
  if (first.vanished) return {0, true};
  // A folder seen for what it is goes on every worker; anything else is one step here.
  if (first.haveStat && first.type == EntryType::Folder)
    return removeFolder(scope_, parent, entry.name.c_str(), first, countSelf);
  return removeHere(parent, entry.name.c_str(), entry.type, first.haveStat ? &first.st : nullptr,
                    countSelf);
}

}  // namespace Cleaner::detail
