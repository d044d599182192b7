#include "core/store_text.hpp"

#include <vector>

namespace Cz {
namespace {

using Json = nlohmann::json;

// Containers up to this level (the store's object is level 1) get one line per entry.
constexpr int kSpreadLevels = 2;

std::string compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void layOut(std::string& out, const Json& value, int level) {
  if (level > kSpreadLevels || !value.is_structured() || value.empty()) {
    out += compact(value);
    return;
  }
  const std::string indent(2 * static_cast<std::size_t>(level), ' ');
  out += value.is_object() ? '{' : '[';
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    out += first ? "\n" : ",\n";
    first = false;
    out += indent;
    if (value.is_object()) out += compact(it.key()) + ": ";
    layOut(out, *it, level + 1);
  }
  out += '\n';
  out.append(indent.size() - 2, ' ');
  out += value.is_object() ? '}' : ']';
}

}  // namespace

std::optional<Json> parseStoreText(std::string_view text) {
  bool tooDeep = false;
  // The values of every top-level "keep": JSON lets a name appear twice and the parser
  // keeps the last, but each one the user wrote must hold.
  std::vector<Json> keeps;
  bool keepNext = false;
  // The parser gives each container the number of containers around it. Refusing to
  // keep one past the bound means its contents are only scanned, never built.
  const Json::parser_callback_t bounded = [&](int enclosing, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    const bool opens = event == Event::object_start || event == Event::array_start;
    if (opens && enclosing >= kMaxStoreDepth) tooDeep = true;
    if (enclosing == 1) {
      if (event == Event::key) {
        keepNext = parsed == "keep";
      } else if (keepNext && (event == Event::value || event == Event::object_end || event == Event::array_end)) {
        keeps.push_back(parsed);
        keepNext = false;
      }
    }
    return !tooDeep;
  };
  Json doc = Json::parse(text, bounded, /*allow_exceptions=*/false);
  if (tooDeep || doc.is_discarded() || !doc.is_object()) return std::nullopt;
  // Read as a list of lists, the keep value gives every entry of each (core/keep_value.hpp).
  if (keeps.size() > 1) doc["keep"] = std::move(keeps);
  return doc;
}

std::string storeText(const Json& doc) {
  std::string out;
  layOut(out, doc, 1);
  out += '\n';
  return out;
}

}  // namespace Cz
