#pragma once
// The freedesktop.org trash that Linux file managers move deleted files to.
#include <cstdint>
#include <string>

#include "cleaner/context.hpp"

namespace Cleaner::detail {

// Removes the items of the trash folder `trash` (holding files/, info/ and perhaps
// directorysizes) that were trashed more than `days` ago, each with its info file once the
// item is wholly gone, and the info files of items that are gone; returns the bytes freed.
std::int64_t sweepDesktopTrash(const Context& context, const std::string& trash, int days);

}  // namespace Cleaner::detail
