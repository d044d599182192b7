#pragma once
// How much of the machine one sweep may use: threads bounded by the processors this
// process may run on, and descriptors bounded by its open-file limit.
#include <cstddef>

namespace Cleaner::detail {

// The processors in this process's affinity mask (what taskset allows), never more than
// the machine has; at least 1.
unsigned usableCpus();

// Whether a sweep may start one more helper thread now: `most` (usableCpus() - 1) are
// shared by every sweep of the process at once, so sweeps run together never hold more
// threads than there are CPUs. Each granted helper is handed back with releaseHelper().
bool takeHelper(unsigned most);
void releaseHelper();

// Descriptors one sweep holds at most, besides those of the program: folders kept open
// by the parallel walk, and the limit of each worker's folder stack when it walks a part
// of the tree on its own. Derived from the current soft RLIMIT_NOFILE, half of which is
// left to the rest of the program.
struct DescriptorBudget {
  std::size_t openFolders = 0;
  std::size_t stackLimit = 0;
};
DescriptorBudget descriptorBudget(unsigned workers);

}  // namespace Cleaner::detail
