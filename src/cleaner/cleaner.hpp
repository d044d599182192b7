#pragma once
// The cleaning engine: value types shared with the rest of the system, the sweep
// primitives, the seven categories and one complete clean. Nothing here throws or
// reports an error; a failure only makes a count smaller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/ages.hpp"
#include "platform/translation.hpp"

// What one clean did.
struct CleanReport {
  std::int64_t freed = 0;          // bytes deleted, summed over the categories that ran
  std::vector<std::string> lines;  // one line per category that ran, in run order
  bool ok() const { return true; }
};

namespace Cleaner {

// Which categories a clean takes, in the order the clean runs them, and what it spares.
struct Config {
  bool caches = true;
  bool logs = true;
  bool trash = true;
  bool temp = true;
  bool xcode = true;
  bool updates = true;
  bool downloads = true;
  // Paths no sweep removes: absolute, or "~/…" for the home folder (relative ones are
  // ignored). A folder holding a kept path is never removed whole.
  std::vector<std::string> keep;
};

// Why an entry stayed: one a clean was to remove, or one a sweep's rules passed over.
enum class Why {
  Kept,             // on the keep list
  Recent,           // modified or changed since the clean chose it, under a whole-tree rule
  Special,          // a socket, FIFO or device node, or of a kind that cannot be told
  OtherFileSystem,  // on another file system than the swept folder
  MountPoint,       // the root of a mount
  OtherUser,        // another user's, in a folder that every user shares
  Permission,       // the system refused (EACCES, EPERM, EROFS)
  Busy,             // in use (EBUSY, ETXTBSY)
  Failed,           // any other error; its errno is kept
  // Passed over by a sweep's rules, never reported as resisting:
  Young,            // not older than the limit (under a whole-tree rule, something in its tree)
  Hidden,           // a hidden name, or hidden by its flag
  Protected,        // a name of the program's own ("Tavrin", "Rererodidod")
  ServiceTemp,      // a service's private temporary folder (systemd-private-…)
  TooSmall,         // smaller than the size the rule asks for
  Unmatched,        // not of what the rule takes (not an installer; an info file whose item is there)
};

// An entry that a sweep handed to the remover: what went of it (or would go, in a
// preview), and whether part of it stayed.
struct Item {
  std::string path;  // bytes as the file system has them
  std::int64_t bytes = 0;
  bool partial = false;
  // Seconds since the epoch: its own modification time, or for a trashed item when it was
  // trashed.
  std::int64_t modified = 0;
  // A trashed item: where it was before it went to the trash ("" for any other item).
  std::string original;
};

struct Resisted {
  std::string path;
  Why why = Why::Failed;
  int error = 0;  // errno, for the failures
};

struct CategoryDetail {
  std::string key;   // "caches", …
  std::string name;  // the display name, as in the report's lines (in Chinese, as recorded)
  std::int64_t bytes = 0;
  std::vector<Item> items;
};

// One clean or preview, entry by entry.
struct Details {
  static constexpr std::size_t kMostResisted = 100;  // kept in full; the rest only counted
  std::int64_t freed = 0;
  std::vector<CategoryDetail> categories;  // the categories that ran, in run order
  std::vector<Resisted> resisted;          // the first kMostResisted entries that stayed
  std::size_t resistedCount = 0;           // all of them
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

// The unit of a count under 1000 bytes, as the records write it.
inline constexpr const char* kBytesUnit = TR_NOOP("字节");

// A byte count in decimal units, as the records write it: "0 字节", "1 KB", "1.5 MB",
// "2.35 GB"; with another `bytesUnit` for a count under 1000 bytes, as a language says it.
std::string fmt(std::int64_t bytes, std::string_view bytesUnit = kBytesUnit);

// A category's line in a report: "用户缓存：845.3 MB".
std::string reportLine(const std::string& name, std::int64_t bytes);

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
// or changed within `days` (links and other file systems not followed), and what is
// touched while it goes stays: for folders where programs keep live data deep inside
// folders whose own time is old.
std::int64_t cleanOldTrees(const std::string& folder, int days, int maxDepth);

// Removes non-folders anywhere below `folder` (hidden ones too) older than `days` and
// at least `minSize` bytes. Returns the bytes that went.
std::int64_t cleanOldFiles(const std::string& folder, int days, std::int64_t minSize);

// On Linux the categories also sweep the Linux folders: the caches $XDG_CACHE_HOME and
// each ~/.var/app/*/cache, the trash $XDG_DATA_HOME/Trash by deletion date, /var/tmp,
// and the download folder of user-dirs.dirs.
CategoryResult cleanUserCaches(int days = ages::kCaches);
CategoryResult cleanLogs(int days = ages::kLogs);
CategoryResult cleanTrash(int days = ages::kTrash);
CategoryResult cleanTemp();
CategoryResult cleanXcode();
CategoryResult cleanUpdateJunk();
CategoryResult cleanOldDownloads(int days = ages::kHollent);

// One complete clean of the enabled categories, in their fixed order; with `details`, also
// every item it removed and every entry that resisted.
CleanReport run(const Config& config, Details* details = nullptr);

// What run(config) would remove now, by exactly its rules, removing nothing: the items it
// would hand to the remover with the bytes that would go of each, partial where part of
// an item stays by rule (a kept path, a socket or FIFO, another user's or file system's
// entry, a mount point).
Details preview(const Config& config);

}  // namespace Cleaner
