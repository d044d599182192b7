#include "core/document.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "core/setting_keys.hpp"

namespace Cz::doc {

const Json* member(const Json& d, std::string_view key) {
  if (!d.is_object()) return nullptr;
  const auto it = d.find(std::string(key));
  return it == d.end() ? nullptr : &*it;
}

std::optional<bool> getBool(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<std::int64_t> getInt(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v->is_number_integer()) return v->get<std::int64_t>();
  return std::nullopt;
}

std::optional<double> getNumber(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

std::optional<std::string> getString(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<std::vector<std::string>> getStrings(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(v->size());
  for (const Json& element : *v) {
    if (!element.is_string()) return std::nullopt;
    out.push_back(element.get<std::string>());
  }
  return out;
}

std::optional<std::map<std::string, bool>> getBoolMap(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v || !v->is_object()) return std::nullopt;
  std::map<std::string, bool> out;
  for (const auto& [name, value] : v->items()) {
    if (!value.is_boolean()) return std::nullopt;
    out.emplace(name, value.get<bool>());
  }
  return out;
}

std::optional<dates::Date> getDate(const Json& d, std::string_view key) {
  const Json* v = member(d, key);
  if (!v) return std::nullopt;
  return dates::decode(*v);
}

void put(Json& d, std::string_view key, Json value) {
  if (!d.is_object()) d = Json::object();
  d[std::string(key)] = std::move(value);
}

void remove(Json& d, std::string_view key) {
  if (d.is_object()) d.erase(std::string(key));
}

std::int64_t totalFreed(const Json& d) {
  const std::optional<double> stored = getNumber(d, kTotalFreed);
  if (!stored) return 0;
  // Only a hand edit can leave a number that is not a whole count within 64 bits; such a
  // total reads 0 (as if absent) rather than some clamped figure that was never freed.
  // The bounds are exact doubles: -2^63 is representable, 2^63 is the first value past.
  const double value = *stored;
  if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
    return 0;
  return static_cast<std::int64_t>(value);  // truncates toward zero
}

void setTotalFreed(Json& d, std::int64_t bytes) {
  put(d, kTotalFreed, static_cast<double>(bytes));
}

std::vector<std::string> history(const Json& d) {
  return getStrings(d, kHistory).value_or(std::vector<std::string>{});
}

void setHistory(Json& d, std::vector<std::string> entries) {
  if (entries.size() > kHistoryLimit)
    entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
  put(d, kHistory, std::move(entries));
}

}  // namespace Cz::doc
