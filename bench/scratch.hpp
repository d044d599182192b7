#pragma once
// The scratch folder every tree is made in. It must be on the file system being measured
// (by default beside the build, wherever the clone lies), it is only ever emptied when the
// benchmark made it (a marker file says so) or it is empty, and it is never the system's
// temporary folder itself, the root, or a folder that holds the home.
#include <string>

namespace bench {

// Returns the absolute, emptied scratch folder; exits with a message when refused.
std::string prepareScratch(const std::string& requested, int threads);

void dropScratch(const std::string& dir, int threads);

}  // namespace bench
