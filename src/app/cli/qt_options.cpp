#include "app/cli/qt_options.hpp"

namespace app {
namespace {

struct QtOption {
  std::string_view name;
  bool takesValue;   // the next argument is its value
  bool equalsForm;   // also written name=value, in one argument
};

constexpr QtOption kQtOptions[] = {
    // QGuiApplication
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qmljsdebugger", true, true},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    // QApplication
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
    // the X11 platform (xcb)
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"nograb", false, false},
    {"dograb", false, false},
};

// The option's name with its one or two leading dashes taken off, as Qt reads it; empty
// for an argument that is no option.
std::string_view bare(std::string_view arg) {
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with('-')) return arg.substr(1);
  return {};
}

// "name=value" for `name`.
bool carriesValue(std::string_view given, std::string_view name) {
  return given.size() > name.size() && given.starts_with(name) && given[name.size()] == '=';
}

}  // namespace

std::size_t qtOptionSpan(const std::vector<std::string>& args, std::size_t at) {
  const std::string_view given = bare(args[at]);
  // The process serial number that the Finder of older macOS versions adds, which Qt eats.
  if (given.starts_with("psn_")) return 1;
  for (const QtOption& option : kQtOptions) {
    if (given == option.name) return option.takesValue && at + 1 < args.size() ? 2 : 1;
    if (option.equalsForm && carriesValue(given, option.name)) return 1;
  }
  return 0;
}

std::optional<std::string> qtOptionValue(const std::vector<std::string>& args, std::string_view name) {
  std::optional<std::string> value;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::size_t span = qtOptionSpan(args, i);
    if (span == 0) continue;
    const std::string_view given = bare(args[i]);
    if (given == name && span == 2) value = args[i + 1];
    else if (carriesValue(given, name)) value = std::string(given.substr(name.size() + 1));
    i += span - 1;
  }
  return value;
}

}  // namespace app
