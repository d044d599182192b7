#include "core/category_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.hpp"

namespace {

using platform::Os;
using testing_support::ScratchWorld;

// The row of `key` in the window's table.
const Cz::CatKey& cat(std::string_view key) {
  for (const Cz::CatKey& c : Cz::catKeys)
    if (c.key == key) return c;
  throw std::out_of_range(std::string(key));
}

TEST(CategoryTexts, MacOSKeepsItsTextsByteForByte) {
  ScratchWorld world;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"caches", "各 App 的 ~/Library/Caches（7 天没动过的才清）"},
      {"logs", "~/Library/Logs 里 7 天前的日志、3 天前的崩溃报告"},
      {"trash", "回收站里超过 7 天的项目（会真正删掉）"},
      {"temp", "/private/tmp、/var/folders 里 7 天前的临时文件"},
      {"xcode", "Xcode DerivedData、模拟器缓存"},
      {"updates", "Sparkle 等更新下载的旧副本"},
      {"downloads", "「下载」里 60 天前的大文件、Hollent下载 30 天前的包"},
  };
  ASSERT_EQ(Cz::catKeys.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Cz::catKeys[i].key, expected[i].first);
    EXPECT_EQ(Cz::catSubtitle(Cz::catKeys[i], Os::MacOS), expected[i].second) << expected[i].first;
  }
}

// Each Linux text names what Linux sweeps, and nothing of macOS.
TEST(CategoryTexts, LinuxNamesItsOwnFoldersAndAges) {
  ScratchWorld world;
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"caches", {"~/.cache", "~/.var/app/*/cache", "7 天"}},
      {"logs", {"Linux 没有这类文件夹", "journal"}},
      {"trash", {"~/.local/share/Trash", "7 天", "会真正删掉"}},
      {"temp", {"/tmp 里 3 天", "/var/tmp 里 30 天", "只清自己的"}},
      {"xcode", {"Linux 没有这类文件夹", "Xcode"}},
      {"updates", {"Linux 没有这类文件夹"}},
      {"downloads", {"~/Downloads 里 60 天", "Hollent下载 30 天", "/tmp 里 1 天"}},
  };
  for (const auto& [key, parts] : expected) {
    const std::string sub = Cz::catSubtitle(cat(key), Os::Linux);
    for (const std::string& part : parts) EXPECT_NE(sub.find(part), std::string::npos) << key << ": " << sub;
    for (const char* mac : {"Library", "/private", "/var/folders", "Sparkle", "「下载」"})
      EXPECT_EQ(sub.find(mac), std::string::npos) << key << ": " << sub;
  }
}

// The download folder by the name user-dirs.dirs gives it, when the clean takes it.
TEST(CategoryTexts, LinuxNamesTheDownloadFolderOfUserDirs) {
  struct Case {
    const char* name;
    std::string line;    // of user-dirs.dirs, "" for no file
    std::string folder;  // created, relative to the world's folder
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"home relative", R"(XDG_DOWNLOAD_DIR="$HOME/下载")", "home/下载", "~/下载"},
      {"absolute in home", R"(XDG_DOWNLOAD_DIR="@/home/Téléchargements")", "home/Téléchargements",
       "~/Téléchargements"},
      {"outside home", R"(XDG_DOWNLOAD_DIR="@/data/dl")", "data/dl", "@/data/dl"},
      {"the default", R"(XDG_DOWNLOAD_DIR="$HOME/Downloads")", "home/Downloads", "~/Downloads"},
      {"reset to home", R"(XDG_DOWNLOAD_DIR="$HOME/")", "home", "~/Downloads"},
      {"relative", R"(XDG_DOWNLOAD_DIR="下载")", "home/下载", "~/Downloads"},
      {"no file", "", "home/下载", "~/Downloads"},
  };
  const auto at = [](std::string text, const std::string& base) {
    std::size_t i;
    while ((i = text.find('@')) != std::string::npos) text.replace(i, 1, base);
    return text;
  };
  for (const Case& c : cases) {
    ScratchWorld world;
    testing_support::makeDirs(world.base() + "/" + c.folder);
    if (!c.line.empty()) testing_support::writeText(world.configHome() + "/user-dirs.dirs", at(c.line, world.base()) + "\n");
    const std::string sub = Cz::catSubtitle(cat("downloads"), Os::Linux);
    EXPECT_TRUE(sub.starts_with(at(c.shown, world.base()) + " 里 60 天前")) << c.name << ": " << sub;
  }
}

}  // namespace
