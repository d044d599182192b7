#include "core/category_texts.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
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
  unsetenv("TMPDIR");
  unsetenv("XDG_CACHE_HOME");
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"caches", {"~/.cache", "~/.var/app/*/cache", "7 天"}},
      {"logs", {"Linux 没有这类文件夹", "journal"}},
      {"trash", {"~/.local/share/Trash", "各磁盘的回收站", "7 天", "会真正删掉"}},
      {"temp", {"/tmp 里 3 天", "/var/tmp 里 30 天", "只清自己的"}},
      {"xcode", {"Linux 没有这类文件夹", "Xcode"}},
      {"updates", {"Linux 没有这类文件夹"}},
      {"downloads", {"~/Downloads 里 60 天", "Hollent下载 30 天", "/tmp 1 天"}},
  };
  for (const auto& [key, parts] : expected) {
    const std::string sub = Cz::catSubtitle(cat(key), Os::Linux);
    for (const std::string& part : parts) EXPECT_NE(sub.find(part), std::string::npos) << key << ": " << sub;
    for (const char* mac : {"Library", "/private", "/var/folders", "Sparkle", "「下载」"})
      EXPECT_EQ(sub.find(mac), std::string::npos) << key << ": " << sub;
  }
}

// The rows whose folders the environment or user-dirs.dirs can move name the folders a clean
// takes: another cache folder instead of ~/.cache, another temporary folder instead of /tmp,
// and the download folder of user-dirs.dirs beside ~/Downloads, each only when the clean
// takes it. "@" stands for the world's folder.
TEST(CategoryTexts, LinuxNamesTheFoldersTheEnvironmentChose) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;  // variables to set; the rest unset
    std::string userDirs;   // the line of user-dirs.dirs, "" for no file
    std::string folder;     // made, relative to the world's folder
    std::string caches;     // the folders each row names first
    std::string temp;
    std::string downloads;
  };
  const std::vector<Case> cases = {
      {"default", {}, "", "", "~/.cache", "/tmp", "~/Downloads"},
      {"cache in home", {{"XDG_CACHE_HOME", "@/home/var/cache"}}, "", "", "~/var/cache", "/tmp", "~/Downloads"},
      {"cache elsewhere", {{"XDG_CACHE_HOME", "@/data/cache"}}, "", "", "@/data/cache", "/tmp", "~/Downloads"},
      {"cache at home", {{"XDG_CACHE_HOME", "@/home"}}, "", "", "~/.cache", "/tmp", "~/Downloads"},
      {"temp elsewhere", {{"TMPDIR", "@/data/tmp"}}, "", "", "~/.cache", "@/data/tmp", "~/Downloads"},
      {"temp in home", {{"TMPDIR", "@/home/tmp"}}, "", "", "~/.cache", "~/tmp", "~/Downloads"},
      {"temp at home", {{"TMPDIR", "@/home"}}, "", "", "~/.cache", "/tmp", "~/Downloads"},
      {"temp is /tmp", {{"TMPDIR", "@/root/tmp"}}, "", "", "~/.cache", "/tmp", "~/Downloads"},
      {"downloads home relative", {}, R"(XDG_DOWNLOAD_DIR="$HOME/下载")", "home/下载", "~/.cache", "/tmp",
       "~/Downloads、~/下载"},
      {"downloads absolute in home", {}, R"(XDG_DOWNLOAD_DIR="@/home/Téléchargements")", "home/Téléchargements",
       "~/.cache", "/tmp", "~/Downloads、~/Téléchargements"},
      {"downloads outside home", {}, R"(XDG_DOWNLOAD_DIR="@/data/dl")", "data/dl", "~/.cache", "/tmp",
       "~/Downloads、@/data/dl"},
      {"downloads the default", {}, R"(XDG_DOWNLOAD_DIR="$HOME/Downloads")", "home/Downloads", "~/.cache", "/tmp",
       "~/Downloads"},
      {"downloads reset to home", {}, R"(XDG_DOWNLOAD_DIR="$HOME/")", "home", "~/.cache", "/tmp", "~/Downloads"},
      {"downloads relative", {}, R"(XDG_DOWNLOAD_DIR="下载")", "home/下载", "~/.cache", "/tmp", "~/Downloads"},
  };
  for (const Case& c : cases) {
    ScratchWorld world;
    const auto at = [&world](std::string text) {
      for (std::size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, world.base());
      return text;
    };
    unsetenv("TMPDIR");
    unsetenv("XDG_CACHE_HOME");
    for (const auto& [name, value] : c.env) setenv(name, at(value).c_str(), 1);
    testing_support::makeDirs(world.base() + "/" + c.folder);
    if (!c.userDirs.empty()) testing_support::writeText(world.configHome() + "/user-dirs.dirs", at(c.userDirs) + "\n");
    EXPECT_EQ(Cz::catSubtitle(cat("caches"), Os::Linux), at(c.caches) + "、~/.var/app/*/cache（里面 7 天都没动过的才清）")
        << c.name;
    EXPECT_EQ(Cz::catSubtitle(cat("temp"), Os::Linux),
              at(c.temp) + " 里 3 天前、/var/tmp 里 30 天没动过的临时文件（只清自己的）")
        << c.name;
    EXPECT_EQ(Cz::catSubtitle(cat("downloads"), Os::Linux),
              at(c.downloads) + " 里 60 天前的安装包、Hollent下载 30 天、/tmp 1 天前的构建残留")
        << c.name;
  }
}

}  // namespace
