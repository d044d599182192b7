#pragma once
// Whether a folder's file system answers: a hung FUSE or network mount would stall any
// process that looks into it, in the kernel, beyond the reach of every deadline of its
// own. So a child process looks, and is abandoned when it does not answer in time.
#include <chrono>
#include <string>

namespace platform {

// Whether the folder at `path` opens and reads within `patience`, tried by a child
// process; one that does not answer is killed and left behind (a process blocked in a hung
// file system may not even die), never waited for.
bool answersWithin(const std::string& path, std::chrono::milliseconds patience);

}  // namespace platform
