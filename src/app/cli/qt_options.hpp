#pragma once
// The options that Qt documents for every application (QGuiApplication's, the X11 ones of
// its xcb platform, QApplication's), which only the window takes: the command line lets
// them pass instead of refusing them, and the window reads the ones that choose its
// platform. Qt accepts each with one dash or two. Standard library only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// How many arguments the Qt option at args[at] spans: 2 when it takes the next argument as
// its value and there is one, 1 when it stands alone or carries its value after "=", 0 when
// args[at] is no Qt option.
std::size_t qtOptionSpan(const std::vector<std::string>& args, std::size_t at);

// The value of the last option `name` (without dashes, e.g. "platform") in args, which
// begins with the program; std::nullopt when there is none.
std::optional<std::string> qtOptionValue(const std::vector<std::string>& args, std::string_view name);

}  // namespace app
