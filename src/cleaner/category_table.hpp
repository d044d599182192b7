#pragma once
// The seven categories in the order a clean runs them: the key the settings store them
// under, the switch of a Config that selects each, and its clean with its fixed ages.
// Everything that lists the categories (a clean, the settings, the window's rows) reads
// this table.
#include <array>
#include <string_view>

#include "cleaner/cleaner.hpp"

namespace Cleaner {

struct Category {
  std::string_view key;
  bool Config::*selected;
  CategoryResult (*clean)();
};

inline constexpr std::array<Category, 7> kCategories = {{
    {"caches", &Config::caches, [] { return cleanUserCaches(); }},
    {"logs", &Config::logs, [] { return cleanLogs(); }},
    {"trash", &Config::trash, [] { return cleanTrash(); }},
    {"temp", &Config::temp, [] { return cleanTemp(); }},
    {"xcode", &Config::xcode, [] { return cleanXcode(); }},
    {"updates", &Config::updates, [] { return cleanUpdateJunk(); }},
    {"downloads", &Config::downloads, [] { return cleanOldDownloads(); }},
}};

}  // namespace Cleaner
