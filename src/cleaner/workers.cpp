#include "cleaner/workers.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "cleaner/cleaner.hpp"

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

constexpr std::size_t kMost = 1 << 16;  // descriptors no sweep needs more of
constexpr std::size_t kMostPerWorkerAlone = 32;  // the deepest folders a worker walking alone keeps open

// Helpers running in all sweeps of the process together.
std::atomic<unsigned> helpersRunning{0};

std::mutex pinnedLock;
std::optional<DescriptorBudget> pinned;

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

void raiseDescriptorLimitOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t want = limit.rlim_max == RLIM_INFINITY ? kMost : std::min<rlim_t>(limit.rlim_max, kMost);
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= want) return;
    limit.rlim_cur = want;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) return;
#ifdef OPEN_MAX
    // macOS refuses more than OPEN_MAX however high the hard limit.
    limit.rlim_cur = std::min<rlim_t>(want, OPEN_MAX);
    ::setrlimit(RLIMIT_NOFILE, &limit);
#endif
  });
}

DescriptorBudget descriptorBudget(unsigned cpus) {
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
  budget.stackLimit = std::clamp<std::size_t>(ours / 2 / budget.workers, 2, kMostPerWorkerAlone);
  return budget;
}

void setWalkBudgetForTesting(std::optional<DescriptorBudget> budget) {
  std::lock_guard<std::mutex> guard(pinnedLock);
  pinned = budget;
}

DescriptorBudget budgetOfAWalk() {
  {
    std::lock_guard<std::mutex> guard(pinnedLock);
    if (pinned) return *pinned;
  }
  raiseDescriptorLimitOnce();
  return descriptorBudget(usableCpus());
}

}  // namespace Cleaner::detail
