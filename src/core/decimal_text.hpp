#pragma once
// A percentage as people read it in the status, the log and the window.
#include <string>

namespace Cz {

// "23.4": fixed point, one decimal, always a point, whatever the process locale (a window
// toolkit may have set it from the environment, with a decimal comma in de_DE).
std::string oneDecimal(double value);

}  // namespace Cz
