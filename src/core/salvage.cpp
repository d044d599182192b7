#include "core/salvage.hpp"

#include <algorithm>
#include <string_view>

#include "cleaner/category_table.hpp"
#include "core/keep_scan.hpp"
#include "core/keep_value.hpp"
#include "core/lenient_document.hpp"
#include "core/setting_keys.hpp"

namespace Cz {
namespace {

using Json = nlohmann::json;

const std::vector<std::string_view>& settingNames() {
  static const std::vector<std::string_view> names = {kScheduleOn, kScheduleHours, kThresholdOn, kThresholdPct,
                                                      kLaunchAtLogin, kCats, kLastAuto, kTotalFreed,
                                                      kHistory, kLastReport, kUpdateServer};
  return names;
}

bool holds(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The selection as far as it reads: its switches read whole, and, when it was cut short,
// every other category off, as a switch that cannot be made out must not clean.
void salvageSelection(Salvage& saved, Json partial, bool cutShort) {
  if (partial.is_object()) saved.doc[std::string(kCats)] = std::move(partial);
  Json* cats = saved.doc.contains(kCats) ? &saved.doc[std::string(kCats)] : nullptr;
  if (!cats || !cats->is_object()) {
    saved.selectionLost = cutShort;
    return;
  }
  for (const Cleaner::Category& category : Cleaner::kCategories) {
    const std::string key(category.key);
    if (cats->contains(key) && (*cats)[key].is_boolean()) continue;
    if (!cutShort) continue;  // written whole: a category it does not name counts as on
    (*cats)[key] = false;
    saved.unreadable.push_back(std::string(kCats) + "." + key);
  }
}

}  // namespace

Salvage salvage(const platform::FileText& file) {
  LenientDocument read = readLeniently(file.text, settingNames());
  const KeepScan scan = scanKeep(file.text);
  const bool cutOff = !file.complete || read.cutOff;

  Salvage saved;
  saved.doc = std::move(read.doc);
  saved.doc.erase(std::string(kKeep));
  if (scan.found) saved.doc[std::string(kKeep)] = storedKeepValue(scan.entries, {});
  // Of a file not read whole, the part that was not read may hold a keep list; a FIFO or
  // a device has no text at all, so whether it meant to hold one cannot be told.
  saved.keepLost = !scan.whole || (cutOff && !scan.found);

  std::vector<std::string>& unreadable = read.unreadable;
  std::erase(unreadable, std::string(kKeep));
  const bool catsCut = holds(unreadable, kCats) || (cutOff && !saved.doc.contains(kCats));
  std::erase(unreadable, std::string(kCats));
  saved.unreadable = std::move(unreadable);
  salvageSelection(saved, read.partial.contains(kCats) ? read.partial[std::string(kCats)] : Json(), catsCut);
  if (saved.selectionLost) saved.unreadable.emplace_back(kCats);
  if (saved.keepLost) saved.unreadable.emplace_back(kKeep);
  std::sort(saved.unreadable.begin(), saved.unreadable.end());
  return saved;
}

}  // namespace Cz
