#include "viewmodel/largest_items.hpp"

#include <algorithm>
#include <utility>

namespace viewmodel {

bool listedBefore(const Cleaner::Item& a, const Cleaner::Item& b) {
  return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path;
}

void LargestItems::add(const Cleaner::Item& item) {
  if (bound_ == 0) return;
  if (heap_.size() == bound_) {
    if (!listedBefore(item, heap_.front())) return;
    std::pop_heap(heap_.begin(), heap_.end(), listedBefore);
    heap_.back() = item;
  } else {
    heap_.push_back(item);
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
