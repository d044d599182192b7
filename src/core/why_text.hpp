#pragma once
// Why an entry stayed, said to people: the command line's report and the window's list of
// what could not be removed read the same words.
#include <string>

#include "cleaner/cleaner.hpp"

namespace Cz {

// "没有权限", "正在使用", … in the user's language; a failure names its errno.
std::string whyText(Cleaner::Why why, int error);

}  // namespace Cz
