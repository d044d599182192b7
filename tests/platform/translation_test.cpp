#include "platform/translation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A translation may put the values in another order, and a percent sign that numbers no
// value (or one beyond the values given) stays as written.
TEST(Filled, PutsEachValueWhereItsNumberStands) {
  EXPECT_EQ(platform::filled("%1：%2", {"日志", "2 KB"}), "日志：2 KB");
  EXPECT_EQ(platform::filled("%2 of %1", {"a", "b"}), "b of a");
  EXPECT_EQ(platform::filled("低于 %1% 时（当前 %2%）", {"15", "9.5"}), "低于 15% 时（当前 9.5%）");
  EXPECT_EQ(platform::filled("%1 %3 %", {"x", "y"}), "x %3 %");
  EXPECT_EQ(platform::filled("%1", {"%2"}), "%2");  // a value is never read as a pattern
}

// Without a translator a text is itself; with one, the translator's.
TEST(Translator, GivesTheSourceUntilOneIsSet) {
  EXPECT_EQ(platform::tr("用户缓存"), "用户缓存");
  platform::setTranslator([](const char* source) { return std::string("[") + source + "]"; });
  EXPECT_EQ(platform::tr(std::string("用户缓存")), "[用户缓存]");
  platform::setTranslator(nullptr);
  EXPECT_EQ(platform::tr("用户缓存"), "用户缓存");
}

}  // namespace
