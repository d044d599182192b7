#include "agent/told.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/document.hpp"
#include "core/identifiers.hpp"
#include "core/store_text.hpp"
#include "platform/atomic_file.hpp"
#include "platform/file_text.hpp"

namespace Cz {
namespace {

constexpr std::string_view kDamage = "damage";
constexpr std::string_view kLowAt = "lowAt";

}  // namespace

// A file of this program's own, with nothing in it worth keeping: one that cannot be read
// is as good as none, and the next change writes it anew.
Told readTold() {
  Told told;
  const platform::FileText file = platform::readFileText(toldFile());
  const std::optional<nlohmann::json> d = file.complete ? parseStoreText(file.text) : std::nullopt;
  if (!d) return told;
  // Held as text: JSON's numbers do not all reach 64 bits in every reader.
  if (const std::optional<std::string> damage = doc::getString(*d, kDamage)) {
    try {
      told.damage = std::stoull(*damage, nullptr, 16);
    } catch (...) {
    }
  }
  told.lowAt = doc::getNumber(*d, kLowAt);
  return told;
}

void writeTold(const Told& told) {
  nlohmann::json d = nlohmann::json::object();
  if (told.damage) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*told.damage));
    d[std::string(kDamage)] = hex;
  }
  if (told.lowAt) d[std::string(kLowAt)] = *told.lowAt;
  const std::string path = toldFile();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  platform::replaceFile(path, storeText(d), "told.json.tmp-" + std::to_string(::getpid()), 0600);
}

}  // namespace Cz
