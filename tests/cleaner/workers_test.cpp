// How much of the machine a sweep takes: no more workers than usable CPUs, one where
// there is one, and descriptors within the open-file limit.
#include <gtest/gtest.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/resource.h>

#include <thread>

#include "cleaner/cleaner.hpp"
#include "cleaner/workers.hpp"
#include "fixture.hpp"

namespace {

using Cleaner::detail::descriptorBudget;
using Cleaner::detail::usableCpus;

// Affinity masks are a Linux matter; elsewhere the machine's count is all there is.
#ifdef __linux__
TEST(Workers, NeverMoreThanTheAffinityMaskOrTheMachineAllows) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_GE(usableCpus(), 1u);
  EXPECT_LE(usableCpus(), static_cast<unsigned>(CPU_COUNT(&set)));
  EXPECT_GE(descriptorBudget(usableCpus()).workers, 1u);
  EXPECT_LE(descriptorBudget(usableCpus()).workers, usableCpus());
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(usableCpus(), std::thread::hardware_concurrency());
  }
}

TEST(Workers, OneCpuInTheMaskMeansOneWorker) {
  unsigned seen = 0;
  unsigned workers = 0;
  bool pinned = false;
  // On a thread of its own, so the test process keeps its mask.
  std::thread([&] {
    pinned = cleaner_test::pinToFirstCpu();
    seen = usableCpus();
    workers = descriptorBudget(usableCpus()).workers;
  }).join();
  ASSERT_TRUE(pinned);
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(workers, 1u);
  EXPECT_EQ(descriptorBudget(seen).workers, 1u);
}

#endif

TEST(Workers, DescriptorsStayWithinHalfTheSoftLimit) {
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  for (rlim_t soft : {rlim_t{16}, rlim_t{64}, rlim_t{256}, rlim_t{1024}, rlim_t{20000}}) {
    if (saved.rlim_max != RLIM_INFINITY && soft > saved.rlim_max) continue;
    rlimit tight = saved;
    tight.rlim_cur = soft;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const auto budget = descriptorBudget(15);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_GE(budget.workers, 1u) << soft;
    EXPECT_LE(budget.workers, 15u) << soft;
    EXPECT_GE(budget.openFolders, 1u) << soft;
    EXPECT_GE(budget.stackLimit, 2u) << soft;
    // Open folders (each worker may open one past the check) and every worker's stack.
    const std::size_t most = budget.openFolders + budget.workers + budget.workers * budget.stackLimit;
    if (soft >= 64) {
      EXPECT_LE(most, soft / 2) << soft;
    }
  }
}

}  // namespace
