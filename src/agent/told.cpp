#include "agent/told.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/document.hpp"
#include "core/identifiers.hpp"
#include "core/store.hpp"

namespace Cz {
namespace {

constexpr std::string_view kDamage = "damage";
constexpr std::string_view kLowAt = "lowAt";

Told toldOf(const nlohmann::json& d) {
  Told told;
  // Held as text: JSON's numbers do not all reach 64 bits in every reader.
  if (const std::optional<std::string> damage = doc::getString(d, kDamage)) {
    try {
      told.damage = std::stoull(*damage, nullptr, 16);
    } catch (...) {
    }
  }
  told.lowAt = doc::getNumber(d, kLowAt);
  return told;
}

}  // namespace

Told readTold() { return toldOf(Store(toldFile()).read()); }

void writeTold(const Told& told) {
  const Store store(toldFile());
  // Nothing in it is worth keeping aside: a damaged file is simply written anew.
  const StoreReading stored = store.load();
  if (!stored.damaged && toldOf(stored.doc) == told) return;
  if (stored.damaged) ::unlink(store.path().c_str());
  store.update([&](nlohmann::json& d) {
    d = nlohmann::json::object();
    if (told.damage) {
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*told.damage));
      d[std::string(kDamage)] = hex;
    }
    if (told.lowAt) d[std::string(kLowAt)] = *told.lowAt;
  });
}

}  // namespace Cz
