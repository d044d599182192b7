#pragma once
// The user's own names for the well-known folders, as the desktop keeps them in
// $XDG_CONFIG_HOME/user-dirs.dirs (a Chinese desktop names its download folder "下载").
#include <string>
#include <string_view>

namespace platform {

// The folder that user-dirs.dirs names for `key` ("DOWNLOAD" for XDG_DOWNLOAD_DIR), read
// as the xdg-user-dirs format writes it: `XDG_<KEY>_DIR="$HOME/…"` or an absolute path in
// double quotes, a backslash taking the next character as it is (an escaped "\$HOME" is
// a literal name). "" when the file or the line is missing or the value is not absolute
// once $HOME is expanded; "" too when the file is no regular file or is over 1 MiB
// (platform/file_text.hpp).
std::string userDir(std::string_view key);

// The same, parsed from the text of such a file, with `home` for $HOME.
std::string userDirIn(std::string_view text, std::string_view key, const std::string& home);

}  // namespace platform
