#pragma once
// How much of the machine one sweep may use: threads bounded by the processors this
// process may run on, and descriptors bounded by its open-file limit.
#include <cstddef>
#include <optional>

namespace Cleaner::detail {

// The processors in this process's affinity mask (what taskset allows), never more than
// the machine has; at least 1.
unsigned usableCpus();

// Whether a sweep may start one more helper thread now: `most` (usableCpus() - 1) are
// shared by every sweep of the process at once, so sweeps run together never hold more
// threads than there are CPUs. Each granted helper is handed back with releaseHelper().
bool takeHelper(unsigned most);
void releaseHelper();

// Raises the soft RLIMIT_NOFILE to the hard one (up to 65,536), once per process: the
// usual default of 256 on macOS is far below what a parallel walk can use well.
void raiseDescriptorLimitOnce();

// What one sweep may hold, derived from the current soft RLIMIT_NOFILE, half of which is
// left to the rest of the program: its workers (at most `cpus`, fewer when descriptors
// are scarce), the folders its parallel walk keeps open, and the limit of each worker's
// descriptors when that worker walks a part of the tree on its own.
struct DescriptorBudget {
  unsigned workers = 1;
  std::size_t openFolders = 1;
  std::size_t stackLimit = 2;
};
DescriptorBudget descriptorBudget(unsigned cpus);

// What every walk of the process holds until it is called again with nothing: tests pin
// a small budget so that a worker walks alone, within a few descriptors, at every depth.
void setWalkBudgetForTesting(std::optional<DescriptorBudget> budget);
// The budget of a walk starting now: the pinned one, else descriptorBudget(usableCpus())
// after the limit is raised.
DescriptorBudget budgetOfAWalk();

}  // namespace Cleaner::detail
