#include "app/keep_argument.hpp"

#include "cleaner/keep.hpp"
#include "core/path_text.hpp"

namespace app {
namespace {

bool hasDotDot(std::string_view normal) {
  return normal.ends_with("/..") || normal.find("/../") != std::string_view::npos;
}

KeepArgument refused(std::string_view option, std::string_view arg, std::string_view why) {
  return {{}, std::string(option) + " 的路径" + std::string(why) + "：“" + Cz::escapedPath(arg) + "”"};
}

}  // namespace

KeepArgument readKeepArgument(std::string_view option, std::string_view arg) {
  const bool inHome = arg.starts_with("~/");
  if (!inHome && !arg.starts_with('/')) return refused(option, arg, "须是绝对路径或以 ~/ 开头");
  if (!Cz::validUtf8(arg)) return refused(option, arg, "须是有效的 UTF-8");
  const std::string normal = Cleaner::detail::lexicallyNormal(inHome ? arg.substr(1) : arg);
  if (hasDotDot(normal)) return refused(option, arg, "不能含 ..");
  return {inHome ? "~" + normal : normal, {}};
}

}  // namespace app
