/*
 * Reads and edits the text of a trash's bookkeeping files as strings the caller has already
 * loaded. A date or path lookup scans the lines for one key inside its group and then converts the
 * value, while the size list is copied through the same line scanner without the lines of removed
 * items. Text that does not parse gives an empty result and no error, so callers have to test for
 * it. Lines of the size list that do not parse are kept.
 */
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
    // The second argument is the same line with its ending, so that a caller can copy the bytes
    // unchanged: "a\r\nb" passes "a" with "a\r\n", then "b" with "b". An end of npos makes both
    // views run to the end of the text.
    if (!each(line, text.substr(0, end == std::string_view::npos ? text.size() : end + 1))) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Exactly `count` digits must be there; a sign, a space or the end of the text fails. On
    // failure `out` may hold the digits read so far, so it counts only when the result is true.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

std::optional<std::time_t> localTime(std::string_view value) {
  // YYYY-MM-DDThh:mm:ss, nothing after it.
  std::tm tm{};
  // The length is tested first, which keeps the fixed positions that follow inside the text.
  if (value.size() != 19 || value[4] != '-' || value[7] != '-' || value[10] != 'T' || value[13] != ':' ||
      value[16] != ':')
    return std::nullopt;
  int year, month, day, hour, minute, second;
  if (!digits(value, 0, 4, year) || !digits(value, 5, 2, month) || !digits(value, 8, 2, day) ||
      !digits(value, 11, 2, hour) || !digits(value, 14, 2, minute) || !digits(value, 17, 2, second))
    return std::nullopt;
  // Second 60 is let through because a leap second is written that way; mktime carries it into the
  // next minute.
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
  // mktime reports failure as -1, which is also the second before the epoch, so that one moment
  // reads as no date.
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
    // Both digits must lie inside the text: "a%20b" becomes "a b", while "100%" and "%zz" stay as
    // they are. The `i += 2` together with the loop's own step passes the whole escape.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The value of `key` in the [Trash Info] group of `info`; nothing when it has none.
std::optional<std::string_view> valueOf(std::string_view info, std::string_view key) {
  bool inGroup = false;
  std::optional<std::string_view> found;
  forEachLine(info, [&](std::string_view line, std::string_view) {
    if (!line.empty() && line.front() == '[') {
      // A header of another group switches matching off again, so the same key elsewhere in the
      // text is not picked up.
      inGroup = line == "[Trash Info]";
      return true;
    }
    // The "=" must follow the key directly, so "Path" does not match a line starting "PathX=". The
    // first match ends the scan, and later duplicates are not seen.
    if (inGroup && line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=') {
      found = line.substr(key.size() + 1);
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace

std::optional<std::time_t> deletionDate(std::string_view info) {
  const std::optional<std::string_view> value = valueOf(info, "DeletionDate");
  return value ? localTime(*value) : std::nullopt;
}

std::string originalPath(std::string_view info, const std::string& base) {
  const std::optional<std::string_view> value = valueOf(info, "Path");
  if (!value || value->empty()) return {};
  std::string path = percentDecoded(*value);
  // The test comes after decoding, so a value that starts with "%2F" counts as absolute. front()
  // has a character to read because a non-empty value never decodes to nothing.
  if (path.front() == '/') return path;
  std::string whole = base;
  if (!whole.ends_with('/')) whole += '/';
  return whole.append(path);
}

std::string trashedItemOf(std::string_view path) {
  constexpr std::string_view kInfo = "/info/";
  constexpr std::string_view kSuffix = ".trashinfo";
  const std::size_t slash = path.rfind('/');
  // The suffix holds no slash, so a path that ends in it has a last name at least as long.
  if (slash == std::string_view::npos || !path.ends_with(kSuffix)) return {};
  const std::string_view folder = path.substr(0, slash + 1);
  // For "/t/info/a.trashinfo" the folder is "/t/info/" and the name "a", which gives "/t/files/a".
  // A file called just ".trashinfo" leaves an empty name and is refused below.
  const std::string_view name = path.substr(slash + 1, path.size() - slash - 1 - kSuffix.size());
  if (!folder.ends_with(kInfo) || name.empty()) return {};
  return std::string(folder.substr(0, folder.size() - kInfo.size())).append("/files/").append(name);
}

std::string withoutItems(std::string_view sizes, const std::set<std::string>& gone) {
  std::string kept;
  forEachLine(sizes, [&](std::string_view line, std::string_view whole) {
    // The name is what follows the second space, so further spaces in it do no harm. "4096
    // 1700000000 my%20dir" is looked up as "my dir", which means `gone` must hold decoded names. A
    // line with fewer than two spaces is kept.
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
