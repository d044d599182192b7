#include "core/keep_value.hpp"

#include <optional>

#include "core/path_text.hpp"

namespace Cz {
namespace {

using Json = nlohmann::json;

// Documents come from the store's parser, which bounds their nesting, so the recursion
// is bounded too.
void collectStrings(const Json& value, std::vector<std::string>& out) {
  if (std::optional<std::string> bytes = bytesEntry(value)) {
    out.push_back(std::move(*bytes));
  } else if (value.is_string()) {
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

std::optional<std::string> fromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<std::string> bytesEntry(const Json& value) {
  if (!value.is_object() || value.size() != 1 || !value.contains(kBytesKey)) return std::nullopt;
  const Json& hex = value[std::string(kBytesKey)];
  return hex.is_string() ? fromHex(hex.get<std::string>()) : std::nullopt;
}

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
  static constexpr char kHex[] = "0123456789abcdef";
  Json stored = Json::array();
  for (const std::string& entry : entries) {
    if (validUtf8(entry)) {
      stored.push_back(entry);
      continue;
    }
    std::string hex;
    for (const char c : entry) {
      const auto byte = static_cast<unsigned char>(c);
      hex += kHex[byte >> 4];
      hex += kHex[byte & 0xF];
    }
    stored.push_back(Json{{std::string(kBytesKey), hex}});
  }
  for (const Json& element : unnamed) stored.push_back(element);
  return stored;
}

}  // namespace Cz
