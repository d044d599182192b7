#pragma once
// Dates as the settings store keeps them, {"$date": "2026-12-21T07:05:00.250Z"}, and the
// local-time texts of the log and the records.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Cz::dates {

using Date = std::chrono::system_clock::time_point;

// ISO 8601 in UTC: "2026-12-21T07:05:00.250Z" with milliseconds, or
// "2026-12-21T07:05:00Z" with whole seconds (the fraction cut off, never rounded up).
std::string toIso8601(Date when, bool withMilliseconds);

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction]Z". Anything else, a field out of range, or an
// instant the clock cannot represent, reads as no date.
std::optional<Date> fromIso8601(std::string_view text);

// The store's form of a date and back; a value of any other shape reads as no date.
nlohmann::json encode(Date when);
std::optional<Date> decode(const nlohmann::json& value);

// `when` in the process's local time zone through strftime(3) `pattern`
// ("%Y-%m-%d %H:%M:%S" for the log, "%m-%d %H:%M" for the records).
std::string localTime(Date when, const char* pattern);

}  // namespace Cz::dates
