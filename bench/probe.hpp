#pragma once
// One engine call in a fresh process of this same executable, so that its peak memory is
// the engine's own and not the benchmark's, and the threads it starts can be counted.
#include <cstdint>
#include <string>

namespace bench {

struct ProbeResult {
  std::int64_t bytes = -1;     // what the call returned
  std::int64_t peakKb = -1;    // VmHWM
  std::int64_t maxRssKb = -1;  // getrusage ru_maxrss
  int threads = 0;             // most threads seen besides the main and the sampling one
  double seconds = 0;
};

// The child side: `op` is dirSize, oldFiles or oldChildren2; prints one line and returns
// the exit code.
int probeMain(const std::string& op, const std::string& path);

// The parent side.
ProbeResult probe(const std::string& op, const std::string& path, const std::string& scratch);

}  // namespace bench
