#pragma once
// Orders version strings the way people read them: "1.0.10" after "1.0.9".
#include <string_view>

namespace viewmodel {

// Compares from the start. Where both strings hold a run of decimal digits, the runs
// compare by numeric value (of any length); other bytes compare by code. The first
// difference decides; when one string is a prefix of the other, the shorter sorts first.
// Returns <0, 0 or >0.
int compareVersions(std::string_view a, std::string_view b);

// True when `latest` names a version strictly after `current`; an empty `latest` never does.
bool isNewerVersion(std::string_view latest, std::string_view current);

}  // namespace viewmodel
