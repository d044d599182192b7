#pragma once
// Replacing a small file whole, so that a reader or a crash sees either the old file or
// the new one, never part of either: the settings store, a trash's directorysizes, the
// agent's units and property list.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to `temp`, a new file of the open folder `dir` (created exclusively, with
// `mode`, never through a link), flushes it to disk, renames it over `name` and flushes the
// folder, so the rename survives a power cut. On any failure the old file stays as it was
// and the temporary one is removed. False then.
bool replaceFile(int dir, const std::string& name, std::string_view bytes, const std::string& temp, mode_t mode);

// The same for the file at `path`, in the folder that holds it; `temp` is the temporary
// file's name in that folder.
bool replaceFile(const std::string& path, std::string_view bytes, const std::string& temp, mode_t mode);

}  // namespace platform
