#include "cleaner/trash_info.hpp"

namespace Cleaner::detail {
namespace {

// The lines of `text`, each without its line end, passed to `each` until it returns false.
template <class Each>
void forEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!each(line, text.substr(0, end == std::string_view::npos ? text.size() : end + 1))) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

std::optional<std::time_t> localTime(std::string_view value) {
  // YYYY-MM-DDThh:mm:ss, nothing after it.
  std::tm tm{};
  if (value.size() != 19 || value[4] != '-' || value[7] != '-' || value[10] != 'T' || value[13] != ':' ||
      value[16] != ':')
    return std::nullopt;
  int year, month, day, hour, minute, second;
  if (!digits(value, 0, 4, year) || !digits(value, 5, 2, month) || !digits(value, 8, 2, day) ||
      !digits(value, 11, 2, hour) || !digits(value, 14, 2, minute) || !digits(value, 17, 2, second))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // whatever daylight saving said on that day
  const std::time_t when = std::mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  return when;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::time_t> deletionDate(std::string_view info) {
  bool inGroup = false;
  std::optional<std::time_t> found;
  forEachLine(info, [&](std::string_view line, std::string_view) {
    if (!line.empty() && line.front() == '[') {
      inGroup = line == "[Trash Info]";
      return true;
    }
    constexpr std::string_view kKey = "DeletionDate=";
    if (inGroup && line.starts_with(kKey)) {
      found = localTime(line.substr(kKey.size()));
      return false;
    }
    return true;
  });
  return found;
}

std::string withoutItems(std::string_view sizes, const std::set<std::string>& gone) {
  std::string kept;
  forEachLine(sizes, [&](std::string_view line, std::string_view whole) {
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    const bool dropped =
        second != std::string_view::npos && gone.count(percentDecoded(line.substr(second + 1))) != 0;
    if (!dropped) kept += whole;
    return true;
  });
  return kept;
}

}  // namespace Cleaner::detail
