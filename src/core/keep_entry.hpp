#pragma once
// The one form of a keep entry, for every place that writes or compares one: the command
// line's --keep and --forget, the window's keep sheet, and through keptPlace the engine. An
// entry is stored as its writer named it, "~/…" or absolute, lexically normal; two entries
// are the same when they point at the same place, however each is written.
#include <string>
#include <string_view>

namespace Cz {

// `written` ("~/…" or absolute) with "." components and repeated or trailing slashes
// dropped, "~/" kept as written ("~/" alone is the whole home); "" when it names no path.
std::string keepEntry(std::string_view written);

// Where `entry` points: absolute and lexically normal, "~/" being platform::home().
std::string keepPlace(std::string_view entry);

// Whether the entries `a` and `b` point at the same place.
bool samePlace(std::string_view a, std::string_view b);

}  // namespace Cz
