// The Linux subtitles of the category rows. Each names the Linux folders of its category
// and their ages, as the engine sweeps them; the macOS folders that are also swept where
// they exist are left out, since a Linux desktop has none of them. The cache, temporary
// and download folders are named as a clean would choose them now, since the environment
// and user-dirs.dirs can move them.
#include "core/category_texts.hpp"

#include <string_view>

#include "cleaner/ages.hpp"
#include "cleaner/folders.hpp"
#include "platform/translation.hpp"

namespace Cz {
namespace {

namespace folders = Cleaner::folders;

namespace ages = Cleaner::ages;

std::string days(int count) { return std::to_string(count); }

using platform::filled;
using platform::tr;

// A folder below the home folder as a user reads it: "~" and the suffix (folders::inHome
// gives the real path).
std::string shownInHome(std::string_view suffix) { return std::string("~").append(suffix); }

// The subtitles of macOS, where the categories were first defined: its folders, each swept
// where it exists on Linux too.
std::string macText(std::string_view key) {
  if (key == "caches")
    return filled(tr("各 App 的 %1（%2 天没动过的才清）"), {shownInHome(folders::kCaches), days(ages::kCaches)});
  if (key == "logs")
    return filled(tr("%1 里 %2 天前的日志、%3 天前的崩溃报告"),
                  {shownInHome(folders::kLogs), days(ages::kLogs), days(ages::kCrashReports)});
  if (key == "trash") return filled(tr("回收站里超过 %1 天的项目（会真正删掉）"), {days(ages::kTrash)});
  if (key == "temp")
    return filled(tr("/private/tmp、/var/folders 里 %1 天前的临时文件"), {days(ages::kLargeTempFiles)});
  if (key == "xcode") return tr("Xcode DerivedData、模拟器缓存");
  if (key == "updates") return tr("Sparkle 等更新下载的旧副本");
  return filled(tr("「下载」里 %1 天前的大文件、%2 %3 天前的包"),
                {days(ages::kInstallers), folders::kHollent.substr(1), days(ages::kHollent)});
}

// The rows whose Linux folders never move; the others are told below.
std::string fixedLinuxText(std::string_view key) {
  if (key == "logs") return tr("Linux 没有这类文件夹（日志记在系统 journal 里）");
  // Besides the home trash, the trash at the top of every other disk (a USB drive, another
  // partition), which holds what was trashed there.
  if (key == "trash")
    return filled(tr("~/.local/share/Trash 及各磁盘的回收站里放进去超过 %1 天的项目（会真正删掉）"), {days(ages::kTrash)});
  if (key == "xcode") return tr("Linux 没有这类文件夹（Xcode 只有 macOS 版）");
  if (key == "updates") return tr("Linux 没有这类文件夹（软件由包管理器更新）");
  return macText(key);  // a row without a Linux text of its own says what it says on macOS
}

// `path` as a user reads it: "~/…" inside the home folder.
std::string shownPath(const std::string& path) {
  const std::string home = platform::home();
  if (!home.empty() && path.starts_with(home + "/")) return std::string("~").append(path, home.size());
  return path;
}

// `path` as shownPath says, or, when it is the system folder `absolute`, that folder by its
// own name rather than where TAVRIN_ROOT puts it.
std::string shownSystemPath(const std::string& path, std::string_view absolute) {
  return path == platform::systemPath(absolute) ? std::string(absolute) : shownPath(path);
}

// Two folders in one text, as a list of the user's language writes them.
std::string bothFolders(const std::string& first, const std::string& second) {
  return filled(tr("%1、%2"), {first, second});
}

// $XDG_CACHE_HOME replaces ~/.cache when the clean takes it; the Flatpak caches stay. When
// neither may be swept, only the Flatpak caches are named.
std::string cachesText() {
  const std::string flatpak = shownInHome(folders::kFlatpakApps) + "/*/cache";
  const std::string cache = shownPath(folders::cache());
  return filled(tr("%1（里面 %2 天都没动过的才清）"),
                {cache.empty() ? flatpak : bothFolders(cache, flatpak), days(ages::kCaches)});
}

// $TMPDIR replaces /tmp when the clean takes it; /var/tmp is swept either way. When neither
// may be swept, only /var/tmp is named.
std::string tempText() {
  const std::string temp = folders::temp();
  if (temp.empty())
    return filled(tr("%1 里 %2 天没动过的临时文件（只清自己的）"), {folders::kVarTmp, days(ages::kVarTmp)});
  return filled(tr("%1 里 %2 天前、%3 里 %4 天没动过的临时文件（只清自己的）"),
                {shownSystemPath(temp, folders::kTmp), days(ages::kTemp), folders::kVarTmp, days(ages::kVarTmp)});
}

// ~/Downloads is always swept, and the folder of user-dirs.dirs besides it, by the name
// the desktop gives it (~/下载 on a Chinese one). Terse, so that the row with both folders
// still fits on its line in the window. The build leftovers' age is given both in days and
// in hours, for a language that says the one better than the other.
std::string downloadsText() {
  const std::string downloads = shownInHome(folders::kDownloads);
  const std::string own = folders::userDownloads();
  return filled(tr("%1 里 %2 天前的安装包、%3 %4 天、%5 %6 天前的构建残留"),
                {own.empty() ? downloads : bothFolders(downloads, shownPath(own)), days(ages::kInstallers),
                 folders::kHollent.substr(1), days(ages::kHollent), folders::kTmp, days(ages::kBuildScratchHours / 24),
                 days(ages::kBuildScratchHours)});
}

}  // namespace

std::string catSubtitle(const CatKey& cat, platform::Os os) {
  if (os == platform::Os::MacOS) return macText(cat.key);
  if (cat.key == "caches") return cachesText();
  if (cat.key == "temp") return tempText();
  if (cat.key == "downloads") return downloadsText();
  return fixedLinuxText(cat.key);
}

}  // namespace Cz
