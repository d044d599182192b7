#pragma once
// Locale settings as users have them, each with the language the program must read under
// it: the one table that the command line's and the window's tests both go through. Only
// C.UTF-8 need be installed (a bare Debian has no other locale).
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Settings of LANGUAGE, LC_ALL, LC_MESSAGES and LANG; those not named are unset.
using LocaleSettings = std::vector<std::pair<std::string, std::string>>;

struct LocaleCase {
  const char* name;
  LocaleSettings settings;
  bool english;
};

inline const std::vector<LocaleCase>& localeCases() {
  static const std::vector<LocaleCase> cases = {
      {"unset", {}, false},
      {"C", {{"LANG", "C"}}, false},
      {"POSIX", {{"LC_ALL", "POSIX"}}, false},
      {"CUtf8", {{"LANG", "C.UTF-8"}}, false},
      {"zhCN", {{"LANG", "zh_CN.UTF-8"}}, false},
      {"zhTW", {{"LANG", "zh_TW.UTF-8"}}, false},
      {"enUS", {{"LANG", "en_US.UTF-8"}}, true},
      {"deDE", {{"LANG", "de_DE.UTF-8"}}, true},
      {"languageList", {{"LANGUAGE", "de:en"}}, true},
      // gettext itself would ignore LANGUAGE under a C locale.
      {"languageListOverC", {{"LANGUAGE", "de:en"}, {"LANG", "C"}}, true},
      {"chineseFirst", {{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, false},
      {"lcAllOverLang", {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, true},
  };
  return cases;
}

}  // namespace testing_support
