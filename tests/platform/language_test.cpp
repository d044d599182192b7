#include "platform/language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::Language;

struct LocaleCase {
  std::vector<std::pair<const char*, const char*>> settings;
  Language expected;
};

class MessageLanguage : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  }
};

TEST_P(MessageLanguage, FollowsGettextsOrderOfSettings) {
  for (const auto& [name, value] : GetParam().settings) setenv(name, value, 1);
  EXPECT_EQ(platform::messageLanguage(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, MessageLanguage,
    testing::Values(
        LocaleCase{{}, Language::Chinese}, LocaleCase{{{"LANG", "C"}}, Language::Chinese},
        LocaleCase{{{"LANG", "POSIX"}}, Language::Chinese},
        LocaleCase{{{"LANG", "C.UTF-8"}}, Language::Chinese},
        LocaleCase{{{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
        LocaleCase{{{"LANG", "zh_TW.UTF-8"}}, Language::Chinese},
        LocaleCase{{{"LANG", "en_US.UTF-8"}}, Language::English},
        LocaleCase{{{"LANG", "de_DE.UTF-8"}}, Language::English},
        LocaleCase{{{"LANGUAGE", "de:en"}}, Language::English},
        LocaleCase{{{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        // An empty setting is passed over, as gettext passes it over.
        LocaleCase{{{"LANGUAGE", ""}, {"LC_ALL", "en_GB.UTF-8"}}, Language::English},
        LocaleCase{{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        LocaleCase{{{"LC_MESSAGES", "fr_FR@euro"}, {"LANG", "zh_CN.UTF-8"}}, Language::English}));

}  // namespace
