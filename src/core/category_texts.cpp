// The Linux subtitles of the category rows. Each names the Linux folders of its category
// and their ages, as the engine sweeps them; the macOS folders that are also swept where
// they exist are left out, since a Linux desktop has none of them.
#include "core/category_texts.hpp"

#include <array>
#include <string_view>

#include "cleaner/folders.hpp"

namespace Cz {
namespace {

struct LinuxText {
  std::string_view key;
  std::string_view sub;
};

// The download folder comes first in its text, by the name the desktop gives it.
constexpr std::string_view kDownloadsRest = " 里 60 天前的安装包、Hollent下载 30 天前的包、/tmp 里 1 天前的构建残留";

constexpr std::array<LinuxText, 6> kLinuxTexts = {{
    {"caches", "~/.cache、~/.var/app/*/cache（里面 7 天都没动过的才清）"},
    {"logs", "Linux 没有这类文件夹（日志记在系统 journal 里）"},
    {"trash", "回收站 ~/.local/share/Trash 里放进去超过 7 天的项目（会真正删掉）"},
    {"temp", "/tmp 里 3 天前、/var/tmp 里 30 天没动过的临时文件（只清自己的）"},
    {"xcode", "Linux 没有这类文件夹（Xcode 只有 macOS 版）"},
    {"updates", "Linux 没有这类文件夹（软件由包管理器更新）"},
}};

// `path` as a user reads it: "~/…" inside the home folder.
std::string shownPath(const std::string& path) {
  const std::string home = platform::home();
  if (!home.empty() && path.starts_with(home + "/")) return std::string("~").append(path, home.size());
  return path;
}

// The download folder of user-dirs.dirs when the clean takes it, else ~/Downloads.
std::string downloadFolder() {
  const std::string own = Cleaner::folders::userDownloads();
  return own.empty() ? std::string("~").append(Cleaner::folders::kDownloads) : shownPath(own);
}

}  // namespace

std::string catSubtitle(const CatKey& cat, platform::Os os) {
  if (os == platform::Os::MacOS) return std::string(cat.sub);
  if (cat.key == "downloads") return downloadFolder() + std::string(kDownloadsRest);
  for (const LinuxText& text : kLinuxTexts)
    if (text.key == cat.key) return std::string(text.sub);
  // A row without a Linux text of its own says what it says on macOS.
  return std::string(cat.sub);
}

}  // namespace Cz
