#pragma once
// The seven categories in the order a clean runs them: the key the settings store them
// under, the switch of a Config that selects each, and its clean with its fixed ages.
// Everything that lists the categories (a clean, the settings, the window's rows) reads
// this table.
#include <array>
#include <string_view>

#include "cleaner/categories.hpp"
#include "cleaner/cleaner.hpp"

namespace Cleaner {

struct Category {
  std::string_view key;
  bool Config::*selected;
  CategoryResult (*clean)(const detail::Context&);  // for the run of the context given
};

inline constexpr std::array<Category, 7> kCategories = {{
    {"caches", &Config::caches, [](const detail::Context& c) { return detail::cleanUserCaches(c); }},
    {"logs", &Config::logs, [](const detail::Context& c) { return detail::cleanLogs(c); }},
    {"trash", &Config::trash, [](const detail::Context& c) { return detail::cleanTrash(c); }},
    {"temp", &Config::temp, [](const detail::Context& c) { return detail::cleanTemp(c); }},
    {"xcode", &Config::xcode, [](const detail::Context& c) { return detail::cleanXcode(c); }},
    {"updates", &Config::updates, [](const detail::Context& c) { return detail::cleanUpdateJunk(c); }},
    {"downloads", &Config::downloads, [](const detail::Context& c) { return detail::cleanOldDownloads(c); }},
}};

}  // namespace Cleaner
