#include "platform/user_dirs.hpp"

#include <fstream>
#include <sstream>

#include "platform/places.hpp"

namespace platform {
namespace {

std::string_view trimmedFront(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The quoted value at the start of `text`, escapes resolved; false when it is not one.
bool quotedValue(std::string_view text, std::string& value) {
  if (text.empty() || text.front() != '"') return false;
  value.clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') return true;
    if (c == '\\' && i + 1 < text.size()) c = text[++i];
    value += c;
  }
  return false;  // no closing quote
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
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
    std::string value;
    if (!quotedValue(trimmedFront(line.substr(1)), value)) continue;
    if (value == "$HOME" || value.starts_with("$HOME/")) value = home + value.substr(5);
    // As the shell that reads this file would, the last line for a key wins.
    found = !value.empty() && value.front() == '/' ? withoutTrailingSlashes(value) : std::string();
  }
  return found;
}

std::string userDir(std::string_view key) {
  std::ifstream in(configHome() + "/user-dirs.dirs", std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return userDirIn(text.str(), key, home());
}

}  // namespace platform
