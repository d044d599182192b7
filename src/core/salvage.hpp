#pragma once
// What is saved of a settings file that does not read whole as an object: its keep list.
// The other settings read as their defaults, and the file is kept aside before a write
// replaces it, so that nothing typed is lost; but a keep list read as empty would let a
// clean delete what the user asked to keep.
#include <nlohmann/json.hpp>

#include "platform/file_text.hpp"

namespace Cz {

struct Salvage {
  nlohmann::json doc = nlohmann::json::object();  // {"keep": [...]} when the text has a keep key
  // The file may hold keep entries that cannot all be made out: its keep list is damaged
  // (core/keep_scan.hpp), or the file could not be read whole (not a regular file, too
  // large, a read error) and what was read has no keep list read to its end.
  bool keepLost = false;
};

Salvage salvage(const platform::FileText& file);

}  // namespace Cz
