// dirSize: the logical bytes of the visible files a folder holds. A removal counts more:
// every file that goes, hidden ones too (the remover counts what really went).
#include <fcntl.h>
#include <sys/stat.h>

#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/walker.hpp"
#include "platform/entry_stat.hpp"

namespace Cleaner {
namespace {

using detail::Verdict;
using platform::EntryType;

// Hidden entries are skipped, hidden folders not entered, links counted as the links they
// are, and nothing on another device looked at.
class Measure final : public detail::Rules {
 public:
  explicit Measure(const detail::Scope& scope) : scope_(scope) {}

  Verdict judge(int dir, const char* name, EntryType type, std::size_t) const override {
    Verdict verdict;
    if (detail::hiddenName(name) || type == EntryType::Special) return verdict;
    if (type == EntryType::Folder) {
      verdict.what = Verdict::What::Enter;
      return verdict;
    }
    if (!platform::lstatAt(dir, name, verdict.st, type)) return verdict;
    if (S_ISDIR(verdict.st.st_mode)) {
      verdict.what = Verdict::What::Enter;
      return verdict;
    }
    if (!scope_.holds(verdict.st) || detail::hiddenFlag(verdict.st)) return verdict;
    if (S_ISREG(verdict.st.st_mode) || S_ISLNK(verdict.st.st_mode)) verdict.what = Verdict::What::Count;
    return verdict;
  }

  bool walks(const detail::SweptFolder& child) const override { return !child.hiddenByFlag; }

 private:
  detail::Scope scope_;
};

}  // namespace

std::int64_t dirSize(const std::string& folder) {
  try {
    detail::SweptFolder top = detail::openSwept(folder);
    if (!top) return 0;
    // A measure removes nothing, so the context of a primitive called alone serves.
    const Measure rules(top.scope);
    return detail::walkSwept(detail::Context::alone(), std::move(top), rules);
  } catch (...) {  // out of memory: nothing measured
    return 0;
  }
}

}  // namespace Cleaner
