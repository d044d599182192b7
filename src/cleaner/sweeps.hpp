#pragma once
// The age sweeps for the run of a context: the primitives of cleaner.hpp, and the
// whole-tree sweep on a folder the caller has already opened (one reached below another
// without a link, such as each ~/.var/app/*/cache).
#include <cstdint>
#include <string>

#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"

namespace Cleaner::detail {

std::int64_t cleanOldChildren(const Context& context, const std::string& folder, int days, int maxDepth);
std::int64_t cleanOldTrees(const Context& context, const std::string& folder, int days, int maxDepth);
std::int64_t cleanOldFiles(const Context& context, const std::string& folder, int days, std::int64_t minSize);

// cleanOldTrees on `folder`.
std::int64_t sweepOldTrees(const Context& context, SweptFolder folder, int days, int maxDepth);

}  // namespace Cleaner::detail
