#pragma once
// The command line's texts in the user's language, from the C library's message catalogue
// (gettext), which also gives the texts of the layers below (platform/translation.hpp).
#include <string>
#include <string_view>

namespace app {

// Reads every later text from the program's catalogue when the locale asks for a language
// other than Chinese, which the texts are written in and so needs none. The catalogues lie
// in share/locale beside the executable, as in the build tree, or in <prefix>/share/locale
// of the installed layout.
void useMessageCatalogue();

// "tavrin：<why>", the line that tells the user what went wrong.
std::string errorLine(std::string_view why);

}  // namespace app
