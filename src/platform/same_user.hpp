#pragma once
// Whether a file, or the process at the other end of a local socket, belongs to the user
// running this process (its effective uid).
#include <string>

namespace platform {

// True when `path` itself (a link is not followed) is owned by the effective user.
bool isOwnedByUser(const std::string& path);

// True when the process at the other end of the connected local socket `descriptor` runs
// as the effective user: the uid the kernel recorded when that process listened or
// connected, which it cannot forge.
bool isPeerOfUser(int descriptor);

}  // namespace platform
