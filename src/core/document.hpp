#pragma once
// Typed readings and writings of one store document (the JSON object of the settings
// store). A value of another kind than asked for reads as absent, never as an error.
// The accessors use these on a fresh read; a clean's transaction uses them on the
// document it holds under the lock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/date_codec.hpp"

namespace Cz::doc {

using Json = nlohmann::json;

// The value stored under `key`, as it is; nullptr when there is none.
const Json* member(const Json& d, std::string_view key);

std::optional<bool> getBool(const Json& d, std::string_view key);
// A JSON integer that fits in 64 signed bits; 6.0 or "6" are of another kind.
std::optional<std::int64_t> getInt(const Json& d, std::string_view key);
// Any JSON number.
std::optional<double> getNumber(const Json& d, std::string_view key);
std::optional<std::string> getString(const Json& d, std::string_view key);
// An array whose elements are all strings.
std::optional<std::vector<std::string>> getStrings(const Json& d, std::string_view key);
// An object whose values are all booleans.
std::optional<std::map<std::string, bool>> getBoolMap(const Json& d, std::string_view key);
// {"$date": "<ISO 8601 UTC>"}.
std::optional<dates::Date> getDate(const Json& d, std::string_view key);

void put(Json& d, std::string_view key, Json value);
void remove(Json& d, std::string_view key);

// The records that a clean reads and writes, shared by the accessors and the clean.
std::int64_t totalFreed(const Json& d);
void setTotalFreed(Json& d, std::int64_t bytes);
std::vector<std::string> history(const Json& d);
void setHistory(Json& d, std::vector<std::string> entries);  // keeps the newest 30

inline constexpr std::size_t kHistoryLimit = 30;

}  // namespace Cz::doc
