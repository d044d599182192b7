#pragma once
// The largest of a category's items, at most a bound of them, however many are added:
// what the window lists of a category that may hold millions. A min-heap, so that an item
// is added in the logarithm of the bound and the smallest kept is at hand.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"

namespace viewmodel {

// Larger bytes first, ties by path: the order of the window's lists.
bool listedBefore(const Cleaner::Item& a, const Cleaner::Item& b);

class LargestItems {
 public:
  explicit LargestItems(std::size_t bound) : bound_(bound) {}

  // Keeps the item when it is among the largest so far, dropping the smallest kept if the
  // bound is reached; not safe from several threads at once.
  void add(const Cleaner::Item& item);
  // Below this, an item cannot be kept: the smallest kept once the bound is reached (an
  // item of exactly this many bytes may still win on its path).
  std::int64_t floor() const;
  // What it kept, largest first.
  std::vector<Cleaner::Item> take() &&;

 private:
  std::size_t bound_;
  std::vector<Cleaner::Item> heap_;  // the smallest kept on top
};

}  // namespace viewmodel
