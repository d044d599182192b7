#pragma once
// The keep list from the command line: --keep PATH… adds, --forget PATH… removes, --keep
// alone lists. Each change is one locked edit of the settings (Cz::editKeep), so an edit
// the window or another command makes meanwhile is not lost.
#include <ostream>
#include <string>
#include <vector>

namespace app {

// Each returns the exit status: 0 when done; 1, with its line on `err`, while the keep list
// is lost (Cz::keepReading), which refuses every change as it refuses every clean, or when
// the settings could not be written.

// `paths` (as readKeepArgument gives them) that no entry names yet are added after the
// list; one names a path when both say the same place, "~/" standing for the home folder.
int keepPaths(const std::vector<std::string>& paths, std::ostream& err);
// Every entry that names one of `paths` goes; a path the list does not name changes nothing.
int forgetPaths(const std::vector<std::string>& paths, std::ostream& err);
// The list as stored, one entry a line, each escaped as the preview's paths are (and while
// the list is lost, what can be read of it, then status 1).
int listKeep(std::ostream& out, std::ostream& err);

}  // namespace app
