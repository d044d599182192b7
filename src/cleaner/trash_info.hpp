#pragma once
// The freedesktop.org trash keeps, for each item in files/, a file info/<name>.trashinfo
// saying when it was trashed, and may keep the sizes of trashed folders in directorysizes.
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Cleaner::detail {

// The DeletionDate of the [Trash Info] group of a .trashinfo text, "YYYY-MM-DDThh:mm:ss"
// in local time as the format writes it; nothing when there is no valid one.
std::optional<std::time_t> deletionDate(std::string_view info);

// Where the item was before it was trashed: the Path of the [Trash Info] group, its
// percent-escapes decoded (a "%" not followed by two hex digits stays as it is), and when
// relative, taken from the folder `base` (the one the trash lies in: $XDG_DATA_HOME for the
// home trash, the top of its file system for the others); "" when there is none.
std::string originalPath(std::string_view info, const std::string& base);

// The item of a trash whose info file is `path` (…/info/<name>.trashinfo gives
// …/files/<name>); "" when `path` is no such file.
std::string trashedItemOf(std::string_view path);

// `sizes`, the text of a directorysizes file ("<size> <mtime> <percent-encoded name>" a
// line), without the lines of the items named in `gone`; other lines stay as they are.
std::string withoutItems(std::string_view sizes, const std::set<std::string>& gone);

}  // namespace Cleaner::detail
