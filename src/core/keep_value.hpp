#pragma once
// The keep list as a settings document holds it, read so that a hand edit gone wrong
// never turns it off: a clean that took an unusable list for an empty one would delete
// what the user asked to keep. So every string the stored value holds is an entry,
// whatever shape it was written in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Cz {

// Whether `entry` is a path the keep list can take: absolute, or "~/…" for the home.
bool namesPath(std::string_view entry);

// A path is bytes, and JSON's strings are UTF-8: an entry that is no valid UTF-8 (a name
// written in another encoding) is stored as {"bytes": "<its bytes in lower-case hex>"},
// so that it keeps every byte through each read and write.
inline constexpr std::string_view kBytesKey = "bytes";
// The bytes that such an element holds; nothing for any other value.
std::optional<std::string> bytesEntry(const nlohmann::json& value);
// The bytes that lower-case hex digits stand for; nothing when `hex` is not such.
std::optional<std::string> fromHex(std::string_view hex);

struct KeepValue {
  std::vector<std::string> entries;
  // Elements that hold no string at all (a number, true, {}): nothing a clean could keep,
  // but what the user wrote, so an edit of the list writes them back after its entries.
  std::vector<nlohmann::json> unnamed;
};

// `value`, the document's "keep" (nullptr when there is none). A list of strings reads as
// it is. Of any other list, each element gives every string it holds at any depth: the
// values of an object, and those of its keys that name a path ({"path": "~/a"} and
// {"~/a": true} both give "~/a"). A lone value reads as a one-element list; null, alone or
// as an element, as nothing.
KeepValue readKeepValue(const nlohmann::json* value);

// What an edit stores: the entries (each valid UTF-8 one as a string, each other one as
// its bytes), then the unnamed elements as they were.
nlohmann::json storedKeepValue(const std::vector<std::string>& entries,
                               const std::vector<nlohmann::json>& unnamed);

}  // namespace Cz
