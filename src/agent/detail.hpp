#pragma once
// Small helpers shared by the scheduler backends. Every file operation swallows its
// error: the agent's steps always go on, whatever the file system says.
#include <functional>
#include <string>
#include <string_view>

namespace Cz::detail {

// Decodes `text` as UTF-8 and hands each code point to `accept`; false when the bytes
// are not valid UTF-8 (overlong forms and surrogates included) or `accept` says no.
bool eachCodePoint(std::string_view text, const std::function<bool(char32_t)>& accept);

// Creates `folder` and any missing parents; an error, including that it exists, is ignored.
void makeFolders(const std::string& folder);

// The folder part of `path` ("" for a bare name).
std::string parentFolder(const std::string& path);

// Replaces the file at `path` with `bytes` (a plain write, not atomic). False on any error.
bool writeReplacing(const std::string& path, std::string_view bytes);

// Deletes the file at `path`; an error, including that it does not exist, is ignored.
void removeFile(const std::string& path);

}  // namespace Cz::detail
