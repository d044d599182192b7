#include "viewmodel/listing.hpp"

#include "cleaner/bytes.hpp"

namespace viewmodel {

void ListingListener::begin(const std::string& key) {
  listing_.push_back(Listed{key, 0, {}, 0, 0});
  largest_.emplace(bound_);
  count_ = 0;
  bytes_ = 0;
  floor_ = largest_->floor();
}

void ListingListener::item(const Cleaner::Item& item) {
  count_.fetch_add(1, std::memory_order_relaxed);
  Cleaner::addBytes(bytes_, item.bytes);
  if (item.bytes < floor_.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> guard(lock_);
  largest_->add(item);
  floor_.store(largest_->floor(), std::memory_order_relaxed);
}

void ListingListener::end(const Cleaner::CategoryResult& result) {
  Listed& listed = listing_.back();
  listed.bytes = result.freed;
  listed.largest = std::move(*largest_).take();
  largest_.reset();
  listed.more = count_ - listed.largest.size();
  listed.moreBytes = bytes_;
  for (const Cleaner::Item& item : listed.largest) listed.moreBytes -= item.bytes;
}

}  // namespace viewmodel
