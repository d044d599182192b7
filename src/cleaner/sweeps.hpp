#pragma once
// The age sweeps on a folder the caller has already opened (one reached below another
// without a link, such as each ~/.var/app/*/cache).
#include <cstdint>

#include "cleaner/folder.hpp"

namespace Cleaner::detail {

// cleanOldTrees on `folder`.
std::int64_t sweepOldTrees(SweptFolder folder, int days, int maxDepth);

}  // namespace Cleaner::detail
