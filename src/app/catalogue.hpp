#pragma once
// The command line's texts in the user's language, from the C library's message catalogue
// (gettext), which also gives the texts of the layers below (platform/translation.hpp).
#include <string>
#include <string_view>

namespace app {

// Where the catalogues lie for the program at `executable`: <folder>/share/locale beside it,
// as in the build tree, or <prefix>/share/locale of the installed layout; "" where neither
// holds Tavrin's.
std::string catalogueFolder(const std::string& executable);

// Reads every later text from the catalogues in `folder` when the locale asks for a
// language other than Chinese, which the texts are written in and so needs none.
void useMessageCatalogue(const std::string& folder);

// "tavrin：<why>", the line that tells the user what went wrong.
std::string errorLine(std::string_view why);

}  // namespace app
