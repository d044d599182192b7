#pragma once
// Small helpers shared by the scheduler backends. Every file operation swallows its
// error: the agent's steps always go on, whatever the file system says.
#include <string>
#include <string_view>
#include <vector>

namespace Cz::detail {

// Creates `folder` and any missing parents; an error, including that it exists, is ignored.
void makeFolders(const std::string& folder);

// The folder part of `path` ("" for a bare name).
std::string parentFolder(const std::string& path);

// Replaces the file at `path` with `bytes` whole (platform/atomic_file.hpp). False on any
// error, the old file then as it was.
bool writeReplacing(const std::string& path, std::string_view bytes);

// Deletes the file at `path`; an error, including that it does not exist, is ignored.
void removeFile(const std::string& path);

// The lines of `text`, without their line feeds.
std::vector<std::string_view> lines(std::string_view text);

// What a registration must hold to be current: entries it must have as whole lines,
// exactly as written, and keys ("Nice=") that must begin a line whatever value follows.
struct RequiredLines {
  std::vector<std::string> exact;
  std::vector<std::string> keys;
};

// Whether `text` holds everything `required` asks for.
bool holds(std::string_view text, const RequiredLines& required);

}  // namespace Cz::detail
