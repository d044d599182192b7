#pragma once
// The right answers, computed from the model alone (no file system), to hold the engine
// and the reference tools against.
#include <cstdint>

#include "model.hpp"
#include "walk.hpp"

namespace bench {

struct Expected {
  std::int64_t bytes = 0;    // what the sweep must report
  std::int64_t removed = 0;  // entries the sweep itself takes (a folder taken whole is one)
  Digest survivors;          // what must be left below the root

  // Adds what one folder's worker found.
  void add(const Expected& part) {
    bytes += part.bytes;
    removed += part.removed;
    survivors.merge(part.survivors);
  }
};

// Bytes of every non-hidden non-folder below the root with no hidden folder on its way,
// links counted as links and every hard-link name on its own.
std::int64_t expectDirSize(const TreeModel& model, int threads);

// Bytes a removal of the whole tree frees: every non-folder, hidden ones too, links as
// links and every hard-link name on its own.
std::int64_t expectRemovedWhole(const TreeModel& model, int threads);

// Every entry below the root.
Digest expectAll(const TreeModel& model, int threads);

// cleanOldFiles(root, days, minSize): non-folders anywhere, hidden too, old and large.
bool takenByOldFiles(const TreeModel& model, const Entry& e, double days, std::int64_t minSize);
Expected expectOldFiles(const TreeModel& model, double days, std::int64_t minSize, int threads);

// cleanOldChildren(root, days, 2).
Expected expectOldChildren2(const TreeModel& model, double days, int threads);

}  // namespace bench
