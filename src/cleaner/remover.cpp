#include "cleaner/remover.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "cleaner/bytes.hpp"
#include "cleaner/foresight.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/trash_info.hpp"
#include "platform/entry_stat.hpp"
#include "platform/folder_open.hpp"
#include "platform/shared_folder.hpp"

namespace Cleaner::detail {

using platform::EntryType;
using platform::Fd;

Look look(int dir, const char* name, EntryType type, const struct stat* known, Stat stat) {
  Look result;
  result.type = type;
  if (known) {
    result.st = *known;
    result.haveStat = true;
    result.type = platform::typeOf(known->st_mode);
    return result;
  }
  if (stat == Stat::IfUnknown && type != EntryType::Unknown) return result;
  if (platform::lstatAt(dir, name, result.st, type)) {
    result.haveStat = true;
    result.type = platform::typeOf(result.st.st_mode);
  } else if (errno == ENOENT) {
    result.vanished = true;
  }
  return result;
}

namespace {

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

}  // namespace

void Remover::resisted(const Place& at, Why why, int error) const {
  context_.resisted(at.path(), why, error);
}

bool Remover::kept(const std::string& path) const {
  if (context_.keep().keeps(path)) return true;
  const std::string item = trashedItemOf(path);
  return !item.empty() && context_.keep().keeps(item);
}

Step Remover::byPath(const Place& at) const {
  const std::string path = at.path();
  if (kept(path)) {
    resisted(at, Why::Kept);
    return Step::Resisted;
  }
  // Taken by an earlier item: the clean would find it gone and count nothing of it.
  if (dryRun() && context_.taken(path)) return Step::Done;
  return Step::Entered;
}

std::int64_t Remover::freedBy(const struct stat& st) const {
  // A file with other names frees nothing until its last name goes.
  if (st.st_nlink <= 1) return st.st_size;
  return context_.lastLinkGone(st) ? st.st_size : 0;
}

std::optional<Why> Remover::outside(const struct stat& st, bool shared) const {
  if (const std::optional<Why> why = outsideOf(scope_, st)) return why;
  if (shared && st.st_uid != ::geteuid()) return Why::OtherUser;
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
    if (seen.haveStat) addBytes(bytes, freedBy(seen.st));
    return true;
  }
  if (::unlinkat(at.dir, at.name, 0) == 0) {
    if (seen.haveStat) addBytes(bytes, freedBy(seen.st));
    return true;
  }
  if (errno == ENOENT) return true;  // someone else removed it: done, but not by us
  resisted(at, whyOf(errno), errno);
  return false;
}

Entered Remover::handle(const Place& at, const Look& seenFirst, Below below,
                        const std::optional<platform::FolderId>& judged, std::int64_t& bytes) const {
  Entered out;
  // Kept wherever it is reached: the same file or folder by another path is the same entry.
  if (seenFirst.haveStat && context_.keep().keeps(platform::idOf(seenFirst.st))) {
    resisted(at, Why::Kept);
    out.step = Step::Resisted;
    return out;
  }
  if (below.guarded) {
    if (const Step step = byPath(at); step != Step::Entered) {
      out.step = step;
      return out;
    }
  }
  Look seen = seenFirst;
  if (seen.type == EntryType::Folder || seen.type == EntryType::Unknown) {
    platform::FolderBelow child = platform::openFolderBelow(at.dir, at.name);
    if (child.fd) {
      const struct stat& st = child.st;
      out.step = Step::Resisted;
      if (!child.read) {
        resisted(at, whyOf(child.error), child.error);
        return out;
      }
      // A mount point stays, and nothing below it is touched.
      if (child.mountRoot) {
        resisted(at, Why::MountPoint);
        return out;
      }
      if (const std::optional<Why> why = outside(st, below.shared)) {
        resisted(at, *why);
        return out;
      }
      // The folder opened must be the one that was judged, not one put in its place since.
      if (judged && *judged != platform::idOf(st)) return out;
      if (context_.keep().keeps(platform::idOf(st))) {
        resisted(at, Why::Kept);
        return out;
      }
      // Opened before anything in it is removed, so its times are still its own.
      if (keptAsRecent(scope_, st)) {
        resisted(at, Why::Recent);
        return out;
      }
      out.step = Step::Entered;
      out.id = platform::idOf(st);
      // Below a folder that holds no kept path and nothing an earlier item took, no path
      // needs checking.
      out.below.guarded = context_.keep().reachesBelow(platform::idOf(st)) ||
                          (below.guarded && (context_.keep().reachesBelow(at.path()) ||
                                             (dryRun() && context_.overlapsEarlier(at.path()))));
      // Other users could have put anything below a folder they can write.
      out.below.shared = below.shared || (!scope_.owner && platform::writableByOthers(st));
      out.fd = std::move(child.fd);
      return out;
    }
    const int err = child.error;
    if (err == ENOENT) return out;
    if (err != ENOTDIR && err != ELOOP) {
      // Unreadable: what is inside cannot be seen, so whether it would go cannot be
      // foreseen either; it stays, in a clean as in the preview that lists it staying.
      struct stat st;
      out.step = Step::Resisted;
      if (!platform::lstatAt(at.dir, at.name, st, EntryType::Folder) || outside(st, below.shared)) return out;
      resisted(at, whyOf(err), err);
      return out;
    }
    // Not a folder after all (replaced meanwhile, or its type was not given): judge it by
    // what it is now. O_NOFOLLOW answers ELOOP only for a link.
    seen = look(at.dir, at.name, seen.type, nullptr, Stat::Always);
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
    const int refusal = platform::lstatAt(at.dir, at.name, st, EntryType::Folder)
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
  itemDone(path, removal, seen.haveStat ? modified(seen.st).tv_sec : 0, {});
}

void Remover::itemDone(const std::string& path, const Removal& removal, std::int64_t when,
                       std::string original) const {
  // An item of which nothing went (or would go) is no item, in a clean and a preview alike.
  if (!removal.gone && removal.bytes == 0) return;
  context_.item(Item{path, removal.bytes, !removal.gone, when, std::move(original)});
}

void Rules::handedOver(const Remover& remover, const std::string& path, const char*, const Removal& removal,
                       const Look& seen) const {
  remover.itemDone(path, removal, seen);
}

}  // namespace Cleaner::detail
