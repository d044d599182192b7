// The whole-file reader, with what a hand or another program may leave at a file's path:
// a FIFO, a device, a folder, a file far too large.
#include "platform/file_text.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/user_dirs.hpp"
#include "support/prompt.hpp"
#include "support/world.hpp"

namespace {

using testing_support::holdsPromptly;
using testing_support::ScratchWorld;

enum class Thing { Missing, BelowAFile, Fifo, LinkToZero, LinkToNull, Folder, Text };

// Puts `thing` at `path`, whose folder exists (for BelowAFile, is made a file instead).
void make(Thing thing, const std::string& path, const std::string& text) {
  const std::string folder = std::filesystem::path(path).parent_path();
  switch (thing) {
    case Thing::Missing: break;
    case Thing::BelowAFile: testing_support::writeText(folder, ""); break;
    case Thing::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case Thing::LinkToZero: std::filesystem::create_symlink("/dev/zero", path); break;
    case Thing::LinkToNull: std::filesystem::create_symlink("/dev/null", path); break;
    case Thing::Folder: testing_support::makeDirs(path); break;
    case Thing::Text: testing_support::writeText(path, text); break;
  }
}

TEST(FileText, ReadsOnlyARegularFileAndOnlyUpToTheBound) {
  constexpr std::size_t kLimit = 64;
  const std::string exactly(kLimit, 'a');
  const struct {
    Thing thing;
    std::string text;  // of a Text
    bool exists;
    bool complete;
    std::string reads;
  } cases[] = {
      {Thing::Missing, "", false, false, ""},
      {Thing::BelowAFile, "", false, false, ""},
      {Thing::Fifo, "", true, false, ""},
      {Thing::LinkToZero, "", true, false, ""},
      {Thing::LinkToNull, "", true, false, ""},
      {Thing::Folder, "", true, false, ""},
      {Thing::Text, "", true, true, ""},
      {Thing::Text, "{\"keep\": []}\n", true, true, "{\"keep\": []}\n"},
      {Thing::Text, exactly, true, true, exactly},
      {Thing::Text, exactly + "b", true, false, exactly},
      {Thing::Text, exactly + exactly + exactly, true, false, exactly},
  };
  for (const auto& c : cases) {
    const ScratchWorld world;
    const std::string path =
        world.base() + (c.thing == Thing::BelowAFile ? "/file/settings.json" : "/settings.json");
    make(c.thing, path, c.text);
    EXPECT_TRUE(holdsPromptly([&] {
      const platform::FileText file = platform::readFileText(path, kLimit);
      return file.exists == c.exists && file.complete == c.complete && file.text == c.reads;
    })) << static_cast<int>(c.thing) << " " << c.text.size();
  }
}

TEST(FileText, UserDirsThatIsNoRegularFileNamesNoFolder) {
  for (const Thing thing : {Thing::Fifo, Thing::LinkToZero, Thing::Folder}) {
    const ScratchWorld world;
    make(thing, world.configHome() + "/user-dirs.dirs", "");
    EXPECT_TRUE(holdsPromptly([] { return platform::userDir("DOWNLOAD").empty(); }))
        << static_cast<int>(thing);
  }
}

}  // namespace
