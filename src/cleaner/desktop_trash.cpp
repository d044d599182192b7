// The desktop trash of freedesktop.org ($XDG_DATA_HOME/Trash): an item goes when it was
// trashed more than the limit ago, which its info file tells; its own modification time
// is only a fallback, since a file moved to the trash keeps the time of its last edit.
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/desktop_trash.hpp"
#include "cleaner/bytes.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/trash_info.hpp"
#include "cleaner/walker.hpp"
#include "platform/atomic_file.hpp"
#include "platform/entry_stat.hpp"

namespace Cleaner::detail {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";
constexpr std::size_t kMostInfoBytes = 64 * 1024;          // an info file is a few lines
constexpr std::size_t kMostSizesBytes = 16 * 1024 * 1024;  // a line per trashed folder
constexpr std::string_view kSizesTemp = "directorysizes.new-";  // followed by the writer's pid

// The text of the plain file `name` of `dir`, in scope and no larger than `most`, with its
// lstat in `st`; nothing when it is not such a file or cannot be read.
std::optional<std::string> readSmallFile(int dir, const char* name, std::size_t most, const Scope& scope,
                                         struct stat& st) {
  platform::Fd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !scope.holds(st) ||
      static_cast<std::uint64_t>(st.st_size) > most)
    return std::nullopt;
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

// What an item's info file tells: when it was trashed (its DeletionDate, else the info
// file's own time; nothing without an info file) and where it was.
struct Trashed {
  std::optional<struct timespec> at;
  std::string original;
};

Trashed trashed(int info, const std::string& infoName, const Scope& scope, const std::string& base) {
  struct stat st;
  const std::optional<std::string> text = readSmallFile(info, infoName.c_str(), kMostInfoBytes, scope, st);
  if (!text) {
    if (!platform::lstatAt(info, infoName.c_str(), st) || !scope.holds(st)) return {};
    return {modified(st), {}};
  }
  const std::optional<std::time_t> date = deletionDate(*text);
  return {date ? timespec{*date, 0} : modified(st), originalPath(*text, base)};
}

// Reports the trashed item at `path` as one item, by when it was trashed and where it was.
void reportTrashed(const Remover& remover, const std::string& path, const Removal& removal, const Look& seen,
                   const Trashed& info) {
  const std::int64_t when = info.at ? info.at->tv_sec : seen.haveStat ? modified(seen.st).tv_sec : 0;
  remover.itemDone(path, removal, when, info.original);
}

// Rewrites directorysizes without the lines of the folders that went, whole
// (platform/atomic_file.hpp), so a reader never sees half of it.
void dropSizes(int trash, const Scope& scope, const std::set<std::string>& gone) {
  struct stat st;
  const std::optional<std::string> text = readSmallFile(trash, "directorysizes", kMostSizesBytes, scope, st);
  if (!text) return;
  const std::string kept = withoutItems(*text, gone);
  if (kept.size() == text->size()) return;
  platform::replaceFile(trash, "directorysizes", kept, std::string(kSizesTemp) + std::to_string(::getpid()),
                        st.st_mode & 07777);
}

// Why the trash passes over the name `name`, if it does.
std::optional<Why> passedOver(std::string_view name) {
  if (hiddenName(name)) return Why::Hidden;
  if (protectedName(name)) return Why::Protected;
  return std::nullopt;
}

// What a rewrite of directorysizes killed before its rename left behind: a temporary file
// whose process is gone, at the top of a trash. Nothing else there is judged.
class StaleSizes final : public OneLevelRules {
 public:
  Verdict judge(int dir, const char* name, platform::EntryType type, std::size_t) const override {
    const std::string_view named(name);
    if (!named.starts_with(kSizesTemp)) return {};
    const std::string_view digits = named.substr(kSizesTemp.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return {};
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) return {};
    Verdict verdict;
    if (!platform::lstatAt(dir, name, verdict.st, type) || !S_ISREG(verdict.st.st_mode)) return {};
    verdict.haveStat = true;
    verdict.what = Verdict::What::Remove;
    return verdict;
  }
};

// The items of files/ trashed before the cutoff, each handed over whole, and the info file
// of each that went wholly, removed with it and counted in its item; which of them went, for
// directorysizes to follow.
class TrashedItems final : public OneLevelRules {
 public:
  TrashedItems(const Context& context, const Scope& scope, const SweptFolder& info, Cutoff cutoff,
               const std::string& base)
      : context_(context), scope_(scope), info_(info), cutoff_(cutoff), base_(base) {}

  Verdict judge(int dir, const char* name, platform::EntryType type, std::size_t) const override {
    if (const std::optional<Why> why = passedOver(name)) return Verdict::skip(*why);
    Verdict verdict;
    if (!platform::lstatAt(dir, name, verdict.st, type)) return verdict;
    if (const std::optional<Why> why = outsideOf(scope_, verdict.st)) return Verdict::skip(*why);
    const std::optional<struct timespec> date = trashed(info_.fd.get(), infoName(name), info_.scope, base_).at;
    if (!olderThan(date ? *date : modified(verdict.st), cutoff_)) return Verdict::skip(Why::Young);
    verdict.what = Verdict::What::Remove;
    verdict.haveStat = true;
    return verdict;
  }


  // The info file goes only once the item is wholly gone, so that what resisted can still be
  // restored from the file manager; read before it goes, for the item's report.
  void handedOver(const Remover& remover, const std::string& path, const char* name, const Removal& removal,
                  const Look& seen) const override {
    const std::string info = infoName(name);
    const Trashed told = trashed(info_.fd.get(), info, info_.scope, base_);
    Removal whole = removal;
    if (removal.gone) {
      struct stat st;
      if (platform::lstatAt(info_.fd.get(), info.c_str(), st) && S_ISREG(st.st_mode)) {
        const Removal ofInfo =
            takeEntry(Remover(context_, info_.scope), {info_.fd.get(), info_.path, info.c_str()}, platform::EntryType::File, &st);
        addBytes(whole.bytes, ofInfo.bytes);
        whole.gone = ofInfo.gone;
        addBytes(infoBytes_, ofInfo.bytes);
      }
      std::lock_guard<std::mutex> guard(lock_);
      gone_.insert(name);
    }
    reportTrashed(remover, path, whole, seen, told);
  }

  std::set<std::string> gone() const {
    std::lock_guard<std::mutex> guard(lock_);
    return gone_;
  }
  // The bytes of the info files that went with their items, which the walk does not count.
  std::int64_t infoBytes() const { return infoBytes_; }

 private:
  static std::string infoName(const char* name) { return std::string(name).append(kInfoSuffix); }

  const Context& context_;
  Scope scope_;
  const SweptFolder& info_;
  Cutoff cutoff_;
  const std::string& base_;
  mutable std::mutex lock_;
  mutable std::set<std::string> gone_;
  mutable std::atomic<std::int64_t> infoBytes_{0};
};

// The info files whose item is gone otherwise (removed by hand, or never moved in), once
// they are old, in one walk of info/; each reported as the item it stood for.
class OrphanedInfo final : public OneLevelRules {
 public:
  OrphanedInfo(const SweptFolder& files, const Scope& scope, Cutoff cutoff, const std::string& base)
      : files_(files), scope_(scope), cutoff_(cutoff), base_(base) {}

  Verdict judge(int dir, const char* name, platform::EntryType, std::size_t) const override {
    if (const std::optional<Why> why = passedOver(name)) return Verdict::skip(*why);
    Verdict verdict;
    const std::string_view info(name);
    if (!info.ends_with(kInfoSuffix) || info.size() == kInfoSuffix.size() ||
        !platform::lstatAt(dir, name, verdict.st) || !S_ISREG(verdict.st.st_mode))
      return Verdict::skip(Why::Unmatched);
    const std::string item(info.substr(0, info.size() - kInfoSuffix.size()));
    struct stat st;
    if (platform::lstatAt(files_.fd.get(), item.c_str(), st) || errno != ENOENT)
      return Verdict::skip(Why::Unmatched);
    Trashed told = trashed(dir, name, scope_, base_);
    if (!told.at || !olderThan(*told.at, cutoff_)) return Verdict::skip(Why::Young);
    {
      std::lock_guard<std::mutex> guard(lock_);
      chosen_[name] = std::move(told);
    }
    verdict.what = Verdict::What::Remove;
    verdict.haveStat = true;
    return verdict;
  }


  // What its info told when it was chosen: by now a clean has removed it.
  void handedOver(const Remover& remover, const std::string& path, const char* name, const Removal& removal,
                  const Look& seen) const override {
    Trashed told;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (const auto it = chosen_.find(name); it != chosen_.end()) {
        told = std::move(it->second);
        chosen_.erase(it);
      }
    }
    reportTrashed(remover, path, removal, seen, told);
  }

 private:
  const SweptFolder& files_;
  Scope scope_;
  Cutoff cutoff_;
  const std::string& base_;
  mutable std::mutex lock_;
  mutable std::map<std::string, Trashed> chosen_;
};

}  // namespace

bool usersOwn(const SweptFolder& folder) {
  struct stat st;
  return folder && ::fstat(folder.fd.get(), &st) == 0 && st.st_uid == ::geteuid() &&
         ::faccessat(folder.fd.get(), ".", R_OK | X_OK, AT_EACCESS) == 0;
}

std::int64_t sweepDesktopTrash(const Context& context, const SweptFolder& top, int days, const std::string& base) {
  std::int64_t freed = 0;
  try {
    const Cutoff cutoff = cutoffDaysAgo(days);
    if (!top) return 0;
    const SweptFolder files = openBelow(top, "files");
    const SweptFolder info = openBelow(top, "info");
    // Without its info files the age of an item cannot be told (its own time may be years
    // old though it was trashed an hour ago); without its items every info file would look
    // orphaned. Either part untrusted leaves the whole trash alone.
    if (!usersOwn(files) || !usersOwn(info)) return 0;
    // The items first, all in one walk, each with its info file.
    const TrashedItems items(context, files.scope, info, cutoff, base);
    SweptFolder walked = again(files);
    if (walked) {
      addBytes(freed, walkSwept(context, std::move(walked), items));
      addBytes(freed, items.infoBytes());  // counted by the walk, so only after it
    }
    if (SweptFolder infos = again(info)) addBytes(freed, walkSwept(context, std::move(infos), OrphanedInfo(files, info.scope, cutoff, base)));
    if (SweptFolder tops = again(top)) addBytes(freed, walkSwept(context, std::move(tops), StaleSizes()));
    if (const std::set<std::string> gone = items.gone(); !gone.empty() && !context.dryRun())
      dropSizes(top.fd.get(), top.scope, gone);
  } catch (...) {  // out of memory: keep what went
  }
  return freed;
}

}  // namespace Cleaner::detail
