#include "platform/language.hpp"

#include <cstdlib>

namespace platform {

Language languageOf(std::string_view setting) {
  const std::string_view first = setting.substr(0, setting.find(':'));
  const std::string_view language = first.substr(0, first.find_first_of("_.@"));
  if (language.empty() || language == "C" || language == "POSIX" || language == "zh")
    return Language::Chinese;
  return Language::English;
}

Language messageLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return languageOf(value);
  }
  return Language::Chinese;
}

std::string_view catalogueName(Language language) {
  return language == Language::Chinese ? "zh_CN" : "en";
}

}  // namespace platform
