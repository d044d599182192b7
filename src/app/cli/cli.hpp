#pragma once
// The command-line dispatch, run before any window exists.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// Reads `args` (argv[0] included; arguments.hpp says how), runs the job they ask for,
// writes its output to `out` and returns the exit status: 0 after a job, whatever it did;
// 1 when a clean, a preview or the check read a damaged settings file (core/settings.hpp:
// damageText), which writes that one line to `err` (the clean runs when what decides it
// could be made out, and is refused otherwise), and when an
// edit of the keep list does not happen (keep_command.hpp); 2 for a command line that is
// refused, which does nothing but write its one line and the usage to `err`; std::nullopt
// for the window.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

// The `--status` JSON: disk figures and settings, pretty-printed with sorted keys.
std::string statusJson();

}  // namespace app
