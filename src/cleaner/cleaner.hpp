#pragma once
// The cleaning engine: value types shared with the rest of the system, the sweep
// primitives, the seven categories and one complete clean. Nothing here throws or
// reports an error; a failure only makes a count smaller.
#include <cstdint>
#include <string>
#include <vector>

// What one clean did.
struct CleanReport {
  std::int64_t freed = 0;          // bytes deleted, summed over the categories that ran
  std::vector<std::string> lines;  // one line per category that ran, in run order
  bool ok() const { return true; }
};

namespace Cleaner {

// Which categories a clean takes, in the order the clean runs them.
struct Config {
  bool caches = true;
  bool logs = true;
  bool trash = true;
  bool temp = true;
  bool xcode = true;
  bool updates = true;
  bool downloads = true;
};

// Free and total bytes of the volume that holds the home folder.
struct DiskInfo {
  std::int64_t free = 0;
  std::int64_t total = 0;
  // free / total × 100, unclamped; 0 when total is 0 or less.
  double freePercent() const;
};

// One category's display name and the bytes it deleted.
struct CategoryResult {
  std::string name;
  std::int64_t freed = 0;
};

// statvfs of the home volume; zeros when the query fails.
DiskInfo diskInfo();

// A byte count for people, in decimal units: "0 字节", "1 KB", "1.5 MB", "2.35 GB".
std::string fmt(std::int64_t bytes);

// Every sweep works on descriptors: `folder` itself may be a link and is followed once;
// below it links are taken as links, nothing on another file system is entered, sockets,
// FIFOs and device nodes are never removed, and depth and names are unlimited. A count is
// what actually went: when part of a folder resists, that part and its parents stay and
// are not counted.

// Logical bytes of every non-hidden non-folder below `folder` (a link counts its own size;
// hidden folders are not entered); 0 for a plain file.
std::int64_t dirSize(const std::string& folder);

// Removes the non-hidden, unprotected entries of `folder` older than `days`; with depth 2
// also judges the entries of each young subfolder. Returns the bytes that went.
std::int64_t cleanOldChildren(const std::string& folder, int days, int maxDepth);

// The same, except that an entry is old only when nothing in its whole tree was modified
// within `days` (links and other file systems not followed): for folders where programs
// keep live data deep inside folders whose own time is old.
std::int64_t cleanOldTrees(const std::string& folder, int days, int maxDepth);

// Removes non-folders anywhere below `folder` (hidden ones too) older than `days` and
// at least `minSize` bytes. Returns the bytes that went.
std::int64_t cleanOldFiles(const std::string& folder, int days, std::int64_t minSize);

// On Linux the categories also sweep the Linux folders: the caches $XDG_CACHE_HOME and
// each ~/.var/app/*/cache, the trash $XDG_DATA_HOME/Trash by deletion date, /var/tmp,
// and the download folder of user-dirs.dirs.
CategoryResult cleanUserCaches(int days = 7);
CategoryResult cleanLogs(int days = 7);
CategoryResult cleanTrash(int days = 7);
CategoryResult cleanTemp();
CategoryResult cleanXcode();
CategoryResult cleanUpdateJunk();
CategoryResult cleanOldDownloads(int days = 30);

// One complete clean of the enabled categories, in their fixed order.
CleanReport run(const Config& config);

// The most threads one sweep runs on here: one per CPU this process may use (its affinity
// mask), fewer when open descriptors are scarce. With 1, a sweep starts no thread at all.
unsigned workers();

}  // namespace Cleaner
