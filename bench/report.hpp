#pragma once
// The one table of the run (Markdown), the agreement lines and the memory lines.
#include <string>
#include <vector>

#include "cases.hpp"

namespace bench {

// Prints everything after the header; returns true when every check agreed.
bool printReport(const std::vector<CaseResult>& cases, long long benchPeakKb);

}  // namespace bench
