#pragma once
// A benchmark tree described as a pure function of a seed: every folder, name, size,
// time and link is computed, never stored, so the benchmark knows the right answer of
// every case without keeping a manifest that would grow with the tree.
#include <cstdint>
#include <string>
#include <vector>
#include <time.h>

namespace bench {

enum class Shape {
  Plain,   // folders hang below one another a few levels deep
  Caches,  // a thousand application folders directly below the root
};

struct TreeRecipe {
  std::uint64_t seed = 20261221;
  std::int64_t files = 1000000;
  std::int64_t folders = 50000;  // including the root
  Shape shape = Shape::Plain;
  double rootAgeDays = -1;       // < 0: the root's age is drawn like any folder's
  std::string canary;            // absolute folder that symbolic links point into
  std::int64_t nowSec = 0;       // the instant the ages are measured from
};

enum class Kind { File, Symlink, HardLink };

struct Entry {
  std::string name;
  Kind kind = Kind::File;
  bool hidden = false;
  std::int64_t size = 0;       // logical bytes as lstat reports them
  timespec mtime{};            // for a hard link: its target's
  std::string linkTarget;      // symbolic links
  std::int64_t hardTarget = -1;  // hard links: index of the entry linked to
};

// The day band around the one-week cutoff that no age falls in, so that find's rounding
// to whole days and a cutoff in seconds can never disagree, however long a run takes.
inline constexpr double kGapFromDays = 6.0;
inline constexpr double kGapToDays = 9.0;

class TreeModel {
 public:
  explicit TreeModel(TreeRecipe recipe);

  const TreeRecipe& recipe() const { return recipe_; }
  std::int64_t folderCount() const { return static_cast<std::int64_t>(parent_.size()); }
  std::int64_t parent(std::int64_t k) const { return parent_[k]; }
  int depth(std::int64_t k) const { return depth_[k]; }
  std::string folderName(std::int64_t k) const;
  bool folderHidden(std::int64_t k) const;
  timespec folderMtime(std::int64_t k) const;
  // Children folders of k.
  const std::int32_t* childBegin(std::int64_t k) const { return &children_[childStart_[k]]; }
  const std::int32_t* childEnd(std::int64_t k) const { return &children_[childStart_[k + 1]]; }
  // Entries (non-folders) of folder k are the indexes [firstEntry(k), firstEntry(k+1)).
  std::int64_t firstEntry(std::int64_t k) const { return entryStart_[k]; }
  Entry entry(std::int64_t k, std::int64_t j) const;
  // "d12/d345" relative to the root; "" for the root.
  std::string relPath(std::int64_t k) const;
  // Folders in an order where every parent comes before its children.
  const std::vector<std::int32_t>& byDepth() const { return byDepth_; }
  const std::vector<std::int32_t>& depthStart() const { return depthStart_; }

  bool isOld(const timespec& t, double days) const;

 private:
  TreeRecipe recipe_;
  std::vector<std::int32_t> parent_;
  std::vector<std::int32_t> depth_;
  std::vector<std::int32_t> childStart_;
  std::vector<std::int32_t> children_;
  std::vector<std::int64_t> entryStart_;
  std::vector<std::int32_t> byDepth_;
  std::vector<std::int32_t> depthStart_;
};

// 64-bit mixing used for every random choice and for path digests.
std::uint64_t mix(std::uint64_t x);
std::uint64_t hashBytes(const std::string& s);

}  // namespace bench
