#include "platform/user_dirs.hpp"

#include "platform/file_text.hpp"
#include "platform/path.hpp"
#include "platform/places.hpp"

namespace platform {
namespace {

std::string_view trimmedFront(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The text between the double quotes at the start of `text`, its escapes still in it;
// false when it is not quoted or the closing quote is missing.
bool quotedText(std::string_view text, std::string_view& inside) {
  if (text.empty() || text.front() != '"') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') {
      inside = text.substr(1, i - 1);
      return true;
    }
  }
  return false;
}

// `text` with each backslash taking the next character as it is.
std::string unescaped(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return value;
}

// The folder a quoted value names. $HOME is told before the escapes are resolved, as the
// format's own reader does: "\$HOME/x" is the literal name "$HOME/x", which is relative.
std::string folderOf(std::string_view inside, const std::string& home) {
  constexpr std::string_view kHome = "$HOME";
  if (inside.starts_with(kHome) && (inside.size() == kHome.size() || inside[kHome.size()] == '/'))
    return home + unescaped(inside.substr(kHome.size()));
  return unescaped(inside);
}

}  // namespace

std::string userDirIn(std::string_view text, std::string_view key, const std::string& home) {
  const std::string name = "XDG_" + std::string(key) + "_DIR";
  std::string found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trimmedFront(text.substr(start, end - start));
    start = end + 1;
    if (!line.starts_with(name)) continue;
    line = trimmedFront(line.substr(name.size()));
    if (line.empty() || line.front() != '=') continue;
    std::string_view inside;
    if (!quotedText(trimmedFront(line.substr(1)), inside)) continue;
    const std::string value = folderOf(inside, home);
    // As the shell that reads this file would, the last line for a key wins.
    found = !value.empty() && value.front() == '/' ? withoutTrailingSlashes(value) : std::string();
  }
  return found;
}

std::string userDir(std::string_view key) {
  // A FIFO or a device in its place, or a file cut short by the bound, names no folder.
  const FileText file = readFileText(configHome() + "/user-dirs.dirs");
  return file.complete ? userDirIn(file.text, key, home()) : std::string();
}

}  // namespace platform
