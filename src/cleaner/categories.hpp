#pragma once
// The seven categories for the run of a context; cleaner.hpp has each for a call by
// itself.
#include "cleaner/ages.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"

namespace Cleaner::detail {

CategoryResult cleanUserCaches(const Context& context, int days = ages::kCaches);
CategoryResult cleanLogs(const Context& context, int days = ages::kLogs);
CategoryResult cleanTrash(const Context& context, int days = ages::kTrash);
CategoryResult cleanTemp(const Context& context);
CategoryResult cleanXcode(const Context& context);
CategoryResult cleanUpdateJunk(const Context& context);
CategoryResult cleanOldDownloads(const Context& context, int days = ages::kHollent);

}  // namespace Cleaner::detail
