#include "app/cli/keep_argument.hpp"

#include "core/keep_entry.hpp"
#include "core/path_text.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

bool hasDotDot(std::string_view normal) {
  return normal.ends_with("/..") || normal.find("/../") != std::string_view::npos;
}

// `why` names the option (%1) and the path (%2).
KeepArgument refused(std::string_view option, std::string_view arg, const char* why) {
  return {{}, platform::filled(platform::tr(why), {option, Cz::escapedPath(arg)})};
}

}  // namespace

KeepArgument readKeepArgument(std::string_view option, std::string_view arg) {
  if (!arg.starts_with("~/") && !arg.starts_with('/')) return refused(option, arg, TR_NOOP("%1 的路径须是绝对路径或以 ~/ 开头：“%2”"));
  if (!Cz::validUtf8(arg)) return refused(option, arg, TR_NOOP("%1 的路径须是有效的 UTF-8：“%2”"));
  const std::string entry = Cz::keepEntry(arg);
  if (hasDotDot(entry)) return refused(option, arg, TR_NOOP("%1 的路径不能含 ..：“%2”"));
  return {entry, {}};
}

}  // namespace app
