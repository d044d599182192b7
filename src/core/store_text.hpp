#pragma once
// The settings store's text: how a document is read from it and laid out in it. Both
// bound their work by the document's nesting, so a file edited by hand (or by a hostile
// program) can neither exhaust the stack of a reader or writer nor make the next write
// balloon.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Cz {

// The deepest nesting a store document may have. A level is one object or array; the
// store's own object is level 1, so {"x": [[]]} has three. Real settings need three;
// anything past this bound is damage, not data.
inline constexpr int kMaxStoreDepth = 64;

// The object that `text` holds; nullopt when the text is not JSON, not an object, or
// nested deeper than kMaxStoreDepth. A too-deep value is never built, so neither
// parsing nor destroying a rejected document recurses past the bound.
std::optional<nlohmann::json> parseStoreText(std::string_view text);

// `doc` as the store writes it, ending in a line feed: the members of the object and the
// elements of its members one per line (two blanks per level), anything deeper on the
// line of the value that holds it. So each setting and each history entry sits on a line
// of its own for a hand edit, and the text grows only linearly with the document.
std::string storeText(const nlohmann::json& doc);

}  // namespace Cz
