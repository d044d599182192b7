// The settings accessors: each reads the store afresh, each assignment writes it at once.
#include "core/settings.hpp"

#include <sys/stat.h>

#include <utility>

#include "cleaner/category_table.hpp"
#include "core/document.hpp"
#include "core/identifiers.hpp"
#include "core/keep_value.hpp"
#include "core/path_text.hpp"
#include "core/settings_reading.hpp"
#include "core/store.hpp"
#include "platform/path.hpp"
#include "platform/translation.hpp"

namespace Cz {
namespace {

doc::Json stored() { return Store::standard().read(); }

void store(std::string_view key, doc::Json value) {
  Store::standard().update([&](doc::Json& d) { doc::put(d, key, std::move(value)); });
}

// The stored selection's switches, when it is an object with at least one. A switch of
// another kind reads as absent (on), never as a reason to drop the others: a user who
// switched the trash off keeps it off beside a value a hand edit mangled.
std::optional<CatMap> usableCats(const doc::Json& d) {
  const doc::Json* stored = doc::member(d, kCats);
  if (!stored || !stored->is_object()) return std::nullopt;
  CatMap m;
  for (const auto& [key, value] : stored->items())
    if (value.is_boolean()) m.emplace(key, value.get<bool>());
  if (m.empty()) return std::nullopt;
  return m;
}

// The selection of `d`, a document read from the store. When it is unusable, the store's
// is replaced by the defaults, unless another process has stored a usable selection since
// `d` was read: that one is kept and returned.
CatMap catsOf(const doc::Json& d) {
  if (std::optional<CatMap> m = usableCats(d)) return *m;
  CatMap result = defaultCats();
  Store::standard().update([&](doc::Json& fresh) {
    if (std::optional<CatMap> m = usableCats(fresh)) {
      result = std::move(*m);
      return;
    }
    doc::put(fresh, kCats, defaultCats());
  });
  return result;
}

std::vector<std::string> keepOf(const doc::Json& d) {
  return readKeepValue(doc::member(d, kKeep)).entries;
}

}  // namespace

// The window's rows are the engine's categories, in its order.
constexpr bool sameOrder() {
  for (std::size_t i = 0; i < catKeys.size(); ++i)
    if (catKeys[i].key != Cleaner::kCategories[i].key) return false;
  return catKeys.size() == Cleaner::kCategories.size();
}
static_assert(sameOrder());

const CatMap& defaultCats() {
  static const CatMap all = [] {
    CatMap m;
    for (const CatKey& c : catKeys) m.emplace(std::string(c.key), true);
    return m;
  }();
  return all;
}

bool writeSettings(const SettingsChange& change) {
  if (change == SettingsChange{}) return true;  // nothing to write, so no lock and no file
  return Store::standard().update([&](doc::Json& d) {
    const auto put = [&](std::string_view key, const auto& value) {
      if (value) doc::put(d, key, *value);
    };
    put(kScheduleOn, change.scheduleOn);
    put(kScheduleHours, change.scheduleHours);
    put(kThresholdOn, change.thresholdOn);
    put(kThresholdPct, change.thresholdPct);
    put(kLaunchAtLogin, change.launchAtLogin);
    put(kCats, change.cats);
  });
}

bool scheduleOn() { return SettingsReading::now().scheduleOn(); }
void setScheduleOn(bool value) { writeSettings({.scheduleOn = value}); }

std::int64_t scheduleHours() { return SettingsReading::now().scheduleHours(); }
void setScheduleHours(std::int64_t value) { writeSettings({.scheduleHours = value}); }

bool thresholdOn() { return SettingsReading::now().thresholdOn(); }
void setThresholdOn(bool value) { writeSettings({.thresholdOn = value}); }

std::int64_t thresholdPct() { return SettingsReading::now().thresholdPct(); }
void setThresholdPct(std::int64_t value) { writeSettings({.thresholdPct = value}); }

bool launchAtLogin() { return SettingsReading::now().launchAtLogin(); }
void setLaunchAtLogin(bool value) { writeSettings({.launchAtLogin = value}); }

bool catOn(const CatMap& selection, std::string_view key) {
  const auto it = selection.find(std::string(key));
  return it == selection.end() || it->second;
}

CatMap cats() { return catsOf(stored()); }
void setCats(const CatMap& value) { writeSettings({.cats = value}); }

std::optional<Date> lastAuto() { return SettingsReading::now().lastAuto(); }
void setLastAuto(std::optional<Date> value) {
  Store::standard().update([&](doc::Json& d) {
    if (value) doc::put(d, kLastAuto, dates::encode(*value));
    else doc::remove(d, kLastAuto);
  });
}

std::int64_t totalFreed() { return doc::totalFreed(stored()); }
void setTotalFreed(std::int64_t value) {
  Store::standard().update([&](doc::Json& d) { doc::setTotalFreed(d, value); });
}

std::vector<std::string> history() { return doc::history(stored()); }
void setHistory(std::vector<std::string> value) {
  Store::standard().update([&](doc::Json& d) { doc::setHistory(d, std::move(value)); });
}

std::string lastReport() { return doc::getString(stored(), kLastReport).value_or(""); }
void setLastReport(const std::string& value) { store(kLastReport, value); }

std::string updateServer() {
  // Every address is this base + "/dl/…"; a trailing slash would double it.
  const std::string value = platform::withoutTrailingSlashes(doc::getString(stored(), kUpdateServer).value_or(""));
  return value.empty() || value == "/" ? std::string(kDefaultUpdateServer) : value;
}
void setUpdateServer(const std::string& value) { store(kUpdateServer, value); }

std::vector<std::string> keep() { return keepOf(stored()); }

KeepReading keepReading() {
  const StoreReading reading = Store::standard().load();
  return {keepOf(reading.doc), reading.keepLost, damageText(reading), reading.refused()};
}

namespace {
constexpr const char* kKeepLost = TR_NOOP("设置文件已损坏，保留列表读不出来，为安全起见不清理：%1");
constexpr const char* kSelectionLost = TR_NOOP("设置文件已损坏，清理范围读不出来，为安全起见不清理：%1");
constexpr const char* kUnreadable = TR_NOOP("设置文件已损坏，这几项读不出来，按默认值处理：%2。文件：%1");
constexpr const char* kDamagedReadable =
    TR_NOOP("设置文件已损坏，但其中的设置都读得出来；下次保存设置时改写它，原文件留在旁边：%1");

// The text of `reading`'s damage, in the user's language or as the log records it.
std::string damageOf(const StoreReading& reading, bool translated) {
  if (!reading.damaged) return "";
  const auto translate = [translated](const char* text) { return translated ? platform::tr(text) : std::string(text); };
  const std::string file = escapedPath(settingsFile());
  if (reading.keepLost) return platform::filled(translate(kKeepLost), {file});
  if (reading.selectionLost) return platform::filled(translate(kSelectionLost), {file});
  if (reading.unreadable.empty()) return platform::filled(translate(kDamagedReadable), {file});
  std::string names;
  for (const std::string& name : reading.unreadable) names += (names.empty() ? "" : "、") + escapedPath(name);
  return platform::filled(translate(kUnreadable), {file, names});
}

}  // namespace

std::string keepLostText() { return platform::filled(platform::tr(kKeepLost), {escapedPath(settingsFile())}); }
std::string damageText(const StoreReading& reading) { return damageOf(reading, true); }
std::string damageRecord(const StoreReading& reading) { return damageOf(reading, false); }

std::vector<std::string> editKeep(const std::function<void(std::vector<std::string>&)>& change) {
  std::vector<std::string> list;
  const bool written = Store::standard().update([&](doc::Json& d) {
    KeepValue stored = readKeepValue(doc::member(d, kKeep));
    list = std::move(stored.entries);
    change(list);
    doc::put(d, kKeep, storedKeepValue(list, stored.unnamed));
  });
  // Unwritten, the store still holds the list it had.
  return written ? list : keep();
}

bool anyAutoOn() { return scheduleOn() || thresholdOn(); }

bool agentInstalled() {
  struct stat st;
  return ::stat(agentPlist().c_str(), &st) == 0;
}

CleanSetup cleanSetup() {
  // One read for the selection, the keep list and whether the list is lost.
  return cleanSetup(Store::standard().load());
}

CleanSetup cleanSetup(const StoreReading& reading) {
  // Read only: a preview writes nothing, and a missing selection means every category.
  const CatMap selected = usableCats(reading.doc).value_or(defaultCats());
  CleanSetup setup;
  setup.refused = reading.refused();
  if (setup.refused) setup.refusalRecord = damageRecord(reading);
  Cleaner::Config& config = setup.config;
  for (const Cleaner::Category& category : Cleaner::kCategories)
    config.*category.selected = !setup.refused && catOn(selected, category.key);
  config.keep = keepOf(reading.doc);
  return setup;
}

Cleaner::Config cleanConfig() { return cleanSetup().config; }

}  // namespace Cz
