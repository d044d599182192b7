// The two age-based sweeps. They only decide what goes; the remover removes it.
#include <fcntl.h>
#include <sys/stat.h>

#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/sweeps.hpp"
#include "cleaner/walker.hpp"
#include "platform/entry_stat.hpp"

namespace Cleaner {
namespace {

using detail::Verdict;
using platform::EntryType;

Verdict verdictOf(Verdict::What what) {
  Verdict verdict;
  verdict.what = what;
  return verdict;
}

// How the age of an entry is told: by its own modification time, or by the newest one in
// its whole tree.
enum class Age { Own, WholeTree };

// Entries of the swept folder older than the cutoff go whole; a young folder is judged
// entry by entry, down to the depth asked for, and stays.
class OldChildren final : public detail::Rules {
 public:
  OldChildren(const detail::Scope& scope, detail::Cutoff cutoff, int maxDepth, Age age)
      : scope_(scope), cutoff_(cutoff), maxDepth_(maxDepth), age_(age) {}

  Verdict judge(int dir, const char* name, EntryType type, std::size_t depth) const override {
    // Protected names are neither judged nor entered, at any depth.
    if (detail::hiddenName(name)) return Verdict::skip(Why::Hidden);
    if (detail::protectedName(name)) return Verdict::skip(Why::Protected);
    if (depth == 1 && scope_.owner && detail::serviceTempName(name)) return Verdict::skip(Why::ServiceTemp);
    Verdict verdict;
    verdict.haveStat = platform::lstatAt(dir, name, verdict.st, type);
    const struct stat& st = verdict.st;
    if (verdict.haveStat) {
      if (const std::optional<Why> why = detail::outsideOf(scope_, st)) return Verdict::skip(*why);
      if (detail::hiddenFlag(st)) return Verdict::skip(Why::Hidden);
    }
    // What cannot be read is taken for an old plain file; the remover still refuses
    // sockets, FIFOs, devices and other file systems.
    if (!verdict.haveStat) {
      verdict.what = Verdict::What::Remove;
      return verdict;
    }
    // A young folder is judged entry by entry down to the depth asked for.
    const bool folder = S_ISDIR(st.st_mode);
    const Verdict::What young =
        folder && depth < static_cast<std::size_t>(maxDepth_) ? Verdict::What::Enter : Verdict::What::Skip;
    if (young == Verdict::What::Enter) verdict.expect = platform::idOf(st);
    if (!detail::olderThan(st, cutoff_) || (age_ == Age::WholeTree && detail::touchedSince(st, cutoff_))) {
      verdict.what = young;
      if (young == Verdict::What::Skip) verdict.why = Why::Young;
    } else if (age_ == Age::WholeTree && folder) {
      // Old only when nothing in its tree is younger, which the walk finds out.
      verdict.what = Verdict::What::Untouched;
      verdict.otherwise = young;
    } else {
      verdict.what = Verdict::What::Remove;
    }
    return verdict;
  }

  bool walks(const detail::SweptFolder&) const override { return true; }

 private:
  detail::Scope scope_;
  detail::Cutoff cutoff_;
  int maxDepth_;
  Age age_;
};

// Hidden entries and the insides of bundles are included: only folders are spared.
class OldFiles final : public detail::Rules {
 public:
  OldFiles(const detail::Scope& scope, detail::Cutoff cutoff, std::int64_t minSize)
      : scope_(scope), cutoff_(cutoff), minSize_(minSize) {}

  Verdict judge(int dir, const char* name, EntryType type, std::size_t) const override {
    if (type == EntryType::Special) return Verdict::skip(Why::Special);
    if (type == EntryType::Folder) return verdictOf(Verdict::What::Enter);
    Verdict verdict;
    if (!platform::lstatAt(dir, name, verdict.st, type)) return {};
    const struct stat& st = verdict.st;
    if (S_ISDIR(st.st_mode)) return verdictOf(Verdict::What::Enter);
    if (const std::optional<Why> why = detail::outsideOf(scope_, st)) return Verdict::skip(*why);
    if (!detail::olderThan(st, cutoff_)) return Verdict::skip(Why::Young);
    if (st.st_size < minSize_) return Verdict::skip(Why::TooSmall);
    verdict.haveStat = true;
    verdict.what = Verdict::What::Remove;
    return verdict;
  }

  bool walks(const detail::SweptFolder&) const override { return true; }

 private:
  detail::Scope scope_;
  detail::Cutoff cutoff_;
  std::int64_t minSize_;
};

// Each entry point keeps what was freed before anything went wrong (memory running out is
// the one thing that could throw).
std::int64_t sweepOldChildren(const detail::Context& context, detail::SweptFolder top, int days, int maxDepth,
                              Age age) {
  try {
    const detail::Cutoff cutoff = detail::cutoffDaysAgo(days);
    if (!top) return 0;
    if (age == Age::WholeTree) top.scope.untouchedBefore = cutoff;
    const OldChildren rules(top.scope, cutoff, maxDepth, age);
    return detail::walkSwept(context, std::move(top), rules);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::int64_t detail::cleanOldChildren(const Context& context, const std::string& folder, int days, int maxDepth) {
  return sweepOldChildren(context, openSwept(folder), days, maxDepth, Age::Own);
}

std::int64_t detail::cleanOldTrees(const Context& context, const std::string& folder, int days, int maxDepth) {
  return sweepOldChildren(context, openSwept(folder), days, maxDepth, Age::WholeTree);
}

std::int64_t detail::sweepOldTrees(const Context& context, SweptFolder folder, int days, int maxDepth) {
  return sweepOldChildren(context, std::move(folder), days, maxDepth, Age::WholeTree);
}

std::int64_t detail::cleanOldFiles(const Context& context, const std::string& folder, int days,
                                   std::int64_t minSize) {
  try {
    const Cutoff cutoff = cutoffDaysAgo(days);
    SweptFolder top = openSwept(folder);
    if (!top) return 0;
    const OldFiles rules(top.scope, cutoff, minSize);
    return walkSwept(context, std::move(top), rules);
  } catch (...) {
    return 0;
  }
}

std::int64_t cleanOldChildren(const std::string& folder, int days, int maxDepth) {
  return detail::cleanOldChildren(detail::Context::alone(), folder, days, maxDepth);
}

std::int64_t cleanOldTrees(const std::string& folder, int days, int maxDepth) {
  return detail::cleanOldTrees(detail::Context::alone(), folder, days, maxDepth);
}

std::int64_t cleanOldFiles(const std::string& folder, int days, std::int64_t minSize) {
  return detail::cleanOldFiles(detail::Context::alone(), folder, days, minSize);
}

}  // namespace Cleaner
