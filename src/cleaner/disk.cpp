// Disk figures and the byte-count text that every part of the system shows.
#include <sys/statvfs.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "cleaner/cleaner.hpp"
#include "platform/places.hpp"

namespace Cleaner {

double DiskInfo::freePercent() const {
  if (total <= 0) return 0.0;
  return static_cast<double>(free) / static_cast<double>(total) * 100.0;
}

DiskInfo diskInfo() {
  struct statvfs fs;
  if (::statvfs(platform::home().c_str(), &fs) != 0) return {};
  // Available to the user (f_bavail), as file managers report it, not the root reserve.
  return DiskInfo{static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize),
                  static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize)};
}

std::string fmt(std::int64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes < 0 ? 0 : bytes) + " 字节";
  // Decimal units, as file managers show them. Each unit has a fixed number of decimals;
  // a value that rounds up to 1000 of its unit is shown in the next one ("1 MB", not
  // "1000 KB").
  struct Unit {
    const char* name;
    double size;
    int decimals;
  };
  static constexpr Unit kUnits[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2},
                                    {"TB", 1e12, 1}, {"PB", 1e15, 1}, {"EB", 1e18, 1}};
  constexpr int kCount = sizeof kUnits / sizeof kUnits[0];
  std::string number;
  for (int i = 0; i < kCount; ++i) {
    const Unit& unit = kUnits[i];
    const double value = static_cast<double>(bytes) / unit.size;
    // to_chars ignores the process locale, which the window sets from the environment.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                   unit.decimals).ptr;
    number.assign(text, end);
    // Rounded up to a thousand of this unit: show it in the next one instead.
    const std::size_t integerDigits = std::min(number.find('.'), number.size());
    if (i + 1 < kCount && integerDigits >= 4) continue;
    // "1.0 MB" reads as "1 MB", "2.50 GB" as "2.5 GB".
    if (number.find('.') != std::string::npos) {
      while (number.back() == '0') number.pop_back();
      if (number.back() == '.') number.pop_back();
    }
    return number + " " + unit.name;
  }
  return number;
}

}  // namespace Cleaner
