#include "probe.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cleaner/cleaner.hpp"
#include "machine.hpp"
#include "spawn.hpp"
#include "stats.hpp"

namespace bench {

int probeMain(const std::string& op, const std::string& path) {
  std::atomic<bool> stop{false};
  std::atomic<int> most{0};
  std::thread sampler([&] {
    while (!stop.load()) {
      const int n = threadCount();
      if (n > most.load()) most.store(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::int64_t bytes = -1;
  const double s = timed([&] {
    if (op == "dirSize") bytes = Cleaner::dirSize(path);
    else if (op == "oldFiles") bytes = Cleaner::cleanOldFiles(path, 7, 10LL * 1024 * 1024);
    else if (op == "oldChildren2") bytes = Cleaner::cleanOldChildren(path, 7, 2);
  });
  stop = true;
  sampler.join();
  if (bytes < 0) return 2;
  const int others = most.load() - 2;  // the main thread and the sampler
  std::printf("bytes=%lld peak_kb=%lld maxrss_kb=%lld threads=%d seconds=%.6f\n",
              static_cast<long long>(bytes), static_cast<long long>(peakRssKb()),
              static_cast<long long>(maxRssKb()), others < 0 ? 0 : others, s);
  return 0;
}

ProbeResult probe(const std::string& op, const std::string& path, const std::string& scratch) {
  const ToolRun r = runTool({"/proc/self/exe", "--probe", op, path}, scratch);
  ProbeResult p;
  long long bytes = -1, peak = -1, maxrss = -1;
  int threads = 0;
  double seconds = 0;
  if (r.exitCode != 0 ||
      std::sscanf(r.out.c_str(), "bytes=%lld peak_kb=%lld maxrss_kb=%lld threads=%d seconds=%lf", &bytes,
                  &peak, &maxrss, &threads, &seconds) != 5)
    throw std::runtime_error("probe " + op + " failed: " + r.out + r.err);
  p.bytes = bytes;
  p.peakKb = peak;
  p.maxRssKb = maxrss;
  p.threads = threads == 0 ? 1 : threads + 1;
  p.seconds = seconds;
  return p;
}

}  // namespace bench
