#pragma once
// The folders the categories sweep. Most are fixed: a suffix of the home folder or a
// system folder. Two come from the environment, the per-user temporary folder ($TMPDIR)
// and on Linux the cache folder ($XDG_CACHE_HOME), and on Linux the download folder of
// user-dirs.dirs comes from a file. Since a clean deletes what they hold, each of them is
// swept only when, where it really is (links and ".." resolved), it cannot reach anything
// else (see sweepable in folders.cpp): a fixed folder that could is not swept, and for a
// folder from the environment the default stands in, itself under the same rule.
#include <string>
#include <string_view>
#include <vector>

namespace Cleaner::folders {

// Below the home folder.
inline constexpr std::string_view kCaches = "/Library/Caches";
inline constexpr std::string_view kLogs = "/Library/Logs";
inline constexpr std::string_view kCrashReports = "/Library/Logs/DiagnosticReports";
inline constexpr std::string_view kTrash = "/.Trash";
inline constexpr std::string_view kDerivedData = "/Library/Developer/Xcode/DerivedData";
inline constexpr std::string_view kSimulatorCaches = "/Library/Developer/CoreSimulator/Caches";
inline constexpr std::string_view kSupport = "/Library/Application Support";
inline constexpr std::string_view kCitroLabs = "/Library/Application Support/Citro Labs";
inline constexpr std::string_view kDownloads = "/Downloads";
inline constexpr std::string_view kHollent = "/Hollent下载";  // inside each download folder
inline constexpr std::string_view kXdgCache = "/.cache";  // the default of $XDG_CACHE_HOME
inline constexpr std::string_view kFlatpakApps = "/.var/app";  // each app's cache in <app>/cache

// System folders, resolved under TAVRIN_ROOT.
inline constexpr std::string_view kVarFolders = "/private/var/folders";
inline constexpr std::string_view kPrivateTmp = "/private/tmp";
inline constexpr std::string_view kTmp = "/tmp";
inline constexpr std::string_view kVarTmp = "/var/tmp";

// Every folder decided at once, each resolved once: the fixed ones, each held against the
// others, then the three that come from the environment or user-dirs.dirs, held against
// the fixed ones and against those decided before them. A run takes one choice for all of
// its sweeps (Context::folders), so they see one consistent set.
struct Choice {
  std::vector<std::string> swept;  // the fixed folders that may be swept
  std::string temp;                // as temp() below
  std::string cache;               // as cache() below
  std::string downloads;           // as userDownloads() below
  // `path` when it is one of `swept`, else "".
  std::string sweptIf(const std::string& path) const;
};
Choice choose();

// The home folder followed by `suffix`.
std::string inHome(std::string_view suffix);

// The fixed folder `path` (inHome or platform::systemPath of one of the folders above, the
// desktop trash, or the Hollent下载 of a download folder) when a category may sweep it now;
// "" when it may not, or is none of them.
std::string swept(const std::string& path);

// $TMPDIR when it may be swept, else the system's /tmp when that may; else "".
std::string temp();

// $XDG_CACHE_HOME when it may be swept, else home + "/.cache" when that may; else "".
std::string cache();

// The desktop trash, $XDG_DATA_HOME/Trash, as named (swept says whether it may be swept).
std::string desktopTrash();

// The download folder that user-dirs.dirs names, when it is another folder than
// ~/Downloads and may be swept by the same rule; else "". xdg-user-dirs resets a folder
// the user removed to $HOME itself, which must never be swept for old archives.
std::string userDownloads();

// Every folder a category may sweep now, as a clean would take them: the fixed ones that
// may be swept and the folders from the environment that stand. Folders inside one another
// are all listed.
std::vector<std::string> all();

}  // namespace Cleaner::folders
