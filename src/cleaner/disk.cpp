// Disk figures and the byte-count text that every part of the system shows.
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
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

std::string reportLine(const std::string& name, std::int64_t bytes) { return name + "：" + fmt(bytes); }

std::string fmt(std::int64_t bytes, std::string_view bytesUnit) {
  if (bytes < 1000) return std::to_string(bytes < 0 ? 0 : bytes).append(" ").append(bytesUnit);
  // Decimal units, as file managers show them, each with a fixed number of decimals.
  // Integer arithmetic rounds halves up (2500 bytes read "3 KB", where binary floating
  // point would round to even), and a value that rounds to 1000 of its unit is shown in
  // the next one ("1 MB", not "1000 KB").
  struct Unit {
    const char* name;
    std::uint64_t step;  // bytes per last shown digit
    int decimals;
  };
  static constexpr Unit kUnits[] = {{"KB", 1000ULL, 0},
                                    {"MB", 100000ULL, 1},
                                    {"GB", 10000000ULL, 2},
                                    {"TB", 100000000000ULL, 1},
                                    {"PB", 100000000000000ULL, 1},
                                    {"EB", 100000000000000000ULL, 1}};
  constexpr int kCount = sizeof kUnits / sizeof kUnits[0];
  const auto count = static_cast<std::uint64_t>(bytes);
  for (int i = 0; i < kCount; ++i) {
    const Unit& unit = kUnits[i];
    const std::uint64_t scale = unit.decimals == 0 ? 1 : unit.decimals == 1 ? 10 : 100;
    const std::uint64_t digits = (count + unit.step / 2) / unit.step;  // no overflow: < 2^64
    if (i + 1 < kCount && digits >= 1000 * scale) continue;
    std::string number = std::to_string(digits / scale);
    // The decimals, zero-padded: 5 hundredths of a GB are ".05".
    std::string fraction = std::to_string(digits % scale + scale).substr(1);
    // "1.0 MB" reads as "1 MB", "2.50 GB" as "2.5 GB".
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) number += "." + fraction;
    return number + " " + unit.name;
  }
  return std::to_string(bytes).append(" ").append(bytesUnit);  // not reached: the last unit always answers
}

}  // namespace Cleaner
