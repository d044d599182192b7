#include "core/date_codec.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

namespace Cz::dates {
namespace {

using namespace std::chrono;

constexpr std::string_view kDateKey = "$date";

// Reads exactly `count` decimal digits at `pos`.
bool digits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

std::string toIso8601(Date when, bool withMilliseconds) {
  const auto day = floor<days>(when);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> time{floor<std::chrono::milliseconds>(when - day)};
  char text[48];
  const int y = static_cast<int>(ymd.year());
  const unsigned mo = static_cast<unsigned>(ymd.month());
  const unsigned d = static_cast<unsigned>(ymd.day());
  const long h = static_cast<long>(time.hours().count());
  const long mi = static_cast<long>(time.minutes().count());
  const long s = static_cast<long>(time.seconds().count());
  if (withMilliseconds) {
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", y, mo, d, h, mi,
                  s, static_cast<long>(time.subseconds().count()));
  } else {
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", y, mo, d, h, mi, s);
  }
  return text;
}

std::optional<Date> fromIso8601(std::string_view text) {
  int y, mo, d, h, mi, s;
  if (!digits(text, 0, 4, y) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, mo) ||
      text[7] != '-' || !digits(text, 8, 2, d) || text[10] != 'T' || !digits(text, 11, 2, h) ||
      text[13] != ':' || !digits(text, 14, 2, mi) || text[16] != ':' || !digits(text, 17, 2, s))
    return std::nullopt;
  std::size_t pos = 19;
  std::int64_t fractionNs = 0;
  if (text[pos] == '.') {
    ++pos;
    const std::size_t first = pos;
    std::int64_t scale = 100000000;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits beyond nanoseconds are below what the clock can hold; they are read past.
      fractionNs += (text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == first) return std::nullopt;
  }
  if (pos + 1 != text.size() || text[pos] != 'Z') return std::nullopt;

  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                           day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const std::int64_t seconds = static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) *
                                   86400 + h * 3600 + mi * 60 + s;
  // The clock counts nanoseconds in 64 bits, about 292 years either side of 1970.
  constexpr std::int64_t kLimit =
      std::numeric_limits<Date::rep>::max() / Date::period::den * Date::period::num - 1;
  if (seconds > kLimit || seconds < -kLimit) return std::nullopt;
  return Date{duration_cast<Date::duration>(std::chrono::seconds{seconds}) +
              duration_cast<Date::duration>(nanoseconds{fractionNs})};
}

nlohmann::json encode(Date when) {
  return nlohmann::json::object({{std::string(kDateKey), toIso8601(when, true)}});
}

std::optional<Date> decode(const nlohmann::json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto it = value.find(std::string(kDateKey));
  if (it == value.end() || !it->is_string()) return std::nullopt;
  return fromIso8601(it->get_ref<const std::string&>());
}

std::string localTime(Date when, const char* pattern) {
  const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(when));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return {};
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, pattern, &local);
  return std::string(text, n);
}

}  // namespace Cz::dates
