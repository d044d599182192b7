#pragma once
// The command-line dispatch, run before any window exists.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// Tests `args` (argv[0] included) for the switches in their fixed order, exact match,
// first found wins. Runs its action, writes its output to `out` and returns the exit
// status (always 0); std::nullopt when no switch is present, so the window opens.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out);

// The `--status` JSON: disk figures and settings, pretty-printed with sorted keys.
std::string statusJson();

}  // namespace app
