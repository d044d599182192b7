// The window's language for each locale setting of the table: the translators it installs
// give its own texts and those it shares with the command line in that language.
#include "ui/window_language.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/translation.hpp"
#include "support/locale_cases.hpp"
#include "viewmodel/last_report.hpp"

namespace {

using testing_support::LocaleSettings;

// The window's language under `settings` (the other locale variables unset) for as long as
// it lives; the translators go with it, as before a window's start.
class WindowLanguageUnder {
 public:
  explicit WindowLanguageUnder(const LocaleSettings& settings) {
    static int argc = 1;
    static char name[] = "tavrin_window_language_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(variable);
    for (const auto& [variable, value] : settings) setenv(variable.c_str(), value.c_str(), 1);
    ui::useWindowLanguage(application);
  }
  ~WindowLanguageUnder() {
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    platform::setTranslator(nullptr);
  }
};

class WindowLanguage : public testing::TestWithParam<testing_support::LocaleCase> {};

TEST_P(WindowLanguage, FollowsTheLocaleAsTheCommandLineDoes) {
  const WindowLanguageUnder language(GetParam().settings);
  const bool english = GetParam().english;
  EXPECT_EQ(QCoreApplication::translate("ContentView", "立即清理"), english ? "Clean now" : "立即清理");
  EXPECT_EQ(QCoreApplication::translate("Preview", "%n 天前", "", 3), english ? "3 days ago" : "3 天前");
  EXPECT_EQ(platform::tr("日志文件"), english ? "Logs & crash reports" : "日志文件");
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowLanguage, testing::ValuesIn(testing_support::localeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The footer's last clean is told again from the record's figures in English, and shown as
// recorded in Chinese and wherever the record does not read as one.
TEST(LastReport, IsToldFromItsFigures) {
  const std::vector<std::pair<std::string, QString>> cases = {
      {"手动 · 12-20 21:14 · 释放 2.35 GB", "manual · 12-20 21:14 · freed 2.35 GB"},
      {"手动（命令行） · 01-02 03:04 · 释放 512 字节", "manual (command line) · 01-02 03:04 · freed 512 bytes"},
      {"定时（每 1 小时） · 01-02 03:04 · 释放 1 KB", "scheduled (every 1 hour) · 01-02 03:04 · freed 1 KB"},
      {"定时（每 6 小时） + 空间不足（可用 9.5% ≤ 10%） · 01-02 03:04 · 释放 0 字节",
       "scheduled (every 6 hours) + low space (9.5% free ≤ 10%) · 01-02 03:04 · freed 0 bytes"},
      {"别的原因 · 01-02 03:04 · 释放 1 KB", "别的原因 · 01-02 03:04 · 释放 1 KB"},
      {"手动 · 昨天 · 释放 1 KB", "手动 · 昨天 · 释放 1 KB"},
  };
  {
    const WindowLanguageUnder english(LocaleSettings{{"LANG", "en_US.UTF-8"}});
    for (const auto& [stored, shown] : cases) EXPECT_EQ(viewmodel::shownLastReport(stored), shown) << stored;
  }
  const WindowLanguageUnder chinese(LocaleSettings{});
  for (const auto& [stored, shown] : cases)
    EXPECT_EQ(viewmodel::shownLastReport(stored), QString::fromStdString(stored)) << stored;
}

}  // namespace
