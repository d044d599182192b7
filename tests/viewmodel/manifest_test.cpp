/*
 * Runs a table of response bodies through parseManifest and compares both resulting fields with
 * the expected text. A member that is missing or not a string comes out empty without spoiling the
 * other, while a body that is not a complete JSON object, or is too long, leaves both empty. A
 * version over its limit also empties a valid url.
 */
#include "viewmodel/manifest.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cstddef>
#include <string>

namespace {

// The version goes in unescaped, so a quote or backslash in it would change the JSON around it.
std::string withVersion(const std::string& version) {
  return R"({"version":")" + version + R"(","url":"https://x.test/a"})";
}
std::string wide(std::size_t characters) {
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) text += "版";
  return text;
}

struct Case {
  const char* name;
  std::string body;
  std::string version;
  std::string url;
};
// GoogleTest finds this by argument-dependent lookup and prints the short name instead of a body
// that may be as long as the limit.
void PrintTo(const Case& v, std::ostream* os) { *os << v.name; }


class ManifestParse : public testing::TestWithParam<Case> {};

TEST_P(ManifestParse, TakesStringMembersOfAnObjectOnly) {
  const viewmodel::Manifest m = viewmodel::parseManifest(GetParam().body);
  EXPECT_EQ(m.version, GetParam().version);
  EXPECT_EQ(m.url, GetParam().url);
}

// The object with version 2.0 is 17 bytes long, so padding of limit - 17 spaces lands exactly on
// the limit and limit - 16 is one byte over.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestParse,
    testing::Values(
        Case{"full", R"({"version":"1.2.0","url":"https://x.test/a.dmg","notes":"hi"})", "1.2.0",
             "https://x.test/a.dmg"},
        Case{"noUrl", R"({"version":"1.2.0"})", "1.2.0", ""},
        Case{"versionNumber", R"({"version":1.2,"url":"https://x.test/a"})", "", "https://x.test/a"},
        Case{"wrongKinds", R"({"version":null,"url":["https://x.test"]})", "", ""},
        Case{"array", R"([{"version":"9.9"}])", "", ""},
        Case{"scalar", R"("1.2.0")", "", ""},
        Case{"notJson", "<html>404</html>", "", ""},
        Case{"truncated", R"({"version":"1.2.0")", "", ""},
        Case{"empty", "", "", ""},
        Case{"atTheLimit",
             R"({"version":"2.0"})" + std::string(viewmodel::kManifestLimit - 17, ' '), "2.0", ""},
        Case{"overTheLimit",
             R"({"version":"2.0"})" + std::string(viewmodel::kManifestLimit - 16, ' '), "", ""},
        Case{"versionAtItsLimit", withVersion(std::string(viewmodel::kVersionLimit, '1')),
             std::string(viewmodel::kVersionLimit, '1'), "https://x.test/a"},
        Case{"versionOverItsLimit", withVersion(std::string(viewmodel::kVersionLimit + 1, '1')),
             "", ""},
        // 32 characters of three bytes each: the limit counts characters.
        Case{"wideVersionAtItsLimit", withVersion(wide(viewmodel::kVersionLimit)),
             wide(viewmodel::kVersionLimit), "https://x.test/a"},
        Case{"wideVersionOverItsLimit", withVersion(wide(viewmodel::kVersionLimit + 1)), "", ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
