#pragma once
// The folders the categories sweep. Most are fixed: a suffix of the home folder or a
// system folder. Two come from the environment, the per-user temporary folder ($TMPDIR)
// and on Linux the cache folder ($XDG_CACHE_HOME); since a clean deletes what they hold,
// each is taken only when it cannot reach anything else (see sweepable in folders.cpp),
// and otherwise the default stands in.
#include <string>
#include <string_view>

namespace Cleaner::folders {

// Below the home folder.
inline constexpr std::string_view kCaches = "/Library/Caches";
inline constexpr std::string_view kLogs = "/Library/Logs";
inline constexpr std::string_view kCrashReports = "/Library/Logs/DiagnosticReports";
inline constexpr std::string_view kTrash = "/.Trash";
inline constexpr std::string_view kDerivedData = "/Library/Developer/Xcode/DerivedData";
inline constexpr std::string_view kSimulatorCaches = "/Library/Developer/CoreSimulator/Caches";
inline constexpr std::string_view kSupport = "/Library/Application Support";
inline constexpr std::string_view kDownloads = "/Downloads";
inline constexpr std::string_view kHollentDownloads = "/Downloads/Hollent下载";
inline constexpr std::string_view kXdgCache = "/.cache";  // the default of $XDG_CACHE_HOME

// System folders, resolved under TAVRIN_ROOT.
inline constexpr std::string_view kVarFolders = "/private/var/folders";
inline constexpr std::string_view kPrivateTmp = "/private/tmp";
inline constexpr std::string_view kTmp = "/tmp";

// The home folder followed by `suffix`.
std::string inHome(std::string_view suffix);

// $TMPDIR when it may be swept, else the system's /tmp.
std::string temp();

// $XDG_CACHE_HOME when it may be swept, else home + "/.cache".
std::string cache();

}  // namespace Cleaner::folders
