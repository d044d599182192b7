#include "viewmodel/version_order.hpp"

#include <cstddef>

namespace viewmodel {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digit run of `s` that starts at `i`, without its leading zeros; `i` moves past it.
std::string_view digitRun(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  std::string_view run = s.substr(start, i - start);
  while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
  return run;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Compared as text without leading zeros, so runs longer than any integer type work.
      const std::string_view x = digitRun(a, i);
      const std::string_view y = digitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
      continue;
    }
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool isNewerVersion(std::string_view latest, std::string_view current) {
  return !latest.empty() && compareVersions(latest, current) > 0;
}

}  // namespace viewmodel
