#pragma once
// How the command line prints what a clean removed or a preview would remove, entry by
// entry: as text for people, or as one JSON object for programs.
#include <ostream>
#include <string>

#include "cleaner/cleaner.hpp"

namespace app {

// --clean's lines of the categories that ran, in the user's language: "  用户缓存：845.3 MB".
void printCategoryLines(const Cleaner::Details& details, std::ostream& out);

// --preview: "可释放 " and the total, each category's line, and under it one line per
// item: its size, two blanks, its path, and for a trashed item where it was before
// ("（原位置：…）").
void printPreview(const Cleaner::Details& details, std::ostream& out);

// After --clean's own lines: "  未能删除：N 项" and the first ten with their reasons.
void printResisted(const Cleaner::Details& details, std::ostream& out);

// --preview --json and --clean --json (`withResisted`): one JSON object.
void printJson(const Cleaner::Details& details, bool withResisted, std::ostream& out);

}  // namespace app
