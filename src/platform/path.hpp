#pragma once
// Comparing folders by where they really are, for decisions that a link in a path must
// not get around ("is this folder the home folder, or above it?").
#include <string>

namespace platform {

// `path` with every link resolved as far as it exists (realpath of its longest existing
// prefix), the rest appended with "." and ".." applied; "" for a relative path.
std::string resolvedPath(const std::string& path);

// `path` with its ".." components resolved as the kernel resolves them: after the links
// before them (the part up to the last ".." is resolved as resolvedPath does). The rest is
// kept as written, so a link in it still names the place it stands for; a path without
// ".." is returned as it is.
std::string dotDotResolved(const std::string& path);

// `path` without its trailing slashes, the root "/" kept: a folder joined to a suffix must
// not carry "//".
std::string withoutTrailingSlashes(std::string path);

// Whether the absolute, normalised `path` is `folder` itself or lies below it, comparing
// whole components ("/a/bc" is not below "/a/b").
bool atOrBelow(const std::string& path, const std::string& folder);

}  // namespace platform
