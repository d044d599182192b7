#pragma once
// The benchmark's own observer of a tree, independent of the engine and of the reference
// tools: what is there after a run, the apparent sizes du should see, and a fast removal
// of what a run left behind. Parallel, because it runs between every destructive run.
#include <cstdint>
#include <string>

namespace bench {

// An order-free fingerprint of a set of relative paths.
struct Digest {
  std::uint64_t count = 0;
  std::uint64_t sum = 0;
  std::uint64_t xorv = 0;
  void add(const std::string& rel);
  void merge(const Digest& o);
  bool operator==(const Digest& o) const = default;
};

// Every entry below root (not root itself), folders included, by relative path.
Digest digestTree(const std::string& root, int threads);

struct Apparent {
  std::int64_t all = 0;            // lstat sizes of root and everything below, each inode once
  std::int64_t visibleFolders = 0;  // lstat sizes of root and of each folder with no hidden name on its path
};
Apparent apparentSizes(const std::string& root, int threads);

// Removes root and everything below it without following links; absent root is fine.
void removeTree(const std::string& root, int threads);

bool isEmptyFolder(const std::string& dir);

}  // namespace bench
