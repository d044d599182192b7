// The window's language for each locale setting of the table: the translators it installs
// give its own texts and those it shares with the command line in that language.
#include "ui/window_language.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <cstdlib>

#include "platform/translation.hpp"
#include "support/locale_cases.hpp"

namespace {

using testing_support::LocaleCase;

class WindowLanguage : public testing::TestWithParam<LocaleCase> {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tavrin_window_language_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
  }
  void SetUp() override {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    for (const auto& [name, value] : GetParam().settings) setenv(name.c_str(), value.c_str(), 1);
  }
  // Each case starts from no translator, as a window's start does.
  void TearDown() override {
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    platform::setTranslator(nullptr);
  }
};

TEST_P(WindowLanguage, FollowsTheLocaleAsTheCommandLineDoes) {
  ui::useWindowLanguage(*QCoreApplication::instance());
  const bool english = GetParam().english;
  EXPECT_EQ(QCoreApplication::translate("ContentView", "立即清理"), english ? "Clean now" : "立即清理");
  EXPECT_EQ(QCoreApplication::translate("Preview", "%n 天前", "", 3), english ? "3 days ago" : "3 天前");
  EXPECT_EQ(platform::tr("日志文件"), english ? "Logs & crash reports" : "日志文件");
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowLanguage, testing::ValuesIn(testing_support::localeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
