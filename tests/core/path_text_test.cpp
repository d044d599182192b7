// Paths printed for people: one line each, unambiguous whatever their bytes.
#include <gtest/gtest.h>

#include "core/path_text.hpp"

namespace {

TEST(PathText, EscapesWhatCouldBeMisreadAndNothingElse) {
  const struct {
    std::string path;
    const char* shown;
    bool utf8;
  } cases[] = {
      {"/home/u/下载/报告 (1).pdf", "/home/u/下载/报告 (1).pdf", true},
      {"/a\nb\tc\\d", "/a\\nb\\tc\\\\d", true},
      {"/bad\xff\xfe", "/bad\\xFF\\xFE", false},
      {"/bell\x07" "del\x7f", "/bell\\x07del\\x7F", true},
      {"/c1\xc2\x85", "/c1\\xC2\\x85", true},                 // U+0085, a control character
      {"/overlong\xc0\xaf", "/overlong\\xC0\\xAF", false},
      {"/surrogate\xed\xa0\x80", "/surrogate\\xED\\xA0\\x80", false},
      {"/cut\xe4\xb8", "/cut\\xE4\\xB8", false},
      {"/emoji\xf0\x9f\x98\x80", "/emoji\xf0\x9f\x98\x80", true},
      {"/past\xf4\x90\x80\x80", "/past\\xF4\\x90\\x80\\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cz::escapedPath(c.path), c.shown) << c.shown;
    EXPECT_EQ(Cz::validUtf8(c.path), c.utf8) << c.shown;
  }
}

TEST(PathText, OneLineEndsNoLineAndKeepsWithinItsBound) {
  const struct {
    std::string text;
    std::size_t limit;
    const char* shown;
  } cases[] = {
      {"x\n[2027-01-05 03:00:00] forged\x1b[31m", 100, "x\\n[2027-01-05 03:00:00] forged\\x1B[31m"},
      {"C:\\path\\as is", 100, "C:\\path\\as is"},  // a backslash stays: escaped paths inside keep their form
      {"\xe2\x80\xa8line separator", 100, "\xe2\x80\xa8line separator"},
      {"abcdef", 4, "abcd…"},
      {"下载下载", 7, "下载…"},     // cut between characters, never inside one
      {"\n\n\n", 5, "\\n\\n…"},  // the bound counts what is written
  };
  for (const auto& c : cases) EXPECT_EQ(Cz::oneLine(c.text, c.limit), c.shown) << c.shown;
}

}  // namespace
