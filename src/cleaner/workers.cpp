#include "cleaner/workers.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "platform/dir_stack.hpp"

namespace Cleaner::detail {
namespace {

unsigned affinityCpus() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return 0;
}

// Helpers running in all sweeps of the process together.
std::atomic<unsigned> helpersRunning{0};

}  // namespace

unsigned usableCpus() {
  const unsigned machine = std::thread::hardware_concurrency();
  const unsigned allowed = affinityCpus();
  unsigned n = machine;
  if (allowed > 0) n = machine > 0 ? std::min(machine, allowed) : allowed;
  return std::max(n, 1u);
}

bool takeHelper(unsigned most) {
  unsigned now = helpersRunning.load(std::memory_order_relaxed);
  while (now < most)
    if (helpersRunning.compare_exchange_weak(now, now + 1, std::memory_order_relaxed)) return true;
  return false;
}

void releaseHelper() { helpersRunning.fetch_sub(1, std::memory_order_relaxed); }

DescriptorBudget descriptorBudget(unsigned cpus) {
  // Not raised: the walk keeps few folders open (about the depth of the tree per worker,
  // never the queued ones), so the limit a program was given is enough and stays its own.
  constexpr std::size_t kMost = 1 << 16;
  constexpr std::size_t kPerWorker = 8;  // a worker's share never falls below this
  rlimit limit{};
  std::size_t soft = 256;  // when the limit cannot be read
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
    soft = limit.rlim_cur == RLIM_INFINITY ? kMost
                                           : std::min(static_cast<std::size_t>(limit.rlim_cur), kMost);
  const std::size_t ours = soft / 2;
  DescriptorBudget budget;
  budget.workers = static_cast<unsigned>(
      std::clamp<std::size_t>(ours / kPerWorker, 1, std::max(cpus, 1u)));
  // Half for the folders the walk keeps open (each worker may open one more past the
  // check), half for the workers' own folder stacks.
  budget.openFolders = std::max<std::size_t>(ours / 2, budget.workers + 1) - budget.workers;
  budget.stackLimit = std::clamp<std::size_t>(ours / 2 / budget.workers, 2,
                                              platform::DirStack::kDefaultOpenLimit);
  return budget;
}

}  // namespace Cleaner::detail
