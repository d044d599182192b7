#pragma once
// The language the user reads, chosen from the locale the way gettext chooses a message
// catalogue: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty
// names it. Chinese is the program's own language and also what "C", "POSIX" or no locale
// at all give, so stored texts and every caller written against them stay as they are;
// any other language reads English until a translation of its own exists.
#include <string_view>

namespace platform {

enum class Language { Chinese, English };

// The language of the current environment, read again on each call.
Language messageLanguage();

// The language a locale setting names: LANGUAGE's colon-separated list is taken by its
// first entry, a locale name ("zh_TW.UTF-8@variant") by its language part.
Language languageOf(std::string_view setting);

// The catalogue name of a language: "zh_CN" or "en".
std::string_view catalogueName(Language language);

}  // namespace platform
