#pragma once
// What a category row says it sweeps, built from the folders and ages the engine sweeps by.
// macOS has the texts the categories were first defined with; Linux keeps the same things in
// folders of its own, and takes its cache, temporary and download folders from the
// environment.
#include <string>

#include "core/settings.hpp"
#include "platform/places.hpp"

namespace Cz {

// The subtitle of `cat`'s row on `os`: the folders and ages a clean sweeps there, or that
// the platform has no such folder (the row and its switch stay all the same).
std::string catSubtitle(const CatKey& cat, platform::Os os = platform::runningOs());

}  // namespace Cz
