#include "core/keep_value.hpp"

namespace Cz {
namespace {

using Json = nlohmann::json;

// Documents come from the store's parser, which bounds their nesting, so the recursion
// is bounded too.
void collectStrings(const Json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    out.push_back(value.get<std::string>());
  } else if (value.is_array()) {
    for (const Json& element : value) collectStrings(element, out);
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (namesPath(key)) out.push_back(key);
      collectStrings(member, out);
    }
  }
}

}  // namespace

bool namesPath(std::string_view entry) {
  return entry.starts_with('/') || entry.starts_with("~/");
}

KeepValue readKeepValue(const Json* value) {
  KeepValue keep;
  if (!value || value->is_null()) return keep;
  const auto take = [&keep](const Json& element) {
    if (element.is_null()) return;  // JSON's own "nothing": there is nothing to write back
    const std::size_t before = keep.entries.size();
    collectStrings(element, keep.entries);
    if (keep.entries.size() == before) keep.unnamed.push_back(element);
  };
  if (value->is_array()) {
    for (const Json& element : *value) take(element);
  } else {
    take(*value);
  }
  return keep;
}

Json storedKeepValue(const std::vector<std::string>& entries, const std::vector<Json>& unnamed) {
  Json stored = Json::array();
  for (const std::string& entry : entries) stored.push_back(entry);
  for (const Json& element : unnamed) stored.push_back(element);
  return stored;
}

}  // namespace Cz
