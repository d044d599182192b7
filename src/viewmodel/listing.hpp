#pragma once
// What the window keeps of a preview: per category what a clean would free, exactly, and
// its largest items up to a bound, with the count and bytes of the others; so a home of a
// million old files costs the window no more than one of a thousand.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cleaner/run_listener.hpp"
#include "viewmodel/largest_items.hpp"

namespace viewmodel {

// How many items of a category the window lists.
inline constexpr std::size_t kListed = 1000;

struct Listed {
  std::string key;
  std::int64_t bytes = 0;              // what a clean would free, every item counted
  std::vector<Cleaner::Item> largest;  // largest first, ties by path
  std::size_t more = 0;                // the items left out of `largest`
  std::int64_t moreBytes = 0;          // and their bytes
};

using Listing = std::vector<Listed>;

// Hears a preview, from every worker of its sweeps at once, and keeps a Listing of it with
// at most `bound` items per category.
class ListingListener final : public Cleaner::RunListener {
 public:
  explicit ListingListener(std::size_t bound) : bound_(bound) {}

  void begin(const std::string& key) override;
  void item(const Cleaner::Item& item) override;
  void resisted(const std::string&, Cleaner::Why, int) override {}  // a preview's lists leave it out
  void end(const Cleaner::CategoryResult& result) override;

  Listing take() && { return std::move(listing_); }

 private:
  const std::size_t bound_;
  Listing listing_;
  std::mutex lock_;  // for `largest_` and `floor_`'s updates
  std::optional<LargestItems> largest_;  // of the category that runs
  // Counted without the lock; an item below the floor, as most are in a large category,
  // never takes it.
  std::atomic<std::size_t> count_{0};
  std::atomic<std::int64_t> bytes_{0};
  std::atomic<std::int64_t> floor_{0};
};

}  // namespace viewmodel
