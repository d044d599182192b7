#include "cleaner/remover.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "cleaner/rules.hpp"
#include "platform/dir_reader.hpp"
#include "platform/dir_stack.hpp"

namespace Cleaner::detail {
namespace {

using platform::DirEntry;
using platform::DirStack;
using platform::EntryType;
using platform::Fd;

// Notes kept on each folder of the walk.
constexpr unsigned kResisted = 1;   // something below stays, so the folder stays too
constexpr unsigned kUncounted = 2;  // inside a hidden folder: removed, never counted

// What is known of one entry before acting on it.
struct Look {
  EntryType type = EntryType::Unknown;
  bool haveStat = false;
  bool vanished = false;
  struct stat st {};
};

Look look(int dir, const DirEntry& entry, const struct stat* known, bool wantStat) {
  Look result;
  result.type = entry.type;
  if (known) {
    result.st = *known;
    result.haveStat = true;
    result.type = platform::typeOf(known->st_mode);
    return result;
  }
  if (!wantStat && entry.type != EntryType::Unknown) return result;
  if (::fstatat(dir, entry.name.c_str(), &result.st, AT_SYMLINK_NOFOLLOW) == 0) {
    result.haveStat = true;
    result.type = platform::typeOf(result.st.st_mode);
  } else if (errno == ENOENT) {
    result.vanished = true;
  }
  return result;
}

// One removal: a walk over the tree of one entry with its own stack of folders.
class Job {
 public:
  explicit Job(dev_t dev) : dev_(dev) {}

  Removal run(int parent, const DirEntry& entry, const struct stat* known, CountSelf countSelf) {
    const Look first = look(parent, entry, known, true);
    if (first.vanished) return {0, true};
    // The folder opened must be the one that was judged, not one put in its place since.
    if (first.haveStat && first.type == EntryType::Folder) judged_ = platform::idOf(first.st);
    // A folder always counts what lies below it; only its own name decides nothing.
    const Step step = handle(parent, entry, first, countSelf == CountSelf::Yes, true);
    if (step != Step::Entered) return {bytes_, step == Step::Done};
    // The walk adds to bytes_: it must finish before bytes_ is read (the clauses of a
    // braced list are evaluated left to right).
    const bool gone = walk(parent);
    return {bytes_, gone};
  }

 private:
  enum class Step { Done, Resisted, Entered };

  // Removes a non-folder, or enters a folder (it is removed when the walk leaves it).
  Step handle(int dir, const DirEntry& entry, Look seen, bool countSelf, bool countBelow) {
    if (seen.type == EntryType::Folder || seen.type == EntryType::Unknown) {
      Fd child = platform::openFolderAt(dir, entry.name.c_str());
      if (child) return enter(entry, std::move(child), countBelow);
      const int err = errno;
      if (err == ENOENT) return Step::Done;
      if (err != ENOTDIR && err != ELOOP) {
        // Unreadable: it can still go when it is empty (a mount point refuses with EBUSY).
        return removeEmptyFolder(dir, entry.name) ? Step::Done : Step::Resisted;
      }
      // Not a folder after all (replaced meanwhile, or its type was not given): judge it by
      // what it is now. O_NOFOLLOW answers ELOOP only for a link.
      seen = look(dir, entry, nullptr, true);
      if (seen.vanished) return Step::Done;
      if (!seen.haveStat) seen.type = err == ELOOP ? EntryType::Link : EntryType::Unknown;
      if (seen.type == EntryType::Folder) return Step::Resisted;
    }
    return removeNonFolder(dir, entry.name, seen, countSelf) ? Step::Done : Step::Resisted;
  }

  Step enter(const DirEntry& entry, Fd child, bool countBelow) {
    struct stat st;
    if (::fstat(child.get(), &st) != 0 || st.st_dev != dev_) return Step::Resisted;
    if (stack_.empty() && judged_ && *judged_ != platform::idOf(st)) return Step::Resisted;
    // The entry handed to the remover counts what it holds whatever its own name or flags.
    if (!stack_.empty() && hiddenFlag(st)) countBelow = false;
    stack_.push(std::move(child), platform::idOf(st), entry.name, countBelow ? 0 : kUncounted);
    return Step::Entered;
  }

  bool removeNonFolder(int dir, const std::string& name, const Look& seen, bool counted) {
    // Sockets, FIFOs and device nodes stay; so does anything whose kind cannot be told.
    if (seen.type != EntryType::File && seen.type != EntryType::Link) return false;
    if (seen.haveStat && seen.st.st_dev != dev_) return false;
    if (::unlinkat(dir, name.c_str(), 0) == 0) {
      if (counted && seen.haveStat) bytes_ += seen.st.st_size;
      return true;
    }
    return errno == ENOENT;  // someone else removed it: done, but not by us
  }

  static bool removeEmptyFolder(int dir, const std::string& name) {
    return ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
  }

  // Walks the folder entered last to its end; true when it is gone.
  bool walk(int parent) {
    while (!stack_.empty()) {
      std::optional<DirEntry> entry = stack_.next();
      if (!entry) {
        DirStack::Left left;
        if (!stack_.pop(left)) return false;  // lost our way back up: leave the rest
        const bool resisted = (left.mark & kResisted) != 0;
        if (stack_.empty()) return !resisted && removeEmptyFolder(parent, left.name);
        if (resisted || !removeEmptyFolder(stack_.fd(), left.name)) stack_.mark() |= kResisted;
        continue;
      }
      bool counted = (stack_.mark() & kUncounted) == 0 && !hiddenName(entry->name);
      const int dir = stack_.fd();
      // A folder needs no stat before it is opened (its descriptor tells its device), nor
      // does an uncounted file whose type the listing gave; a counted file needs its size.
      const bool wantStat = counted && entry->type != EntryType::Folder;
      const Look seen = look(dir, *entry, nullptr, wantStat);
      if (seen.vanished) continue;
      if (seen.haveStat && hiddenFlag(seen.st)) counted = false;
      // Resisted means nothing was entered, so the folder on top is still this entry's parent.
      if (handle(dir, *entry, seen, counted, counted) == Step::Resisted) stack_.mark() |= kResisted;
    }
    return false;
  }

  dev_t dev_;
  std::optional<platform::FolderId> judged_;
  std::int64_t bytes_ = 0;
  DirStack stack_;
};

}  // namespace

Removal Remover::remove(int parent, const platform::DirEntry& entry, const struct stat* known,
                        CountSelf countSelf) {
  return Job(dev_).run(parent, entry, known, countSelf);
}

}  // namespace Cleaner::detail
