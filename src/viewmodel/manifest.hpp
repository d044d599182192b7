#pragma once
// The download server's update manifest: {"version": "...", "url": "..."}.
#include <cstddef>
#include <string>
#include <string_view>

namespace viewmodel {

struct Manifest {
  std::string version;  // "" when missing or not a string
  std::string url;      // "" when missing or not a string
};

// A manifest is a few dozen bytes; anything past this is not one, and reading on would
// only let a misbehaving server fill the window process's memory.
inline constexpr std::size_t kManifestLimit = std::size_t{64} << 10;

// The window shows the version in its header; a longer one is no version number and would
// push the header's controls out of sight. Counted in characters, not bytes.
inline constexpr std::size_t kVersionLimit = 32;

// Reads a response body. A body that is not JSON, JSON that is not an object, a member of
// the wrong kind and a body over kManifestLimit all give empty members, and so does a
// version over kVersionLimit (for both members: such a manifest is not one).
Manifest parseManifest(std::string_view body);

}  // namespace viewmodel
