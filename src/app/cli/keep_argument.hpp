#pragma once
// A path given to --keep or --forget, read as the keep list stores it. Standard library
// only.
#include <string>
#include <string_view>

namespace app {

struct KeepArgument {
  // As stored: "~/" or "/" kept as the user wrote it, then the path with "." components
  // and repeated or trailing slashes dropped, as the keep list compares paths; "" when
  // the argument is refused.
  std::string entry;
  std::string refusal;  // why it is refused, for the refusal's line; "" otherwise
};

// `arg`, given to `option` ("--keep" or "--forget"). Refused: an empty or relative path,
// which the keep list would ignore; one with a ".." component, which it would compare as
// written and so never match (the kernel's ".." follows links, a list that says where
// cannot); and one that is not UTF-8, which the settings file, JSON, cannot hold.
KeepArgument readKeepArgument(std::string_view option, std::string_view arg);

}  // namespace app
