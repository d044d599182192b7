#pragma once
// The activity log and the recording of every clean, whoever starts it.
#include <cstddef>
#include <optional>
#include <string>

#include "cleaner/cleaner.hpp"
#include "cleaner/run_listener.hpp"

namespace Cz {

// The longest message a log line holds; a longer one is cut (core/path_text.hpp: oneLine).
inline constexpr std::size_t kLogLineLimit = 4096;

// Appends "[yyyy-MM-dd HH:mm:ss] message\n" (local time) to logFile() in one write, the
// message made one line (core/path_text.hpp: oneLine). Only clean records go there.
void log(const std::string& message);

// Runs one clean of the stored selection, records it (total, time, last report, history)
// under the store's lock, logs one line and returns the engine's report unchanged; with
// `details`, also what it removed and what resisted, entry by entry. While the keep list
// or the selection is lost (core/settings.hpp: cleanSetup), it cleans and records nothing,
// logs "清理（<reason>）：" and why instead, and returns nullopt.
std::optional<CleanReport> doClean(const std::string& reason, Cleaner::Details* details = nullptr);

// The same, telling `listener` of every item and every entry that resisted as the clean
// goes, instead of gathering them.
std::optional<CleanReport> doClean(const std::string& reason, Cleaner::RunListener& listener);

struct CleanSetup;
// The same clean of `setup`, which the caller took from a reading of the store it holds
// (core/settings.hpp: cleanSetup), so that it reads the store no second time.
std::optional<CleanReport> doClean(const std::string& reason, const CleanSetup& setup,
                                   Cleaner::Details* details = nullptr);
std::optional<CleanReport> doClean(const std::string& reason, const CleanSetup& setup,
                                   Cleaner::RunListener& listener);

}  // namespace Cz
