/*
 * Entries are normalised as text here, and compared by the place they resolve to.
 */
#include "core/keep_entry.hpp"

#include "cleaner/keep.hpp"
#include "platform/places.hpp"

namespace Cz {

std::string keepEntry(std::string_view written) {
  const bool inHome = written.starts_with("~/");
  // Only "~" is cut, so the rest stays absolute: "~/a//b/" is normalised as "/a//b/" and returned
  // as "~/a/b".
  const std::string normal = Cleaner::detail::lexicallyNormal(inHome ? written.substr(1) : written);
  if (normal.empty()) return {};
  return inHome ? "~" + normal : normal;
}

std::string keepPlace(std::string_view entry) { return Cleaner::detail::keptPlace(entry, platform::home()); }

bool samePlace(std::string_view a, std::string_view b) {
  const std::string place = keepPlace(a);
  return !place.empty() && place == keepPlace(b);
}

}  // namespace Cz
