#include "viewmodel/largest_items.hpp"

#include <algorithm>
#include <utility>

namespace viewmodel {

bool listedBefore(const Cleaner::Item& a, const Cleaner::Item& b) {
  return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path;
}

void LargestItems::add(const std::string& path, std::int64_t bytes, bool partial, std::int64_t modified) {
  if (bound_ == 0) return;
  if (heap_.size() == bound_) {
    const Cleaner::Item& smallest = heap_.front();
    if (bytes < smallest.bytes || (bytes == smallest.bytes && path >= smallest.path)) return;
    std::pop_heap(heap_.begin(), heap_.end(), listedBefore);
    heap_.back() = Cleaner::Item{path, bytes, partial, modified};
  } else {
    heap_.push_back(Cleaner::Item{path, bytes, partial, modified});
  }
  std::push_heap(heap_.begin(), heap_.end(), listedBefore);
}

std::int64_t LargestItems::floor() const {
  if (bound_ == 0) return std::numeric_limits<std::int64_t>::max();
  return heap_.size() < bound_ ? std::numeric_limits<std::int64_t>::min() : heap_.front().bytes;
}

std::vector<Cleaner::Item> LargestItems::take() && {
  std::sort_heap(heap_.begin(), heap_.end(), listedBefore);
  return std::move(heap_);
}

}  // namespace viewmodel
