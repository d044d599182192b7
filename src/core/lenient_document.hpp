#pragma once
// What a settings text that does not parse as JSON still says, member by member: a
// trailing comma, a comment or a lost quote must not cost the user every setting, and a
// switch the user turned off must not read as on. Every member whose value reads to its
// end is taken as written; a value cut short is taken as far as it reads, and its name is
// listed as not made out, so a reader can fail closed where a guess would be unsafe.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Cz {

struct LenientDocument {
  // Every top-level member read whole, the last one of a name winning.
  nlohmann::json doc = nlohmann::json::object();
  // Every member cut short, with what it held up to the damage (a container keeps the
  // values it held whole): for a reader that can use part of a value safely.
  nlohmann::json partial = nlohmann::json::object();
  // The names of members whose value was cut short, and of the known names of `names`
  // that appear in a word or a string where no member begins (a lost quote or colon).
  std::vector<std::string> unreadable;
  // The text opened an object and never closed it: the end of the text may have taken
  // members with it. (A text that opens none is no settings object at all.)
  bool cutOff = false;
};

// Reads `text` without recursion, so a hostile depth costs only a byte per level; a value
// nested deeper than the store's bound (core/store_text.hpp) is cut short there. `names`
// are the members a reader cares about, for telling which of them a mangled key may be.
LenientDocument readLeniently(std::string_view text, const std::vector<std::string_view>& names);

}  // namespace Cz
