#pragma once
// A folder that only the user running this process can enter, for sockets and other things
// that another user must neither read, replace nor pretend to be.
#include <string>

namespace platform {

// True when `path` itself (a link is not followed) is a folder owned by the effective user
// that grants nothing to group or others.
bool isPrivateFolder(const std::string& path);

// The user's private folder for runtime files: $XDG_RUNTIME_DIR when it is absolute and
// private; else "tavrin-<uid>" in the per-user temporary folder, made private when missing;
// "" when neither is private, so the caller goes without rather than use a shared place.
std::string privateRuntimeFolder();

}  // namespace platform
