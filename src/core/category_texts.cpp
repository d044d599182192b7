// The Linux subtitles of the category rows. Each names the Linux folders of its category
// and their ages, as the engine sweeps them; the macOS folders that are also swept where
// they exist are left out, since a Linux desktop has none of them. The cache, temporary
// and download folders are named as a clean would choose them now, since the environment
// and user-dirs.dirs can move them.
#include "core/category_texts.hpp"

#include <array>
#include <string_view>

#include "cleaner/folders.hpp"

namespace Cz {
namespace {

namespace folders = Cleaner::folders;

struct LinuxText {
  std::string_view key;
  std::string_view sub;
};

// The rows whose folders never move.
constexpr std::array<LinuxText, 4> kFixedTexts = {{
    {"logs", "Linux 没有这类文件夹（日志记在系统 journal 里）"},
    {"trash", "回收站 ~/.local/share/Trash 里放进去超过 7 天的项目（会真正删掉）"},
    {"xcode", "Linux 没有这类文件夹（Xcode 只有 macOS 版）"},
    {"updates", "Linux 没有这类文件夹（软件由包管理器更新）"},
}};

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

// $XDG_CACHE_HOME replaces ~/.cache when the clean takes it; the Flatpak caches stay.
std::string cachesText() {
  return shownPath(folders::cache())
      .append("、~")
      .append(folders::kFlatpakApps)
      .append("/*/cache（里面 7 天都没动过的才清）");
}

// $TMPDIR replaces /tmp when the clean takes it; /var/tmp is swept either way.
std::string tempText() {
  return shownSystemPath(folders::temp(), folders::kTmp)
      .append(" 里 3 天前、")
      .append(folders::kVarTmp)
      .append(" 里 30 天没动过的临时文件（只清自己的）");
}

// ~/Downloads is always swept, and the folder of user-dirs.dirs besides it, by the name
// the desktop gives it (~/下载 on a Chinese one). Terse, so that the row with both folders
// still fits on its line in the window.
std::string downloadsText() {
  std::string text = std::string("~").append(folders::kDownloads);
  if (const std::string own = folders::userDownloads(); !own.empty()) text.append("、").append(shownPath(own));
  return text.append(" 里 60 天前的安装包、")
      .append(folders::kHollent.substr(1))
      .append(" 30 天、")
      .append(folders::kTmp)
      .append(" 1 天前的构建残留");
}

}  // namespace

std::string catSubtitle(const CatKey& cat, platform::Os os) {
  if (os == platform::Os::MacOS) return std::string(cat.sub);
  if (cat.key == "caches") return cachesText();
  if (cat.key == "temp") return tempText();
  if (cat.key == "downloads") return downloadsText();
  for (const LinuxText& text : kFixedTexts)
    if (text.key == cat.key) return std::string(text.sub);
  // A row without a Linux text of its own says what it says on macOS.
  return std::string(cat.sub);
}

}  // namespace Cz
