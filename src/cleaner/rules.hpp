#pragma once
// A sweep's rules: the verdict on each entry that the walker asks for, and the small
// judgements every sweep shares: what is its own, what is hidden, what is protected, what
// is old.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cleaner/cleaner.hpp"
#include "platform/clock.hpp"
#include "platform/entry.hpp"
#include "platform/entry_stat.hpp"

namespace Cleaner::detail {

// A moment to the nanosecond, compared with a file's modification time at full precision.
struct Cutoff {
  std::int64_t sec = 0;
  std::int64_t nsec = 0;
};

// What one sweep may touch: its own file system and, in a folder that every user can
// write (/tmp), only what belongs to the user who runs it, so that another user's files
// are never judged, entered or removed there, not even by root.
struct Scope {
  dev_t dev = 0;
  std::optional<uid_t> owner;  // set only for such shared folders
  // Set by a rule that judges whole trees by their newest time: whatever was modified or
  // changed at or after it stays, checked again as each entry goes, so that nothing
  // written while the clean runs goes with it.
  std::optional<Cutoff> untouchedBefore;
  bool holds(const struct stat& st) const {
    return st.st_dev == dev && (!owner || st.st_uid == *owner);
  }
};

// Why `st` lies outside what `scope` may touch; nothing when it lies inside.
inline std::optional<Why> outsideOf(const Scope& scope, const struct stat& st) {
  if (st.st_dev != scope.dev) return Why::OtherFileSystem;
  if (!scope.holds(st)) return Why::OtherUser;
  return std::nullopt;
}

// Hidden entries are neither judged nor counted. A leading dot is enough to know, so such
// names are passed over without a stat.
inline bool hiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// macOS also hides entries by a flag, which only a stat can tell.
inline bool hiddenFlag([[maybe_unused]] const struct stat& st) {
#ifdef __APPLE__
  return (st.st_flags & UF_HIDDEN) != 0;
#else
  return false;
#endif
}

// Our own files (the log in the swept logs folder, above all) must survive every sweep.
inline bool protectedName(std::string_view name) {
  return name.find("Tavrin") != std::string_view::npos ||
         name.find("Rererodidod") != std::string_view::npos;
}

// In a shared temporary folder, the private temporary folders that systemd gives each
// service belong to the running service whatever their age (systemd's own cleaning of
// /tmp leaves them alone too).
inline bool serviceTempName(std::string_view name) { return name.starts_with("systemd-private-"); }

// now() minus `seconds`.
inline Cutoff cutoffSecondsAgo(std::int64_t seconds) {
  const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              platform::now().time_since_epoch())
                              .count();
  std::int64_t sec = ns / 1000000000;
  std::int64_t nsec = ns % 1000000000;
  if (nsec < 0) {
    nsec += 1000000000;
    --sec;
  }
  return Cutoff{sec - seconds, nsec};
}

// now() minus whole days of 86,400 seconds: no calendar, so daylight saving plays no part.
inline Cutoff cutoffDaysAgo(int days) { return cutoffSecondsAgo(std::int64_t{days} * 86400); }

// Old means strictly before the cutoff; an entry modified at the cutoff stays.
inline bool olderThan(const struct timespec& t, Cutoff cutoff) {
  return t.tv_sec < cutoff.sec || (t.tv_sec == cutoff.sec && t.tv_nsec < cutoff.nsec);
}

// The modification and change times, to the nanosecond, by each platform's name for them.
#ifdef __APPLE__
inline const struct timespec& modified(const struct stat& st) { return st.st_mtimespec; }
inline const struct timespec& changed(const struct stat& st) { return st.st_ctimespec; }
#else
inline const struct timespec& modified(const struct stat& st) { return st.st_mtim; }
inline const struct timespec& changed(const struct stat& st) { return st.st_ctim; }
#endif

inline bool olderThan(const struct stat& st, Cutoff cutoff) { return olderThan(modified(st), cutoff); }

// Modified or changed at or after the cutoff. The change time moves when a file is written,
// renamed or unpacked with old modification times, which the modification time hides.
inline bool touchedSince(const struct stat& st, Cutoff cutoff) {
  return !olderThan(modified(st), cutoff) || !olderThan(changed(st), cutoff);
}

// Whether the scope's whole-tree rule keeps `st` now.
inline bool keptAsRecent(const Scope& scope, const struct stat& st) {
  return scope.untouchedBefore && touchedSince(st, *scope.untouchedBefore);
}

struct SweptFolder;
struct Removal;
struct Look;
class Remover;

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
  // An entry it chose to remove, at `path` and named `name` in its folder, is done with:
  // from any worker, once what went of it (`removal`) is known; `seen` is what it was.
  // Reports it as an item of the run by `remover`; a rule whose items are more than the
  // entry (a trashed item and its info file) reports them its own way.
  virtual void handedOver(const Remover& remover, const std::string& path, const char* name,
                          const Removal& removal, const Look& seen) const;
};

// The rules of a sweep that judges the entries of its folder alone: nothing below them is
// walked.
class OneLevelRules : public Rules {
 public:
  bool walks(const SweptFolder&) const override { return false; }
};

// The entry `name` of `dir` handed to the remover with its lstat, when that can be read and
// shows it in `scope`; else a verdict that keeps it, with its reason (none when unread).
inline Verdict removalInScope(int dir, const char* name, platform::EntryType type, const Scope& scope) {
  Verdict verdict;
  if (!platform::lstatAt(dir, name, verdict.st, type)) return {};
  if (const std::optional<Why> why = outsideOf(scope, verdict.st)) return Verdict::skip(*why);
  verdict.haveStat = true;
  verdict.what = Verdict::What::Remove;
  return verdict;
}

}  // namespace Cleaner::detail
