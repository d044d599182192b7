#pragma once
// What the numbers were measured on, and how much memory and how many threads a process
// used.
#include <cstdint>
#include <string>
#include <unistd.h>

namespace bench {

// "15 cores (15 usable), ext4 (statfs 0xef53) at DIR, Linux 6.18 x86_64, CPU model".
std::string machineLine(const std::string& dir);

// First lines of `du --version`, `find --version`, `rm --version`.
std::string toolVersions(const std::string& scratch);

// A field of /proc/PID/status in KiB (VmHWM, VmRSS, ...), of this process unless `pid`
// names another; -1 when it is not there.
std::int64_t statusKb(const char* key, pid_t pid = getpid());

// Peak resident memory: the kernel's high-water mark of this address space (VmHWM), which
// starts afresh at exec, and getrusage's ru_maxrss, which on Linux also carries over the
// peak of the process image that exec replaced.
std::int64_t peakRssKb();
std::int64_t maxRssKb();

// Threads this process has right now.
int threadCount();

}  // namespace bench
