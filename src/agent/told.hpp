#pragma once
// What the periodic check has already told the user, so that it tells each thing once
// instead of every ten minutes: kept in a file of its own (core/identifiers.hpp: toldFile),
// never among the settings.
#include <cstdint>
#include <optional>

namespace Cz {

struct Told {
  // The damaged settings file told of, by its digest (core/store.hpp).
  std::optional<std::uint64_t> damage;
  // "Space still low" was told when this share was free.
  std::optional<double> lowAt;
  bool operator==(const Told&) const = default;
};

Told readTold();
// Replaces the file with `told` (the check writes it only when what it told changed).
void writeTold(const Told& told);

}  // namespace Cz
