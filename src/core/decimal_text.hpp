#pragma once
// Percentages and byte counts as people read them.
#include <cstdint>
#include <string>

namespace Cz {

// "23.4": fixed point, one decimal, always a point, whatever the process locale (a window
// toolkit may have set it from the environment, with a decimal comma in de_DE).
std::string oneDecimal(double value);

// A byte count as Cleaner::fmt writes it, with the unit of a small count in the user's
// language ("512 字节", "512 bytes"); the larger units read the same in every language.
std::string shownSize(std::int64_t bytes);

}  // namespace Cz
