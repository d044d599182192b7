#pragma once
// The freedesktop.org trash that Linux file managers move deleted files to.
#include <cstdint>
#include <string>

#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"

namespace Cleaner::detail {

// A folder of a trash that may be trusted: a real folder (openBelow follows no link) of this
// user that it can read.
bool usersOwn(const SweptFolder& folder);

// Removes the items of the opened trash folder `trash` (holding files/, info/ and perhaps
// directorysizes) that were trashed more than `days` ago, each with its info file once the
// item is wholly gone, and the info files of items that are gone; returns the bytes freed.
// Each is reported as one item, with where it was before: a relative Path of an info file
// starts from `base`, the folder the trash lies in.
std::int64_t sweepDesktopTrash(const Context& context, const SweptFolder& trash, int days, const std::string& base);

}  // namespace Cleaner::detail
