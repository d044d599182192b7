#pragma once
// What is saved of a settings file that does not read whole as an object: every setting
// and record that can still be made out (core/lenient_document.hpp), and which of those
// that decide what a clean deletes could not be. A switch read as its default, or a keep
// list read as empty, would let a clean delete what the user asked to keep.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_text.hpp"

namespace Cz {

struct Salvage {
  // Every value that reads whole; the keep list as core/keep_scan.hpp reads it; and a
  // selection cut short holds each category it did not show as a switch read whole as off.
  nlohmann::json doc = nlohmann::json::object();
  // The file may hold keep entries that cannot all be made out: its keep list is damaged
  // (core/keep_scan.hpp), or the file could not be read whole (not a regular file, too
  // large, a read error, its object never closed) and what was read has no keep list.
  bool keepLost = false;
  // The category selection cannot be made out at all: its value is no object, its key was
  // mangled, or the file was cut off and shows no selection.
  bool selectionLost = false;
  // The names of the settings and records that could not be made out, as the file writes
  // them ("scheduleOn", "cats.trash"), in order; "keep" and "cats" while lost.
  std::vector<std::string> unreadable;
};

Salvage salvage(const platform::FileText& file);

}  // namespace Cz
