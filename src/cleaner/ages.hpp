#pragma once
// The fixed age limits of the categories, in days unless named otherwise: the one place
// they are written, for the sweeps and for the row texts that tell them.
namespace Cleaner::ages {

inline constexpr int kCaches = 7;            // ~/Library/Caches, ~/.cache, each Flatpak cache
inline constexpr int kLogs = 7;              // ~/Library/Logs
inline constexpr int kCrashReports = 3;      // its DiagnosticReports, after the general limit
inline constexpr int kTrash = 7;             // ~/.Trash and the desktop trash
inline constexpr int kLargeTempFiles = 7;    // /private/var/folders, files of 10 MiB and more
inline constexpr int kTemp = 3;              // $TMPDIR (or /tmp) and /private/tmp
inline constexpr int kVarTmp = 30;           // /var/tmp, the system's own age for it
inline constexpr int kDerivedData = 3;       // Xcode's DerivedData
inline constexpr int kSimulatorCaches = 7;   // the simulators' caches
inline constexpr int kInstallers = 60;       // installers and archives in a download folder
inline constexpr int kHollent = 30;          // Hollent下载 in each download folder
inline constexpr int kBuildScratchHours = 24;  // rel-, chk and vchk in /tmp

}  // namespace Cleaner::ages
