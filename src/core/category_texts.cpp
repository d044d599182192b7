// The Linux subtitles of the category rows. Each names the Linux folders of its category
// and their ages, as the engine sweeps them; the macOS folders that are also swept where
// they exist are left out, since a Linux desktop has none of them. The cache, temporary
// and download folders are named as a clean would choose them now, since the environment
// and user-dirs.dirs can move them.
#include "core/category_texts.hpp"

#include <string_view>

#include "cleaner/ages.hpp"
#include "cleaner/folders.hpp"

namespace Cz {
namespace {

namespace folders = Cleaner::folders;

namespace ages = Cleaner::ages;

std::string days(int count) { return std::to_string(count); }

// A folder below the home folder as a user reads it: "~" and the suffix (folders::inHome
// gives the real path).
std::string shownInHome(std::string_view suffix) { return std::string("~").append(suffix); }

// The subtitles of macOS, where the categories were first defined: its folders, each swept
// where it exists on Linux too.
std::string macText(std::string_view key) {
  if (key == "caches") return "各 App 的 " + shownInHome(folders::kCaches) + "（" + days(ages::kCaches) + " 天没动过的才清）";
  if (key == "logs")
    return shownInHome(folders::kLogs) + " 里 " + days(ages::kLogs) + " 天前的日志、" + days(ages::kCrashReports) +
           " 天前的崩溃报告";
  if (key == "trash") return "回收站里超过 " + days(ages::kTrash) + " 天的项目（会真正删掉）";
  if (key == "temp") return "/private/tmp、/var/folders 里 " + days(ages::kLargeTempFiles) + " 天前的临时文件";
  if (key == "xcode") return "Xcode DerivedData、模拟器缓存";
  if (key == "updates") return "Sparkle 等更新下载的旧副本";
  return "「下载」里 " + days(ages::kInstallers) + " 天前的大文件、" + std::string(folders::kHollent.substr(1)) + " " +
         days(ages::kHollent) + " 天前的包";
}

// The rows whose Linux folders never move; the others are told below.
std::string fixedLinuxText(std::string_view key) {
  if (key == "logs") return "Linux 没有这类文件夹（日志记在系统 journal 里）";
  // Besides the home trash, the trash at the top of every other disk (a USB drive, another
  // partition), which holds what was trashed there.
  if (key == "trash")
    return "~/.local/share/Trash 及各磁盘的回收站里放进去超过 " + days(ages::kTrash) + " 天的项目（会真正删掉）";
  if (key == "xcode") return "Linux 没有这类文件夹（Xcode 只有 macOS 版）";
  if (key == "updates") return "Linux 没有这类文件夹（软件由包管理器更新）";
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

// $XDG_CACHE_HOME replaces ~/.cache when the clean takes it; the Flatpak caches stay. When
// neither may be swept, only the Flatpak caches are named.
std::string cachesText() {
  std::string text = shownPath(folders::cache());
  if (!text.empty()) text.append("、");
  return text.append(shownInHome(folders::kFlatpakApps))
      .append("/*/cache（里面 " + days(ages::kCaches) + " 天都没动过的才清）");
}

// $TMPDIR replaces /tmp when the clean takes it; /var/tmp is swept either way. When neither
// may be swept, only /var/tmp is named.
std::string tempText() {
  std::string text;
  if (const std::string temp = folders::temp(); !temp.empty())
    text = shownSystemPath(temp, folders::kTmp) + " 里 " + days(ages::kTemp) + " 天前、";
  return text.append(folders::kVarTmp)
      .append(" 里 " + days(ages::kVarTmp) + " 天没动过的临时文件（只清自己的）");
}

// ~/Downloads is always swept, and the folder of user-dirs.dirs besides it, by the name
// the desktop gives it (~/下载 on a Chinese one). Terse, so that the row with both folders
// still fits on its line in the window.
std::string downloadsText() {
  std::string text = shownInHome(folders::kDownloads);
  if (const std::string own = folders::userDownloads(); !own.empty()) text.append("、").append(shownPath(own));
  // Appended piece by piece: GCC 12's Release build takes " " + days(…) for overlapping copies.
  return text.append(" 里 ")
      .append(days(ages::kInstallers))
      .append(" 天前的安装包、")
      .append(folders::kHollent.substr(1))
      .append(" ")
      .append(days(ages::kHollent))
      .append(" 天、")
      .append(folders::kTmp)
      .append(" ")
      .append(days(ages::kBuildScratchHours / 24))
      .append(" 天前的构建残留");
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
