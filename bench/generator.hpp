#pragma once
// Makes a modelled tree real, fast: folders level by level, each folder's entries by one
// thread through a descriptor of that folder (openat, ftruncate for sparse sizes,
// futimens), and each folder's time set last so that filling it does not move it.
#include <cstdint>
#include <functional>
#include <string>

#include "model.hpp"

namespace bench {

// Creates `root` (which must not exist) and everything the model holds below it.
void generate(const TreeModel& model, const std::string& root, int threads);

// Puts back the entries for which `wanted` is true and that are missing, and resets the
// time of each folder that got one back. Returns how many entries were put back.
std::int64_t restore(const TreeModel& model, const std::string& root, int threads,
                     const std::function<bool(const Entry&)>& wanted);

// The folder that symbolic links point into; nothing may ever remove what it holds.
void makeCanary(const std::string& dir);
bool canaryIntact(const std::string& dir);

}  // namespace bench
